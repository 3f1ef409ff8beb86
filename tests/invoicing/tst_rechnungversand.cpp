// Saving the kept e-invoice and sending the issued document by e-mail from the
// invoice editor and the reprint window.
#include "../einvoice/SmtpTestServer.h"
#include "../reports/LegalTestData.h"
#include "InvoiceTestData.h"
#include "data/DocumentArchive.h"
#include "data/Session.h"
#include "einvoice/MailSending.h"
#include "invoicing/BelegSpeichern.h"
#include "invoicing/RechnungAusstellen.h"
#include "invoicing/RechnungVersandUi.h"
#include "invoicing/frmRechnung.h"
#include "invoicing/frmRechnungsberichtNachdruck.h"
#include "masterdata/InvoiceTextTarget.h"

#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

namespace {
// Records the arguments of each start and reads every file named after --attach at once, while
// that file still exists. It launches nothing and always reports success.
class RecordingLauncher : public MailLauncher {
  public:
    QStringList arguments;
    QList<QByteArray> attached; // read while the files are there
    bool start(const QString&, const QStringList& args) override {
        arguments = args;
        // The condition i + 1 < size keeps args[i + 1] in range. An unreadable file adds an empty
        // array, so attached stays in the order of the flags.
        for (int i = 0; i + 1 < args.size(); ++i)
            if (args[i] == QLatin1String("--attach")) {
                QFile f(args[i + 1]);
                attached << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
            }
        return true;
    }
};

// Selects the window a data row runs in: the invoice editor or the reprint window.
enum class Fenster { Editor, Nachdruck };
} // namespace

