/*
 * A generic lookup-table window whose layout, checks and messages all come from a
 * ReferenceTableDef. The constructor builds the widgets, registers the window and loads the
 * table's records ordered by identifier; Aufruf then chooses between adding and changing or
 * deleting, and the execute button runs the function picked in the list. m_record holds the record
 * set and the shown flag; showCurrent copies its current row into the boxes and writeFields copies
 * the boxes back. add, change and remove each check first, store through m_record and send
 * database errors to reportFailure.
 */
#include "ReferenceWindow.h"

#include "data/ErrorLog.h"
#include "data/NumberRanges.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/FormChecks.h"
#include "ui/GermanNumber.h"
#include "ui/Navigation.h"
#include "ui/NumberRangeMessage.h"
#include "ui/RecordEditing.h"
#include "ui/WindowHost.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zrv {

namespace {
// One to nine digits with optional surrounding spaces: " 4400 " passes, "44a" and an empty box do
// not; nine digits always fit the integer storedValue makes.
bool isAccountNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^\\s*\\d{1,9}\\s*$"));
    return digits.match(text).hasMatch();
}
} // namespace

ReferenceWindow::ReferenceWindow(ReferenceTableDef def, QWidget* parent)
    : QWidget(parent), m_def(std::move(def)) {
    buildUi();
    setupChildWindow(this, m_def.windowName, m_def.caption);
    installStatusHints(this);
    // Loaded after the boxes exist, since showCurrent writes into them.
    load();
}

ReferenceWindow::~ReferenceWindow() = default;

void ReferenceWindow::buildUi() {
    auto* grid = new QGridLayout;
    // Boxes are named boxName_0 to boxName_2 by position; labels take their suffix from
    // labelIndex, so labels, labelIndex and toolTips need an entry for every box built.
    auto box = [&](int i) { return QStringLiteral("%1_%2").arg(m_def.boxName).arg(i); };
    auto label = [&](int i) {
        return makeLabel(this,
                         QStringLiteral("%1_%2").arg(m_def.labelName).arg(m_def.labelIndex[i]),
                         m_def.labels[i]);
    };
    m_id = makeLineEdit(this, box(0), m_def.toolTips[0]);
    styleIdentifierBox(m_id);
    m_id->setEnabled(m_def.idBoxEnabled);
    // Always read-only: identifiers are assigned in add, never typed.
    m_id->setReadOnly(true);
    addRow(grid, 0, label(0), m_id);
    m_value = makeLineEdit(this, box(1), m_def.toolTips[1]);
    if (m_def.kind == ReferenceTableDef::Kind::Account)
        m_value->setAlignment(Qt::AlignRight);
    addRow(grid, 1, label(1), m_value);
    if (!m_def.remarkField.isEmpty()) {
        m_remark = makeMemo(this, box(2), m_def.toolTips[2]);
        // Room for about four lines of text plus the frame.
        m_remark->setFixedHeight(m_remark->fontMetrics().lineSpacing() * 4 + 12);
        addRow(grid, 2, label(2), m_remark);
    }
    m_value->setMinimumWidth(220);

    auto* frame = makeFrame(this, QStringLiteral("Frame2"), QStringLiteral("Funktion"));
    const FunctionRow functions = addFunctionRow(frame, new QHBoxLayout(frame));
    m_functions = functions.list;
    m_execute = functions.execute;

    auto* navRow = new QHBoxLayout;
    // Each navigation step moves the record set and then shows the new current row.
    connectNavButtons(createNavButtons(this, navRow), this,
                      [this](int i) { m_record.navigate(this, i, [this] { showCurrent(); }); });

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(frame);
    main->addLayout(navRow);

    connect(m_execute, &QPushButton::clicked, this, [this] {
        runChosenFunction(m_functions, {.add = [this] { add(); },
                                        .change = [this] { change(); },
                                        .remove = [this] { remove(); }});
    });
    if (m_def.kind == ReferenceTableDef::Kind::Account) {
        // Leaving any of the three boxes checks the value box, so a bad account number is caught
        // wherever focus goes next.
        for (QWidget* w : {static_cast<QWidget*>(m_id), static_cast<QWidget*>(m_value),
                           static_cast<QWidget*>(m_remark)})
            onFieldLeft(w, [this] { checkAccountOnLeave(); });
    }
}

void ReferenceWindow::load() {
    try {
        m_record.rs = RecordSet::openTable(OpenDataFile(), m_def.table, {}, {}, m_def.idField);
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("Form_Load"), e);
        // On failure the record set stays unopened and no row is shown.
        return;
    }
    // Nothing is shown for an empty table; m_emptyAtLoad lets Aufruf give the maintenance hint
    // once.
    m_record.shown = m_record.rs.recordCount() > 0;
    showCurrent();
    m_emptyAtLoad = m_record.rs.recordCount() == 0;
}

