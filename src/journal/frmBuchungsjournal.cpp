/*
 * A window that books, browses, changes, deletes and prints booking-journal entries, working in
 * one of two modes chosen by Aufruf. In create mode each booking draws a new number, adds a row
 * and then clears the typed fields. In edit mode the whole table is held open in m_record,
 * navigation moves through it and showCurrent copies the current row into the fields. execute runs
 * the chosen function only in its own mode. inputIsValid checks the dates, the required and
 * numeric fields and lines up the amount's sign with Soll/Haben. writeFields then stores the
 * amount's size with a sign taken from Soll/Haben.
 */
#include "frmBuchungsjournal.h"

#include "appointments/DateHelpers.h"
#include "data/ErrorLog.h"
#include "data/Lookups.h"
#include "data/NumberRanges.h"
#include "reports/BerichtVorschauDrucken.h"
#include "ui/DataEvents.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormChecks.h"
#include "ui/ListFillers.h"
#include "ui/Navigation.h"
#include "ui/NumberRangeMessage.h"
#include "ui/WindowHost.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>

namespace zrv {

namespace {
// Appended to the place names passed to LogError, so that a logged error names this window.
const QString kForm = QStringLiteral(";Formular=Buchungsjournal");
// execute compares the chosen list text with these, so they must match the texts given to
// fillFunctionList.
const QString kBuchen = QStringLiteral("Buchen");
const QString kStornieren = QStringLiteral("Stornieren");
const QString kVorschau = QStringLiteral("Vorschau");
const QString kDrucken = QStringLiteral("Drucken");

// Two decimals in the current locale; in a German locale 1234.5 becomes "1.234,50".
QString geld(double v) {
    // -0.0 compares equal to 0, so this assignment swaps a negative zero for a positive one.
    if (v == 0)
        v = 0; // no "-0,00"
    return QLocale().toString(v, 'f', 2);
}

// Blank or whitespace-only text gives a null QVariant, so the field is stored empty rather than as
// 0.
QVariant zahlOderLeer(const QString& text) {
    return text.trimmed().isEmpty() ? QVariant() : QVariant(toNumber(text));
}

// A field that cannot be read is skipped and the next one is tried.
template <class F> void tryField(F&& f) {
    // Only DbError is swallowed; any other exception still leaves the caller.
    try {
        f();
    } catch (const DbError&) {
    }
}
} // namespace

// buildUi must run first, because fillLists and the helpers below work on the widgets it creates.
frmBuchungsjournal::frmBuchungsjournal(QWidget* parent) : QWidget(parent) {
    buildUi();
    setupChildWindow(this, QStringLiteral("frmBuchungsjournal"),
                     QStringLiteral("Eingangsrechnung"));
    installStatusHints(this);
    fillLists();
    // Entries booked from an incoming e-invoice join the set this window holds.
    connect(&DataEvents::instance(), &DataEvents::journalChanged, this, [this] {
        // Create mode holds no open record set, so there is nothing to reload.
        if (m_mode != kBearbeiten || !m_record.rs.isOpen())
            return;
        try {
            m_record.rs.requery();
        } catch (const DbError& e) {
            LogError(e, QStringLiteral("Fehler beim Lesen des Buchungsjournals"),
                     QStringLiteral("journalChanged") + kForm);
        }
    });
}

frmBuchungsjournal::~frmBuchungsjournal() = default;

void frmBuchungsjournal::fillLists() {
    try {
        // The three fillers share one try block: if the VAT list throws, the month and account
        // lists stay unfilled.
        MwStAnfuegen(m_mwst);
        MonateAnzeigen(m_monat);
        ErloeskontenAnfuegen(m_konto);
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Füllen der Auswahllisten"),
                   QStringLiteral("Form_Load") + kForm);
    }
    // No account is preselected, so one has to be chosen on purpose.
    m_konto->setCurrentIndex(-1);
    // sollHabenGewaehlt, vorzeichenAbgleichen and writeFields compare against exactly these two
    // texts.
    m_sollHaben->addItems({QStringLiteral("S"), QStringLiteral("H")});
    m_sollHaben->setCurrentIndex(-1);
}

