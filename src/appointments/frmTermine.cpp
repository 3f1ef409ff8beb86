/*
 * Drives the appointment planner window. load fills the customer, employee, quarter-hour time,
 * interval, year and month lists once. Aufruf then switches between creating appointments and
 * editing the signed-in user's appointments. In edit mode a ShownRecord over that user's Termine
 * rows feeds showCurrent, which copies one record into the input widgets. execute runs the chosen
 * function only when it fits the mode. hinzufuegen and bearbeiten both validate through
 * inputIsValid and store through writeFields, so a new table field must be written there and read
 * back in showCurrent. The overview tab lists or prints one employee's appointments of a chosen
 * year and month.
 */
#include "frmTermine.h"

#include "DateHelpers.h"
#include "Reminders.h"
#include "data/ErrorLog.h"
#include "data/Lookups.h"
#include "data/NumberRanges.h"
#include "data/StoredQueries.h"
#include "modTermine.h"
#include "reports/BerichtVorschauDrucken.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormChecks.h"
#include "ui/ListFillers.h"
#include "ui/Navigation.h"
#include "ui/NumberRangeMessage.h"
#include "ui/WindowHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace zrv {

namespace {
// The preview and print function names are matched against the function list's current text in
// execute, so the shown text and these constants must be equal.
const QString kVorschau = QStringLiteral("Vorschau");
const QString kDrucken = QStringLiteral("Drucken");
// Reminder intervals in minutes offered in the list; the list is editable, so the user can also
// type other values that its validator accepts.
const int kIntervalle[] = {5, 10, 15, 30, 45, 60, 120, 150, 180};

// An empty selection is stored as a null value rather than an empty string, so an unset time stays
// null in the table.
QVariant textOderLeer(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Stored "hh:mm"; shown in the lists as "hh:mm".
QString zeitText(const QVariant& v) {
    const QString t = v.toString().trimmed();
    QTime z = QTime::fromString(t, QStringLiteral("HH:mm"));
    // A stored time with seconds, for example "09:30:00", fails the first format, is parsed here
    // and is shown as "09:30", matching the quarter-hour list entries; a value that fits neither
    // format gives an empty text.
    if (!z.isValid())
        z = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
    return z.isValid() ? z.toString(QStringLiteral("HH:mm")) : QString();
}

// Selects the entry whose text equals text. An editable list keeps a text that is not listed as
// its typed text with no entry selected, for example an interval of 20.
void showText(QComboBox* list, const QString& text) {
    if (list->isEditable()) {
        const int i = list->findText(text);
        list->setCurrentIndex(i);
        if (i < 0)
            list->setEditText(text);
    } else {
        // A non-editable list has no edit text, so an empty or unlisted text leaves it with no
        // selection (findText gives -1).
        list->setCurrentIndex(text.isEmpty() ? -1 : list->findText(text));
    }
}
} // namespace

// buildUi must run first, because the window setup, the status hints and load all work on the
// widgets it creates.
frmTermine::frmTermine(QWidget* parent) : QWidget(parent) {
    buildUi();
    setupChildWindow(this, QStringLiteral("frmTermine"), QStringLiteral("Terminplaner"));
    installStatusHints(this);
    load();
}

frmTermine::~frmTermine() = default;

// Each database step is caught and logged on its own, so a failed customer or employee read still
// leaves the rest of the form filled.
void frmTermine::load() {
    try {
        KundenAnzeigen(m_kunde);
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Anzeigen der Kunden"),
                 QStringLiteral("Form_Load;Formular=Termine"));
    }
    m_kunde->setCurrentIndex(-1);
    try {
        const QueryResult r = OpenDataFile()->query(
            QStringLiteral("SELECT Anwender FROM Anwender ORDER BY Anwender"));
        for (int i = 0; i < r.size(); ++i)
            m_mitarbeiter->addItem(r.value(i, QStringLiteral("Anwender")).toString());
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Anwender konnte nicht ermittelt werden"),
                 QStringLiteral("AnwenderLesen"));
    }
    // Adds 96 entries from 00:00 to 23:45 in 15-minute steps; for example, m = 570 gives 9 and 30,
    // shown as "09:30".
    for (int m = 0; m < 24 * 60; m += 15) {
        const QString t = QTime(m / 60, m % 60).toString(QStringLiteral("HH:mm"));
        m_zeitVon->addItem(t);
        m_zeitBis->addItem(t);
    }
    m_zeitVon->setCurrentIndex(-1);
    m_zeitBis->setCurrentIndex(-1);
    m_terminJahr->setText(QString::number(QDate::currentDate().year()));
    DatumHeute(m_datumAnlage);
    m_anwender->setText(Session::CurrentUser);
    m_tabs->setCurrentIndex(0);
    // A user who is not an admin sees only their own appointments. Their name is added if the
    // Anwender table lacks it, then selected and locked. An admin starts with no employee
    // selected, which mitarbeiter() turns into the current user.
    if (!Session::IsAdmin) {
        if (m_mitarbeiter->findText(Session::CurrentUser) < 0)
            m_mitarbeiter->addItem(Session::CurrentUser);
        m_mitarbeiter->setCurrentIndex(m_mitarbeiter->findText(Session::CurrentUser));
        m_mitarbeiter->setEnabled(false);
    } else {
        m_mitarbeiter->setCurrentIndex(-1);
        m_mitarbeiter->setEnabled(true);
    }
    for (int i : kIntervalle)
        m_erinnerung->addItem(QString::number(i));
    // Runs after the intervals are added and leaves the edit text empty, so no interval shows
    // until a reminder is switched on.
    showText(m_erinnerung, {});
    JahreAnzeigen(m_jahr);
    MonateAnzeigen(m_monat);
}

