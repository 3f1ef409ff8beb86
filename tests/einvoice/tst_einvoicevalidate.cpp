// The program's e-invoices judged by the official rule sets (CEN EN 16931 and
// KoSIT XRechnung 3.0.2) through the shared validator: every case of a craft
// business's invoicing in all three formats, no error-level finding.
#include "EInvoiceTestData.h"
#include "einvoice/DocumentSource.h"
#include "einvoice/EInvoiceExport.h"
#include "reports/BerichtVorschauDrucken.h"

#include <QtTest>

using namespace zrv;
using namespace zrv::einvoice;
using namespace zrv::test;

namespace {

// The six invoice situations run against the official rules; Mixed and Cancellation share the same
// stored invoice in prepare and differ only in how the three files are written.
enum class Case { Mixed, CreditNote, Cancellation, ReverseCharge, SmallBusiness, PublicBuyer };

struct Verdict {
    int exitCode = -1;
    QString output;
    QStringList warnings;
};

} // namespace
// Registers Case with the meta-type system so that QTest::addColumn<Case> and QFETCH can carry it
// through the data table.
Q_DECLARE_METATYPE(Case)

class TestEInvoiceValidate : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    // A fresh temporary directory for each test function, made in init and removed in cleanup, so
    // the written files and printed.pdf never carry over from one data row to the next.
    std::unique_ptr<QTemporaryDir> out;
    // Set once in initTestCase; every validator run starts this program with a single file
    // argument.
    QString validator;

    // Sets up the invoice of the case; answers its number.
    int prepare(Case c) {
        // Every case stores its invoice as number 10 in the fixture's database, which init has
        // just created with the office data.
        auto db = f->db();
        EInvoiceRow r;
        r.nr = 10;
        // The order text holds German quotation marks and an apostrophe, so each of the three
        // formats has to carry them in a way the official rules still accept.
        r.order = QStringLiteral("Auftrag „Dach'26“");
        // Each branch stores its invoice and answers its number.
        switch (c) {
        case Case::Mixed:
        case Case::Cancellation:
            // The data row names this case as three rates, a discount, travel costs and Skonto.
            addMixedInvoice(db, 10);
            return 10;
        case Case::CreditNote:
            // A credit note with travel costs; HUR and H87 are UN/ECE unit codes for hour and
            // piece.
            r.credit = true;
            r.travel = true;
            addEInvoice(db, r);
            addEPosition(db, 10, 1, 2, 45.9, 5, QStringLiteral("Gutschrift: Müller's Nacharbeit"),
                         19.0, QStringLiteral("HUR"));
            addEPosition(db, 10, 2, 1, 19.99, 0, QStringLiteral("Rückgabe Fachbuch „Öl“"), 7.0,
                         QStringLiteral("H87"));
            addETravel(db, 10, 1, 0.3, 12.5, QStringLiteral("Fahrt zurück nach Köln"));
            return 10;
        case Case::ReverseCharge:
            // The reverse-charge flag is set and VAT is switched off, while both positions still
            // name the 19.0 rate; HUR is hours and MTK square metres.
            r.kunde = 3;
            r.mwst = false;
            r.reverseCharge = true;
            addEInvoice(db, r);
            addEPosition(db, 10, 1, 16, 52.5, 0, QStringLiteral("Trockenbauwände stellen (§ 13b)"),
                         19.0, QStringLiteral("HUR"));
            addEPosition(db, 10, 2, 42.5, 18.4, 3, QStringLiteral("Gipskartonplatten „GKB“"), 19.0,
                         QStringLiteral("MTK"));
            return 10;
        case Case::SmallBusiness:
            // Uses office 2 and payment term 2, with VAT off; LTR is the UN/ECE code for litre.
            r.mandant = 2;
            r.mwst = false;
            r.term = 2;
            addEInvoice(db, r);
            addEPosition(db, 10, 1, 6, 38, 0, QStringLiteral("Wände streichen, Farbe „Weiß“"), 19.0,
                         QStringLiteral("HUR"));
            addEPosition(db, 10, 2, 1, 64.9, 0, QStringLiteral("Farbe, 10 l – D'Souza's Auswahl"),
                         19.0, QStringLiteral("LTR"));
            return 10;
        case Case::PublicBuyer:
            r.kunde = 2;
            // The data row calls this buyer public, with a Leitweg-ID; the service period runs
            // from 2 to 27 February 2026, and DAY and LS are the unit codes for day and lump sum.
            r.serviceFrom = QDate(2026, 2, 2);
            r.serviceTo = QDate(2026, 2, 27);
            addEInvoice(db, r);
            addEPosition(db, 10, 1, 3, 480, 0, QStringLiteral("Türen im Rathaus gängig machen"),
                         19.0, QStringLiteral("DAY"));
            addEPosition(db, 10, 2, 1, 95, 0, QStringLiteral("Beschläge"), 19.0,
                         QStringLiteral("LS"));
            return 10;
        }
        // Reached only when c holds a value outside the enumerators.
        return 0;
    }

    // The printed invoice as PDF/A-1b, to carry a document made in memory.
    QByteArray printed(int nr) {
        ReportRequest req;
        req.strBericht = QStringLiteral("rptRechnung");
        req.intRechnungsNr = nr;
        req.intJahr = 2026;
        req.pdfArchival = true;
        // A fixed name in the test's directory, so a second call overwrites the first file.
        const QString file = out->filePath(QStringLiteral("printed.pdf"));
        // A failed report run, or a file that cannot be read back, gives an empty array.
        if (runReport(req, ReportDestination::PdfFile, file).outcome != ReportRunResult::Done)
            return {};
        QFile pdf(file);
        return pdf.open(QIODevice::ReadOnly) ? pdf.readAll() : QByteArray();
    }

    // Succeeds only if the file opens and every byte is written; a short write counts as failure.
    // The local QFile hides the member named out.
    static bool writeFile(const QString& file, const QByteArray& bytes) {
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    }

  private slots:
    // A QSKIP here skips every test function of the class, so a machine without the validator
    // reports skips rather than failures.
    void initTestCase() {
        validator = validatorPath();
        if (!QFileInfo(validator).isExecutable())
            QSKIP("The e-invoice validator of the shared folder is not there.");
    }
    // Runs before each data row, so each case starts from an empty fixture that holds only the
    // e-invoice office.
    void init() {
        f = std::make_unique<Fixture>();
        out = std::make_unique<QTemporaryDir>();
        addEInvoiceOffice(f->db());
    }
    // The fixture goes first, then the directory together with its files.
    void cleanup() {
        f.reset();
        out.reset();
    }

    void officialRulesAccept_data() {
        QTest::addColumn<Case>("kind");
        QTest::newRow("three rates, discount, travel costs, Skonto") << Case::Mixed;
        QTest::newRow("credit note") << Case::CreditNote;
        QTest::newRow("cancellation invoice") << Case::Cancellation;
        QTest::newRow("§ 13b reverse charge") << Case::ReverseCharge;
        QTest::newRow("§ 19 small business") << Case::SmallBusiness;
        QTest::newRow("public buyer with Leitweg-ID") << Case::PublicBuyer;
    }
    void officialRulesAccept() {
        QFETCH(Case, kind);
        const int nr = prepare(kind);
        // Three files per case, so six rows give eighteen validator runs.
        const QList<Format> formats = {Format::XRechnungCii, Format::XRechnungUbl, Format::Zugferd};
        QStringList files;
        for (Format format : formats) {
            // For example, the ZUGFeRD format gets the .pdf extension, because its file is the
            // hybrid PDF; both XRechnung syntaxes get .xml.
            const QString file =
                out->filePath(formatName(format) + (format == Format::Zugferd ? ".pdf" : ".xml"));
            files << file;
            // Every case except the cancellation goes through the normal export from the database;
            // continue skips the in-memory path.
            if (kind != Case::Cancellation) {
                const ExportResult r = writeEInvoice(2026, nr, format, file);
                QVERIFY2(r.outcome == ExportResult::Done, qPrintable(r.message));
                continue;
            }
            // The cancellation invoice is made from the invoice it cancels; until it is
            // printed on its own, the hybrid carries the cancelled invoice's page.
            QStringList refusals;
            // Builds the cancellation under number "2026-11", dated 20 March 2026, from invoice 10
            // as read back; any refusal while reading fails the test.
            const Document storno =
                cancellationFor(readDocument(*f->db(), 2026, nr, &refusals),
                                QStringLiteral("2026-11"), QDate(2026, 3, 20));
            QCOMPARE(refusals, QStringList());
            QVERIFY(writeFile(file, format == Format::Zugferd ? zugferdPdf(printed(nr), storno)
                                                              : xmlFor(storno, format)));
        }

        // Each run starts a JVM; the three run side by side.
        std::vector<std::unique_ptr<QProcess>> runs;
        for (const QString& file : files) {
            auto p = std::make_unique<QProcess>();
            // Merging stdout and stderr lets a single readAll collect the validator's whole
            // report.
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(validator, {file});
            runs.push_back(std::move(p));
        }
        // Each wait takes up to 180000 ms, which is three minutes. Because the three runs go on in
        // parallel, later waits usually return at once.
        for (auto& p : runs)
            p->waitForFinished(180000);
        for (int i = 0; i < files.size(); ++i) {
            QProcess& p = *runs[size_t(i)];
            // A process still running here has outlived its wait.
            QCOMPARE(p.state(), QProcess::NotRunning);
            const QString output = QString::fromUtf8(p.readAll());
            // Exit code 2 is checked on its own so that a validator that never ran is told apart
            // from a rejected invoice.
            QVERIFY2(p.exitCode() != 2,
                     qPrintable(QStringLiteral("validator could not run:\n") + output));
            // Needs both exit code 0 and a line that begins with VALID; the output is attached so
            // that failing rules show in the test log.
            QVERIFY2(p.exitCode() == 0 && output.contains(QStringLiteral("\nVALID")),
                     qPrintable(files[i] + u'\n' + output));
            // Warning lines do not fail the test; each is logged with its file name.
            for (const QString& line : output.split(u'\n'))
                if (line.startsWith(QStringLiteral("WARNING")))
                    qInfo().noquote() << QFileInfo(files[i]).fileName() << line;
        }
    }
};

// A custom main, because the timeout variable must be set before qExec reads it. 1800000 ms gives
// 30 minutes, and a value already in the environment is left as it is.
int main(int argc, char* argv[]) {
    // Every case starts three Java processes; on a busy machine the cases together
    // take longer than Qt Test's default of five minutes for one test function.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "1800000");
    QApplication app(argc, argv);
    TestEInvoiceValidate test;
    // Records the source directory, which QFINDTESTDATA uses to find test data.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_einvoicevalidate.moc"