void frmBuchungsjournal::Aufruf(const QString& strAufruf) {
    m_mode = strAufruf;
    // Reset before either branch, so nothing from the previous mode's record remains.
    m_record.reset();
    if (m_mode == kErstellen) {
        SetNavButtonsVisible(this, false);
        fillFunctionList(m_functions, {kBuchen, kStornieren, kVorschau, kDrucken});
        clearInput();
        m_journal[6]->setText(QStringLiteral("0"));
        m_nr->clear();
        // Only for display; on creation writeFields stores today's year as well.
        m_jahr->setText(QString::number(QDate::currentDate().year()));
        DatumHeute(m_datum);
        try {
            MwStAnzeigen(m_mwst);
        } catch (const DbError& e) {
            LogError(e, QStringLiteral("Fehler beim Füllen der Auswahllisten"),
                       QStringLiteral("Aufruf") + kForm);
        }
    } else if (m_mode == kBearbeiten) {
        SetNavButtonsVisible(this, true);
        try {
            // The whole table, sorted by year and then number, so navigation walks the entries in
            // that order.
            m_record.rs =
                RecordSet::openTable(OpenDataFile(), QStringLiteral("Buchungsjournal"), {}, {},
                                     QStringLiteral("RechnungsJahr, RechnungsNr"));
        } catch (const DbError& e) {
            LogError(e, QStringLiteral("Fehler beim Öffnen des Buchungsjournals"),
                       QStringLiteral("Aufruf") + kForm);
        }
        // Runs even when opening failed; showCurrent returns early unless m_record reports a shown
        // record.
        m_record.start(this);
        showCurrent();
        fillFunctionList(m_functions, {kBearbeiten, kLoeschen, kVorschau, kDrucken});
    } else {
        SetNavButtonsVisible(this, false);
        fillFunctionList(m_functions, {});
    }
    showFixedChildWindow(this);
}

void frmBuchungsjournal::showCurrent() {
    if (!m_record.isShown())
        return;
    const RecordSet& rs = m_record.rs;
    auto text = [&rs](const char* f) { return rs.text(QString::fromLatin1(f)); };
    // Each field has its own tryField, so an unreadable field leaves its box unchanged while the
    // others still fill.
    tryField([&] { m_nr->setText(text("RechnungsNr")); });
    tryField([&] { m_jahr->setText(text("RechnungsJahr")); });
    tryField([&] {
        // The row stores an account ID; it is turned into an account number and matched as text,
        // and a missing number yields index -1, which clears the selection.
        const qint32 konto = ErloeskontoAusID(rs.field(QStringLiteral("ErloeskontoID")).toInt());
        m_konto->setCurrentIndex(m_konto->findText(QString::number(konto)));
    });
    tryField([&] {
        const QVariant v = rs.field(QStringLiteral("Monatsanfangsbestand"));
        // A null balance shows an empty box rather than "0,00".
        m_bestand->setText(v.isNull() ? QString() : geld(v.toDouble()));
    });
    tryField([&] { m_journal[1]->setText(text("BelegNr")); });
    tryField([&] {
        m_datumVon->setText(DatumText(dateFromDb(rs.field(QStringLiteral("BelegDatum")))));
    });
    tryField([&] {
        const int monat = rs.field(QStringLiteral("Monat")).toInt();
        // A month outside 1 to 12 leaves the month list unchanged.
        if (monat >= 1 && monat <= 12)
            m_monat->setCurrentIndex(m_monat->findText(MonatsName(monat)));
    });
    tryField([&] { m_mwst->setCurrentText(listText(rs.field(QStringLiteral("MwSt")))); });
    tryField([&] {
        // toUpper lets a stored "s" or "h" match the list; passing false recolours the amount
        // without changing its sign.
        m_sollHaben->setCurrentIndex(m_sollHaben->findText(text("SollHaben").toUpper()));
        sollHabenGewaehlt(false);
    });
    tryField([&] {
        m_datumBis->setText(DatumText(dateFromDb(rs.field(QStringLiteral("WertZustelldatum")))));
    });
    tryField([&] { m_journal[2]->setText(text("Verwendungszweck1")); });
    tryField([&] { m_journal[3]->setText(text("Verwendungszweck2")); });
    tryField([&] { m_bemerkungen->setPlainText(text("Bemerkungen")); });
    tryField([&] {
        const QVariant v = rs.field(QStringLiteral("Betrag"));
        m_journal[5]->setText(v.isNull() ? QString() : geld(v.toDouble()));
    });
    tryField([&] { m_journal[6]->setText(text("TanNr")); });
    tryField(
        [&] { m_datum->setText(DatumText(dateFromDb(rs.field(QStringLiteral("DatumAnlage"))))); });
}

