/*
 * Sends an invoice's documents by mail for one client address. It goes through the client's own
 * SMTP server, or, when none is set up, hands the documents to the desktop mail program via
 * xdg-email. prepareInvoiceMail validates and builds the message, deliverInvoiceMail only
 * transmits over SMTP, and finishInvoiceMail records the outcome; sendInvoiceMail runs these three
 * in order. Per-client settings live in MandantEmail, and each send or handover is recorded in
 * Rechnungsversand. The password reader and writer and the launcher are process-wide hooks that
 * callers can replace.
 */
#include "MailSending.h"

#include "data/ErrorLog.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace zrv {

namespace {
// Function-local statics give one shared hook per process. An unset reader or writer is an empty
// callable, which is tested before each use.
MailSecretReader& secretReader() {
    static MailSecretReader r;
    return r;
}

MailSecretWriter& secretWriter() {
    static MailSecretWriter w;
    return w;
}

std::unique_ptr<MailLauncher>& launcherSlot() {
    static std::unique_ptr<MailLauncher> l;
    return l;
}

class DetachedLauncher : public MailLauncher {
  public:
    // Resolves the program through the executable search path first. Returns false when it is not
    // found or cannot be started, and does not wait for it to finish.
    bool start(const QString& program, const QStringList& arguments) override {
        const QString exe = QStandardPaths::findExecutable(program);
        return !exe.isEmpty() && QProcess::startDetached(exe, arguments);
    }
};

// An invalid date gives an empty string, so a placeholder for an unset date simply disappears from
// the text.
QString dateText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Writes one Rechnungsversand row, with the attachment names joined by ", ", and stores its row ID
// in out.versandId. Both callers wrap it in a DbError handler.
void record(const InvoiceMailRequest& r, const QString& subject, const QString& weg, bool sent,
            InvoiceMailResult& out) {
    QStringList files;
    for (const MailAttachment& a : r.attachments)
        files << a.fileName;
    auto db = OpenDataFile();
    db->exec(QStringLiteral("INSERT INTO Rechnungsversand (RechnungsJahr, RechnungsNr, Zeitpunkt, "
                            "Empfaenger, Betreff, Dateien, Weg, Gesendet, Anwender) "
                            "VALUES (?,?,?,?,?,?,?,?,?)"),
             {r.rechnungsJahr, r.rechnungsNr, QDateTime::currentDateTime(), r.to, subject,
              files.join(QStringLiteral(", ")), weg, sent ? 1 : 0, Session::CurrentUser});
    out.versandId = db->lastInsertRowId();
}

// The attachments as files the mail program can pick up after this program
// has moved on; kept in a folder of their own below the user's temporary folder.
QStringList writeAttachments(const QList<MailAttachment>& attachments, QString* error) {
    QTemporaryDir dir(QDir(QDir::tempPath()).filePath(QStringLiteral("zrv-tallmark-mail-XXXXXX")));
    // Auto-removal is off so the files outlast this function for the mail program; nothing here
    // deletes them.
    dir.setAutoRemove(false);
    QStringList paths;
    if (!dir.isValid()) {
        *error = dir.errorString();
        return {};
    }
    for (const MailAttachment& a : attachments) {
        QString name = a.fileName;
        // Path separators are replaced so each file stays inside the folder. An empty name or one
        // starting with a dot gets "Anhang" in front, so ".pdf" becomes "Anhang.pdf".
        name.replace(u'/', u'_').replace(u'\\', u'_');
        if (name.isEmpty() || name.startsWith(u'.'))
            name.prepend(QStringLiteral("Anhang"));
        QFile f(dir.filePath(name));
        // A short write counts as a failure. On any failure the returned list is empty, which the
        // caller treats as an error, while files already written stay on disk.
        if (!f.open(QIODevice::WriteOnly) || f.write(a.content) != a.content.size()) {
            *error = f.errorString();
            return {};
        }
        paths << f.fileName();
    }
    return paths;
}
} // namespace