// Resets m_record, so no record of an earlier call stays shown. The edit mode opens the current
// user's Termine rows ordered by TerminID; if opening fails, the error is only logged and the
// window still opens. Any string other than the two modes gives an empty function list, so execute
// then does nothing.
void frmTermine::Aufruf(const QString& strAufruf) {
    m_mode = strAufruf;
    m_record.reset();
    if (m_mode == kBearbeiten) {
        SetNavButtonsVisible(this, true);
        try {
            m_record.rs = RecordSet::openTable(OpenDataFile(), QStringLiteral("Termine"),
                                               QStringLiteral("Anwender = ?"),
                                               {Session::CurrentUser}, QStringLiteral("TerminID"));
        } catch (const DbError& e) {
            LogError(e, QStringLiteral("Fehler beim Anzeigen der Termine."),
                     QStringLiteral("Aufruf;Formular=Termine"));
        }
        m_record.start(this);
        showCurrent();
        fillFunctionList(m_functions, {kBearbeiten, kLoeschen, kVorschau, kDrucken});
    } else {
        SetNavButtonsVisible(this, false);
        if (m_mode == kErstellen) {
            clearInput();
            // The ID box is emptied; a new number is drawn only when hinzufuegen stores the
            // appointment.
            m_terminID->clear();
            m_terminJahr->setText(QString::number(QDate::currentDate().year()));
            fillFunctionList(m_functions, {kHinzufuegen, kVorschau, kDrucken});
        } else {
            fillFunctionList(m_functions, {});
        }
    }
    showFixedChildWindow(this);
}