// Year, number, date, account, month, VAT, Soll/Haben and balance stay as they are, so consecutive
// bookings keep those choices.
void frmBuchungsjournal::clearInput() {
    for (int i : {1, 2, 3, 5, 6})
        m_journal[i]->clear();
    m_bemerkungen->clear();
}

void frmBuchungsjournal::execute() {
    const QString f = m_functions->currentText();
    // Buchen and Stornieren run only in create mode, and Bearbeiten and Loeschen only in edit
    // mode, so a mismatch does nothing; preview and print work in both.
    if (f == kBuchen && m_mode == kErstellen)
        buchen();
    else if (f == kStornieren && m_mode == kErstellen)
        stornieren();
    else if (f == kBearbeiten && m_mode == kBearbeiten)
        bearbeiten();
    else if (f == kLoeschen && m_mode == kBearbeiten)
        loeschen();
    else if (f == kVorschau || f == kDrucken)
        drucken(f == kDrucken);
}

// Stops at the first failing check; CheckRequiredFields and CheckNumericFields return true when a
// field fails.
bool frmBuchungsjournal::inputIsValid(const QList<QWidget*>& required) {
    // A text that is no date is refused with its reason, never dropped.
    if (!DatumsfelderPruefen({m_datumVon, m_datumBis}))
        return false;
    vorzeichenAbgleichen(); // before the check, so that "S" counts as chosen
    if (CheckRequiredFields(required))
        return false;
    // Amount and VAT must always be numbers; the balance is checked only when filled, because it
    // may stay empty.
    QList<QWidget*> numbers{m_journal[5], m_mwst};
    if (!m_bestand->text().trimmed().isEmpty())
        numbers << m_bestand;
    if (CheckNumericFields(numbers))
        return false;
    sollHabenGewaehlt(false); // the checks reset the amount's colour
    // The entry is filed under the month of its date; the list shows where.
    monatNachDatum();
    return true;
}

void frmBuchungsjournal::monatNachDatum() {
    // An unreadable booking date leaves the month list as chosen.
    const QDate d = DatumAusText(m_datumVon->text());
    if (d.isValid())
        m_monat->setCurrentIndex(m_monat->findText(MonatsName(d.month())));
}

// With -50 and H, the list switches to S and the field turns red; with 50 and S, the text becomes
// "-50,00". Zero or text that is no number changes nothing.
void frmBuchungsjournal::vorzeichenAbgleichen() {
    bool ok = false;
    const double v = toNumber(m_journal[5]->text(), &ok);
    if (!ok || v == 0)
        return;
    const bool soll = m_sollHaben->currentText() == QLatin1String("S");
    if (v < 0 && !soll) {
        // A typed minus sign is never dropped: the amount goes to the debit side,
        // which the list and the red field show.
        m_sollHaben->setCurrentIndex(m_sollHaben->findText(QStringLiteral("S")));
        sollHabenGewaehlt(false);
    } else if (v > 0 && soll) {
        m_journal[5]->setText(geld(-v));
    }
}

