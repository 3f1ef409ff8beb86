/*
 * A form for writing a message to the maker's support address and passing it to the desktop's mail
 * program. Sending checks the recipient, builds a mailto URL with mailtoUrl and hands it to the
 * external opener. The "An ..." button asks an address book function that is stored process-wide
 * through setAddressBook and shared by every frmEmail.
 */
#include "frmEmail.h"

#include "ExternalOpen.h"

#include "data/Session.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/WindowHost.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace zrv {

namespace {
// A function-local static, empty until setAddressBook stores a function.
frmEmail::AddressBook& addressBook() {
    static frmEmail::AddressBook book;
    return book;
}
} // namespace

frmEmail::frmEmail(QWidget* parent) : QWidget(parent) {
    m_txtAn = new QLineEdit(this);
    m_txtAn->setObjectName(QStringLiteral("txtAn"));
    m_txtAn->setToolTip(QStringLiteral(" Ihre Nachricht an uns ..."));
    auto* cmdAn = new QPushButton(QStringLiteral("An ..."), this);
    cmdAn->setObjectName(QStringLiteral("cmdAn"));
    cmdAn->setToolTip(QStringLiteral(" Zeigt das Adressbuch an (Outlook) "));
    connect(cmdAn, &QPushButton::clicked, this, &frmEmail::cmdAn_Click);

    auto* lblBetreff = new QLabel(QStringLiteral("Betreff: "), this);
    lblBetreff->setObjectName(QStringLiteral("lblBetreff"));
    m_txtBetreff = new QLineEdit(this);
    m_txtBetreff->setObjectName(QStringLiteral("txtBetreff"));
    m_txtBetreff->setToolTip(QStringLiteral(" Bitte die Betreffzeile ausfüllen "));

    m_txtMessage = new QTextEdit(this);
    m_txtMessage->setObjectName(QStringLiteral("txtMessage"));
    m_txtMessage->setAcceptRichText(false);
    m_txtMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtMessage->setToolTip(QStringLiteral(" Ihre Nachricht ..."));
    m_txtMessage->setMinimumSize(420, 200);

    auto* cmdStart = new QPushButton(QStringLiteral("Senden"), this);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdStart->setToolTip(QStringLiteral(" Klicken Sie auf senden, um die Nachricht zu verschicken "
                                        "(bei bestehender Internetverbindung) "));
    connect(cmdStart, &QPushButton::clicked, this, &frmEmail::cmdStart_Click);

    auto* grid = new QGridLayout(this);
    grid->addWidget(cmdAn, 0, 0);
    grid->addWidget(m_txtAn, 0, 1);
    grid->addWidget(lblBetreff, 1, 0);
    grid->addWidget(m_txtBetreff, 1, 1);
    grid->addWidget(m_txtMessage, 2, 0, 1, 2);
    grid->addWidget(cmdStart, 3, 1, Qt::AlignRight);

    setupChildWindow(this, QStringLiteral("frmEmail"), QStringLiteral("Email senden ..."));
    installStatusHints(this);
}

void frmEmail::Aufruf() {
    m_txtAn->setText(Config::makerSupportEmail());
    // kMsgTitle also serves as the title of every message box in this window.
    m_txtBetreff->setText(QStringLiteral("Unsere Nachricht zu: ") + kMsgTitle);
    showFixedChildWindow(this);
}

void frmEmail::setAddressBook(AddressBook book) { addressBook() = std::move(book); }

void frmEmail::cmdAn_Click() {
    // With no address book set, the button does nothing.
    if (!addressBook())
        return;
    QString address = addressBook()().trimmed();
    if (address.startsWith(QLatin1String("SMTP:"), Qt::CaseInsensitive))
        address = address.mid(5);
    if (!address.isEmpty())
        m_txtAn->setText(address);
}

QUrl frmEmail::mailtoUrl(const QString& to, const QString& subject, const QString& body) {
    QString lines = body;
    // Turning CRLF into LF first keeps existing CRLF pairs from becoming CR CR LF. For example,
    // "a\r\nb\nc" becomes "a\r\nb\r\nc".
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // Only "@" in the address stays unencoded. In the subject and body, characters such as space,
    // "&" and "=" are percent-encoded, so they cannot end a query field. For example, "A & B"
    // becomes "A%20%26%20B".
    const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(to.trimmed(), "@") +
                               "?subject=" + QUrl::toPercentEncoding(subject) +
                               "&body=" + QUrl::toPercentEncoding(lines);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

void frmEmail::cmdStart_Click() {
    const QString to = m_txtAn->text().trimmed();
    // The only check is a non-empty recipient containing "@". Anything else goes to the mail
    // program as typed.
    if (to.isEmpty() || !to.contains(QLatin1Char('@'))) {
        msgWarning(QStringLiteral("Bitte geben Sie eine gültige E-Mail-Adresse als Empfänger an."),
                   kMsgTitle, this);
        m_txtAn->setFocus();
        return;
    }
    // The window stays open after a successful hand-over. Only a failed hand-over shows a message.
    if (!openExternalUrl(mailtoUrl(to, m_txtBetreff->text(), m_txtMessage->toPlainText())))
        msgError(QStringLiteral("Die Nachricht konnte nicht an Ihr E-Mail-Programm übergeben "
                                "werden.\r\nBitte prüfen Sie, ob ein E-Mail-Programm eingerichtet "
                                "ist."),
                 kMsgTitle, this);
}

} // namespace zrv