// Does nothing while no record is shown, for example right after a deletion. Every read is inside
// one try, so a failing field is logged and leaves the later widgets showing their earlier values.
void frmTermine::showCurrent() {
    if (!m_record.isShown())
        return;
    const RecordSet& rs = m_record.rs;
    auto text = [&rs](const char* f) { return rs.text(QString::fromLatin1(f)); };
    try {
        m_terminID->setText(text("TerminID"));
        m_terminJahr->setText(text("Terminjahr"));
        const int kundenNr = rs.field(QStringLiteral("KundenNr")).toInt();
        // Customer number 0 stands for no customer; the combo and the six customer boxes are then
        // emptied. Otherwise kundeGewaehlt fills the boxes from the number just selected.
        if (kundenNr == 0) {
            showText(m_kunde, {});
            for (QLineEdit* e : m_kundeFelder)
                e->clear();
        } else {
            showText(m_kunde, QString::number(kundenNr));
            kundeGewaehlt();
        }
        m_grund->setPlainText(text("Grund"));
        m_ort->setText(text("Ort"));
        m_datumVon->setText(DatumText(dateFromDb(rs.field(QStringLiteral("DatumBeginn")))));
        m_datumBis->setText(DatumText(dateFromDb(rs.field(QStringLiteral("DatumEnde")))));
        showText(m_zeitVon, zeitText(rs.field(QStringLiteral("ZeitBeginn"))));
        showText(m_zeitBis, zeitText(rs.field(QStringLiteral("ZeitEnde"))));
        // Any nonzero value counts as on; the interval is shown only then, so a stored interval
        // with the reminder off stays hidden.
        const bool erinnerung = rs.field(QStringLiteral("ErinnerungJN")).toInt() != 0;
        m_erinnerungAktiv->setChecked(erinnerung);
        m_erinnerung->setEnabled(erinnerung);
        showText(m_erinnerung, erinnerung
                                   ? listText(rs.field(QStringLiteral("Erinnerungsintervall")))
                                   : QString());
        m_vorOrt[0]->setText(text("Ansprechpartner"));
        m_vorOrt[1]->setText(text("TelefonVorOrt"));
        m_vorOrt[2]->setText(text("TelefaxVorOrt"));
        m_memo->setPlainText(text("Memo"));
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Anzeigen der Termine."),
                 QStringLiteral("DatenAnzeigen"));
    }
}

// Leaves the customer, the customer boxes, the ID and the year untouched, and switches the
// reminder off with its list disabled.
void frmTermine::clearInput() {
    m_grund->clear();
    m_ort->clear();
    for (QLineEdit* e : m_vorOrt)
        e->clear();
    m_memo->clear();
    m_datumVon->clear();
    m_datumBis->clear();
    showText(m_erinnerung, {});
    m_zeitVon->setCurrentIndex(-1);
    m_zeitBis->setCurrentIndex(-1);
    m_erinnerungAktiv->setChecked(false);
    m_erinnerung->setEnabled(false);
}

void frmTermine::kundeGewaehlt() {
    // A non-numeric or empty text gives 0. The six session fields are read after KundeAnzeigen
    // returns, in the same order as the boxes; on an error the boxes keep their earlier text.
    int nr = m_kunde->currentText().toInt();
    try {
        KundeAnzeigen(nr, nullptr, nullptr, nullptr);
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Anzeigen des Kunden"),
                 QStringLiteral("cmbKunde_Click;Formular=Termine"));
        return;
    }
    const QString felder[] = {Session::KundeAnrede,  Session::KundeName, Session::KundeVorname,
                              Session::KundeStrasse, Session::KundePlz,  Session::KundeOrt};
    for (int i = 0; i < 6; ++i)
        m_kundeFelder[i]->setText(felder[i]);
}

void frmTermine::erinnerungGeklickt(bool checked) {
    if (checked) {
        m_erinnerung->setEnabled(true);
        return;
    }
    // Switching the reminder off asks only when an interval is chosen. Answering no re-checks the
    // box and keeps the interval; otherwise the interval is cleared and its list disabled.
    if (!m_erinnerung->currentText().isEmpty() &&
        !askYesNo(QStringLiteral("Sind Sie sicher das Sie die Erinnerung deaktivieren möchten?"),
                  kMsgTitle, this)) {
        m_erinnerungAktiv->setChecked(true);
        return;
    }
    m_erinnerung->setEnabled(false);
    showText(m_erinnerung, {});
}

void frmTermine::execute() {
    // A function runs only when it fits the mode; for example, the delete function does nothing in
    // create mode. Preview and print work in both modes, and only the print function passes true.
    const QString f = m_functions->currentText();
    if (f == kHinzufuegen && m_mode == kErstellen)
        hinzufuegen();
    else if (f == kBearbeiten && m_mode == kBearbeiten)
        bearbeiten();
    else if (f == kLoeschen && m_mode == kBearbeiten)
        loeschen();
    else if (f == kVorschau || f == kDrucken)
        drucken(f == kDrucken);
}

