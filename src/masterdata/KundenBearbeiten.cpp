// Adding, changing and deleting customers, delivery addresses and contact persons.
#include "frmKunden.h"

#include "data/ErrorLog.h"
#include "data/Lookups.h"
#include "data/NumberRanges.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace zrv {

namespace {
// Arguments to SetOtherTabsEnabled: the other tabs are locked while a record is being added or
// edited and unlocked once browsing resumes.
const QString kAktivieren = QStringLiteral("aktivieren");
const QString kDeaktivieren = QStringLiteral("deaktivieren");

// Empty input is stored as an empty text, never as null.
QVariant textValue(const QString& s) {
    // Only a null QString, such as the text of an untouched box, needs converting; a non-null
    // empty string already maps to an empty text.
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

QDate today() {
    return QDate::currentDate();
}

// Writes through an open add or edit; a failure cancels it and is passed on.
template <class F> void writeRecord(RecordSet& rs, F&& fields) {
    // Used right after addNew or edit. If setting a field or update throws, the pending add or
    // edit is cancelled so the record set is not left half-edited, and the exception is rethrown
    // to save, which logs it.
    try {
        fields();
        rs.update();
    } catch (...) {
        rs.cancelUpdate();
        throw;
    }
}
} // namespace

// The same button starts a new record while browsing and saves it in Neu mode; in Bearbeiten mode
// it does nothing.
void frmKunden::cmdnewClick() {
    if (m_modus == Modus::Blaettern) {
        beginNew();
        return;
    }
    if (m_modus != Modus::Neu)
        return;
    bool saved = false;
    // What is created depends on the tab shown; on the remarks tab nothing is saved and the form
    // stays in Neu mode.
    switch (blatt()) {
    case Adresse:
        saved = neueAdresse();
        break;
    case Lieferadresse:
        saved = neueLieferAdresse();
        break;
    case Ansprechpartner:
        saved = neuerAnsprechpartner();
        break;
    default:
        break;
    }
    // On failure the form stays in Neu mode with the input kept, so the user can correct it and
    // press again.
    if (saved) {
        msgInfo(QStringLiteral("Daten erfolgreich gespeichert."), kMsgTitle, this);
        setModus(Modus::Blaettern);
        SetOtherTabsEnabled(m_tabs, kAktivieren, m_tabs->count());
        zeigeDatensatz();
        knopfRegel(true);
    }
    sperrRegel();
}

void frmKunden::beginNew() {
    knopfRegel(false, QStringLiteral("neu"));
    clearTextBoxes(blatt() == Adresse ? 0 : 1, blatt() == Adresse ? 17 : 16);
    m_memo->clear();
    for (QComboBox* l : m_land)
        l->setCurrentIndex(l->count() > 2 ? 2 : -1);
    if (blatt() == Adresse) {
        leereRechnungsangaben();
        m_sperren->setChecked(false);
        m_sperren->setText(QStringLiteral("nicht gesperrt"));
        m_gesperrt = false;
        m_sperreGeaendert = false;
        // A new customer starts in category 2, matching the second category button being checked.
        m_kategorieWert = 2;
        m_kategorie[1]->setChecked(true);
    }
    SetOtherTabsEnabled(m_tabs, kDeaktivieren, m_tabs->count());
    setModus(Modus::Neu);
    sperrRegel();
    switch (blatt()) {
    case Adresse:
        m_txt[1]->setFocus();
        try {
            // Only a preview of the next customer number; neueAdresse takes the real number with
            // NextNumber when saving, so abandoning the new record uses none.
            m_txt[0]->setText(QString::number(PeekNumber(QStringLiteral("Kunde"))));
        } catch (const DbError&) {
            // the number is shown when it is taken
        }
        break;
    case Lieferadresse:
        m_txt[10]->setFocus();
        break;
    case Ansprechpartner:
        m_txt[13]->setFocus();
        m_anrede[1]->setCurrentText(QStringLiteral("Firma"));
        break;
    default:
        break;
    }
}

void frmKunden::cmdbearbeitenClick() {
    switch (m_modus) {
    case Modus::Blaettern:
        beginEdit();
        break;
    case Modus::Neu:
        cancelNew();
        break;
    case Modus::Bearbeiten:
        finishEdit();
        break;
    }
}

void frmKunden::beginEdit() {
    // When shownList gives no record set, editing starts without the emptiness check.
    if (RecordSet* rs = shownList(); rs && (rs->bof() || rs->eof())) {
        msgWarning(QStringLiteral("Es sind keine Datensätze zum Bearbeiten vorhanden!"), kMsgTitle,
                   this);
        return;
    }
    knopfRegel(false, QStringLiteral("bearbeiten"));
    m_sperreGeaendert = false;
    setModus(Modus::Bearbeiten);
    SetOtherTabsEnabled(m_tabs, kDeaktivieren, m_tabs->count());
    sperrRegel();
    // Indexed by blatt(): the entries are the first input box of the address, delivery-address and
    // contact tabs, in that order.
    static const int firstField[] = {1, 10, 13};
    if (blatt() == Bemerkungen)
        m_memo->setFocus();
    else
        m_txt[firstField[blatt()]]->setFocus();
    // The lock box belongs to the customer address, so on the other tabs it cannot be toggled
    // while editing.
    if (blatt() != Adresse)
        m_sperren->setEnabled(false);
}

// Nothing is written and no number is taken.
void frmKunden::cancelNew() {
    setModus(Modus::Blaettern);
    // Refills the boxes from the current record, discarding everything cleared or typed for the
    // new one.
    zeigeDatensatz();
    knopfRegel(true);
    SetOtherTabsEnabled(m_tabs, kAktivieren, m_tabs->count());
    sperrRegel();
}

// Back to browsing whether or not the change was saved; unsaved input is
// replaced by the stored record.
void frmKunden::finishEdit() {
    setModus(Modus::Blaettern);
    bool saved = false;
    switch (blatt()) {
    case Adresse:
        saved = AdresseAendern();
        break;
    case Lieferadresse:
        saved = LieferadresseAendern();
        break;
    case Ansprechpartner:
        saved = AnsprechPartnerAendern();
        break;
    default:
        // The default branch saves only the remark text, with no required-field check.
        saved = BemerkungAendern();
        break;
    }
    if (saved) {
        msgDatenGeaendert(this);
        // The buttons are restored only after a successful save; otherwise they stay as
        // knopfRegel(false, "bearbeiten") left them.
        knopfRegel(true);
    }
    zeigeDatensatz();
    sperrRegel();
    SetOtherTabsEnabled(m_tabs, kAktivieren, m_tabs->count());
}

// Runs body and turns a thrown exception into a log entry plus a message box, returning false. A
// NumberRangeExhausted shows its own text, so the user learns that the number range is used up;
// every other error shows the generic meldung. NumberRangeExhausted is caught before DbError, so
// it keeps its own branch even if it derives from DbError.
bool frmKunden::save(const QString& procedure, const QString& beschreibung, const QString& meldung,
                     const std::function<void()>& body) {
    // Err::General stays as the logged number only for a plain std::exception, which carries no
    // error number of its own.
    int number = Err::General;
    QString text;
    bool usedUpRange = false;
    try {
        body();
        return true;
    } catch (const NumberRangeExhausted& e) {
        number = e.number();
        text = e.text();
        usedUpRange = true;
    } catch (const DbError& e) {
        number = e.number();
        text = e.text();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    }
    LogError(number, text, beschreibung, procedure + QStringLiteral(";Formular=Kunden"),
             QDateTime::currentDateTime(), Session::CurrentUser);
    msgError(usedUpRange ? text : meldung, kMsgTitle, this);
    return false;
}

// Writes the fields shared by a new and a changed address. The nine text fields come from boxes 1
// to 9 in the order of fields, so Telefon, fields[3], is taken from m_txt[4].
void frmKunden::writeAddress(RecordSet& rs) {
    rs.setField(QStringLiteral("AnredeID"), FindeAnredeID(m_anrede[0]->currentText()));
    static const char* fields[] = {"Name",     "Vorname", "Strasse", "Telefon", "Telefax",
                                   "Telefon2", "Mobil",   "EMail",   "Internet"};
    for (int i = 0; i < 9; ++i)
        rs.setField(QString::fromLatin1(fields[i]), textValue(m_txt[i + 1]->text()));
    rs.setField(QStringLiteral("ZahlungsbedingungID"),
                ZahlungsbedingungIDAusText(m_zahlungsbedingung->currentText()));
    rs.setField(QStringLiteral("ZahlungsartID"), FindeZahlungsArtID(m_zahlungsart->currentText()));
    rs.setField(QStringLiteral("plz"), textValue(m_plz[0]->currentText()));
    rs.setField(QStringLiteral("Ort"), textValue(m_ort[0]->currentText()));
    // A category of 0 or less is stored as null instead of a number.
    rs.setField(QStringLiteral("KategorieID"),
                m_kategorieWert > 0 ? QVariant(m_kategorieWert) : QVariant());
    // Country box 0 belongs to the customer address; the delivery address uses box 1.
    rs.setField(QStringLiteral("LaenderID"), laenderID(0));
    writeRechnungsangaben(rs);
    // DatumAenderung and Anwender are set on both add and change; the creation date is set only by
    // neueAdresse.
    rs.setField(QStringLiteral("DatumAenderung"), today());
    rs.setField(QStringLiteral("Anwender"), textValue(Session::CurrentUser));
}

bool frmKunden::neueAdresse() {
    vorwahlOhneRufnummerLeeren({4, 5, 6});
    // CheckRequiredFields answers true when a field is missing, hence the early return; the
    // invoice details are checked only after all required boxes are filled.
    if (CheckRequiredFields({m_txt[1], m_txt[3], m_txt[4], m_zahlungsart, m_zahlungsbedingung}) ||
        !rechnungsangabenPruefen())
        return false;
    // Remembers the customer shown before saving, so the list can return to it if the save fails.
    const QVariant before = (m_kunden.bof() || m_kunden.eof())
                                ? QVariant()
                                : m_kunden.field(QStringLiteral("KundenNr"));
    int nr = 0;
    const bool saved = save(
        QStringLiteral("neueAdresse"), QStringLiteral("Fehler beim Anlegen neuer Adresse"),
        QStringLiteral("Fehler beim Anlegen der neuen Adresse!"), [&] {
            // The number is taken only inside save, so a NumberRangeExhausted from NextNumber
            // reaches save's own message instead of the generic one.
            nr = NextNumber(QStringLiteral("Kunde"));
            m_txt[0]->setText(QString::number(nr));
            m_kunden.addNew();
            writeRecord(m_kunden, [&] {
                m_kunden.setField(QStringLiteral("KundenNr"), nr);
                writeAddress(m_kunden);
                m_kunden.setField(QStringLiteral("Bemerkung"), textValue(m_memo->toPlainText()));
                m_kunden.setField(QStringLiteral("DatumAnlage"), today());
                // A lock ticked while creating is kept.
                m_kunden.setField(QStringLiteral("SperreJN"), m_gesperrt);
                m_kunden.setField(QStringLiteral("DatumSperre"),
                                  m_gesperrt ? QVariant(today()) : QVariant());
            });
        });
    // The list is reopened in both cases and set to the new customer, or to the one shown before;
    // if that is not found, or no customer was shown, it goes to the first record.
    openCustomerList();
    const QVariant target = saved ? QVariant(nr) : before;
    if (m_kunden.recordCount() > 0) {
        m_kunden.moveFirst();
        if (target.isValid() && !m_kunden.findFirst(QStringLiteral("KundenNr"), target))
            m_kunden.moveFirst();
    }
    return saved;
}

bool frmKunden::AdresseAendern() {
    vorwahlOhneRufnummerLeeren({4, 5, 6});
    if (CheckRequiredFields({m_txt[1], m_txt[3], m_txt[4], m_zahlungsart, m_zahlungsbedingung}) ||
        !rechnungsangabenPruefen())
        return false;
    return save(QStringLiteral("AdresseAendern"), QStringLiteral("Fehler beim Aendern der Adresse"),
                QStringLiteral("Fehler beim Ändern der Adresse!"), [&] {
                    m_kunden.edit();
                    writeRecord(m_kunden, [&] {
                        writeAddress(m_kunden);
                        // The lock and its date are rewritten only when the box was clicked during
                        // this edit, so saving otherwise keeps the stored lock date.
                        if (m_sperreGeaendert) {
                            m_kunden.setField(QStringLiteral("SperreJN"), m_gesperrt);
                            m_kunden.setField(QStringLiteral("DatumSperre"),
                                              m_gesperrt ? QVariant(today()) : QVariant());
                        }
                    });
                });
}

bool frmKunden::neueLieferAdresse() {
    vorwahlOhneRufnummerLeeren({11});
    if (CheckRequiredFields({m_txt[10], m_txt[11]}))
        return false;
    return save(
        QStringLiteral("neueLieferAdresse"),
        QStringLiteral("Fehler beim Anlegen neuer Lieferadressen"),
        QStringLiteral("Fehler beim Anlegen der neuen Lieferadresse!"), [&] {
            // The new delivery address belongs to the customer currently shown in m_kunden.
            const QVariant kunde = m_kunden.field(QStringLiteral("KundenNr"));
            const int id = NextNumber(QStringLiteral("Lieferadresse"));
            m_liefer.addNew();
            writeRecord(m_liefer, [&] {
                m_liefer.setField(QStringLiteral("LieferadressenID"), id);
                m_liefer.setField(QStringLiteral("KundenNr"), kunde);
                m_liefer.setField(QStringLiteral("Strasse"), textValue(m_txt[10]->text()));
                m_liefer.setField(QStringLiteral("Telefon"), textValue(m_txt[11]->text()));
                m_liefer.setField(QStringLiteral("Mobil"), textValue(m_txt[12]->text()));
                m_liefer.setField(QStringLiteral("Ort"), textValue(m_ort[1]->currentText()));
                m_liefer.setField(QStringLiteral("plz"), textValue(m_plz[1]->currentText()));
                m_liefer.setField(QStringLiteral("DatumAnlage"), today());
                m_liefer.setField(QStringLiteral("DatumAenderung"), today());
                m_liefer.setField(QStringLiteral("Anwender"), textValue(Session::CurrentUser));
                m_liefer.setField(QStringLiteral("LaenderID"), laenderID(1));
            });
        });
}

bool frmKunden::LieferadresseAendern() {
    vorwahlOhneRufnummerLeeren({11});
    if (CheckRequiredFields({m_txt[10], m_txt[11]}))
        return false;
    // With no current delivery address there is nothing to change, so this returns false without a
    // message.
    if (m_liefer.bof() || m_liefer.eof())
        return false;
    return save(
        QStringLiteral("LieferadresseAendern"),
        QStringLiteral("Fehler beim Aendern der Lieferadresse"),
        QStringLiteral("Fehler beim Ändern der Lieferadresse!"), [&] {
            m_liefer.edit();
            writeRecord(m_liefer, [&] {
                m_liefer.setField(QStringLiteral("Strasse"), textValue(m_txt[10]->text()));
                m_liefer.setField(QStringLiteral("Telefon"), textValue(m_txt[11]->text()));
                m_liefer.setField(QStringLiteral("Mobil"), textValue(m_txt[12]->text()));
                m_liefer.setField(QStringLiteral("Ort"), textValue(m_ort[1]->currentText()));
                m_liefer.setField(QStringLiteral("plz"), textValue(m_plz[1]->currentText()));
                m_liefer.setField(QStringLiteral("LaenderID"), laenderID(1));
                m_liefer.setField(QStringLiteral("DatumAenderung"), today());
                m_liefer.setField(QStringLiteral("Anwender"), textValue(Session::CurrentUser));
            });
        });
}

bool frmKunden::neuerAnsprechpartner() {
    if (CheckRequiredFields({m_txt[13], m_txt[14], m_txt[15]}))
        return false;
    return save(
        QStringLiteral("neuerAnsprechpartner"),
        QStringLiteral("Fehler beim Anlegen neuer Ansprechpartner"),
        QStringLiteral("Fehler beim Anlegen des neuen Ansprechpartners!"), [&] {
            const QVariant kunde = m_kunden.field(QStringLiteral("KundenNr"));
            // The salutation is looked up before addNew, so a failing lookup never leaves a
            // pending add open.
            const int anrede = FindeAnredeID(m_anrede[1]->currentText());
            const int id = NextNumber(QStringLiteral("Ansprechpartner"));
            m_ansprech.addNew();
            writeRecord(m_ansprech, [&] {
                m_ansprech.setField(QStringLiteral("AnredeID"), anrede);
                m_ansprech.setField(QStringLiteral("AnsprechPartnerID"), id);
                m_ansprech.setField(QStringLiteral("KundenNr"), kunde);
                m_ansprech.setField(QStringLiteral("Name"), textValue(m_txt[13]->text()));
                m_ansprech.setField(QStringLiteral("Vorname"), textValue(m_txt[14]->text()));
                m_ansprech.setField(QStringLiteral("Telefon"), textValue(m_txt[15]->text()));
                m_ansprech.setField(QStringLiteral("Mobil"), textValue(m_txt[16]->text()));
                m_ansprech.setField(QStringLiteral("DatumAnlage"), today());
                m_ansprech.setField(QStringLiteral("DatumAenderung"), today());
                m_ansprech.setField(QStringLiteral("Anwender"), textValue(Session::CurrentUser));
            });
        });
}

bool frmKunden::AnsprechPartnerAendern() {
    if (CheckRequiredFields({m_txt[13], m_txt[14], m_txt[15]}))
        return false;
    // Like the delivery address, an empty contact list makes this return false without a message.
    if (m_ansprech.bof() || m_ansprech.eof())
        return false;
    return save(
        QStringLiteral("AnsprechPartnerAendern"),
        QStringLiteral("Fehler beim Aendern des Ansprechpartners"),
        QStringLiteral("Fehler beim Ändern des Ansprechpartners!"), [&] {
            // Resolved before edit for the same reason as in neuerAnsprechpartner.
            const int anrede = FindeAnredeID(m_anrede[1]->currentText());
            m_ansprech.edit();
            writeRecord(m_ansprech, [&] {
                m_ansprech.setField(QStringLiteral("AnredeID"), anrede);
                m_ansprech.setField(QStringLiteral("Name"), textValue(m_txt[13]->text()));
                m_ansprech.setField(QStringLiteral("Vorname"), textValue(m_txt[14]->text()));
                m_ansprech.setField(QStringLiteral("Telefon"), textValue(m_txt[15]->text()));
                m_ansprech.setField(QStringLiteral("Mobil"), textValue(m_txt[16]->text()));
                m_ansprech.setField(QStringLiteral("DatumAenderung"), today());
                m_ansprech.setField(QStringLiteral("Anwender"), textValue(Session::CurrentUser));
            });
        });
}

bool frmKunden::BemerkungAendern() {
    return save(
        QStringLiteral("BemerkungAendern"), QStringLiteral("Fehler beim Aendern der Bemerkung"),
        QStringLiteral("Fehler beim Ändern der Bemerkung!"), [&] {
            m_kunden.edit();
            writeRecord(m_kunden, [&] {
                m_kunden.setField(QStringLiteral("Bemerkung"), textValue(m_memo->toPlainText()));
                m_kunden.setField(QStringLiteral("DatumAenderung"), today());
                m_kunden.setField(QStringLiteral("Anwender"), textValue(Session::CurrentUser));
            });
        });
}

// The flag follows the box in every mode, but the date box, the caption and m_sperreGeaendert
// change only while adding or editing.
void frmKunden::sperreGeklickt() {
    m_gesperrt = m_sperren->isChecked();
    if (m_modus == Modus::Blaettern)
        return;
    m_sperreGeaendert = true;
    // Shows today's date in dd.MM.yyyy form when the box is ticked and clears it otherwise.
    m_txt[17]->setText(m_gesperrt ? today().toString(QStringLiteral("dd.MM.yyyy")) : QString());
    m_sperren->setText(m_gesperrt ? QStringLiteral("gesperrt") : QStringLiteral("nicht gesperrt"));
}

void frmKunden::cmddeleteClick() {
    RecordSet* rs = shownList();
    if (!rs)
        return;
    if (rs->bof() || rs->eof()) {
        msgWarning(QStringLiteral("Es sind keine Datensätze zum Löschen vorhanden!"), kMsgTitle,
                   this);
        return;
    }
    knopfRegel(false, QStringLiteral("löschen"));
    // The confirmation defaults to No, so pressing Enter does not delete.
    const auto answer =
        DialogService::instance().message(this, QMessageBox::Critical, QStringLiteral("ACHTUNG"),
                                          QStringLiteral("Datensatz wirklich löschen?"),
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        try {
            rs->deleteCurrent();
            // Requerying drops the deleted row, and moveFirst then shows the first remaining
            // record.
            rs->requery();
            rs->moveFirst();
            zeigeDatensatz();
            msgInfo(QStringLiteral("Datensatz wurde erfolgreich gelöscht!"), kMsgTitle, this);
        } catch (const DbError& e) {
            deleteFailed(e);
        }
    }
    knopfRegel(true);
}

// A missing current record is ignored silently, a row that is still referenced gets a tab-specific
// warning, and any other error shows its own text.
void frmKunden::deleteFailed(const DbError& e) {
    if (e.number() == Err::NoCurrentRecord)
        return;
    if (e.number() == Err::RowReferenced) {
        static const QString texts[] = {
            QStringLiteral("Dieser Kunde kann nicht gelöscht werden, da er Bestandteil "
                           "vorhandener Rechnungen ist!"),
            QStringLiteral("Diese Lieferadresse konnte nicht gelöscht werden!"),
            QStringLiteral("Dieser Ansprechpartner konnte nicht gelöscht werden!")};
        // qBound keeps the index within 0 to 2, so a tab beyond the third uses the contact-person
        // text.
        msgWarning(texts[qBound(0, blatt(), 2)], kMsgTitle, this);
        return;
    }
    msgError(QStringLiteral("Fehler ist aufgetreten: \r\n") + e.text(), QStringLiteral("FEHLER"),
             this);
}

} // namespace zrv
