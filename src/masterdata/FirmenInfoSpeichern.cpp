/*
 * Saves the Mandant's Adressen record from the window. It first checks the required fields and the
 * legal data. "Bearbeiten" changes the row whose id is in the Mandant box, and "Erstellen" adds a
 * row whose id comes from the Mandant number range. A database error is logged and shown, with the
 * used-up number range getting its own message. After success the list is reopened, and a created
 * Mandant is shown with the window switched to changing it.
 */
#include "frmFirmenInfo.h"

#include "data/ErrorLog.h"
#include "data/Lookups.h"
#include "data/NumberRanges.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormChecks.h"
#include "ui/Navigation.h"
#include "ui/NumberRangeMessage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace zrv {

void frmFirmenInfo::writeFields(RecordSet& rs) {
    // Salutation and trade are stored as ids looked up from the text of their combos.
    rs.setField(QStringLiteral("AnredeID"), FindeAnredeID(m_anrede->currentText()));
    rs.setField(QStringLiteral("BranchenID"), BranchenIDAusText(m_branche->currentText()));
    // Each number is the m_txt index and the txt_<n> box from buildMasterSheet. The read-only Bank
    // box (12) is not written.
    static const std::pair<int, const char*> texts[] = {
        {1, "Name"},    {2, "Strasse"}, {3, "Region"}, {6, "Ortsteil"}, {7, "Postfach"},
        {8, "Telefon"}, {9, "Telefax"}, {10, "EMail"}, {11, "Internet"}, {14, "Konto"},
        {15, "UStNr"}};
    for (const auto& [i, field] : texts)
        rs.setField(QString::fromLatin1(field), m_txt[i]->text());
    rs.setField(QStringLiteral("plz"), m_plz->currentText());
    rs.setField(QStringLiteral("Ort"), m_ort->currentText());
    rs.setField(QStringLiteral("BLZ"), m_blz->currentText());
    rs.setField(QStringLiteral("Bemerkungen"), m_bemerkung->toPlainText());
    writeRecht(rs);
    // The caption shown before any file was chosen is no path.
    const QString logo = m_logoPath->text();
    rs.setField(QStringLiteral("logo"),
                logo == QLatin1String("Datei und Pfadangabe") ? QString() : logo);
}

void frmFirmenInfo::speichern() {
    // With an IBAN the old bank code and account number are no longer needed.
    QList<QWidget*> required{m_branche, m_txt[1], m_txt[2], m_anrede, m_plz, m_ort};
    if (!hatIban())
        required << m_txt[12] << m_txt[14];
    // A true result from CheckRequiredFields means something is missing. The legal checks run only
    // after the required fields pass.
    if (CheckRequiredFields(required) || !rechtPruefen())
        return;
    const QString function = m_functions->currentText();
    int created = 0;
    try {
        const DatabasePtr db = OpenDataFile();
        if (function == kBearbeiten) {
            bool ok = false;
            // The id comes from the read-only Mandant box. If it does not parse or no row matches,
            // the user is told to maintain the master data instead.
            const int id = m_mandant->text().toInt(&ok);
            RecordSet rs;
            if (ok)
                rs = RecordSet::openTable(db, QStringLiteral("Adressen"),
                                          QStringLiteral("AdressenID = ?"), {id});
            if (!ok || rs.recordCount() == 0) {
                msgStammdatenPflegen(this);
                return;
            }
            rs.edit();
            writeFields(rs);
            rs.update();
        } else if (function == kErstellen) {
            // The condition "0 = 1" opens an empty record set that is used only for adding.
            RecordSet rs = RecordSet::openTable(db, QStringLiteral("Adressen"),
                                                QStringLiteral("0 = 1"));
            rs.addNew();
            writeFields(rs); // an unknown trade fails here, before a number is drawn
            const int id = NextNumber(QStringLiteral("Mandant"));
            rs.setField(QStringLiteral("AdressenID"), id);
            rs.update();
            m_mandant->setText(QString::number(id));
            created = id;
        } else {
            // Any other function saves nothing and shows no message.
            return;
        }
    } catch (const DbError& e) {
        const QString beschreibung = QStringLiteral("Fehler beim Speichern des Mandanten");
        LogError(e, beschreibung, QStringLiteral("cmdAusfuehren_Click;Formular=FirmenInfo"));
        // msgNumberRangeUsedUp shows its own message when the number range caused the error.
        // Otherwise the generic error is shown.
        if (!msgNumberRangeUsedUp(e, this))
            msgError(beschreibung + QStringLiteral("!\r\n") + e.text(), kMsgTitle, this);
        return;
    }
    msgInfo(QStringLiteral("Mandant geändert / erfasst!"), kMsgTitle, this);
    // The fields keep what was saved until the user navigates.
    openList();
    NavigateRecords(navButtons(this), m_list, 0);
    if (created > 0)
        zumNeuenMandanten(created);
}

// A created Mandant stays shown and is from now on changed, not created again
// by a second "Ausführen".
void frmFirmenInfo::zumNeuenMandanten(int id) {
    m_mode = kBearbeiten;
    SetNavButtonsVisible(this, true);
    fillFunctionList(m_functions, {kBearbeiten});
    m_functions->setCurrentIndex(1);
    // If the id is not found, the navigation buttons and the fields stay as they are.
    if (!m_list.findFirst(QStringLiteral("AdressenID"), id))
        return;
    const auto nav = navButtons(this);
    const int at = m_list.absolutePosition();
    // For example, with 5 records and the new one at position 4, buttons 0 and 1 are enabled and
    // buttons 2 and 3 are disabled.
    const bool first = at == 0, last = at == m_list.recordCount() - 1;
    nav[0]->setEnabled(!first);
    nav[1]->setEnabled(!first);
    nav[2]->setEnabled(!last);
    nav[3]->setEnabled(!last);
    showCurrent();
}

} // namespace zrv
