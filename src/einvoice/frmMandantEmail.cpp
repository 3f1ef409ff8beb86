/*
 * Edits a company's invoice e-mail settings: mail server, port, login, sender, an optional
 * certificate file, and the subject and body templates. The constructor builds the form, fills the
 * company list from the Adressen table and shows the first entry. Picking another company reloads
 * the fields through zeigeMandant, which reads them with loadMailSettings; speichern validates the
 * fields and writes them with saveMailSettings. The password field is never filled from storage,
 * and its text goes to storeSmtpPassword only when the user typed one. Database errors are logged
 * and shown in a message, and the method then returns early.
 */
#include "frmMandantEmail.h"

#include "MailSending.h"
#include "data/ErrorLog.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/WindowHost.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zrv {

namespace {
// Suffix appended to every log context from this window, giving for example
// "Form_Load;Formular=MandantEmail".
const QString kForm = QStringLiteral(";Formular=MandantEmail");
}

frmMandantEmail::frmMandantEmail(QWidget* parent) : QWidget(parent) {
    buildUi();
    setupChildWindow(this, QStringLiteral("frmMandantEmail"), QStringLiteral("E-Mail-Versand"));
    installStatusHints(this);
    // The list query runs inside runLoggedVoid with the Form_Load context and this message for a
    // failure. Sorting by rowid puts the first record entered at index 0.
    runLoggedVoid(QStringLiteral("Form_Load") + kForm,
                  QStringLiteral("Fehler beim Füllen der Auswahllisten"), [this] {
                      auto db = OpenDataFile();
                      db->forEach(QStringLiteral("SELECT AdressenID, Name FROM Adressen ORDER BY "
                                                 "rowid"),
                                  {}, [this](const QVector<QVariant>& r) {
                                      // Column 0 is AdressenID and becomes the item data; column 1
                                      // is the shown name. currentMandant reads the id back from
                                      // the item data.
                                      m_mandant->addItem(r[1].toString(), r[0].toInt());
                                  });
                  });
    // QComboBox emits activated only when the user chooses an item, not on setCurrentIndex. The
    // index change inside zeigeMandant therefore does not trigger this handler again.
    connect(m_mandant, &QComboBox::activated, this, [this] { zeigeMandant(currentMandant()); });
    // 0 keeps the current index. After filling, that is the first company, or none when the list
    // is empty.
    zeigeMandant(0);
}