class TestRechnungVersand : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    std::unique_ptr<QTemporaryDir> out;
    SmtpTestServer smtp;
    // QPointer becomes null if the window deletes itself, so cleanup's delete and the grab in run
    // do no harm.
    QPointer<QWidget> w;
    // Points into the launcher whose ownership init hands to MailLauncher::install. Use it only
    // between init and cleanup.
    RecordingLauncher* launcher = nullptr;

    // Invoice 17/2026 of the business customer 2, entered and complete.
    void addDraft(const QString& format = {}, const QString& email = "einkauf@obrien.example") {
        auto db = f->db();
        InvoiceRow inv;
        inv.status = 10;
        inv.kunde = 2;
        addInvoice(db, inv);
        addUnitPosition(db, 17, 2026, 1, 10, 48, "Montage nach Aufwand", 19.0, "Std.", true);
        setLegal(db, 17, 2026, "2026-03-03", {}, "2026-03-03", false, false, "B-4711");
        // An empty argument stores NULL rather than an empty string, so a customer can be left
        // without a format or an address.
        f->exec("UPDATE Kunden SET EMail = ?, RechnungsFormat = ? WHERE KundenNr = 2",
                {email.isEmpty() ? QVariant() : QVariant(email),
                 format.isEmpty() ? QVariant() : QVariant(format)});
    }
    void issue() {
        QCOMPARE(Ausstellung::ausstellen(17, 2026).code, Ausstellung::Ergebnis::Ausgestellt);
    }
    int status() const {
        return f->scalar("SELECT Verarbeitungsstatus FROM RechnungsKopf WHERE RechnungsNr = 17")
            .toInt();
    }
    // Returns the content of the first archived document of invoice 17/2026 with the given kind,
    // or an empty array if there is none. Files and attachments are compared with it byte by byte.
    QByteArray kept(const QString& kind) const {
        for (const ArchivedDocument& d : DocumentArchive::list("Rechnung", 2026, 17))
            if (d.kind == kind)
                return DocumentArchive::read(2026, d.id).content;
        return {};
    }
    // A file that cannot be opened reads as empty, just like an empty file, so callers check for
    // emptiness where the difference matters.
    static QByteArray bytes(const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // The window showing invoice 17/2026: the editor on the entered invoice, the
    // reprint window with its row chosen.
    void open(Fenster fenster) {
        if (fenster == Fenster::Editor) {
            auto* e = new frmRechnung;
            e->Aufruf("Bearbeiten");
            if (auto* now = dynamic_cast<frmRechnung*>(InvoiceTextTarget::current()))
                e = now;
            w = e;
            return;
        }
        auto* r = new frmRechnungsberichtNachdruck;
        w = r;
        r->Aufruf();
        auto c = [&](const char* n) { return w->findChild<QComboBox*>(n); };
        // Filters to the first client, 2026 and March before refreshing. The row count check then
        // fails the test unless exactly one invoice is listed.
        c("cmbMandant")->setCurrentIndex(0);
        c("cmbJahr")->setCurrentIndex(c("cmbJahr")->findText("2026"));
        c("cmbMonat")->setCurrentIndex(c("cmbMonat")->findText("März"));
        w->findChild<QPushButton*>("cmdAktualisieren")->click();
        auto* table = w->findChild<QTreeWidget*>("lvTable");
        QCOMPARE(table->topLevelItemCount(), 1);
        // The current row is the invoice the window's functions then act on.
        table->setCurrentItem(table->topLevelItem(0));
    }
    void run(const QString& function) {
        runFunction(w, "cmbFunktion", "cmdAusfuehren", function);
        // With ZRV_KEEP_DIR set, the window as it was is kept there to be looked at.
        if (const QString dir = qEnvironmentVariable("ZRV_KEEP_DIR"); !dir.isEmpty() && w)
            w->grab().save(QStringLiteral("%1/%2.png").arg(dir, w->objectName()));
    }
    // The button's enabled state shows whether the window's function is locked while a send runs.
    QPushButton* execute() const { return w->findChild<QPushButton*>("cmdAusfuehren"); }

  private slots:
    void initTestCase() {
        initTestEnvironment();
        QVERIFY(smtp.makeCertificates());
    }
    void init() {
        f = std::make_unique<Fixture>();
        out = std::make_unique<QTemporaryDir>();
        addLegalOffice(f->db());
        Session::IsAdmin = true;
        // A fresh launcher is made for each test, so arguments and attached start empty. The raw
        // pointer is kept for the checks after ownership moves to install.
        auto l = std::make_unique<RecordingLauncher>();
        launcher = l.get();
        MailLauncher::install(std::move(l));
    }
    void cleanup() {
        delete w;
        QApplication::processEvents();
        smtp.stop();
        // The mail hooks are reset so that the next test starts without them. The fixture and the
        // temporary directory go last.
        MailLauncher::install(nullptr);
        setMailSecretReader({});
        f.reset();
        out.reset();
    }

    // The file holds exactly the e-invoice kept with the issued invoice, in the
    // customer's format, or the one chosen for a customer without one.
    void savesTheKeptEInvoice_data() {
        QTest::addColumn<Fenster>("fenster");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("kind");
        // A choice of -1 means no choice dialog may appear; otherwise it is the index queued as
        // that dialog's answer. kind names the archived document the saved file must equal.
        QTest::newRow("reprint, business default")
            << Fenster::Nachdruck << "" << -1 << "ZUGFeRD-PDF";
        QTest::newRow("reprint, XRechnung UBL")
            << Fenster::Nachdruck << "XRechnung-UBL" << -1 << "E-Rechnung-UBL";
        // A paper customer has no e-invoice format, so the choice is asked and answered with index
        // 1, which must yield CII.
        QTest::newRow("reprint, paper: CII chosen")
            << Fenster::Nachdruck << "Papier" << 1 << "E-Rechnung-CII";
        QTest::newRow("editor, XRechnung CII")
            << Fenster::Editor << "XRechnung-CII" << -1 << "E-Rechnung-CII";
    }
    void savesTheKeptEInvoice() {
        QFETCH(Fenster, fenster);
        QFETCH(QString, format);
        QFETCH(int, choice);
        QFETCH(QString, kind);
        addDraft(format);
        // The reprint list is refreshed inside open, so that window is opened only after issuing.
        // The editor is opened while the invoice is still only entered.
        if (fenster == Fenster::Editor)
            open(fenster); // shows the entered invoice, which is issued meanwhile
        issue();
        if (fenster == Fenster::Nachdruck)
            open(fenster);
        const QString file = out->filePath("erechnung"); // the ending is added
        f->dialogs()->fileAnswers.enqueue(file);
        if (choice >= 0)
            f->dialogs()->choiceAnswers.enqueue(choice);
        run("E-Rechnung speichern…");
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        // The ending follows the kind: .pdf for ZUGFeRD-PDF, and .xml for every other kind used
        // here.
        const QString written = file + (kind == "ZUGFeRD-PDF" ? ".pdf" : ".xml");
        const QByteArray got = bytes(written);
        QVERIFY(!got.isEmpty());
        QCOMPARE(got, kept(kind));
        // A choice dialog must have been shown exactly when an answer for it was queued.
        QCOMPARE(f->dialogs()->lastChoices.isEmpty(), choice < 0);
        // Changed data later change nothing in it.
        f->exec("UPDATE Kunden SET Strasse = 'Neuer Weg 99' WHERE KundenNr = 2");
        // The second save goes to the name with its ending and overwrites the first file.
        f->dialogs()->fileAnswers.enqueue(written);
        if (choice >= 0)
            f->dialogs()->choiceAnswers.enqueue(choice);
        run("E-Rechnung speichern…");
        // Equal bytes after the address change show that the file is taken from the archive, not
        // built anew from master data.
        QCOMPARE(bytes(written), got);
        QCOMPARE(f->count("Logbuch"), 0);
    }

    // A file that cannot be written: said in German, the reason in the log, no file.
    void unwritableFile() {
        addDraft("XRechnung-CII");
        issue();
        open(Fenster::Nachdruck);
        // The subdirectory fehlt does not exist in the fresh temporary directory, so the file
        // cannot be created.
        const QString file = out->filePath("fehlt/erechnung.xml");
        f->dialogs()->fileAnswers.enqueue(file);
        run("E-Rechnung speichern…");
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
        QVERIFY(f->dialogs()->last()->text.contains("nicht gespeichert"));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(f->count("Logbuch", "Beschreibung = 'E-Rechnung nicht gespeichert'"), 1);
    }

    // Not issued: the reprint window refuses; the editor offers the issuing step
    // and does nothing when the offer is declined.
    void unissuedIsNotSaved_data() {
        QTest::addColumn<Fenster>("fenster");
        QTest::addColumn<QString>("function");
        QTest::newRow("reprint, save") << Fenster::Nachdruck << "E-Rechnung speichern…";
        QTest::newRow("reprint, send") << Fenster::Nachdruck << "Per E-Mail senden…";
        QTest::newRow("editor, save") << Fenster::Editor << "E-Rechnung speichern…";
        QTest::newRow("editor, send") << Fenster::Editor << "Per E-Mail senden…";
    }
    void unissuedIsNotSaved() {
        QFETCH(Fenster, fenster);
        QFETCH(QString, function);
        addDraft("XRechnung-CII");
        open(fenster);
        // A file answer is queued even though no file question should come. A save that went ahead
        // would therefore create x.xml and fail the check below.
        f->dialogs()->fileAnswers.enqueue(out->filePath("x.xml"));
        run(function);
        // Only the refusal or the offer to issue is shown.
        QCOMPARE(f->dialogs()->entries.size(), 1);
        QVERIFY2(f->dialogs()->last()->text.contains("noch nicht ausgestellt"),
                 qPrintable(f->dialogs()->last()->text));
        // The editor asks whether to issue (Question), while the reprint window only warns.
        QCOMPARE(f->dialogs()->last()->icon,
                 fenster == Fenster::Editor ? QMessageBox::Question : QMessageBox::Warning);
        QVERIFY(!QFile::exists(out->filePath("x.xml")));
        // The status keeps the value addDraft set, no dispatch row is written and the launcher is
        // never called.
        QCOMPARE(status(), 10);
        QCOMPARE(f->count("Rechnungsversand"), 0);
        QVERIFY(launcher->arguments.isEmpty());
    }

    // The editor's offer taken: the invoice is issued, then its e-invoice saved.
    void editorIssuesFirst() {
        addDraft("XRechnung-UBL");
        open(Fenster::Editor);
        // Yes answers the offer to issue, and the file answer then serves the save.
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        f->dialogs()->fileAnswers.enqueue(out->filePath("x.xml"));
        run("E-Rechnung speichern…");
        // The status has moved from 10 to 20, and the file equals the archived UBL document.
        QCOMPARE(status(), 20);
        QCOMPARE(bytes(out->filePath("x.xml")), kept("E-Rechnung-UBL"));
    }

    // Sent through the company's server off the window's thread: the function is
    // locked meanwhile; the customer receives the kept documents byte by byte and
    // the sending is recorded as sent.
    void sendsThroughTheServer_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("XRechnung with PDF")
            << "XRechnung-CII" << QStringList{"E-Rechnung-CII", "Rechnung-PDF"};
        QTest::newRow("ZUGFeRD") << "ZUGFeRD" << QStringList{"ZUGFeRD-PDF"};
        QTest::newRow("paper: the PDF") << "Papier" << QStringList{"Rechnung-PDF"};
    }
    void sendsThroughTheServer() {
        QFETCH(QString, format);
        QFETCH(QStringList, kinds);
        addDraft(format);
        issue();
        QVERIFY(smtp.start(true));
        // The settings are loaded, pointed at the local test server and its CA file, and saved
        // back before the window opens.
        MailSettings s = loadMailSettings(1);
        s.smtpServer = "127.0.0.1";
        s.smtpPort = smtp.port();
        s.smtpUser = "buero";
        s.fromAddress = "buero@holzwurm.example";
        s.caFile = smtp.pkiFile("ca.pem");
        // The placeholders are filled from the issued invoice, as the subject comparison below
        // expects.
        s.subjectTemplate = "Rechnung {Nummer} vom {Datum} über {Betrag} €";
        saveMailSettings(s);
        // Hands out the same password for any key, so no stored secret is needed.
        setMailSecretReader([](const QString&) { return std::optional<QString>("Pa$$wört"); });
        open(Fenster::Nachdruck);
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        run("Per E-Mail senden…");
        // The first dialog is the confirmation naming the customer's address, answered by the
        // queued Yes.
        QVERIFY(f->dialogs()->texts().first().contains("an einkauf@obrien.example senden?"));
        // Checked as soon as run returns, while the send is still running: the button stays
        // disabled until the result is reported.
        QVERIFY(!execute()->isEnabled());
        // Another window cannot send it again while it is on its way.
        perEmailSendenFenster(nullptr, 17, 2026, false, {});
        // The second dialog is the refusal of the second sending attempt.
        QCOMPARE(f->dialogs()->texts().value(1),
                 QString("Die Rechnung 2026-17 wird gerade gesendet. Bitte warten Sie die "
                         "Meldung über den Versand ab."));
        // Waits up to 60 s for the third dialog, which is the result report. QTRY keeps processing
        // events meanwhile, so the finished send can reach the window.
        QTRY_VERIFY_WITH_TIMEOUT(f->dialogs()->entries.size() == 3, 60000);
        QVERIFY(execute()->isEnabled());
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        QVERIFY2(f->dialogs()->last()->text.contains("gesendet"),
                 qPrintable(f->dialogs()->last()->text));

        const QJsonObject m = smtp.received();
        QCOMPARE(m["rcpt_tos"].toArray().first().toString(), QString("einkauf@obrien.example"));
        QCOMPARE(m["subject"].toString(), QString("Rechnung 2026-17 vom 03.03.2026 über 571,20 €"));
        const QJsonArray att = m["attachments"].toArray();
        // The attachments arrive in the order of kinds and are compared with the archive byte by
        // byte.
        QCOMPARE(att.size(), kinds.size());
        for (int i = 0; i < kinds.size(); ++i) {
            QFile got(att[i].toObject()["file"].toString());
            QVERIFY(got.open(QIODevice::ReadOnly));
            QCOMPARE(got.readAll(), kept(kinds[i]));
        }
        const QueryResult rec = f->db()->query("SELECT * FROM Rechnungsversand");
        // There is one dispatch row, marked as sent, with the invoice number and the recipient.
        QCOMPARE(rec.size(), 1);
        QCOMPARE(rec.value(0, "Gesendet").toInt(), 1);
        QCOMPARE(rec.value(0, "RechnungsNr").toInt(), 17);
        QCOMPARE(rec.value(0, "Empfaenger").toString(), QString("einkauf@obrien.example"));
    }

    // Without a server the mail program gets it: reported and recorded as handed
    // over, not as sent.
    void handsOverWithoutServer() {
        addDraft("XRechnung-UBL");
        issue();
        open(Fenster::Nachdruck);
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        run("Per E-Mail senden…");
        // The UBL file comes before the PDF. attached holds the bytes read during start, since the
        // files may be gone afterwards.
        QCOMPARE(launcher->attached,
                 (QList<QByteArray>{kept("E-Rechnung-UBL"), kept("Rechnung-PDF")}));
        QCOMPARE(launcher->arguments.last(), QString("einkauf@obrien.example"));
        QVERIFY(f->dialogs()->last()->text.contains("Mailprogramm übergeben"));
        QVERIFY(f->dialogs()->last()->text.contains("nicht als gesendet"));
        QVERIFY(!f->dialogs()->last()->text.contains("wurde an einkauf@"));
        // Handed over only: one dispatch row exists, with Gesendet 0.
        QCOMPARE(f->scalar("SELECT Gesendet FROM Rechnungsversand").toInt(), 0);
        QCOMPARE(f->count("Rechnungsversand"), 1);
    }

    // No address at the customer, or the question declined: nothing goes out.
    void nothingSent_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("message");
        QTest::newRow("no address") << "" << true << "keine E-Mail-Adresse";
        QTest::newRow("invalid address") << "einkauf@" << true << "ungültig";
        // When declined, the question itself is the only dialog, found by its ending 'senden?'.
        QTest::newRow("declined") << "einkauf@obrien.example" << false << "senden?";
    }
    void nothingSent() {
        QFETCH(QString, email);
        QFETCH(bool, confirm);
        QFETCH(QString, message);
        addDraft("ZUGFeRD", email);
        issue();
        open(Fenster::Nachdruck);
        // Only the rows with confirm set queue a Yes; otherwise no answer is queued for the
        // question.
        if (confirm)
            f->dialogs()->answers.enqueue(QMessageBox::Yes);
        run("Per E-Mail senden…");
        // Each row shows exactly one dialog: the refusal or the declined question.
        QCOMPARE(f->dialogs()->entries.size(), 1);
        QVERIFY2(f->dialogs()->last()->text.contains(message),
                 qPrintable(f->dialogs()->last()->text));
        QVERIFY(launcher->arguments.isEmpty());
        QCOMPARE(f->count("Rechnungsversand"), 0);
    }
};

QTEST_MAIN(TestRechnungVersand)
#include "tst_rechnungversand.moc"
