#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zrv {

// How to reach a company's mail server. TLS is always required: port 465 speaks
// TLS from the start, every other port must offer STARTTLS, and the server's
// certificate is always verified (against the system's authorities, or the one
// in caFile when the company runs its own).
struct SmtpSettings {
    QString host;
    int port = 587;
    QString user;     // empty: the server needs no sign-in
    QString password; // from the keyring, never stored with the settings
    QString caFile;   // optional PEM file of the company's own certificate authority
    int timeoutSeconds = 60;
};

struct SmtpResult {
    bool sent = false;
    QString message; // German, when not sent
    QString detail;  // the library's text, for the log
};

// Sends one ready message (see buildMimeMessage) to the recipients. Blocks.
SmtpResult sendSmtp(const SmtpSettings& s, const QString& from, const QStringList& to,
                    const QByteArray& message);

} // namespace zrv
