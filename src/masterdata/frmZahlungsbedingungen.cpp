/*
 * An edit window for payment terms: text, discount days, two discount rates, the days the second
 * rate applies, days until due, and a remark. The constructor builds the boxes, opens the table
 * ordered by ID, and shows the current record through m_record. Execute runs add, change or remove
 * according to the function list that Aufruf fills. add and change first pass fieldsAreValid,
 * which checks required fields, numbers and then day consistency. After that, writeFields copies
 * the boxes into the record. Every DbError goes through reportFailure, which picks a message from
 * the error number.
 */
#include "frmZahlungsbedingungen.h"

#include "data/ErrorLog.h"
#include "data/NumberRanges.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/FormChecks.h"
#include "ui/Navigation.h"
#include "ui/NumberRangeMessage.h"
#include "ui/RecordEditing.h"
#include "ui/WindowHost.h"
#include "ui/GermanNumber.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace zrv {

namespace {
// Appended to the location text that reportFailure logs.
const QString kForm = QStringLiteral(";Formular=Zahlungsbedingungen");

// Days are whole numbers; the rates may carry decimals.
bool isValidNumber(const QLineEdit* box, bool whole) {
    bool ok = false;
    const double v = toNumber(box->text(), &ok);
    // Whole numbers must have no fraction and fit within ±32767. 14 passes as days, 14.5 fails as
    // days but passes as a rate, and 40000 fails as days.
    return ok && (!whole || (v == std::floor(v) && std::abs(v) <= 32767));
}

QString shown(const QVariant& v) {
    // A null field shows an empty box instead of 0. This is how unset day counts written by
    // writeFields come back.
    return v.isNull() ? QString() : germanNumber(v.toDouble());
}
} // namespace

frmZahlungsbedingungen::frmZahlungsbedingungen(QWidget* parent) : QWidget(parent) {
    buildUi();
    setupChildWindow(this, QStringLiteral("frmZahlungsbedingungen"),
                     QStringLiteral("Zahlungsbedingungen"));
    installStatusHints(this);
    // A failure to open the table is only reported. start and showCurrent still run afterwards.
    try {
        m_record.rs = RecordSet::openTable(OpenDataFile(), QStringLiteral("Zahlungsbedingungen"),
                                           {}, {}, QStringLiteral("ZahlungsbedingungID"));
    } catch (const DbError& e) {
        reportFailure(e, QStringLiteral("Fehler beim Öffnen der Zahlungsbedingungen"));
    }
    m_record.start(this);
    showCurrent();
}

frmZahlungsbedingungen::~frmZahlungsbedingungen() = default;

