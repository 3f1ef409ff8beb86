/*
 * Saves the services form into two record sets: m_haupt holds main services and m_teil holds sub
 * services. Each save method runs the form checks in a fixed order and returns false at the first
 * failure, before anything is written. It then fills the record through writeRecord, so a database
 * error cancels the pending addNew or edit. Most writes go through runLogged with false as its
 * fallback, but neueTeilleistung catches DbError itself. The two delete methods ask for
 * confirmation, delete and requery, and then refresh the display with showCurrent.
 */
#include "frmLeistungen.h"

#include "data/ErrorLog.h"
#include "ui/DialogService.h"
#include "ui/FormChecks.h"
#include "ui/Navigation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>

// Writing the catalogue: new, changed and deleted main and sub services.

namespace zrv {

namespace {
// Both insert paths show this text when the typed number is already stored.
const QString kNummerVorhanden = QStringLiteral("Diese Vorgangsnummer gibt es bereits!");

// A blank box gives the fallback and any other text is converted, so an empty quantity is stored
// as 1 and an empty discount as 0.
QVariant numberOr(const QString& text, double empty) {
    return text.trimmed().isEmpty() ? empty : toNumber(text);
}

// Sets the fields inside addNew()/edit() ... update(); an unfinished write is cancelled.
template <class F> void writeRecord(RecordSet& rs, bool add, F&& fields) {
    try {
        // add chooses addNew for a new row; otherwise the current record is edited.
        add ? rs.addNew() : rs.edit();
        fields();
        rs.update();
    } catch (const DbError&) {
        // The error is rethrown after the cancel, so the caller's runLogged or catch still handles
        // and reports it.
        rs.cancelUpdate();
        throw;
    }
}

// Critical Yes/No box with No as the default button, so pressing Enter keeps the record; the
// result is true only for Yes.
bool askDelete(QWidget* parent, const QString& text) {
    return DialogService::instance().message(parent, QMessageBox::Critical,
                                             QStringLiteral("ACHTUNG"), text,
                                             QMessageBox::Yes | QMessageBox::No,
                                             QMessageBox::No) == QMessageBox::Yes;
}
// Returns null when the widget is not a QLineEdit.
QLineEdit* lineEditOf(QWidget* w) { return qobject_cast<QLineEdit*>(w); }
} // namespace

// Price and quantity above 9.999.999 are asked about before they are stored.
bool frmLeistungen::confirmLargeValues(int price, int quantity) {
    // price and quantity are box indexes: 1 and 10 on the main sheet, 5 and 7 on the sub sheet.
    return ConfirmLargeValues({lineEditOf(box(price)), lineEditOf(box(quantity))});
}

// The typed number is compared as text with the stored ones.
bool frmLeistungen::numberExists(const QString& table, const QString& field, QLineEdit* box) {
    // The trimmed box text is checked with ValueExists inside runLogged, which gets false as its
    // fallback value.
    const bool exists = runLogged(QStringLiteral("ValueExists"),
                                  QStringLiteral("Fehler beim Prüfen der Vorgangsnummer"), false,
                                  [&] { return ValueExists(table, field, field,
                                                           box->text().trimmed(), false); });
    return exists;
}

// The lock date follows the box on creation, and on a change only when the box was clicked.
void frmLeistungen::writeLock(RecordSet& rs, int i, bool always) {
    // i is the sheet index (0 main, 1 sub), and SperreJN stores 1 or 0 from that sheet's checkbox.
    const bool locked = m_locks[i]->isChecked();
    rs.setField(QStringLiteral("SperreJN"), locked ? 1 : 0);
    // Checking stores today's date and unchecking stores an empty QVariant, which clears
    // DatumSperre.
    if (always || m_lockChanged)
        rs.setField(QStringLiteral("DatumSperre"), locked ? QVariant(QDate::currentDate())
                                                          : QVariant());
}

// Order of checks: required boxes 0, 1, 2, 10 and the VAT combo, then the discount in box 9, then
// the duplicate number, then numeric boxes 0, 1, 10, and last the large-value question for price 1
// and quantity 10.
bool frmLeistungen::neueHauptleistung() {
    if (CheckRequiredFields({box(0), box(1), box(2), box(10), m_mwst}))
        return false;
    if (CheckDiscount(lineEditOf(box(9))))
        return false;
    if (numberExists(QStringLiteral("Hauptleistungen"), QStringLiteral("VorgangsNr"),
                     lineEditOf(box(0)))) {
        // The duplicate number is cleared and focus goes back to the box so it can be typed again.
        msgWarning(kNummerVorhanden, kMsgTitle, this);
        setBoxText(box(0), QString());
        box(0)->setFocus();
        return false;
    }
    if (CheckNumericFields({box(0), box(1), box(10)}) || !confirmLargeValues(1, 10))
        return false;
    // The number is trimmed once, so VorgangsNr and the header box m_number get the same value.
    const QString nr = text(0).trimmed();
    // One date read serves both DatumAnlage and DatumAenderung, so the two always match.
    const QDate today = QDate::currentDate();
    return runLogged(
        QStringLiteral("neueHauptleistung"),
        QStringLiteral("Anlegen der neuen Hauptleistung fehlgeschlagen"), false, [&] {
            writeRecord(m_haupt, true, [&] {
                m_haupt.setField(QStringLiteral("VorgangsNr"), nr);
                m_haupt.setField(QStringLiteral("HauptleistungsPreis"), toNumber(text(1)));
                m_haupt.setField(QStringLiteral("MwSt"), toNumber(m_mwst->currentText()));
                m_haupt.setField(QStringLiteral("Menge"), numberOr(text(10), 1));
                m_haupt.setField(QStringLiteral("Hauptleistung"), text(2));
                m_haupt.setField(QStringLiteral("Memo"), text(3));
                m_haupt.setField(QStringLiteral("HauptleistungsRabatt"), numberOr(text(9), 0));
                schreibeEinheit(m_haupt, 0);
                m_haupt.setField(QStringLiteral("DatumAnlage"), today);
                m_haupt.setField(QStringLiteral("DatumAenderung"), today);
                m_haupt.setField(QStringLiteral("Anwender"), Session::CurrentUser);
                // true: a new record always takes its lock date from the checkbox state.
                writeLock(m_haupt, 0, true);
            });
            // neueTeilleistung reads VorgangsNr from this box, so new sub services attach to the
            // number shown here.
            m_number->setText(nr);
            return true;
        });
}

// Same checks as for main services, but the duplicate check comes before the discount check.
bool frmLeistungen::neueTeilleistung() {
    if (CheckRequiredFields({box(4), box(5), box(6), box(7)}))
        return false;
    if (numberExists(QStringLiteral("Teilleistungen"), QStringLiteral("TeilleistungsID"),
                     lineEditOf(box(4)))) {
        // Reported with a plain OK box without an icon, unlike the warning used on the main sheet.
        DialogService::instance().message(this, QMessageBox::NoIcon, kMsgTitle, kNummerVorhanden,
                                          QMessageBox::Ok);
        setBoxText(box(4), QString());
        box(4)->setFocus();
        return false;
    }
    if (CheckDiscount(lineEditOf(box(8))))
        return false;
    if (CheckNumericFields({box(4), box(5), box(7)}) || !confirmLargeValues(5, 7))
        return false;
    const QDate today = QDate::currentDate();
    // The error is handled here instead of in runLogged: the result of LogError decides whether
    // the message box appears, and false is returned either way.
    try {
        writeRecord(m_teil, true, [&] {
            m_teil.setField(QStringLiteral("TeilleistungsID"), text(4).trimmed());
            m_teil.setField(QStringLiteral("TeilleistungsPreis"), toNumber(text(5)));
            m_teil.setField(QStringLiteral("Teilleistung"), text(6));
            // Links the sub service to the main service number shown in m_number.
            m_teil.setField(QStringLiteral("VorgangsNr"), m_number->text());
            m_teil.setField(QStringLiteral("DatumAnlage"), today);
            m_teil.setField(QStringLiteral("DatumAenderung"), today);
            m_teil.setField(QStringLiteral("Anwender"), Session::CurrentUser);
            m_teil.setField(QStringLiteral("Menge"), numberOr(text(7), 1));
            m_teil.setField(QStringLiteral("TeilleistungsRabatt"), numberOr(text(8), 0));
            schreibeEinheit(m_teil, 1);
            writeLock(m_teil, 1, true);
        });
    } catch (const DbError& e) {
        if (LogError(e, QStringLiteral("Anlegen der neuen Teilleistung fehlgeschlagen"), QStringLiteral("neueTeilleistung")))
            msgError(QStringLiteral("Anlegen der neuen Teilleistung fehlgeschlagen!"), kMsgTitle,
                     this);
        return false;
    }
    return true;
}

// Unlike creation, quantity box 10 is not required and the number is not checked for duplicates,
// because VorgangsNr is not written here.
bool frmLeistungen::hauptleistungAendern() {
    if (CheckRequiredFields({box(0), box(1), box(2), m_mwst}))
        return false;
    if (CheckDiscount(lineEditOf(box(9))))
        return false;
    // A quantity that is no number would be stored as 0.
    QList<QWidget*> numeric{box(0), box(1)};
    // Example: an empty quantity skips the numeric check, and numberOr then stores 1.
    if (!text(10).trimmed().isEmpty())
        numeric << box(10);
    if (CheckNumericFields(numeric) || !confirmLargeValues(1, 10))
        return false;
    return runLogged(
        QStringLiteral("hauptleistungAendern"),
        QStringLiteral("Aendern der Hauptleistung fehlgeschlagen"), false, [&] {
            writeRecord(m_haupt, false, [&] {
                m_haupt.setField(QStringLiteral("HauptleistungsPreis"), toNumber(text(1)));
                m_haupt.setField(QStringLiteral("Menge"), numberOr(text(10), 1));
                m_haupt.setField(QStringLiteral("Hauptleistung"), text(2));
                m_haupt.setField(QStringLiteral("Memo"), text(3));
                m_haupt.setField(QStringLiteral("HauptleistungsRabatt"), numberOr(text(9), 0));
                schreibeEinheit(m_haupt, 0);
                // false: DatumSperre changes only if m_lockChanged is set.
                writeLock(m_haupt, 0, false);
                m_haupt.setField(QStringLiteral("MwSt"), toNumber(m_mwst->currentText()));
                m_haupt.setField(QStringLiteral("DatumAenderung"), QDate::currentDate());
                m_haupt.setField(QStringLiteral("Anwender"), Session::CurrentUser);
            });
            // The number is never changed: the box shows the stored one again.
            setBoxText(box(0), m_haupt.text(QStringLiteral("VorgangsNr")));
            return true;
        });
}

bool frmLeistungen::teilleistungAendern() {
    if (CheckRequiredFields({box(4), box(5), box(6), box(7)}))
        return false;
    if (CheckDiscount(lineEditOf(box(8))))
        return false;
    if (CheckNumericFields({box(4), box(5), box(7)}) || !confirmLargeValues(5, 7))
        return false;
    return runLogged(
        QStringLiteral("teilleistungAendern"),
        QStringLiteral("Aendern der Teilleistung fehlgeschlagen"), false, [&] {
            // The number of the current main record is read before the edit starts, and the sub
            // service is stored under it; TeilleistungsID is not written.
            const QString vorgangsNr = m_haupt.text(QStringLiteral("VorgangsNr"));
            writeRecord(m_teil, false, [&] {
                m_teil.setField(QStringLiteral("TeilleistungsPreis"), toNumber(text(5)));
                m_teil.setField(QStringLiteral("Teilleistung"), text(6));
                m_teil.setField(QStringLiteral("VorgangsNr"), vorgangsNr);
                m_teil.setField(QStringLiteral("Menge"), numberOr(text(7), 1));
                m_teil.setField(QStringLiteral("TeilleistungsRabatt"), numberOr(text(8), 0));
                schreibeEinheit(m_teil, 1);
                m_teil.setField(QStringLiteral("DatumAenderung"), QDate::currentDate());
                m_teil.setField(QStringLiteral("Anwender"), Session::CurrentUser);
                writeLock(m_teil, 1, false);
            });
            // Box 4 is reset to the stored ID, so an ID typed during editing is discarded.
            setBoxText(box(4), m_teil.text(QStringLiteral("TeilleistungsID")));
            return true;
        });
}

// The sub services go with their main service (cascading foreign key).
bool frmLeistungen::hauptleistungLoeschen() {
    // bof or eof means there is no current record, as with an empty result.
    if (m_haupt.bof() || m_haupt.eof()) {
        msgWarning(QStringLiteral("Es ist kein Datensatz zum Löschen vorhanden!"), kMsgTitle, this);
        return false;
    }
    if (!askDelete(this, QStringLiteral("Datensatz wirklich löschen? (Alle zugehörenden "
                                        "Teilleistungen werden auch gelöscht!)")))
        return false;
    // runLoggedVoid reports through its result whether the delete and requery finished without an
    // error.
    const bool ok = runLoggedVoid(QStringLiteral("hauptleistungLöschen"),
                                  QStringLiteral("Löschen der Hauptleistung fehlgeschlagen"), [&] {
                                      m_haupt.deleteCurrent();
                                      m_haupt.requery();
                                  });
    if (ok) {
        // After a successful delete the navigation buttons are updated for m_haupt with 0, and the
        // form shows the record that is now current.
        NavigateRecords(navButtons(this), m_haupt, 0);
        showCurrent();
    }
    return ok;
}

bool frmLeistungen::teilleistungLoeschen() {
    // For sub services an empty record count also counts as nothing to delete.
    if (m_teil.recordCount() == 0 || m_teil.bof() || m_teil.eof()) {
        msgWarning(QStringLiteral("Es ist kein Datensatz zum Löschen vorhanden!"), kMsgTitle, this);
        return false;
    }
    if (!askDelete(this, QStringLiteral("Datensatz wirklich löschen?")))
        return false;
    const bool ok = runLoggedVoid(QStringLiteral("teilleistungLöschen"),
                                  QStringLiteral("Löschen der Teilleistung fehlgeschlagen"), [&] {
                                      m_teil.deleteCurrent();
                                      m_teil.requery();
                                  });
    // Only the display is refreshed; unlike the main-service delete, navigation is not updated.
    if (ok)
        showCurrent();
    return ok;
}

} // namespace zrv