void ReferenceWindow::Aufruf(const QString& strAufruf) {
    // kErstellen clears the boxes, hides navigation and offers only adding; any other call shows
    // the current row and offers changing, plus deleting where the definition allows it.
    const bool create = strAufruf == kErstellen;
    SetNavButtonsVisible(this, !create);
    QStringList functions;
    if (create) {
        clearFields();
        functions << kHinzufuegen;
    } else {
        // Opened again after creating: show the record that "Bearbeiten" would change.
        showCurrent();
        functions << kBearbeiten;
        if (m_def.canDelete)
            functions << kLoeschen;
    }
    // The old link between list and button is cut before refilling, so binding again does not
    // connect twice.
    m_functions->disconnect(m_execute);
    fillFunctionList(m_functions, functions);
    bindFunctionList(m_functions, m_execute);
    if (m_def.executeEnabledAtOpen)
        m_execute->setEnabled(true);
    showFixedChildWindow(this);
    m_value->setFocus();
    // Told once, over the window that has just appeared.
    if (m_emptyAtLoad) {
        m_emptyAtLoad = false;
        msgStammdatenPflegen(this);
    }
}

void ReferenceWindow::clearFields() {
    m_id->clear();
    m_value->clear();
    if (m_remark)
        m_remark->clear();
}

void ReferenceWindow::showCurrent() {
    clearFields();
    if (!m_record.isShown())
        return;
    m_id->setText(m_record.rs.text(m_def.idField));
    const QVariant v = m_record.rs.field(m_def.valueField);
    if (m_def.kind == ReferenceTableDef::Kind::Rate)
        m_value->setText(v.isNull() ? QString() : germanNumber(v.toDouble()));
    else
        m_value->setText(v.toString());
    if (m_remark)
        m_remark->setPlainText(m_record.rs.text(m_def.remarkField));
}

bool ReferenceWindow::valueIsValid() {
    // CheckRequiredFields answers true when the box is empty, which ends the check.
    if (CheckRequiredFields({m_value}))
        return false;
    switch (m_def.kind) {
    case ReferenceTableDef::Kind::Rate:
        if (!isNumeric(m_value->text())) {
            msgInfo(QStringLiteral("Nur numerische Werte sind zugelassen!"), kMsgTitle, this);
            return false;
        }
        break;
    case ReferenceTableDef::Kind::Account:
        if (!isAccountNumber(m_value->text())) {
            msgInfo(kNurNummerisch, kMsgTitle, this);
            // Only an invalid account number empties the box; a non-numeric rate stays for
            // correction.
            m_value->clear();
            m_value->setFocus();
            return false;
        }
        break;
    case ReferenceTableDef::Kind::Text:
        break;
    }
    return true;
}

QVariant ReferenceWindow::storedValue() const {
    switch (m_def.kind) {
    case ReferenceTableDef::Kind::Rate:
        return toNumber(m_value->text());
    case ReferenceTableDef::Kind::Account:
        // Spaces are trimmed before conversion: " 4400 " is stored as 4400.
        return m_value->text().trimmed().toLongLong();
    case ReferenceTableDef::Kind::Text:
        break;
    }
    return m_value->text();
}

void ReferenceWindow::writeFields() {
    m_record.rs.setField(m_def.valueField, storedValue());
    if (m_remark)
        m_record.rs.setField(m_def.remarkField, m_remark->toPlainText());
}

QVariant ReferenceWindow::now() const {
    if (m_def.withTimeOfDay)
        return QDateTime::currentDateTime();
    return QDate::currentDate();
}

bool ReferenceWindow::isDuplicate(const QString& message) {
    // An empty message means the definition wants no check before storing.
    if (message.isEmpty())
        return false;
    const bool numeric = m_def.kind != ReferenceTableDef::Kind::Text;
    // Numbers are compared as text with up to 15 significant digits: a value of 19 gives "19", 7.5
    // gives "7.5".
    const QString value =
        numeric ? QString::number(storedValue().toDouble(), 'g', 15) : m_value->text();
    bool exists = false;
    try {
        exists = ValueExists(m_def.table, m_def.idField, m_def.valueField, value, numeric);
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("cmdAusfuehren_Click"), e);
        // A failed lookup counts as a duplicate, so the caller stops after the error has been
        // reported.
        return true;
    }
    if (exists)
        msgInfo(message, kMsgTitle, this);
    return exists;
}

