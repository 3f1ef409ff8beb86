#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace zrv {

struct MailAttachment {
    QString fileName; // as the recipient sees it
    QString mimeType; // "application/pdf", "application/xml"
    QByteArray content;
};

struct MailMessage {
    QString fromAddress;
    QString fromName;
    QStringList to;
    QString subject;
    QString body; // plain text
    QList<MailAttachment> attachments;
};

// The message as an Internet mail (RFC 5322 with MIME): text as UTF-8
// quoted-printable, each attachment base64 with its file name, headers with
// non-ASCII text encoded. `moment` is the Date header.
QByteArray buildMimeMessage(const MailMessage& m, const QDateTime& moment);

// True for a plausible single address "name@domain.tld" (no display name).
bool isPlausibleMailAddress(const QString& address);

} // namespace zrv
