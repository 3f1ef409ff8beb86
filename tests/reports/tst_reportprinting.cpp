// Printing without a dialog, the preview window and the failures of a run.
#include "ReportTestData.h"
#include "reports/BerichtVorschauDrucken.h"
#include "reports/ReportError.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

// Each test gets a new Fixture with the office record and a new output folder. Print jobs are
// caught through the printer factory and messages through the dialog recorder, and cleanup undoes
// both.
class TestReportPrinting : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    std::unique_ptr<QTemporaryDir> out;
    QStringList jobs; // the files the print jobs went to

    // Print jobs become PDF files in the test's folder, or go to a folder that
    // does not exist, as a printer that refuses the job.
    void printInto(const QString& folder) {
        // The factory runs once for each printer the code creates. Each call adds the path
        // job1.pdf, job2.pdf and so on, so jobs counts every copy started, including one that then
        // fails.
        setPrinterFactory([this, folder] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            jobs << QDir(folder).filePath(QStringLiteral("job%1.pdf").arg(jobs.size() + 1));
            p->setOutputFileName(jobs.last());
            return p;
        });
    }

    // Adds positions numbered from 1 with the text "Arbeit <i>" for invoice 17 of 2026, the
    // invoice the tests print.
    void addSmallInvoice(int positions = 2) {
        addInvoice(f->db(), InvoiceRow());
        for (int i = 1; i <= positions; ++i)
            addPosition(f->db(), 17, 2026, i, 1, 20, 0, QStringLiteral("Arbeit %1").arg(i));
    }

    // Only visible preview dialogs are listed, so closed ones do not count.
    QList<QPrintPreviewDialog*> previews() const {
        QList<QPrintPreviewDialog*> list;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible())
                list << d;
        return list;
    }

  private slots:
    void init() {
        f = std::make_unique<Fixture>();
        out = std::make_unique<QTemporaryDir>();
        jobs.clear();
        addOffice(f->db());
    }
    // Drops the printer factory and closes previews. It then runs pending deferred deletions, so
    // no dialog from this test outlives the fixture and folder reset after it.
    void cleanup() {
        setPrinterFactory(nullptr);
        for (QPrintPreviewDialog* d : previews())
            d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.reset();
        out.reset();
    }

    void copiesAreWholeJobsWithoutDialog_data() {
        QTest::addColumn<int>("copies");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
    }
    // With 0 copies there is no job at all. Otherwise each copy is its own two-page job holding
    // all 40 positions, with no message, no log row and the override cursor removed.
    void copiesAreWholeJobsWithoutDialog() {
        QFETCH(int, copies);
        addSmallInvoice(40); // two pages
        printInto(out->path());
        BerichtVorschauDrucken("rptRechnung", true, quint8(copies), 17, 2026, 0, {}, false, 1, 0);
        QCOMPARE(jobs.size(), copies);
        for (const QString& job : jobs) {
            QCOMPARE(pdfPageCount(job), 2);
            QVERIFY(pdfText(job).contains("Arbeit 40"));
        }
        QVERIFY(f->dialogs()->entries.isEmpty());
        QCOMPARE(f->count("Logbuch"), 0);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // Jobs go below a folder that does not exist, so writing the first job fails.
    void refusedPrintJobShowsPrinterMessage() {
        addSmallInvoice();
        printInto(out->filePath("fehlt/nirgends"));
        BerichtVorschauDrucken("rptRechnung", true, 2, 17, 2026, 0, {}, false, 1, 0);
        // The first job fails; the run ends there, and the engine's text stays unsaid.
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(f->dialogs()->entries.size(), 1);
        const auto& e = f->dialogs()->entries.first();
        QCOMPARE(e.icon, QMessageBox::Critical);
        QCOMPARE(e.title, QStringLiteral("ZRV Tallmark..."));
        QCOMPARE(e.text, QStringLiteral("Drucken fehlgeschlagen!\r\nBitte kontrollieren Sie die "
                                        "Verbindung zu Ihrem Drucker!"));
        // Exactly one log row records the print failure with its description and the function name
        // joined to the report name.
        QCOMPARE(f->count("Logbuch", "FehlerNr = ? AND Beschreibung = ? AND Funktionsname = ?",
                          {RptErr::PrintFailed, "Fehler Bericht Drucken",
                           "BerichtVorschauDrucken;rptRechnung"}),
                 1);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // Numbers 1, 8555 and 8557 show only the program's own text. 7, 8513 and 8515 show the
    // program's text followed by the engine's. Any other number shows the engine's text alone.
    void engineMessages_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("shown");
        const QString engine = QStringLiteral("Text der Druckausgabe");
        QTest::newRow("1") << 1
                           << QStringList{"Drucken fehlgeschlagen!\r\nBitte kontrollieren Sie die "
                                          "Verbindung zu Ihrem Drucker!"};
        QTest::newRow("7")
            << 7
            << QStringList{"Sie verfügen über zu wenig Speicher um den Vorgang fortzusetzten",
                           engine};
        QTest::newRow("8513") << 8513
                              << QStringList{"Der Zugriff wurde verweigert!\r\nBitte wenden Sie "
                                             "sich an den Systemadministrator!",
                                             engine};
        QTest::newRow("8515") << 8515
                              << QStringList{"Auf die Datei kann nicht zugegriffen werden, da sie "
                                             "von einem anderenverwendet wird!",
                                             engine};
        QTest::newRow("8555")
            << 8555
            << QStringList{"Ein Druckfehler trat auf. \r\nBitte kontrollieren Sie die Verbindung "
                           "zu Ihrem Drucker!Gegebenfalls ist eine Neuinstallation nötig!"};
        QTest::newRow("8557")
            << 8557
            << QStringList{"Beim Initialisieren Ihres Druckers trat ein Fehler auf!\r\nBitte "
                           "kontrollieren Sie die Verbindung zu Ihrem Drucker!"};
        QTest::newRow("other") << 4711 << QStringList{engine};
    }
    void engineMessages() {
        QFETCH(int, number);
        QFETCH(QStringList, shown);
        // Called directly with an engine error, so only the messages shown are compared.
        handleReportEngineError(ReportError(number, QStringLiteral("Text der Druckausgabe")));
        QCOMPARE(f->dialogs()->texts(), shown);
    }

    // alt.pdf is an ordinary 3-byte file. A target beneath it and one in a missing folder must
    // both fail with AccessDenied, without creating the target or touching alt.pdf. alt.pdf itself
    // is then overwritten with the invoice.
    void unwritablePdfIsAccessDenied() {
        addSmallInvoice();
        QFile existing(out->filePath("alt.pdf"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("alt");
        existing.close();
        ReportRequest req;
        req.strBericht = "rptRechnung";
        req.intRechnungsNr = 17;
        req.intJahr = 2026;
        // below a file, and in a folder that does not exist (refused even to root)
        for (const QString& target :
             {out->filePath("alt.pdf/r.pdf"), out->filePath("fehlt/r.pdf")}) {
            const ReportRunResult r = runReport(req, ReportDestination::PdfFile, target);
            QCOMPARE(r.outcome, ReportRunResult::EngineError);
            QCOMPARE(r.errorNumber, RptErr::AccessDenied);
            QVERIFY(!QFile::exists(target));
        }
        QCOMPARE(QFileInfo(out->filePath("alt.pdf")).size(), 3);
        QCOMPARE(runReport(req, ReportDestination::PdfFile, out->filePath("alt.pdf")).outcome,
                 ReportRunResult::Done);
        QVERIFY(pdfText(out->filePath("alt.pdf")).contains("Arbeit 2"));
    }

    // With printing off, the report opens a non-modal preview titled with year and number.
    // QTRY_COMPARE keeps the event loop running until the preview has laid out both pages.
    void previewIsNotModal() {
        addSmallInvoice(40);
        BerichtVorschauDrucken("rptRechnung", false, 1, 17, 2026, 0, {}, false, 1, 0);
        const auto list = previews();
        QCOMPARE(list.size(), 1);
        QPrintPreviewDialog* d = list.first();
        QVERIFY(!d->isModal());
        QCOMPARE(d->windowModality(), Qt::NonModal);
        QCOMPARE(d->windowTitle(), QStringLiteral("Rechnung 2026-17"));
        auto* preview = d->findChild<QPrintPreviewWidget*>();
        QVERIFY(preview);
        QTRY_COMPARE(preview->pageCount(), 2);
        QVERIFY(f->dialogs()->entries.isEmpty());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // Nothing printed, nothing changed.
        QCOMPARE(f->scalar("SELECT Verarbeitungsstatus FROM RechnungsKopf").toInt(), 20);
        QVERIFY(f->scalar("SELECT ArchivDokumentID FROM RechnungsKopf").isNull());
    }

    // Dropping the view the report reads makes the data step fail. Nothing is printed and no
    // message is shown, but one log row names the signed-in user Administrator.
    void dataFailureIsLoggedSilently() {
        addSmallInvoice();
        f->exec("DROP VIEW qryRechnungsDaten");
        printInto(out->path());
        BerichtVorschauDrucken("rptRechnung", true, 1, 17, 2026, 0, {}, false, 1, 0);
        QVERIFY(jobs.isEmpty());
        QVERIFY(f->dialogs()->entries.isEmpty());
        QCOMPARE(f->count("Logbuch", "Beschreibung = ? AND Funktionsname = ? AND Anwender = ?",
                          {"Fehler Bericht Drucken", "BerichtVorschauDrucken;rptRechnung",
                           "Administrator"}),
                 1);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // A report name with no layout neither prints nor previews, and it shows and logs nothing.
    void unknownReportDoesNothing() {
        addSmallInvoice();
        printInto(out->path());
        BerichtVorschauDrucken("rptLieferschein", true, 1, 17, 2026, 0, {}, false, 1, 0);
        BerichtVorschauDrucken("rptLieferschein", false, 1, 17, 2026, 0, {}, false, 1, 0);
        QVERIFY(jobs.isEmpty());
        QVERIFY(previews().isEmpty());
        QVERIFY(f->dialogs()->entries.isEmpty());
        QCOMPARE(f->count("Logbuch"), 0);
    }
};

QTEST_MAIN(TestReportPrinting)
#include "tst_reportprinting.moc"