// Starts from the default templates. Without a MandantEmail row, only the sender address and name
// come from Adressen and no server is set. With a row, a blank stored subject or text keeps the
// default.
MailSettings loadMailSettings(int adressenId) {
    MailSettings s;
    s.adressenId = adressenId;
    s.subjectTemplate = kDefaultMailSubject;
    s.bodyTemplate = kDefaultMailBody;
    auto db = OpenDataFile();
    const QueryResult r = db->query(
        QStringLiteral("SELECT SmtpServer, SmtpPort, SmtpBenutzer, Absender, AbsenderName, "
                       "CaDatei, Betreff, Text FROM MandantEmail WHERE AdressenID = ?"),
        {adressenId});
    if (r.isEmpty()) {
        s.fromAddress =
            db->scalar(QStringLiteral("SELECT EMail FROM Adressen WHERE AdressenID = ?"),
                       {adressenId})
                .toString();
        s.fromName = db->scalar(QStringLiteral("SELECT Name FROM Adressen WHERE AdressenID = ?"),
                                {adressenId})
                         .toString();
        return s;
    }
    s.smtpServer = r.value(0, QStringLiteral("SmtpServer")).toString();
    s.smtpPort = r.value(0, QStringLiteral("SmtpPort")).toInt();
    s.smtpUser = r.value(0, QStringLiteral("SmtpBenutzer")).toString();
    s.fromAddress = r.value(0, QStringLiteral("Absender")).toString();
    s.fromName = r.value(0, QStringLiteral("AbsenderName")).toString();
    s.caFile = r.value(0, QStringLiteral("CaDatei")).toString();
    const QString subject = r.value(0, QStringLiteral("Betreff")).toString();
    const QString body = r.value(0, QStringLiteral("Text")).toString();
    if (!subject.trimmed().isEmpty())
        s.subjectTemplate = subject;
    if (!body.trimmed().isEmpty())
        s.bodyTemplate = body;
    return s;
}

