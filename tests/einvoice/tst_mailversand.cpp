// Sending invoices by e-mail: through a local SMTP server with STARTTLS and a
// certificate authority made for the test, or handed to the desktop mail program.
#include "Fixture.h"
#include "SmtpTestServer.h"
#include "data/ErrorLog.h"
#include "einvoice/MailSending.h"
#include "einvoice/frmMandantEmail.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

namespace {
// Takes the place of the desktop launcher: it records the program and its arguments, reads each
// attachment at once, and answers with the preset result.
class RecordingLauncher : public MailLauncher {
  public:
    bool answer = true;
    QString program;
    QStringList arguments;
    QList<QByteArray> attached; // read while the files are there
    bool start(const QString& p, const QStringList& args) override {
        program = p;
        arguments = args;
        // Stops one short of the end, so that a trailing "--attach" without a file is never read;
        // a file that cannot be opened is recorded as an empty array.
        for (int i = 0; i + 1 < args.size(); ++i)
            if (args[i] == QLatin1String("--attach")) {
                QFile f(args[i + 1]);
                attached << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
            }
        // Setting answer to false makes the launch look failed, as mailProgramMissing requires.
        return answer;
    }
};

} // namespace

class TestMailversand : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    SmtpTestServer smtp; // its certificates made once
    // Set by startServer; a test that never starts the server saves port 0 in configure.
    int port = 0;
    int mandant = 0;
    // Points into the launcher that MailLauncher owns after install; it stays valid until cleanup
    // installs nullptr.
    RecordingLauncher* launcher = nullptr;
    QString keyring; // the password the keyring answers

    // The PDF header followed by 4096 bytes that run 0 to 255 sixteen times, so any change from
    // text conversion or line-end handling in transport shows up in the byte comparison.
    const QByteArray pdfBytes = [] {
        QByteArray b("%PDF-1.7\n");
        for (int i = 0; i < 4096; ++i)
            b.append(char(i % 256));
        return b;
    }();
    // UTF-8 with umlauts, an ampersand, an en dash and a euro sign, all of which must pass through
    // unchanged.
    const QByteArray xmlBytes =
        QStringLiteral("<?xml version=\"1.0\"?><r>Müller & Söhne – €</r>\n").toUtf8();

    // The default user and password match both the keyring's default answer and configure's user,
    // so the standard setup signs in.
    bool startServer(bool tls, const QString& user = "buero",
                     const QString& password = "Pa$$wört") {
        if (!smtp.start(tls, user, password))
            return false;
        port = smtp.port();
        return true;
    }
    // Loads the stored settings, replaces the server, port, sender, CA file and templates, and
    // saves them again; ca picks which authority the client trusts.
    void configure(const QString& server, const QString& ca, const QString& user = "buero") {
        MailSettings s = loadMailSettings(mandant);
        s.smtpServer = server;
        s.smtpPort = port;
        s.smtpUser = user;
        s.fromAddress = QStringLiteral("rechnung@maler-meister.example");
        s.fromName = QStringLiteral("Malerbetrieb Müller");
        s.caFile = ca;
        s.subjectTemplate = QStringLiteral("Rechnung {Nummer} über {Betrag} € – fällig {Faellig}");
        s.bodyTemplate =
            QStringLiteral("Guten Tag {Kunde},\nanbei Rechnung {Nummer} vom {Datum}.\n{Firma}");
        saveMailSettings(s);
    }
    // The values run in the order that fillMailTemplate fills them: number, date, amount, due
    // date, company and customer.
    InvoiceMailRequest request() const {
        InvoiceMailRequest r;
        r.adressenId = mandant;
        r.rechnungsJahr = 2026;
        r.rechnungsNr = 17;
        r.to = QStringLiteral("kunde@example.org");
        r.values = {QStringLiteral("2026-17"),
                    QDate(2026, 3, 5),
                    1234.5,
                    QDate(2026, 3, 19),
                    QStringLiteral("Malerbetrieb Müller"),
                    QStringLiteral("Frau O'Brien")};
        r.attachments = {
            {QStringLiteral("Rechnung 2026-17.pdf"), QStringLiteral("application/pdf"), pdfBytes},
            {QStringLiteral("Rechnung-2026-17-XRechnung-ä.xml"), QStringLiteral("application/xml"),
             xmlBytes}};
        return r;
    }
    // An empty object means nothing arrived.
    QJsonObject received(int n = 1) const { return smtp.received(n); }

  private slots:
    void initTestCase() {
        initTestEnvironment();
        // A missing server script fails the test rather than skipping it.
        if (SmtpTestServer::script().isEmpty())
            QFAIL("smtp_test_server.py not found");
        QVERIFY(smtp.makeCertificates());
    }
    void init() {
        f = std::make_unique<Fixture>(true);
        // The office is the first address in the fixture.
        mandant = f->scalar("SELECT AdressenID FROM Adressen ORDER BY AdressenID LIMIT 1").toInt();
        QVERIFY(mandant > 0);
        keyring = QStringLiteral("Pa$$wört");
        // The lambda reads keyring when it is called, so a test can change the answer after init.
        // Only the key for this office and user "buero" gets a password; any other key gets none.
        setMailSecretReader([this](const QString& key) -> std::optional<QString> {
            if (key == smtpPasswordKey(mandant, QStringLiteral("buero")))
                return keyring;
            return std::nullopt;
        });
        // install takes ownership, and the raw pointer is kept for the assertions.
        auto l = std::make_unique<RecordingLauncher>();
        launcher = l.get();
        MailLauncher::install(std::move(l));
    }
    void cleanup() {
        // The server is stopped first; the launcher and the secret reader are reset before the
        // fixture goes.
        smtp.stop();
        MailLauncher::install(nullptr);
        setMailSecretReader({});
        f.reset();
    }

    // Sent through the company's server after STARTTLS and sign-in; the recipient
    // gets both documents byte for byte; the sending is recorded as sent.
    void sendsThroughSmtp() {
        QVERIFY(startServer(true));
        configure("127.0.0.1", smtp.pkiFile("ca.pem"));
        const InvoiceMailResult r = sendInvoiceMail(request());
        QVERIFY2(r.outcome == InvoiceMailResult::Outcome::Sent,
                 qPrintable(r.message + "\n" + r.detail));
        QCOMPARE(r.message,
                 QStringLiteral("Die Rechnung 2026-17 wurde an kunde@example.org gesendet."));

        const QJsonObject m = received();
        QVERIFY(!m.isEmpty());
        QCOMPARE(m["tls"].toBool(), true);
        QCOMPARE(m["mail_from"].toString(), QStringLiteral("rechnung@maler-meister.example"));
        QCOMPARE(m["rcpt_tos"].toArray().first().toString(), QStringLiteral("kunde@example.org"));
        QCOMPARE(m["subject"].toString(),
                 QStringLiteral("Rechnung 2026-17 über 1.234,50 € – fällig 19.03.2026"));
        QVERIFY(m["from"].toString().contains(QStringLiteral("Malerbetrieb Müller")));
        QVERIFY(m["body"].toString().contains(QStringLiteral("Guten Tag Frau O'Brien,")));
        const QJsonArray att = m["attachments"].toArray();
        QCOMPARE(att.size(), 2);
        // Attachments are compared in request order, by file name and by the bytes the server
        // saved to disk.
        const QList<QPair<QString, QByteArray>> expected = {
            {QStringLiteral("Rechnung 2026-17.pdf"), pdfBytes},
            {QStringLiteral("Rechnung-2026-17-XRechnung-ä.xml"), xmlBytes}};
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(att[i].toObject()["filename"].toString(), expected[i].first);
            QFile got(att[i].toObject()["file"].toString());
            QVERIFY(got.open(QIODevice::ReadOnly));
            QCOMPARE(got.readAll(), expected[i].second);
        }
        QCOMPARE(att[0].toObject()["type"].toString(), QStringLiteral("application/pdf"));

        // Exactly one delivery row, marked as sent, with the SMTP route.
        const QueryResult rec = f->db()->query("SELECT * FROM Rechnungsversand");
        QCOMPARE(rec.size(), 1);
        QCOMPARE(rec.value(0, "Gesendet").toInt(), 1);
        QCOMPARE(rec.value(0, "Weg").toString(), QStringLiteral("SMTP"));
        QCOMPARE(rec.value(0, "Empfaenger").toString(), QStringLiteral("kunde@example.org"));
        QCOMPARE(rec.value(0, "RechnungsNr").toInt(), 17);
        QVERIFY(rec.value(0, "Dateien").toString().contains("Rechnung 2026-17.pdf"));

        // A credit note is reported as what it is.
        InvoiceMailRequest credit = request();
        // Only the type is changed; the message then names a Gutschrift instead of a Rechnung.
        credit.art = QStringLiteral("Gutschrift");
        QCOMPARE(sendInvoiceMail(credit).message,
                 QStringLiteral("Die Gutschrift 2026-17 wurde an kunde@example.org gesendet."));
    }

    // No sending without a verified, encrypted and signed-in connection; nothing
    // is recorded and nothing arrives.
    void refusedConnections_data() {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("ca");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("certificate of another authority") << true << "other.pem"
                                                          << "127.0.0.1"
                                                          << "Pa$$wört"
                                                          << "Zertifikat";
        QTest::newRow("certificate not for this name") << true << "ca.pem"
                                                       << "localhost"
                                                       << "Pa$$wört"
                                                       << "Zertifikat";
        // The server offers no STARTTLS, so the message must not go out unencrypted.
        QTest::newRow("server without STARTTLS") << false << "ca.pem"
                                                 << "127.0.0.1"
                                                 << "Pa$$wört"
                                                 << "STARTTLS";
        // The keyring answers "falsch" while the server expects the default password.
        QTest::newRow("wrong password") << true << "ca.pem"
                                        << "127.0.0.1"
                                        << "falsch"
                                        << "Kennwort";
    }
    void refusedConnections() {
        QFETCH(bool, tls);
        QFETCH(QString, ca);
        QFETCH(QString, host);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QVERIFY(startServer(tls));
        configure(host, smtp.pkiFile(ca));
        keyring = password;
        const InvoiceMailResult r = sendInvoiceMail(request());
        QCOMPARE(r.outcome, InvoiceMailResult::Outcome::Failed);
        QVERIFY2(r.message.contains(message), qPrintable(r.message + " / " + r.detail));
        QCOMPARE(f->count("Rechnungsversand"), 0);
        QVERIFY(received().isEmpty());
        // Every refusal must leave at least one "E-Mail nicht gesendet" entry in the log.
        QVERIFY(f->count("Logbuch", "Beschreibung = 'E-Mail nicht gesendet'") > 0);
    }

    void noPasswordInKeyring() {
        configure("127.0.0.1", smtp.pkiFile("ca.pem"));
        // The reader is cleared, so the keyring has no password at all; no server is started and
        // the port stays 0.
        setMailSecretReader({});
        const InvoiceMailResult r = sendInvoiceMail(request());
        QCOMPARE(r.outcome, InvoiceMailResult::Outcome::Failed);
        QVERIFY(r.message.contains("Schlüsselbund"));
        QCOMPARE(f->count("Rechnungsversand"), 0);
    }

    // Without a server the mail program gets the message; it is recorded as handed
    // over, never as sent.
    void handsToMailProgram() {
        // No settings are saved, so the defaults have no server (see settingsDefaultsAndRoundTrip)
        // and the mail goes to the mail program.
        const InvoiceMailResult r = sendInvoiceMail(request());
        QCOMPARE(r.outcome, InvoiceMailResult::Outcome::HandedOver);
        QCOMPARE(launcher->program, QStringLiteral("xdg-email"));
        QCOMPARE(launcher->arguments.last(), QStringLiteral("kunde@example.org"));
        const int s = int(launcher->arguments.indexOf("--subject"));
        QVERIFY(s >= 0);
        QCOMPARE(launcher->arguments[s + 1], QStringLiteral("Rechnung 2026-17 vom 05.03.2026"));
        // Both attachments must have been readable, in order, at the moment the launcher was
        // called.
        QCOMPARE(launcher->attached, (QList<QByteArray>{pdfBytes, xmlBytes}));
        // The PDF's name appears in exactly one argument.
        QVERIFY(launcher->arguments.filter("Rechnung 2026-17.pdf").size() == 1);
        const QueryResult rec = f->db()->query("SELECT Gesendet, Weg FROM Rechnungsversand");
        QCOMPARE(rec.size(), 1);
        QCOMPARE(rec.value(0, "Gesendet").toInt(), 0);
        QCOMPARE(rec.value(0, "Weg").toString(), QStringLiteral("Mailprogramm"));
        QVERIFY(r.message.contains("nicht als gesendet"));
        // the table itself never takes a hand-over as sent
        QVERIFY_THROWS_EXCEPTION(
            DbError, f->exec("INSERT INTO Rechnungsversand (RechnungsJahr, RechnungsNr, "
                             "Zeitpunkt, Empfaenger, Dateien, Weg, Gesendet) VALUES "
                             "(2026, 17, '2026-03-05', 'a@b.de', 'x', 'Mailprogramm', 1)"));
    }

    void mailProgramMissing() {
        // A failed launch is a failure, not a hand-over, so nothing is recorded.
        launcher->answer = false;
        const InvoiceMailResult r = sendInvoiceMail(request());
        QCOMPARE(r.outcome, InvoiceMailResult::Outcome::Failed);
        QVERIFY(r.message.contains("Mailprogramm"));
        QCOMPARE(f->count("Rechnungsversand"), 0);
    }

    void refusesBadRecipient_data() {
        QTest::addColumn<QString>("to");
        QTest::newRow("empty") << "";
        QTest::newRow("no domain") << "kunde@";
        QTest::newRow("two addresses") << "a@b.de, c@d.de";
        // A CR LF followed by a Bcc line, which would add a header if it passed into the message.
        QTest::newRow("header injection") << "a@b.de\r\nBcc: x@y.de";
    }
    void refusesBadRecipient() {
        QFETCH(QString, to);
        InvoiceMailRequest r = request();
        r.to = to;
        QCOMPARE(sendInvoiceMail(r).outcome, InvoiceMailResult::Outcome::Failed);
        // No server is configured, so an address that passed would have reached the launcher; an
        // empty program shows it was refused before that.
        QVERIFY(launcher->program.isEmpty());
        QCOMPARE(f->count("Rechnungsversand"), 0);
    }

    void templates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filled");
        QTest::newRow("all")
            << "{Nummer}|{Datum}|{Betrag}|{Faellig}|{Firma}|{Kunde}"
            << "2026-17|05.03.2026|1.234,50|19.03.2026|Malerbetrieb Müller|Frau O'Brien";
        // A repeated placeholder is filled each time, and an unknown one stays as it is.
        QTest::newRow("twice and unknown") << "{Nummer} {Nummer} {Unbekannt}"
                                           << "2026-17 2026-17 {Unbekannt}";
        // {Fällig} is accepted as well as {Faellig}.
        QTest::newRow("umlaut spelling") << "fällig am {Fällig}"
                                         << "fällig am 19.03.2026";
    }
    void templates() {
        QFETCH(QString, text);
        QFETCH(QString, filled);
        QCOMPARE(fillMailTemplate(text, request().values), filled);
    }

    // The settings window keeps the password out of the data file, in the keyring.
    void settingsWindow() {
        QHash<QString, QString> stored;
        bool keyringThere = true;
        // Stores a password only while keyringThere is true, and reports the same flag as success,
        // so the test can make the keyring unavailable.
        setMailSecretWriter([&](const QString& key, const QString& secret) {
            if (keyringThere)
                stored.insert(key, secret);
            return keyringThere;
        });
        frmMandantEmail w;
        w.zeigeMandant(mandant);
        auto text = [&](const char* name) { return w.findChild<QLineEdit*>(name); };
        text("txtSmtpServer")->setText("smtp.example.org");
        w.findChild<QSpinBox*>("txtSmtpPort")->setValue(465);
        text("txtSmtpBenutzer")->setText("buero");
        text("txtSmtpKennwort")->setText("Geheim'1");
        // An invalid sender address must bring a warning and save no row.
        text("txtAbsender")->setText("kein-adresse");
        w.findChild<QPushButton*>("cmdSpeichern")->click();
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Warning);
        QCOMPARE(f->count("MandantEmail"), 0);

        text("txtAbsender")->setText("rechnung@maler.example");
        text("txtBetreff")->setText("Ihre Rechnung {Nummer}");
        // Both the server and the subject template go through saving; the password goes only to
        // the keyring, under this office's key for "buero".
        QVERIFY(w.speichern());
        QCOMPARE(stored.value(smtpPasswordKey(mandant, "buero")), QStringLiteral("Geheim'1"));
        const MailSettings s = loadMailSettings(mandant);
        QCOMPARE(s.smtpServer, QStringLiteral("smtp.example.org"));
        QCOMPARE(s.smtpPort, 465);
        QCOMPARE(s.subjectTemplate, QStringLiteral("Ihre Rechnung {Nummer}"));
        // After saving, the password field is emptied, and no column holds the password.
        QVERIFY(text("txtSmtpKennwort")->text().isEmpty());
        QCOMPARE(f->count("MandantEmail", "SmtpServer LIKE '%Geheim%' OR Text LIKE '%Geheim%'"), 0);

        // With no keyring, saving fails and the message points to the keyring.
        keyringThere = false;
        text("txtSmtpKennwort")->setText("Neu");
        QVERIFY(!w.speichern());
        QVERIFY(f->dialogs()->last()->text.contains("Schlüsselbund"));
        // The writer captures locals by reference, so it must be removed before they go out of
        // scope.
        setMailSecretWriter({});
    }

    // A new office has no server and uses the default subject; after a round trip there is a
    // single row, and no column of MandantEmail has a name containing "Kennwort".
    void settingsDefaultsAndRoundTrip() {
        MailSettings s = loadMailSettings(mandant);
        QVERIFY(!s.hasServer());
        QCOMPARE(s.subjectTemplate, kDefaultMailSubject);
        s.smtpServer = "smtp.example.org";
        s.smtpPort = 465;
        s.smtpUser = "buero";
        s.fromAddress = "a@b.de";
        saveMailSettings(s);
        const MailSettings back = loadMailSettings(mandant);
        QVERIFY(back.hasServer());
        QCOMPARE(back.smtpPort, 465);
        QCOMPARE(back.smtpUser, QStringLiteral("buero"));
        QCOMPARE(f->count("MandantEmail"), 1);
        QCOMPARE(
            f->db()->tableColumns("MandantEmail").filter("Kennwort", Qt::CaseInsensitive).size(),
            0);
    }
};

// QTEST_MAIN makes the application object and runs every private slot as a test.
QTEST_MAIN(TestMailversand)
#include "tst_mailversand.moc"