bool frmTermine::inputIsValid() {
    // A text that is no date is refused with its reason, never dropped.
    if (!DatumsfelderPruefen({m_datumVon, m_datumBis}))
        return false;
    // These checks report a failing field by returning true. The interval is checked only when the
    // reminder is on and a value is entered.
    if (CheckRequiredFields({m_grund, m_ort, m_datumVon, m_memo}))
        return false;
    if (m_erinnerungAktiv->isChecked() && !m_erinnerung->currentText().isEmpty() &&
        CheckNumericFields({m_erinnerung}))
        return false;
    return true;
}

// Shared by insert and change. Monat is the current month, not the month of the appointment. No
// customer is stored as 0, and the interval is null when the reminder is off or the list is empty.
// An unchecked reminder clears the list first, so the form matches what is stored.
void frmTermine::writeFields(RecordSet& rs) {
    rs.setField(QStringLiteral("Monat"), QDate::currentDate().month());
    rs.setField(QStringLiteral("KundenNr"), m_kunde->currentText().toInt());
    rs.setField(QStringLiteral("Grund"), m_grund->toPlainText());
    rs.setField(QStringLiteral("Ort"), m_ort->text());
    rs.setField(QStringLiteral("DatumBeginn"), DatumOderLeer(m_datumVon->text()));
    rs.setField(QStringLiteral("DatumEnde"), DatumOderLeer(m_datumBis->text()));
    rs.setField(QStringLiteral("ZeitBeginn"), textOderLeer(m_zeitVon->currentText()));
    rs.setField(QStringLiteral("ZeitEnde"), textOderLeer(m_zeitBis->currentText()));
    const bool erinnerung = m_erinnerungAktiv->isChecked();
    if (!erinnerung)
        showText(m_erinnerung, {});
    const QString intervall = m_erinnerung->currentText();
    rs.setField(QStringLiteral("ErinnerungJN"), erinnerung ? 1 : 0);
    rs.setField(QStringLiteral("Erinnerungsintervall"),
                erinnerung && !intervall.isEmpty() ? QVariant(intervall.toInt()) : QVariant());
    rs.setField(QStringLiteral("Ansprechpartner"), m_vorOrt[0]->text());
    rs.setField(QStringLiteral("TelefonVorOrt"), m_vorOrt[1]->text());
    rs.setField(QStringLiteral("TelefaxVorOrt"), m_vorOrt[2]->text());
    rs.setField(QStringLiteral("Memo"), m_memo->toPlainText());
    rs.setField(QStringLiteral("Anwender"), Session::CurrentUser);
}

void frmTermine::hinzufuegen() {
    if (!inputIsValid())
        return;
    try {
        // The filter "0" matches no rows; the record set is opened only to append one.
        RecordSet rs =
            RecordSet::openTable(OpenDataFile(), QStringLiteral("Termine"), QStringLiteral("0"));
        // The number is shown before anything is written, so the error log can name it; a failure
        // in drawing it or in writing is passed on to the used-up number range message.
        const int id = NextNumber(QStringLiteral("term"), 1);
        m_terminID->setText(QString::number(id));
        rs.addNew();
        rs.setField(QStringLiteral("TerminID"), id);
        rs.setField(QStringLiteral("Terminjahr"), QDate::currentDate().year());
        rs.setField(QStringLiteral("DatumAnlage"), DatumOderLeer(m_datumAnlage->text()));
        writeFields(rs);
        rs.update();
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Anlegen des Termin's."),
                 QStringLiteral("TerminID=") + m_terminID->text());
        msgNumberRangeUsedUp(e, this);
        return;
    }
    msgInfo(QStringLiteral("Termin erfolgreich angelegt!"), kMsgTitle, this);
    // The cleared input keeps the customer and the ID box, so the number of the new appointment
    // stays visible.
    clearInput();
    m_kunde->setFocus();
}