void saveMailSettings(const MailSettings& s) {
    auto db = OpenDataFile();
    // Server, user and sender address are trimmed before saving, while name, CA file and templates
    // are stored as given. The current date and user are stamped on the row.
    db->exec(
        QStringLiteral("INSERT OR REPLACE INTO MandantEmail (AdressenID, SmtpServer, SmtpPort, "
                       "SmtpBenutzer, Absender, AbsenderName, CaDatei, Betreff, Text, "
                       "DatumAenderung, Anwender) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
        {s.adressenId, s.smtpServer.trimmed(), s.smtpPort, s.smtpUser.trimmed(),
         s.fromAddress.trimmed(), s.fromName, s.caFile, s.subjectTemplate, s.bodyTemplate,
         QDate::currentDate(), Session::CurrentUser});
}

QString fillMailTemplate(const QString& text, const MailPlaceholders& v) {
    // Example: betrag 1234.5 becomes "1.234,50". Both {Faellig} and {Fällig} take the due date,
    // and placeholders not listed here are left as they are.
    const QLocale german(QLocale::German, QLocale::Germany);
    QString out = text;
    out.replace(QLatin1String("{Nummer}"), v.nummer);
    out.replace(QLatin1String("{Datum}"), dateText(v.datum));
    out.replace(QLatin1String("{Betrag}"), german.toString(v.betrag, 'f', 2));
    out.replace(QLatin1String("{Faellig}"), dateText(v.faellig));
    out.replace(QStringLiteral("{Fällig}"), dateText(v.faellig));
    out.replace(QLatin1String("{Firma}"), v.firma);
    out.replace(QLatin1String("{Kunde}"), v.kunde);
    return out;
}

void setMailSecretReader(MailSecretReader reader) {
    secretReader() = std::move(reader);
}
void setMailSecretWriter(MailSecretWriter writer) {
    secretWriter() = std::move(writer);
}

bool storeSmtpPassword(int adressenId, const QString& user, const QString& password) {
    // Returns false when no writer is installed or when the writer reports failure.
    return secretWriter() && secretWriter()(smtpPasswordKey(adressenId, user), password);
}

QString smtpPasswordKey(int adressenId, const QString& user) {
    // Joins the client ID and the trimmed user name: 7 and " max " give "SMTP:7:max", the same key
    // prepareInvoiceMail reads with.
    return QStringLiteral("SMTP:%1:%2").arg(adressenId).arg(user.trimmed());
}

MailLauncher& MailLauncher::instance() {
    // Lazily falls back to DetachedLauncher, including after a null launcher was installed.
    if (!launcherSlot())
        launcherSlot() = std::make_unique<DetachedLauncher>();
    return *launcherSlot();
}

void MailLauncher::install(std::unique_ptr<MailLauncher> launcher) {
    launcherSlot() = std::move(launcher);
}

// Returns a job that is ready only on the SMTP path; every other outcome is already stored in
// job.result. Checks run in order (recipient, attachments, settings, then sender and password for
// SMTP), so an earlier failure leaves the later checks unrun.
InvoiceMailJob prepareInvoiceMail(const InvoiceMailRequest& r) {
    InvoiceMailJob job;
    job.request = r;
    InvoiceMailResult& out = job.result;
    const QString funktion = QStringLiteral("sendInvoiceMail");
    if (!isPlausibleMailAddress(r.to.trimmed())) {
        out.message = QStringLiteral("\"%1\" ist keine gültige E-Mail-Adresse.").arg(r.to);
        return job;
    }
    if (r.attachments.isEmpty()) {
        out.message = QStringLiteral("Es gibt kein Dokument zum Versenden.");
        return job;
    }
    MailSettings settings;
    try {
        settings = loadMailSettings(r.adressenId);
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Lesen der E-Mail-Einstellungen"), funktion);
        out.message = QStringLiteral("Die E-Mail-Einstellungen des Mandanten können nicht gelesen "
                                     "werden.");
        return job;
    }
    const QString subject =
        fillMailTemplate(r.subject.isEmpty() ? settings.subjectTemplate : r.subject, r.values);
    const QString body =
        fillMailTemplate(r.body.isEmpty() ? settings.bodyTemplate : r.body, r.values);

    if (settings.hasServer()) {
        if (!isPlausibleMailAddress(settings.fromAddress)) {
            out.message = QStringLiteral("Für den Mandanten ist keine gültige Absenderadresse "
                                         "eingetragen.");
            return job;
        }
        SmtpSettings smtp;
        smtp.host = settings.smtpServer;
        smtp.port = settings.smtpPort;
        smtp.user = settings.smtpUser;
        smtp.caFile = settings.caFile;
        // With a user name set, the password must come from the installed reader under
        // smtpPasswordKey, otherwise nothing is sent. Without a user name, no password is looked
        // up at all.
        if (!smtp.user.isEmpty()) {
            std::optional<QString> pw;
            if (secretReader())
                pw = secretReader()(smtpPasswordKey(r.adressenId, smtp.user));
            if (!pw) {
                out.message = QStringLiteral("Das Kennwort für den Mailserver ist nicht im "
                                             "Schlüsselbund gespeichert; es wurde nicht gesendet.");
                return job;
            }
            smtp.password = *pw;
        }
        MailMessage m{settings.fromAddress, settings.fromName, {r.to.trimmed()}, subject, body,
                      r.attachments};
        job.subject = subject;
        job.smtp = smtp;
        job.from = settings.fromAddress;
        job.to = m.to;
        // The message is built here, with the current time as its Date, so delivery only has to
        // transmit the bytes.
        job.message = buildMimeMessage(m, QDateTime::currentDateTime());
        job.ready = true;
        return job;
    }

    QString error;
    const QStringList paths = writeAttachments(r.attachments, &error);
    if (paths.isEmpty()) {
        LogError(Err::General, error, QStringLiteral("Anhänge nicht geschrieben"), funktion,
                 QDateTime::currentDateTime(), Session::CurrentUser);
        out.message = QStringLiteral("Die Anhänge konnten nicht für das Mailprogramm abgelegt "
                                     "werden.");
        out.detail = error;
        return job;
    }
    // The mail program receives subject, body, attachment paths and recipient as xdg-email
    // arguments, and the user still has to send the message from there.
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                     QStringLiteral("--body"), body};
    for (const QString& p : paths)
        args << QStringLiteral("--attach") << p;
    args << r.to.trimmed();
    if (!MailLauncher::instance().start(QStringLiteral("xdg-email"), args)) {
        LogError(Err::General, QStringLiteral("xdg-email could not be started"),
                 QStringLiteral("Mailprogramm nicht gestartet"), funktion,
                 QDateTime::currentDateTime(), Session::CurrentUser);
        out.message = QStringLiteral("Es ist kein Mailserver eingerichtet und das Mailprogramm "
                                     "des Desktops konnte nicht gestartet werden.");
        return job;
    }
    // The handover is recorded with Gesendet 0. If recording fails, the outcome stays HandedOver
    // and only the message is extended.
    out.outcome = InvoiceMailResult::Outcome::HandedOver;
    out.message = QStringLiteral("Die Nachricht wurde an das Mailprogramm übergeben. Bitte senden "
                                 "Sie sie dort ab; vermerkt ist sie als übergeben, nicht als "
                                 "gesendet.");
    try {
        record(r, subject, QStringLiteral("Mailprogramm"), false, out);
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Vermerken des Versands"), funktion);
        out.message +=
            QStringLiteral("\nDie Übergabe konnte aber nicht vermerkt werden: ") + e.text();
    }
    return job;
}