void frmZahlungsbedingungen::buildUi() {
    struct Box {
        const char* label;
        const char* tip;
    };
    // Five entries. The loop bound below and the indexes into m_boxes depend on this order: 0 ID,
    // 1 text, 2 discount days, 3 and 4 the rates.
    static const Box boxes[] = {
        {"Zahlungsb.-ID:", "Zahlungsbedingung-ID wird automatisch vergeben."},
        {"Zahlungsb.-Text:", "Geben Sie hier den Text zur Zahlungsbedingung ein"},
        {"Skonto Tage:", "Geben Sie Skonto in Tagen an"},
        {"Skonto 1:", "Geben Sie Skonto 1 in % an"},
        {"Skonto 2:", "Geben Sie Skonto 2 in % an"},
    };
    auto* grid = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        auto* box = makeLineEdit(this, QStringLiteral("txtZahlungsb_%1").arg(i),
                                 QString::fromUtf8(boxes[i].tip));
        addRow(grid, i,
               makeLabel(this, QStringLiteral("lblZahlungsb_%1").arg(i),
                         QString::fromUtf8(boxes[i].label)),
               box);
        m_boxes << box;
    }
    // The ID box only displays the number that add assigns.
    m_boxes[0]->setAlignment(Qt::AlignCenter);
    m_boxes[1]->setMinimumWidth(320);
    for (int i = 2; i < 5; ++i) {
        m_boxes[i]->setAlignment(Qt::AlignRight);
        m_boxes[i]->setMaximumWidth(90);
        QLineEdit* box = m_boxes[i];
        // Leaving a numeric box validates it at once. Only box 2 is checked as a whole number.
        onFieldLeft(box, [this, box] { checkNumberOnLeave(box); });
    }
    // The day counts that let an invoice name its due date and discount dates.
    m_skonto2Tage = makeLineEdit(this, QStringLiteral("txtZahlungsb_6"),
                                 QStringLiteral("Geben Sie an, wie viele Tage Skonto 2 gilt"));
    m_nettoTage = makeLineEdit(
        this, QStringLiteral("txtZahlungsb_7"),
        QStringLiteral("Geben Sie an, nach wie vielen Tagen die Rechnung ohne Abzug fällig ist"));
    // Takes the second rate out of its grid cell and puts it back in row 4, column 1, together
    // with its day count.
    grid->removeWidget(m_boxes[4]);
    auto* skonto2Row = new QHBoxLayout;
    skonto2Row->addWidget(m_boxes[4]);
    skonto2Row->addWidget(makeLabel(this, QStringLiteral("lblZahlungsb_6"), QStringLiteral("Tage:")));
    skonto2Row->addWidget(m_skonto2Tage);
    skonto2Row->addStretch(1);
    grid->addLayout(skonto2Row, 4, 1);
    for (QLineEdit* box : {m_skonto2Tage, m_nettoTage}) {
        box->setAlignment(Qt::AlignRight);
        box->setMaximumWidth(90);
        // An empty day count is allowed. Only a filled box that is not a whole number is passed on
        // for checking.
        onFieldLeft(box, [this, box] {
            if (!box->text().trimmed().isEmpty() && !isValidNumber(box, true))
                checkNumberOnLeave(box);
        });
    }
    addRow(grid, 6,
           makeLabel(this, QStringLiteral("lblZahlungsb_7"), QStringLiteral("Netto Tage:")),
           m_nettoTage);
    m_remark =
        makeMemo(this, QStringLiteral("txtZahlungsb_5"),
                 QStringLiteral("Geben Sie zusätzliche Bemerkungen zur Zahlungsbedingung ein"));
    // Four text lines tall plus 12 pixels.
    m_remark->setFixedHeight(m_remark->fontMetrics().lineSpacing() * 4 + 12);
    addRow(grid, 7,
           makeLabel(this, QStringLiteral("lblZahlungsb_5"), QStringLiteral("Bemerkungen:")),
           m_remark);

    const FunctionFrame functions =
        addFunctionFrame(this, QStringLiteral("Frame1"), true,
                         [this](int i) { m_record.navigate(this, i, [this] { showCurrent(); }); });
    m_functions = functions.list;
    m_execute = functions.execute;

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(functions.frame);
    connect(m_execute, &QPushButton::clicked, this, [this] {
        // The entry chosen in the function list decides which of add, change or remove runs.
        runChosenFunction(m_functions, {.add = [this] { add(); },
                                        .change = [this] { change(); },
                                        .remove = [this] { remove(); }});
    });
    bindFunctionList(m_functions, m_execute);
}

void frmZahlungsbedingungen::Aufruf(const QString& mode) {
    const bool create = mode == kErstellen;
    // Adding hides navigation and starts from empty boxes. Editing keeps the shown record.
    SetNavButtonsVisible(this, !create);
    if (create)
        clearFields();
    fillFunctionList(m_functions,
                     create ? QStringList{kHinzufuegen} : QStringList{kBearbeiten, kLoeschen});
    showFixedChildWindow(this);
    m_boxes[1]->setFocus();
}

void frmZahlungsbedingungen::clearFields() {
    for (QLineEdit* b : m_boxes)
        b->clear();
    m_skonto2Tage->clear();
    m_nettoTage->clear();
    m_remark->clear();
}