void frmMandantEmail::buildUi() {
    m_mandant =
        makeComboBox(this, QStringLiteral("cmbMandant"),
                     QStringLiteral("Mandant, dessen E-Mail-Versand eingerichtet wird"), false);
    m_server = makeLineEdit(this, QStringLiteral("txtSmtpServer"),
                            QStringLiteral("Mailserver für den Versand (SMTP), z. B. "
                                           "smtp.example.de; leer: Übergabe an das Mailprogramm"));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("txtSmtpPort"));
    // A stored port outside 1 to 65535 is clamped by the spin box when it is shown.
    m_port->setRange(1, 65535);
    m_port->setToolTip(QStringLiteral("587 (STARTTLS) oder 465 (TLS)"));
    m_benutzer = makeLineEdit(this, QStringLiteral("txtSmtpBenutzer"),
                              QStringLiteral("Benutzername beim Mailserver"));
    m_kennwort = makeLineEdit(this, QStringLiteral("txtSmtpKennwort"),
                              QStringLiteral("Kennwort beim Mailserver; es wird im "
                                             "Schlüsselbund des Desktops gespeichert"));
    m_kennwort->setEchoMode(QLineEdit::Password);
    m_absender = makeLineEdit(this, QStringLiteral("txtAbsender"),
                              QStringLiteral("Absenderadresse der Rechnungen"));
    m_absenderName = makeLineEdit(this, QStringLiteral("txtAbsenderName"),
                                  QStringLiteral("Name, der beim Empfänger als Absender steht"));
    m_caDatei = makeLineEdit(this, QStringLiteral("txtCaDatei"),
                             QStringLiteral("Nur für eine eigene Zertifizierungsstelle: deren "
                                            "Zertifikat (PEM); sonst leer"));
    auto* caWaehlen = makeEllipsisButton(this, QStringLiteral("cmdCaDatei"));
    m_betreff = makeLineEdit(this, QStringLiteral("txtBetreff"),
                             QStringLiteral("Betreff der Rechnungs-E-Mails"));
    m_text =
        makeMemo(this, QStringLiteral("txtText"), QStringLiteral("Text der Rechnungs-E-Mails"));
    m_hinweis = new QLabel(QStringLiteral("Platzhalter in Betreff und Text: {Nummer} {Datum} "
                                          "{Betrag} {Faellig} {Firma} {Kunde}"),
                           this);
    m_hinweis->setObjectName(QStringLiteral("lblPlatzhalter"));
    m_hinweis->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Mandant:"), m_mandant);
    form->addRow(QStringLiteral("Mail&server:"), m_server);
    form->addRow(QStringLiteral("&Port:"), m_port);
    form->addRow(QStringLiteral("&Benutzer:"), m_benutzer);
    form->addRow(QStringLiteral("&Kennwort:"), m_kennwort);
    form->addRow(QStringLiteral("&Absender:"), m_absender);
    form->addRow(QStringLiteral("Absender&name:"), m_absenderName);
    auto* caRow = new QHBoxLayout;
    caRow->addWidget(m_caDatei, 1);
    caRow->addWidget(caWaehlen);
    // The row holds a layout rather than a widget, so it needs an explicit label. setBuddy lets
    // the &Z mnemonic move focus to the path field.
    auto* caLabel = new QLabel(QStringLiteral("&Zertifizierungsstelle:"), this);
    caLabel->setBuddy(m_caDatei);
    form->addRow(caLabel, caRow);
    form->addRow(QStringLiteral("Be&treff:"), m_betreff);
    form->addRow(QStringLiteral("&Text:"), m_text);
    form->addRow(QString(), m_hinweis);

    auto* cmdSpeichern =
        makeButton(this, QStringLiteral("cmdSpeichern"), QStringLiteral("&Speichern"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSpeichern);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons);
    m_server->setMinimumWidth(320);

    connect(cmdSpeichern, &QPushButton::clicked, this, [this] { speichern(); });
    connect(caWaehlen, &QPushButton::clicked, this, [this] {
        const QString f = DialogService::instance().openFileName(
            this, QStringLiteral("Zertifikat der Zertifizierungsstelle"), m_caDatei->text(),
            QStringLiteral("Zertifikate (*.pem *.crt);;Alle Dateien (*)"));
        // An empty result means the dialog was cancelled, so the previous path stays.
        if (!f.isEmpty())
            m_caDatei->setText(f);
    });
}

// An invalid currentData converts to 0, so this returns 0 when the list is empty or nothing is
// selected. Callers treat 0 as "no company".
int frmMandantEmail::currentMandant() const {
    return m_mandant->currentData().toInt();
}

void frmMandantEmail::zeigeMandant(int adressenId) {
    // A nonzero id that is not in the list leaves the selection unchanged. The fields then show
    // whichever company is current.
    if (adressenId) {
        const int i = m_mandant->findData(adressenId);
        if (i >= 0)
            m_mandant->setCurrentIndex(i);
    }
    const int id = currentMandant();
    // No company: the fields keep what they had.
    if (!id)
        return;
    MailSettings s;
    try {
        // On a DbError no field is touched, so the fields keep the values of the company shown
        // before.
        s = loadMailSettings(id);
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Lesen der E-Mail-Einstellungen"),
                 QStringLiteral("zeigeMandant") + kForm);
        msgError(QStringLiteral("Die E-Mail-Einstellungen können nicht gelesen werden.\r\n") +
                     e.text(),
                 kMsgTitle, this);
        return;
    }
    m_server->setText(s.smtpServer);
    m_port->setValue(s.smtpPort);
    m_benutzer->setText(s.smtpUser);
    // The stored password is never read back. With a user name set, the placeholder
    // "(unverändert)" shows that one may exist, and saving with the field empty leaves it as it
    // is.
    m_kennwort->clear();
    m_kennwort->setPlaceholderText(s.smtpUser.isEmpty() ? QString()
                                                        : QStringLiteral("(unverändert)"));
    m_absender->setText(s.fromAddress);
    m_absenderName->setText(s.fromName);
    m_caDatei->setText(s.caFile);
    m_betreff->setText(s.subjectTemplate);
    m_text->setPlainText(s.bodyTemplate);
}

