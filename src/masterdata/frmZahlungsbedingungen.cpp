#include "frmZahlungsbedingungen.h"

#include "data/ErrorLog.h"
#include "data/NumberRanges.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/FormChecks.h"
#include "ui/Navigation.h"
#include "ui/WindowHost.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

namespace zrv {

namespace {
const QString kHinzufuegen = QStringLiteral("Hinzufügen");
const QString kLoeschen = QStringLiteral("Löschen");
const QString kForm = QStringLiteral(";Formular=Zahlungsbedingungen");

// Days are whole numbers; the rates may carry decimals.
bool isValidNumber(const QLineEdit* box, bool whole) {
    bool ok = false;
    const double v = toNumber(box->text(), &ok);
    return ok && (!whole || (v == std::floor(v) && std::abs(v) <= 32767));
}

QString shown(const QVariant& v) {
    return v.isNull() ? QString() : QLocale().toString(v.toDouble());
}
} // namespace

frmZahlungsbedingungen::frmZahlungsbedingungen(QWidget* parent) : QWidget(parent) {
    buildUi();
    setupChildWindow(this, QStringLiteral("frmZahlungsbedingungen"),
                     QStringLiteral("Zahlungsbedingungen"));
    installStatusHints(this);
    try {
        m_rs = RecordSet::openTable(OpenDataFile(), QStringLiteral("Zahlungsbedingungen"), {}, {},
                                    QStringLiteral("ZahlungsbedingungID"));
    } catch (const DbError& e) {
        reportFailure(e, QStringLiteral("Fehler beim Öffnen der Zahlungsbedingungen"));
    }
    m_hasCurrent = m_rs.recordCount() > 0;
    const auto nav = navButtons(this);
    nav[2]->setEnabled(m_hasCurrent);
    nav[3]->setEnabled(m_hasCurrent);
    showCurrent();
}

frmZahlungsbedingungen::~frmZahlungsbedingungen() {
    m_rs.close();
}

void frmZahlungsbedingungen::buildUi() {
    struct Box {
        const char* label;
        const char* tip;
    };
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
    m_boxes[0]->setAlignment(Qt::AlignCenter);
    m_boxes[1]->setMinimumWidth(320);
    for (int i = 2; i < 5; ++i) {
        m_boxes[i]->setAlignment(Qt::AlignRight);
        m_boxes[i]->setMaximumWidth(90);
        QLineEdit* box = m_boxes[i];
        onFieldLeft(box, [this, box] { checkNumberOnLeave(box); });
    }
    m_remark =
        makeMemo(this, QStringLiteral("txtZahlungsb_5"),
                 QStringLiteral("Geben Sie zusätzliche Bemerkungen zur Zahlungsbedingung ein"));
    m_remark->setFixedHeight(m_remark->fontMetrics().lineSpacing() * 4 + 12);
    addRow(grid, 5,
           makeLabel(this, QStringLiteral("lblZahlungsb_5"), QStringLiteral("Bemerkungen:")),
           m_remark);

    auto* frame = makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Funktion"));
    auto* row = new QHBoxLayout(frame);
    m_functions = makeFunctionList(frame);
    m_execute = makeButton(frame, QStringLiteral("cmdAusfuehren"), QStringLiteral("&Ausführen"));
    row->addWidget(m_functions, 1);
    row->addWidget(m_execute);
    row->addSpacing(12);
    const auto nav = createNavButtons(frame, row);
    static const QStyle::StandardPixmap pictures[] = {
        QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward, QStyle::SP_MediaSeekForward,
        QStyle::SP_MediaSkipForward};
    for (int i = 0; i < nav.size(); ++i) {
        nav[i]->setIcon(style()->standardIcon(pictures[i]));
        connect(nav[i], &QPushButton::clicked, this, [this, i] { navigate(i); });
    }

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(frame);
    connect(m_execute, &QPushButton::clicked, this, &frmZahlungsbedingungen::execute);
    bindFunctionList(m_functions, m_execute);
}

void frmZahlungsbedingungen::Aufruf(const QString& mode) {
    const bool create = mode == kErstellen;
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
    m_remark->clear();
}

void frmZahlungsbedingungen::showCurrent() {
    if (!m_hasCurrent || m_rs.bof() || m_rs.eof())
        return;
    m_boxes[0]->setText(m_rs.text(QStringLiteral("ZahlungsbedingungID")));
    m_boxes[1]->setText(m_rs.text(QStringLiteral("Zahlungsbedingung")));
    m_boxes[2]->setText(shown(m_rs.field(QStringLiteral("Skontotage"))));
    m_boxes[3]->setText(shown(m_rs.field(QStringLiteral("Skonto1"))));
    m_boxes[4]->setText(shown(m_rs.field(QStringLiteral("Skonto2"))));
    m_remark->setPlainText(m_rs.text(QStringLiteral("Bemerkung")));
}

void frmZahlungsbedingungen::navigate(int direction) {
    NavigateRecords(navButtons(this), m_rs, direction);
    m_hasCurrent = m_rs.recordCount() > 0;
    try {
        showCurrent();
    } catch (const DbError& e) {
        reportNavigationFailure(e.number(), e.text());
    }
}

void frmZahlungsbedingungen::execute() {
    const QString f = m_functions->currentText();
    if (f == kHinzufuegen)
        add();
    else if (f == kBearbeiten)
        change();
    else if (f == kLoeschen)
        remove();
}

void frmZahlungsbedingungen::checkNumberOnLeave(QLineEdit* box) {
    if (isValidNumber(box, box == m_boxes[2]))
        return;
    msgError(kNurNummerisch, kMsgTitle, this);
    box->clear();
    box->setFocus();
}

bool frmZahlungsbedingungen::fieldsAreValid() {
    if (CheckRequiredFields({m_boxes[1], m_boxes[2]}))
        return false;
    // The check on leaving a box does not run when a shortcut starts the function.
    for (int i = 2; i < 5; ++i) {
        if (i > 2 && m_boxes[i]->text().trimmed().isEmpty())
            continue;
        if (!isValidNumber(m_boxes[i], i == 2)) {
            checkNumberOnLeave(m_boxes[i]);
            return false;
        }
    }
    return true;
}

void frmZahlungsbedingungen::writeFields() {
    auto rate = [](QLineEdit* b) {
        return b->text().trimmed().isEmpty() ? 0.0 : toNumber(b->text());
    };
    m_rs.setField(QStringLiteral("Zahlungsbedingung"), m_boxes[1]->text());
    m_rs.setField(QStringLiteral("Skontotage"), qRound(toNumber(m_boxes[2]->text())));
    m_rs.setField(QStringLiteral("Skonto1"), rate(m_boxes[3]));
    m_rs.setField(QStringLiteral("Skonto2"), rate(m_boxes[4]));
    m_rs.setField(QStringLiteral("Bemerkung"), m_remark->toPlainText());
}

void frmZahlungsbedingungen::add() {
    if (!fieldsAreValid())
        return;
    try {
        if (m_rs.recordCount() > 0)
            m_rs.moveLast();
        const int id = NextNumber(QStringLiteral("Zahlungsbedingung"), 1);
        m_boxes[0]->setText(QString::number(id));
        m_rs.addNew();
        m_rs.setField(QStringLiteral("ZahlungsbedingungID"), id);
        writeFields();
        m_rs.setField(QStringLiteral("DatumAnlage"), QDate::currentDate());
        m_rs.setField(QStringLiteral("Anwender"), Session::CurrentUser);
        m_rs.update();
        m_hasCurrent = true;
    } catch (const DbError& e) {
        m_rs.cancelUpdate();
        reportFailure(e, QStringLiteral("Fehler beim Anlegen der Zahlungsbedingung"));
        return;
    }
    clearFields();
    m_boxes[1]->setFocus();
}

void frmZahlungsbedingungen::change() {
    if (!fieldsAreValid())
        return;
    if (!m_hasCurrent || m_rs.bof() || m_rs.eof()) {
        msgStammdatenPflegen(this);
        return;
    }
    try {
        m_rs.edit();
        writeFields();
        m_rs.setField(QStringLiteral("DatumAenderung"), QDate::currentDate());
        m_rs.update();
    } catch (const DbError& e) {
        m_rs.cancelUpdate();
        reportFailure(e, QStringLiteral("Fehler beim Ändern der Zahlungsbedingung"));
        return;
    }
    msgDatenGeaendert(this);
}

void frmZahlungsbedingungen::remove() {
    if (!m_hasCurrent || m_rs.bof() || m_rs.eof()) {
        msgStammdatenPflegen(this);
        return;
    }
    if (!askYesNo(QStringLiteral("Zahlungsbedingung wirklich löschen?"), kMsgTitle, this))
        return;
    try {
        m_rs.deleteCurrent();
    } catch (const DbError& e) {
        reportFailure(e, QStringLiteral("Fehler beim Löschen der Zahlungsbedingung"));
        return;
    }
    // The fields keep showing the deleted term until the user navigates.
    m_hasCurrent = false;
}

void frmZahlungsbedingungen::reportFailure(const DbError& e, const QString& beschreibung) {
    if (e.number() == Err::RowReferenced)
        msgError(QStringLiteral("Die Zahlungsbedingung kann nicht gelöscht werden, da sie noch "
                                "von Kunden oder Rechnungen verwendet wird!"),
                 kMsgTitle, this);
    else if (e.number() == Err::DuplicateKey)
        msgInfo(QStringLiteral("Diese Zahlungsbedingung ist bereits vorhanden!"), kMsgTitle, this);
    else {
        LogError(e.number(), e.text(), beschreibung, QStringLiteral("cmdAusfuehren_Click") + kForm,
                 QDateTime::currentDateTime(), Session::CurrentUser);
        msgError(beschreibung + QStringLiteral("!\r\n") + e.text(), kMsgTitle, this);
    }
}

} // namespace zrv
