// zrv-tallmark --bericht NAME --pdf FILE: reports written without a window.
#include "CommandCapture.h"
#include "ReportTestData.h"
#include "app/StartOptions.h"
#include "data/Session.h"
#include "reports/ReportCommand.h"

#include <QtTest>
#include <cstdio>
#include <unistd.h>

using namespace zrv;
using namespace zrv::test;

namespace {

// Runs the report command with stdout and stderr caught.
Outcome run(const StartOptions& opt) {
    // Returns the exit code with the captured stdout and stderr as Outcome.
    return capture([&] { return runReportCommand(opt); });
}

} // namespace

class TestReportCommand : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    std::unique_ptr<QTemporaryDir> out;

    // Options pointing at the fixture's program folder with the PDF in the temporary directory;
    // callers add the invoice, month or level.
    StartOptions options(const QString& report, const QString& pdfName = "out.pdf") {
        StartOptions o;
        o.programFolder = f->folder();
        o.report = report;
        o.pdfFile = out->filePath(pdfName);
        return o;
    }

  private slots:
    // Every test starts with invoice 17 of 2026 holding one position of 3 × 42 = 126 net, which
    // with 19 % is the 149,94 checked in writesInvoice.
    void init() {
        f = std::make_unique<Fixture>();
        out = std::make_unique<QTemporaryDir>();
        addOffice(f->db());
        addInvoice(f->db(), InvoiceRow());
        addPosition(f->db(), 17, 2026, 1, 3, 42, 0, QStringLiteral("Regal gebaut"));
    }
    void cleanup() {
        f.reset();
        out.reset();
    }

    // Success means exit code 0, nothing on stderr and the written PDF's path on stdout.
    void writesInvoice() {
        StartOptions o = options("rptRechnung");
        o.rechnung = "2026-17";
        o.kopie = true;
        const Outcome r = run(o);
        QCOMPARE(r.code, 0);
        QVERIFY(r.err.isEmpty());
        QVERIFY(r.out.contains(o.pdfFile));
        const QString text = simplified(pdfText(o.pdfFile));
        QVERIFY(text.contains("Rechnungs-Nr: 2026 - 17"));
        QVERIFY(text.contains("Kopie"));
        // Without --mandant the invoice's own company signs it.
        QVERIFY(text.contains("Tischlerei Holzwurm * Sägeweg 3 * 50667 Köln"));
        QVERIFY(text.contains("Betrag 149,94 €"));
    }

    // Invoice numbers run on past 16 bits; the document prints them whole.
    void writesInvoiceNumberedBeyond16Bits() {
        // 40000 is larger than 32767, the greatest signed 16-bit value, so a narrower number type
        // would garble the printed number.
        InvoiceRow row;
        row.nr = 40000;
        addInvoice(f->db(), row);
        addPosition(f->db(), 40000, 2026, 1, 3, 42, 0, QStringLiteral("Regal gebaut"));
        StartOptions o = options("rptRechnung");
        o.rechnung = "2026-40000";
        const Outcome r = run(o);
        QCOMPARE(r.code, 0);
        QVERIFY(simplified(pdfText(o.pdfFile)).contains("Rechnungs-Nr: 2026 - 40000"));
    }

    // Exit codes: 2 for unknown or incomplete options, 3 when the requested data does not exist, 5
    // when the file cannot be written. "2026-2147483648" is one past the greatest 32-bit int and
    // must be refused like a number without a year. "fehlt/a.pdf" names a subdirectory that was
    // never created.
    void refusals_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("rechnung");
        QTest::addColumn<int>("jahr");
        QTest::addColumn<int>("monat");
        QTest::addColumn<int>("mahnstufe");
        QTest::addColumn<QString>("anwender");
        QTest::addColumn<QString>("pdfName");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown report")
            << "rptLieferschein"
            << "2026-17" << 0 << 0 << 0 << ""
            << "a.pdf" << 2 << "Unbekannter Bericht \"rptLieferschein\"";
        QTest::newRow("no target") << "rptRechnung"
                                   << "2026-17" << 0 << 0 << 0 << ""
                                   << "" << 2 << "--pdf";
        QTest::newRow("missing invoice") << "rptRechnung"
                                         << "2026-99" << 0 << 0 << 0 << ""
                                         << "a.pdf" << 3 << "Die Rechnung 2026-99 gibt es nicht.";
        QTest::newRow("invoice number without year") << "rptGutschrift"
                                                     << "17" << 0 << 0 << 0 << ""
                                                     << "a.pdf" << 2 << "--rechnung JAHR-NR";
        QTest::newRow("invoice number beyond 32 bits")
            << "rptRechnung"
            << "2026-2147483648" << 0 << 0 << 0 << ""
            << "a.pdf" << 2 << "--rechnung JAHR-NR";
        QTest::newRow("dunning without level") << "rptMahnung"
                                               << "2026-17" << 0 << 0 << 0 << ""
                                               << "a.pdf" << 2 << "--mahnstufe";
        QTest::newRow("dunning not created") << "rptMahnung"
                                             << "2026-17" << 0 << 0 << 1 << ""
                                             << "a.pdf" << 3 << "keine Daten";
        QTest::newRow("journal without month") << "rptBuchungsjournal"
                                               << "" << 2026 << 0 << 0 << ""
                                               << "a.pdf" << 2 << "--monat";
        QTest::newRow("empty journal month") << "rptBuchungsjournal"
                                             << "" << 2026 << 3 << 0 << ""
                                             << "a.pdf" << 3 << "keine Datei geschrieben";
        QTest::newRow("appointments without user") << "rptTermine"
                                                   << "" << 2026 << 3 << 0 << ""
                                                   << "a.pdf" << 2 << "--anwender";
        QTest::newRow("unwritable file") << "rptRechnung"
                                         << "2026-17" << 0 << 0 << 0 << ""
                                         << "fehlt/a.pdf" << 5 << "Der Zugriff wurde verweigert!";
    }
    // pdfName is fetched first because options() needs it to build the path; an empty name then
    // clears the path to test the missing --pdf target.
    void refusals() {
        QFETCH(QString, report);
        QFETCH(QString, pdfName);
        StartOptions o = options(report, pdfName);
        if (pdfName.isEmpty())
            o.pdfFile.clear();
        QFETCH(QString, rechnung);
        QFETCH(int, jahr);
        QFETCH(int, monat);
        QFETCH(int, mahnstufe);
        QFETCH(QString, anwender);
        o.rechnung = rechnung;
        o.jahr = jahr;
        o.monat = monat;
        o.mahnstufe = mahnstufe;
        o.anwender = anwender;
        const Outcome r = run(o);
        QFETCH(int, code);
        QFETCH(QString, message);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!o.pdfFile.isEmpty() ? !QFile::exists(o.pdfFile) : true);
        QVERIFY(f->dialogs()->entries.isEmpty());
    }

    void missingDataFile() {
        QTemporaryDir empty;
        // Points the global program folder at an empty directory so the data file cannot be found,
        // giving exit code 4.
        ProgramFolder::set(empty.path());
        StartOptions o = options("rptRechnung");
        o.rechnung = "2026-17";
        const Outcome r = run(o);
        // Restored before the checks because a failing QCOMPARE returns at once, which would leave
        // the empty, soon deleted folder set for later tests.
        ProgramFolder::set(f->folder());
        QCOMPARE(r.code, 4);
        QVERIFY(r.err.contains("wurde nicht gefunden"));
    }

    void programRunsWithoutDisplay() {
        const QString exe = QCoreApplication::applicationDirPath() + "/zrv-tallmark";
        if (!QFileInfo(exe).isExecutable())
            QSKIP("zrv-tallmark is not built");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removing every display variable makes the real executable run with no window system
        // reachable; the password comes from the environment and HOME points into the temporary
        // directory so per-user files land there.
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("ZRV_DB_KENNWORT", Config::databasePassword());
        env.insert("HOME", out->path());
        p.setProcessEnvironment(env);
        const QString pdf = out->filePath("cli.pdf");
        p.start(exe, {"--programmordner", f->folder(), "--bericht", "rptRechnung", "--rechnung",
                      "2026-17", "--mandant", "1", "--pdf", pdf});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(simplified(pdfText(pdf)).contains("Regal gebaut"));
        // The same QProcess is reused after the first run finished; an unknown report must exit
        // with 2 and say so on stderr.
        p.start(exe, {"--programmordner", f->folder(), "--bericht", "rptNichts", "--pdf", pdf});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("Unbekannter Bericht"));
    }

    // PDF work is done by a module the program loads from its own folder; a
    // program installed without it says so in German and writes nothing.
    void programWithoutItsPdfModule() {
        const QString exe = QCoreApplication::applicationDirPath() + "/zrv-tallmark";
        if (!QFileInfo(exe).isExecutable())
            QSKIP("zrv-tallmark is not built");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZRV_DB_KENNWORT", Config::databasePassword());
        env.insert("HOME", out->path());
        InvoiceRow draft;
        draft.nr = 18;
        draft.status = 10;
        addInvoice(f->db(), draft);
        addPosition(f->db(), 18, 2026, 1, 2, 42, 0, QStringLiteral("Tür eingepasst"));
        QProcess p;
        p.setProcessEnvironment(env);
        // First issues draft invoice 18, status 10, with the complete program, so the copy printed
        // below has an issued invoice to print.
        p.start(exe, {"--programmordner", f->folder(), "--ausstellen", "--rechnung", "2026-18"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);

        QTemporaryDir alone;
        // A copy of the executable alone in an empty directory lacks the module beside it and must
        // fail with the German message and no PDF.
        const QString lonely = alone.filePath("zrv-tallmark");
        QVERIFY(QFile::copy(exe, lonely));
        const QString pdf = out->filePath("kopie.pdf");
        p.start(lonely, {"--programmordner", f->folder(), "--bericht", "rptRechnung", "--rechnung",
                         "2026-18", "--kopie", "--pdf", pdf});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY(p.exitCode() != 0);
        QVERIFY2(QString::fromUtf8(p.readAllStandardError())
                     .contains("Die PDF-Funktionen des Programms (zrv-pdf.so) fehlen"),
                 "the user is told what is missing");
        QVERIFY(!QFileInfo::exists(pdf));

        // The program beside its module prints the same copy.
        p.start(exe, {"--programmordner", f->folder(), "--bericht", "rptRechnung", "--rechnung",
                      "2026-18", "--kopie", "--pdf", pdf});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QString text = simplified(pdfText(pdf));
        QVERIFY(text.contains("Kopie"));
        QVERIFY(text.contains("Tür eingepasst"));
    }
};

// The moc include is required because this Q_OBJECT class lives in the .cpp file.
QTEST_MAIN(TestReportCommand)
#include "tst_reportcommand.moc"
