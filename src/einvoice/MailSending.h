#pragma once
#include "MailMessage.h"
#include "MailSmtp.h"

#include <QDate>
#include <functional>
#include <memory>
#include <optional>

namespace zrv {

// A company's (Mandant's) e-mail settings, table MandantEmail. Without an SMTP
// server the message is handed to the desktop mail program instead.
struct MailSettings {
    int adressenId = 0;
    QString smtpServer;
    int smtpPort = 587;
    QString smtpUser;
    QString fromAddress;
    QString fromName;
    QString caFile;
    QString subjectTemplate;
    QString bodyTemplate;
    bool hasServer() const { return !smtpServer.trimmed().isEmpty(); }
};

inline const QString kDefaultMailSubject = QStringLiteral("Rechnung {Nummer} vom {Datum}");
inline const QString kDefaultMailBody = QStringLiteral(
    "Guten Tag,\n\nanbei erhalten Sie unsere Rechnung {Nummer} vom {Datum} über {Betrag} EUR, "
    "zahlbar bis {Faellig}.\n\nMit freundlichen Grüßen\n{Firma}");

// Settings of a company; defaults (no server, the default texts) when none are stored.
MailSettings loadMailSettings(int adressenId);
// Stores them; throws DbError.
void saveMailSettings(const MailSettings& s);

// What the placeholders {Nummer} {Datum} {Betrag} {Faellig} {Firma} {Kunde} stand for.
struct MailPlaceholders {
    QString nummer; // "2026-17"
    QDate datum;
    double betrag = 0;
    QDate faellig;
    QString firma;
    QString kunde;
};
QString fillMailTemplate(const QString& text, const MailPlaceholders& values);

// Where the SMTP password comes from: the desktop's keyring, wired by the
// application at start (tests install their own). Key: smtpPasswordKey().
using MailSecretReader = std::function<std::optional<QString>(const QString& key)>;
using MailSecretWriter = std::function<bool(const QString& key, const QString& secret)>;
void setMailSecretReader(MailSecretReader reader);
void setMailSecretWriter(MailSecretWriter writer);
// Stores the SMTP password in the keyring; false when there is none to store it in.
bool storeSmtpPassword(int adressenId, const QString& user, const QString& password);
QString smtpPasswordKey(int adressenId, const QString& user);

// Hands a message to the desktop mail program. Swappable for tests.
class MailLauncher {
  public:
    virtual ~MailLauncher() = default;
    // Starts the program detached; false when it could not be started.
    virtual bool start(const QString& program, const QStringList& arguments) = 0;
    static MailLauncher& instance();
    static void install(std::unique_ptr<MailLauncher> launcher); // null: the real one
};

// One invoice e-mail as the invoice windows send it.
struct InvoiceMailRequest {
    int adressenId = 0; // the issuing company
    int rechnungsJahr = 0;
    int rechnungsNr = 0;
    QString art = QStringLiteral("Rechnung"); // or "Gutschrift", "Stornorechnung"
    QString to;                               // recipient address
    MailPlaceholders values;
    QList<MailAttachment> attachments; // the issued documents, unchanged
    QString subject;                   // empty: from the company's template
    QString body;                      // empty: from the company's template
};

struct InvoiceMailResult {
    enum class Outcome { Sent, HandedOver, Failed };
    Outcome outcome = Outcome::Failed;
    QString message; // German, for the user
    QString detail;  // for the log
    qint64 versandId = 0;
};

// Sends through the company's SMTP server, or without one hands the message to
// the mail program (xdg-email). Each sending is recorded in Rechnungsversand;
// a hand-over is recorded as such, never as sent. A failed send records nothing.
InvoiceMailResult sendInvoiceMail(const InvoiceMailRequest& request);

// sendInvoiceMail in three steps, so that a window can keep the SMTP dialogue
// (up to a minute) off its thread: prepare and finish touch the data file and the
// keyring and run on the caller's thread, deliver only talks to the server.
struct InvoiceMailJob {
    InvoiceMailRequest request;
    QString subject;
    bool ready = false;     // false: `result` is the outcome (refused, or handed over)
    InvoiceMailResult result;
    SmtpSettings smtp;
    QString from;
    QStringList to;
    QByteArray message;
};
InvoiceMailJob prepareInvoiceMail(const InvoiceMailRequest& request);
// Blocks; safe on any thread.
SmtpResult deliverInvoiceMail(const InvoiceMailJob& job);
InvoiceMailResult finishInvoiceMail(const InvoiceMailJob& job, const SmtpResult& sent);

} // namespace zrv