void frmBuchungsjournal::writeFields(RecordSet& rs, bool create) {
    // The sign follows Soll / Haben, whatever order the user typed them in.
    const double betrag = std::abs(toNumber(m_journal[5]->text()));
    const bool soll = m_sollHaben->currentText() == QLatin1String("S");
    if (create) {
        // Set only on creation, from today's date rather than the booking date, so a change never
        // moves the entry to another year.
        rs.setField(QStringLiteral("RechnungsJahr"), QDate::currentDate().year());
        rs.setField(QStringLiteral("DatumAnlage"), DatumOderLeer(m_datum->text()));
    }
    // Filed under the month of its booking date (the journal's queries take the
    // year from that date too), also when a change moves the date.
    const QDate belegDatum = DatumAusText(m_datumVon->text());
    // A booking date in March gives 3; without a valid date the month list's name is converted
    // instead.
    rs.setField(QStringLiteral("Monat"),
                belegDatum.isValid() ? belegDatum.month() : MonatsNummer(m_monat->currentText()));
    // The account list shows numbers; the table stores the matching ID.
    rs.setField(QStringLiteral("ErloeskontoID"),
                ErloeskontoIDAusKonto(m_konto->currentText().toInt()));
    rs.setField(QStringLiteral("Monatsanfangsbestand"), zahlOderLeer(m_bestand->text()));
    rs.setField(QStringLiteral("BelegNr"), m_journal[1]->text());
    rs.setField(QStringLiteral("BelegDatum"), DatumOderLeer(m_datumVon->text()));
    rs.setField(QStringLiteral("WertZustelldatum"), DatumOderLeer(m_datumBis->text()));
    rs.setField(QStringLiteral("Verwendungszweck1"), m_journal[2]->text());
    rs.setField(QStringLiteral("Verwendungszweck2"), m_journal[3]->text());
    rs.setField(QStringLiteral("Bemerkungen"), m_bemerkungen->toPlainText());
    rs.setField(QStringLiteral("Betrag"), soll ? -betrag : betrag);
    rs.setField(QStringLiteral("MwSt"), toNumber(m_mwst->currentText()));
    rs.setField(QStringLiteral("SollHaben"), m_sollHaben->currentText());
    rs.setField(QStringLiteral("TanNr"), m_journal[6]->text());
    // Every write records the signed-in user, on creation and on change.
    rs.setField(QStringLiteral("Anwender"), Session::CurrentUser);
}

void frmBuchungsjournal::buchen() {
    if (!inputIsValid({m_konto, m_journal[1], m_journal[2], m_journal[6], m_mwst, m_datumVon,
                       m_datumBis, m_journal[5], m_sollHaben}))
        return;
    try {
        RecordSet rs = RecordSet::openTable(OpenDataFile(), QStringLiteral("Buchungsjournal"),
                                            QStringLiteral("0"));
        // The number is shown before the row is saved, so after a failure the box and the log
        // still name it.
        const int nr = NextNumber(QStringLiteral("ReEin"), 1);
        m_nr->setText(QString::number(nr));
        rs.addNew();
        rs.setField(QStringLiteral("RechnungsNr"), nr);
        writeFields(rs, true);
        rs.update();
    } catch (const DbError& e) {
        // The input stays, so that nothing typed is lost.
        LogError(e, QStringLiteral("Fehler beim Anlegen des Buchungsjournal."),
                   QStringLiteral("RechnungsNr=") + m_nr->text());
        // When msgNumberRangeUsedUp does not handle the error (returns false), the general error
        // message is shown.
        if (!msgNumberRangeUsedUp(e, this))
            msgError(QStringLiteral("Fehler beim Anlegen des Buchungsjournal.\r\n") + e.text(),
                     kMsgTitle, this);
        return;
    }
    // Reached only after a successful update: the fields are cleared for the next entry and focus
    // returns to Beleg-Nr.
    clearInput();
    m_journal[1]->setFocus();
}

void frmBuchungsjournal::bearbeiten() {
    if (!m_record.require(this))
        return;
    // Amount and TAN are not required for a change; the dates are required through inputIsValid.
    if (CheckRequiredFields({m_konto, m_journal[1], m_journal[2], m_sollHaben, m_mwst}))
        return;
    if (!inputIsValid({m_datumBis, m_datumVon}))
        return;
    try {
        // With create false, RechnungsJahr and DatumAnlage keep their stored values.
        m_record.change(QDate::currentDate(), [this] { writeFields(m_record.rs, false); });
        m_record.rs.requery(); // stays on the changed entry
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Ändern des Buchungsjournals"),
                   QStringLiteral("cmdAusfuehren_Click") + kForm);
        msgError(QStringLiteral("Fehler beim Ändern des Buchungsjournals\r\n") + e.text(),
                 kMsgTitle, this);
        return;
    }
    // Confirmed only when both the change and the reload succeeded.
    msgDatenGeaendert(this);
}