void frmZahlungsbedingungen::showCurrent() {
    // Nothing is shown while no record is current, for example after a deletion.
    if (!m_record.isShown())
        return;
    const RecordSet& rs = m_record.rs;
    m_boxes[0]->setText(rs.text(QStringLiteral("ZahlungsbedingungID")));
    m_boxes[1]->setText(rs.text(QStringLiteral("Zahlungsbedingung")));
    m_boxes[2]->setText(shown(rs.field(QStringLiteral("Skontotage"))));
    m_boxes[3]->setText(shown(rs.field(QStringLiteral("Skonto1"))));
    m_boxes[4]->setText(shown(rs.field(QStringLiteral("Skonto2"))));
    m_skonto2Tage->setText(shown(rs.field(QStringLiteral("Skonto2Tage"))));
    m_nettoTage->setText(shown(rs.field(QStringLiteral("Nettotage"))));
    m_remark->setPlainText(rs.text(QStringLiteral("Bemerkung")));
}

void frmZahlungsbedingungen::checkNumberOnLeave(QLineEdit* box) {
    if (isValidNumber(box, box == m_boxes[2]))
        return;
    // An invalid box is emptied and focused again, so the user cannot leave with a bad number.
    msgError(kNurNummerisch, kMsgTitle, this);
    box->clear();
    box->setFocus();
}

bool frmZahlungsbedingungen::fieldsAreValid() {
    // The text and the discount days are required. Both rates and the extra day counts are
    // optional.
    if (CheckRequiredFields({m_boxes[1], m_boxes[2]}))
        return false;
    // The check on leaving a box does not run when a shortcut starts the function.
    for (int i = 2; i < 5; ++i) {
        // Box 2 is never skipped as empty, because the required check above already refused that
        // case.
        if (i > 2 && m_boxes[i]->text().trimmed().isEmpty())
            continue;
        if (!isValidNumber(m_boxes[i], i == 2)) {
            checkNumberOnLeave(m_boxes[i]);
            return false;
        }
    }
    for (QLineEdit* box : {m_skonto2Tage, m_nettoTage})
        if (!box->text().trimmed().isEmpty() && !isValidNumber(box, true)) {
            checkNumberOnLeave(box);
            return false;
        }
    return daysAreConsistent();
}

// A discount needs the days it applies for, and must end before the invoice is due.
bool frmZahlungsbedingungen::daysAreConsistent() {
    const auto value = [](const QLineEdit* b) {
        // An empty box counts as 0.
        return b->text().trimmed().isEmpty() ? 0.0 : toNumber(b->text());
    };
    QLineEdit* missing = nullptr;
    // A discount rate needs days greater than 0. Skonto 1 is checked first, and only the first
    // missing count is reported. Example: Skonto 1 of 2 with Skonto Tage 0 focuses the day box.
    if (value(m_boxes[3]) > 0 && value(m_boxes[2]) <= 0)
        missing = m_boxes[2];
    else if (value(m_boxes[4]) > 0 && value(m_skonto2Tage) <= 0)
        missing = m_skonto2Tage;
    if (missing) {
        msgWarning(QStringLiteral("Für ein Skonto muss angegeben werden, wie viele Tage es gilt!"),
                   kMsgTitle, this);
        missing->setFocus();
        return false;
    }
    // The period check runs only when Netto Tage is filled. With Netto Tage 30, Skonto Tage 10 and
    // Skonto 2 days 40, the second period is refused. A period equal to 30 is allowed.
    if (!m_nettoTage->text().trimmed().isEmpty()) {
        const double netto = value(m_nettoTage);
        for (QLineEdit* days : {m_boxes[2], m_skonto2Tage})
            if (value(days) > netto) {
                msgWarning(QStringLiteral("Eine Skontofrist kann nicht länger sein als das "
                                          "Zahlungsziel (Netto Tage)!"),
                           kMsgTitle, this);
                days->setFocus();
                return false;
            }
    }
    return true;
}