void ReferenceWindow::add() {
    if (!valueIsValid() || isDuplicate(m_def.duplicateOnAdd))
        return;
    RecordSet& rs = m_record.rs;
    try {
        int id = 0;
        if (!m_def.numberRange.isEmpty()) {
            // One identifier is drawn from the named number range.
            id = NextNumber(m_def.numberRange, 1);
        } else {
            // The set is ordered by identifier, so its last record holds the highest one.
            if (rs.recordCount() > 0) {
                rs.moveLast();
                id = rs.field(m_def.idField).toInt();
            }
            // An empty table starts at 1; otherwise the highest stored identifier plus one, so a
            // last row with 12 gives 13.
            ++id;
        }
        // Shown before storing, so the boxes display the identifier the new row gets.
        m_id->setText(QString::number(id));
        m_record.add(m_def.idField, id, now(), [this] { writeFields(); });
    } catch (const DbError& e) {
        // A key refusal gets the table's own text where one exists; any other error goes to
        // reportFailure.
        if (e.number() == Err::DuplicateKey && !m_def.storeRefusedAdd.isEmpty())
            msgInfo(m_def.storeRefusedAdd, kMsgTitle, this);
        else
            reportFailure(QStringLiteral("cmdAusfuehren_Click"), e);
        return;
    }
    if (!m_def.addedMessage.isEmpty())
        msgInfo(m_def.addedMessage, kMsgTitle, this);
    if (m_def.keepFieldsAfterAdd) {
        // The new record stays shown, from now on to be changed: a second
        // "Ausführen" must not try to add it again.
        Aufruf(kBearbeiten);
        return;
    }
    // With a remark box every box is cleared; otherwise only the value, leaving the new identifier
    // on view.
    if (m_remark)
        clearFields();
    else
        m_value->clear();
}

void ReferenceWindow::change() {
    if (!valueIsValid() || isDuplicate(m_def.duplicateOnChange))
        return;
    // Nothing is stored unless m_record.require accepts.
    if (!m_record.require(this))
        return;
    try {
        // The writer runs inside change, so value, remark and user go into the same update.
        m_record.change(now(), [this] {
            writeFields();
            if (!m_def.changeUserField.isEmpty())
                m_record.rs.setField(m_def.changeUserField, Session::CurrentUser);
        });
    } catch (const DbError& e) {
        if (e.number() == Err::DuplicateKey && !m_def.storeRefusedChange.isEmpty())
            msgInfo(m_def.storeRefusedChange, kMsgTitle, this);
        else
            reportFailure(QStringLiteral("cmdAusfuehren_Click"), e);
        return;
    }
    msgDatenGeaendert(this);
}

void ReferenceWindow::remove() {
    if (!m_record.require(this))
        return;
    // Asked only where deleteQuestion is set; the stored value of the current row follows it, as
    // in "Erlöskonto: 4400 wirklich löschen?".
    if (!m_def.deleteQuestion.isEmpty() &&
        !askYesNo(m_def.deleteQuestion + m_record.rs.text(m_def.valueField) +
                      QStringLiteral(" wirklich löschen?"),
                  kMsgTitle, this))
        return;
    try {
        m_record.rs.deleteCurrent();
    } catch (const DbError& e) {
        // A row still referenced elsewhere gets the table's in-use text where one exists.
        if (e.number() == Err::RowReferenced && !m_def.inUseMessage.isEmpty())
            msgError(m_def.inUseMessage, kMsgTitle, this);
        else
            reportFailure(QStringLiteral("cmdAusfuehren_Click"), e);
        return;
    }
    // The deleted row is no longer shown, so a following change or delete finds no current record.
    m_record.shown = false;
    clearFields();
    if (!m_def.deletedMessage.isEmpty())
        msgInfo(m_def.deletedMessage, kMsgTitle, this);
}

void ReferenceWindow::checkAccountOnLeave() {
    // The account number must stay a number whichever box the user leaves.
    if (isAccountNumber(m_value->text()))
        return;
    msgInfo(kNurNummerisch, kMsgTitle, this);
    m_value->clear();
    m_value->setFocus();
}

void ReferenceWindow::reportFailure(const QString& procedure, const DbError& e) {
    // mid(3) drops the first three characters of the window name: frmUst gives
    // "cmdAusfuehren_Click;Formular=Ust".
    const QString name = procedure + QStringLiteral(";Formular=") + m_def.windowName.mid(3);
    LogError(e, QStringLiteral("Fehler beim Bearbeiten der Tabelle ") + m_def.table, name);
    // An exhausted number range gets its own message; any other error shows the database text.
    if (!msgNumberRangeUsedUp(e, this))
        msgError(QStringLiteral("Fehler ist aufgetreten: \r\n") + e.text(), kMsgTitle, this);
}

} // namespace zrv