void frmBuchungsjournal::loeschen() {
    if (!m_record.require(this))
        return;
    if (!askYesNo(QStringLiteral("Diese Buchung wirklich löschen?"), kMsgTitle, this))
        return;
    try {
        // The reload after deleting keeps the held set from containing the removed row.
        m_record.rs.deleteCurrent();
        m_record.rs.requery();
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Löschen der Buchung"),
                   QStringLiteral("cmdAusfuehren_Click") + kForm);
        msgError(QStringLiteral("Fehler beim Löschen der Buchung\r\n") + e.text(), kMsgTitle, this);
        return;
    }
    // Nothing is shown until the next navigation, so nothing unseen is changed or deleted.
    m_record.shown = false;
    clearInput();
}

void frmBuchungsjournal::stornieren() {
    // Discards the entry being typed; booked entries are corrected in "Bearbeiten".
    clearInput();
    // Drops the red or white that Soll/Haben gave the amount field.
    resetFieldColor(m_journal[5]);
    m_journal[1]->setFocus();
}

void frmBuchungsjournal::drucken(bool bolDrucken) {
    // The month chosen in the list, of the year of the booking date shown (a
    // December movement typed in January prints with December of its own year).
    const QDate d = DatumAusText(m_datumVon->text());
    const int jahr = d.isValid() ? d.year() : m_jahr->text().toInt();
    const int monat = MonatsNummer(m_monat->currentText());
    // A year of 0, from an empty or non-numeric year box, or a month outside 1 to 12 prints
    // nothing.
    if (jahr == 0 || monat < 1 || monat > 12)
        return;
    // bolDrucken chooses printing over preview; year and month pick the report's period.
    BerichtVorschauDrucken(QStringLiteral("rptBuchungsjournal"), bolDrucken, 1, 0,
                           jahr, static_cast<quint8>(monat), {}, false, 0, 0);
}

void frmBuchungsjournal::datumVonVerlassen() {
    // When the date field refuses its text, the value date and month stay untouched.
    if (!DatumsfeldVerlassen(m_datumVon))
        return;
    // The value date is overwritten with the booking date every time the booking date is left.
    m_datumBis->setText(m_datumVon->text());
    const QDate d = DatumAusText(m_datumVon->text());
    if (d.isValid())
        m_monat->setCurrentIndex(m_monat->findText(MonatsName(d.month())));
}

void frmBuchungsjournal::datumBisVerlassen() {
    DatumsfeldVerlassen(m_datumBis);
}

// Reformats only text that reads as a number; anything else stays as typed.
void frmBuchungsjournal::betragFormatieren(QLineEdit* box) {
    bool ok = false;
    const double v = toNumber(box->text(), &ok);
    if (ok)
        box->setText(geld(v));
}

// flipAmount is true only when the user picks from the list. Choosing S turns "50,00" into
// "-50,00" and red, and choosing H turns "-50,00" into "50,00" and white. Zero under S flips to
// -0, which geld prints as "0,00". With no choice made, nothing happens.
void frmBuchungsjournal::sollHabenGewaehlt(bool flipAmount) {
    QLineEdit* amount = m_journal[5];
    bool ok = false;
    const double v = toNumber(amount->text(), &ok);
    const QString sh = m_sollHaben->currentText();
    if (sh == QLatin1String("S")) {
        if (flipAmount && ok && v >= 0)
            amount->setText(geld(-v));
        setFieldColor(amount, Qt::red);
    } else if (sh == QLatin1String("H")) {
        if (flipAmount && ok && v <= 0)
            amount->setText(geld(-v));
        setFieldColor(amount, Qt::white);
    }
}

} // namespace zrv