SmtpResult deliverInvoiceMail(const InvoiceMailJob& job) {
    // An unready job yields a default SmtpResult without any network contact.
    if (!job.ready)
        return {};
    return sendSmtp(job.smtp, job.from, job.to, job.message);
}

InvoiceMailResult finishInvoiceMail(const InvoiceMailJob& job, const SmtpResult& sent) {
    // For an unready job, the result from preparation is returned unchanged, whether it is an
    // error or a handover.
    if (!job.ready)
        return job.result;
    const QString funktion = QStringLiteral("sendInvoiceMail");
    InvoiceMailResult out;
    // A failed send is logged and its message passed on. Nothing is recorded in Rechnungsversand,
    // and the outcome keeps its default value.
    if (!sent.sent) {
        LogError(Err::General, sent.detail, QStringLiteral("E-Mail nicht gesendet"), funktion,
                 QDateTime::currentDateTime(), Session::CurrentUser);
        out.message = sent.message;
        out.detail = sent.detail;
        return out;
    }
    const InvoiceMailRequest& r = job.request;
    // The outcome stays Sent even when recording fails; that failure is only appended to the
    // message.
    out.outcome = InvoiceMailResult::Outcome::Sent;
    out.message = QStringLiteral("Die %1 %2 wurde an %3 gesendet.")
                      .arg(r.art, r.values.nummer, r.to.trimmed());
    try {
        record(r, job.subject, QStringLiteral("SMTP"), true, out);
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Vermerken des Versands"), funktion);
        out.message +=
            QStringLiteral("\nDer Versand konnte aber nicht vermerkt werden: ") + e.text();
    }
    return out;
}

InvoiceMailResult sendInvoiceMail(const InvoiceMailRequest& request) {
    // Runs preparation, delivery and finishing in sequence on the calling thread.
    const InvoiceMailJob job = prepareInvoiceMail(request);
    return finishInvoiceMail(job, deliverInvoiceMail(job));
}


} // namespace zrv