void frmTermine::bearbeiten() {
    // require needs a shown record. After the change, the interval is read back from the record
    // set; an active reminder of 15 minutes, for example, makes the next check due 15 minutes from
    // now.
    if (!m_record.require(this) || !inputIsValid())
        return;
    try {
        m_record.change(QDate::currentDate(), [this] { writeFields(m_record.rs); });
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Daten Bearbeiten der Termine."),
                 QStringLiteral("DatenBearbeiten"));
        return;
    }
    const int intervall = m_record.rs.field(QStringLiteral("Erinnerungsintervall")).toInt();
    if (m_erinnerungAktiv->isChecked() && intervall > 0)
        setNextReminderIn(intervall);
    msgDatenGeaendert(this);
}

void frmTermine::loeschen() {
    if (!m_record.require(this))
        return;
    if (!askYesNo(QStringLiteral("Termin wirklich löschen?"), kMsgTitle, this))
        return;
    // The number to delete is taken from the ID box; when TerminLoeschen returns false, the record
    // stays shown and the input is kept.
    if (!TerminLoeschen(m_record.rs, m_terminID->text().toInt()))
        return;
    // Nothing is shown until the next navigation, so nothing unseen is changed or deleted.
    m_record.shown = false;
    msgInfo(QStringLiteral("Der Termin wurde erfolgreich entfernt!"), kMsgTitle, this);
    clearInput();
}

QString frmTermine::mitarbeiter() const {
    const QString name = m_mitarbeiter->currentText();
    // With no employee selected, the current user is used, so the query and the report always get
    // a name.
    return name.isEmpty() ? Session::CurrentUser : name;
}

void frmTermine::drucken(bool bolDrucken) {
    // Printing needs the overview tab (index 1) and a year; the month name is turned into its
    // number for the report.
    if (m_tabs->currentIndex() == 0) {
        msgInfo(QStringLiteral("Bitte wechseln Sie den Karteireiter und wählen das Jahr, Monat und "
                               "Mitarbeiter aus!"),
                kMsgTitle, this);
        return;
    }
    if (m_jahr->currentText().isEmpty())
        return;
    BerichtVorschauDrucken(QStringLiteral("rptTermine"), bolDrucken, 1, 0,
                           m_jahr->currentText().toInt(),
                           static_cast<quint8>(MonatsNummer(m_monat->currentText())), mitarbeiter(),
                           false, 0, 0);
}

void frmTermine::anzeigen() {
    if (m_jahr->currentText().isEmpty())
        return;
    // The list is emptied before the query, so a failing query leaves it empty. Rows keep the
    // column order set in buildUebersicht; customer 0 shows blank, and dates and times use the
    // same formats as the input tab.
    m_liste->clear();
    const QString name = mitarbeiter();
    try {
        const StoredQuery* q = findStoredQuery(QStringLiteral("qryprmTermine"));
        const QueryResult r = OpenDataFile()->query(
            q->sql, QVariantMap{{QStringLiteral("prmJahr"), m_jahr->currentText().toInt()},
                                {QStringLiteral("prmMonat"), MonatsNummer(m_monat->currentText())},
                                {QStringLiteral("prmAnwender"), name}});
        for (int i = 0; i < r.size(); ++i) {
            auto v = [&](const char* f) { return r.value(i, QString::fromLatin1(f)); };
            const int kunde = v("KundenNr").toInt();
            new QTreeWidgetItem(
                m_liste,
                {v("TerminID").toString(), kunde == 0 ? QString() : QString::number(kunde),
                 v("Grund").toString(), v("Memo").toString(), v("Ort").toString(),
                 DatumText(dateFromDb(v("DatumBeginn"))), DatumText(dateFromDb(v("DatumEnde"))),
                 zeitText(v("ZeitBeginn")), zeitText(v("ZeitEnde"))});
        }
    } catch (const DbError& e) {
        LogError(e,
                 QStringLiteral("Fehler beim Anzeigen der Termindaten für den Anwender: ") + name,
                 QStringLiteral("DatenBearbeiten"));
    }
}

} // namespace zrv