void frmZahlungsbedingungen::writeFields() {
    auto rate = [](QLineEdit* b) {
        // An empty rate is stored as 0.
        return b->text().trimmed().isEmpty() ? 0.0 : toNumber(b->text());
    };
    RecordSet& rs = m_record.rs;
    rs.setField(QStringLiteral("Zahlungsbedingung"), m_boxes[1]->text());
    // The discount days are required, so this box is never empty here. The value is rounded to an
    // integer.
    rs.setField(QStringLiteral("Skontotage"), qRound(toNumber(m_boxes[2]->text())));
    rs.setField(QStringLiteral("Skonto1"), rate(m_boxes[3]));
    rs.setField(QStringLiteral("Skonto2"), rate(m_boxes[4]));
    auto days = [](QLineEdit* b) {
        // An empty day count is stored as null, not 0. shown turns it back into an empty box.
        return b->text().trimmed().isEmpty() ? QVariant() : QVariant(qRound(toNumber(b->text())));
    };
    rs.setField(QStringLiteral("Skonto2Tage"), days(m_skonto2Tage));
    rs.setField(QStringLiteral("Nettotage"), days(m_nettoTage));
    rs.setField(QStringLiteral("Bemerkung"), m_remark->toPlainText());
}

void frmZahlungsbedingungen::add() {
    if (!fieldsAreValid())
        return;
    try {
        // Moving to the last record is skipped on an empty table.
        if (m_record.rs.recordCount() > 0)
            m_record.rs.moveLast();
        const int id = NextNumber(QStringLiteral("Zahlungsbedingung"), 1);
        // The new ID is put in its box before the record is written.
        m_boxes[0]->setText(QString::number(id));
        m_record.add(QStringLiteral("ZahlungsbedingungID"), id, QDate::currentDate(),
                     [this] { writeFields(); });
    } catch (const DbError& e) {
        reportFailure(e, QStringLiteral("Fehler beim Anlegen der Zahlungsbedingung"));
        return;
    }
    // Runs only after a successful add. It clears the boxes for the next term.
    clearFields();
    m_boxes[1]->setFocus();
}

void frmZahlungsbedingungen::change() {
    if (!fieldsAreValid())
        return;
    // Validation comes before this point, so a change with bad input never asks for a record.
    if (!m_record.require(this))
        return;
    try {
        m_record.change(QDate::currentDate(), [this] { writeFields(); });
    } catch (const DbError& e) {
        reportFailure(e, QStringLiteral("Fehler beim Ändern der Zahlungsbedingung"));
        return;
    }
    msgDatenGeaendert(this);
}

void frmZahlungsbedingungen::remove() {
    if (!m_record.require(this))
        return;
    if (!askYesNo(QStringLiteral("Zahlungsbedingung wirklich löschen?"), kMsgTitle, this))
        return;
    try {
        m_record.rs.deleteCurrent();
    } catch (const DbError& e) {
        reportFailure(e, QStringLiteral("Fehler beim Löschen der Zahlungsbedingung"));
        return;
    }
    // The fields keep showing the deleted term until the user navigates.
    m_record.shown = false;
}

void frmZahlungsbedingungen::reportFailure(const DbError& e, const QString& beschreibung) {
    // Errors from add, change and remove all pass through here. A referenced row always gets the
    // deletion message.
    if (e.number() == Err::RowReferenced)
        msgError(QStringLiteral("Die Zahlungsbedingung kann nicht gelöscht werden, da sie noch "
                                "von Kunden oder Rechnungen verwendet wird!"),
                 kMsgTitle, this);
    else if (e.number() == Err::DuplicateKey)
        msgInfo(QStringLiteral("Diese Zahlungsbedingung ist bereits vorhanden!"), kMsgTitle, this);
    else {
        // Only errors that are not mapped above are logged. The number-range message replaces the
        // general one when msgNumberRangeUsedUp reports that it has shown it.
        LogError(e, beschreibung, QStringLiteral("cmdAusfuehren_Click") + kForm);
        if (!msgNumberRangeUsedUp(e, this))
            msgError(beschreibung + QStringLiteral("!\r\n") + e.text(), kMsgTitle, this);
    }
}

} // namespace zrv