// Checks run in this order: a company is chosen, the sender address, then the certificate file.
// Only then are the settings written, with the password last. A keyring failure therefore still
// leaves the other settings saved.
bool frmMandantEmail::speichern() {
    const int id = currentMandant();
    if (!id) {
        msgStammdatenPflegen(this);
        return false;
    }
    MailSettings s;
    s.adressenId = id;
    s.smtpServer = m_server->text().trimmed();
    s.smtpPort = m_port->value();
    s.smtpUser = m_benutzer->text().trimmed();
    s.fromAddress = m_absender->text().trimmed();
    s.fromName = m_absenderName->text().trimmed();
    s.caFile = m_caDatei->text().trimmed();
    s.subjectTemplate = m_betreff->text();
    s.bodyTemplate = m_text->toPlainText();
    // The sender address is checked only when hasServer() holds. Otherwise any text, including an
    // empty one, is accepted.
    if (s.hasServer() && !isPlausibleMailAddress(s.fromAddress)) {
        msgWarning(QStringLiteral("Bitte eine gültige Absenderadresse eingeben."), kMsgTitle, this);
        m_absender->setFocus();
        return false;
    }
    // Only a nonempty path is checked. It must name an existing regular file, so a directory is
    // refused as well.
    if (!s.caFile.isEmpty() && !QFileInfo(s.caFile).isFile()) {
        msgWarning(QStringLiteral("Die Zertifikatsdatei \"%1\" gibt es nicht.").arg(s.caFile),
                   kMsgTitle, this);
        return false;
    }
    try {
        saveMailSettings(s);
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Speichern der E-Mail-Einstellungen"),
                 QStringLiteral("cmdSpeichern_Click") + kForm);
        msgError(QStringLiteral("Die E-Mail-Einstellungen wurden nicht gespeichert.\r\n") +
                     e.text(),
                 kMsgTitle, this);
        return false;
    }
    if (!m_kennwort->text().isEmpty()) {
        // A typed password needs a user name, because storeSmtpPassword is given the company id
        // and the user name with it.
        if (s.smtpUser.isEmpty() || !storeSmtpPassword(id, s.smtpUser, m_kennwort->text())) {
            msgWarning(s.smtpUser.isEmpty()
                           ? QStringLiteral("Die Einstellungen wurden gespeichert, das Kennwort "
                                            "nicht: Es fehlt der Benutzername.")
                           : QStringLiteral("Die Einstellungen wurden gespeichert, das Kennwort "
                                            "nicht: Es ist kein Schlüsselbund des Desktops "
                                            "erreichbar."),
                       kMsgTitle, this);
            // Returns false even though the settings were saved. The typed password stays in the
            // field, so the user can save again.
            return false;
        }
        // The password is cleared once stored. The placeholder then marks it as unchanged for the
        // next save.
        m_kennwort->clear();
        m_kennwort->setPlaceholderText(QStringLiteral("(unverändert)"));
    }
    msgDatenGespeichert(this);
    return true;
}

void registerMailSettingsWindow() {
    WindowRegistry::add(QStringLiteral("mnuMandantEmail"),
                        [] { showFixedChildWindow(singleWindow<frmMandantEmail>()); });
}

} // namespace zrv
