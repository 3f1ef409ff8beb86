// The benchmark office's issued documents: kept where issuing keeps them, found
// by the reprint and the e-invoice lookups, the same on every run.
#include "Fixture.h"
#include "OfficeGenerator.h"
#include "data/DocumentArchive.h"
#include "data/Session.h"
#include "einvoice/DocumentSource.h"
#include "invoicing/BelegSpeichern.h"
#include "invoicing/RechnungPruefen.h"
#include "reports/BerichtVorschauDrucken.h"
#include "reports/PdfPages.h"

#include <QFile>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

namespace {

// Sizes for the generated office: two years of 300 documents each, 200 customers and a few journal
// entries, appointments and dunning letters a year. The tests below need drafts, credit notes,
// cancelled invoices and both kinds of e-invoice among the documents, and they assert each is
// present.
OfficeSpec smallOffice() {
    OfficeSpec s;
    s.years = 2;
    s.documentsPerYear = 300;
    s.customers = 200;
    s.journalPerYear = 20;
    s.appointmentsPerYear = 5;
    s.dunningLettersPerYear = 2;
    return s;
}

// One invoice header as the tests need it. `documentId` is 0 when no archived document is linked.
struct Invoice {
    int nr = 0, jahr = 0, status = 0;
    bool credit = false;
    qint64 documentId = 0;
};

// Reads all invoice headers, ordered by year and then number, so every test walks them in the same
// order. A nonzero GutschriftJN marks a credit note.
QList<Invoice> invoices(Database& db) {
    QList<Invoice> out;
    for (const auto& r : db.query(QStringLiteral("SELECT RechnungsNr, RechnungsJahr, "
                                                 "Verarbeitungsstatus, GutschriftJN, "
                                                 "ArchivDokumentID FROM RechnungsKopf "
                                                 "ORDER BY RechnungsJahr, RechnungsNr"))
                             .rows)
        out.append(
            {r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt() != 0, r[4].toLongLong()});
    return out;
}

// Each year has its own archive database, found from the data file's path and the year. Each row
// is joined into one "|"-separated string so whole rows, including hash, time and user, compare as
// text.
QStringList archiveRows(const QString& dataFile, int year) {
    QStringList rows;
    auto db = Database::open(DocumentArchive::pathFor(dataFile, year), Config::databasePassword());
    for (const auto& r :
         db->query(QStringLiteral("SELECT Art, BezugNr, Dateiname, Sha256, Zeitpunkt, Anwender "
                                  "FROM Dokumente ORDER BY DokumentID"))
             .rows) {
        QStringList cols;
        for (const QVariant& v : r)
            cols << v.toString();
        rows << cols.join(u'|');
    }
    return rows;
}

} // namespace

class TestOfficeDocuments : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    // The generated office lives for the whole test class, so it is generated only once.
    QTemporaryDir office;
    QString dataFile;
    QList<Invoice> all;

  private slots:
    void initTestCase() {
        f = std::make_unique<Fixture>();
        generateOffice(office.path(), smallOffice(), kAdminPassword);
        ProgramFolder::set(office.path());
        dataFile = ProgramFolder::dataFile();
        // The header list is read once and shared by all tests.
        all = invoices(*Database::open(dataFile, Config::databasePassword()));
    }

    // Issued invoices are complete for issuing and keep their PDF and the planned
    // e-invoice; drafts keep none.
    void keptAsIssuingKeepsThem() {
        auto db = Database::open(dataFile, Config::databasePassword());
        int drafts = 0, xrechnung = 0, zugferd = 0;
        for (const Invoice& i : all) {
            const QList<ArchivedDocument> docs =
                DocumentArchive::list(DocumentArchive::kRefRechnung, i.jahr, i.nr);
            QStringList kinds;
            for (const ArchivedDocument& d : docs)
                kinds << d.kind;
            // A state below 20 is a draft: no archived documents and no linked document id.
            if (i.status < 20) {
                ++drafts;
                QVERIFY2(docs.isEmpty() && i.documentId == 0, qPrintable(QString::number(i.nr)));
                continue;
            }
            // Issuing would have accepted it.
            const Pruefergebnis check = RechnungPruefen(*db, i.nr, i.jahr);
            QVERIFY2(check.ausstellbar(), qPrintable(check.text()));
            // The expected document kinds in archive order: the invoice PDF first, then the
            // planned e-invoice kind by format. For example, a CII plan gives "Rechnung-PDF"
            // followed by "E-Rechnung-CII".
            QStringList expected{QStringLiteral("Rechnung-PDF")};
            const ERechnungsPlan plan = eRechnungsPlan(*db, i.nr, i.jahr);
            if (plan.erstellen)
                expected << (plan.format == einvoice::Format::XRechnungCii
                                 ? QStringLiteral("E-Rechnung-CII")
                             : plan.format == einvoice::Format::XRechnungUbl
                                 ? QStringLiteral("E-Rechnung-UBL")
                                 : QStringLiteral("ZUGFeRD-PDF"));
            QCOMPARE(kinds, expected);
            // The header links the first archived document, the invoice PDF.
            QCOMPARE(i.documentId, docs.first().id);
            // Invoices with a planned, mandatory e-invoice count as XRechnung; planned but not
            // mandatory ones count as ZUGFeRD.
            xrechnung += plan.erstellen && plan.pflicht;
            zugferd += plan.erstellen && !plan.pflicht;
        }
        // The generated office must contain at least one draft and one e-invoice of each kind, or
        // the loop above proved too little.
        QVERIFY(drafts > 0 && xrechnung > 0 && zugferd > 0);
    }

    // The reprint puts out the stored stand-in (with the copy mark when asked);
    // its totals are the program's totals of the same invoice.
    void reprintShowsStoredDocument() {
        auto db = Database::open(dataFile, Config::databasePassword());
        QTemporaryDir out;
        int checked = 0, credits = 0, cancelled = 0;
        for (const Invoice& i : all) {
            if (i.status < 20)
                continue;
            const QByteArray stored = DocumentArchive::read(i.jahr, i.documentId).content;
            QStringList refusals;
            const einvoice::Document doc = einvoice::readDocument(*db, i.jahr, i.nr, &refusals);
            QVERIFY(refusals.isEmpty());
            // The gross total is formatted in the current locale with two decimals and must appear
            // in the stored PDF as " <total>)".
            const QString gross = QLocale().toString(doc.grossCents / 100.0, 'f', 2);
            QVERIFY2(stored.contains(' ' + gross.toLatin1() + ')'),
                     qPrintable(QStringLiteral("%1-%2: %3").arg(i.jahr).arg(i.nr).arg(gross)));
            credits += i.credit;
            cancelled += i.status == 200;
            // Reports are run only for a sample: every 97th issued invoice (checked counts 1, 98,
            // 195, …) plus the first credit note and the first cancelled invoice.
            if (++checked % 97 != 1 && !(i.credit && credits == 1) &&
                !(i.status == 200 && cancelled == 1))
                continue;
            for (bool kopie : {false, true}) {
                ReportRequest req;
                req.strBericht = i.credit ? "rptGutschrift" : "rptRechnung";
                req.intRechnungsNr = i.nr;
                req.intJahr = i.jahr;
                req.bolKopie = kopie;
                const QString file = out.filePath(QStringLiteral("%1-%2.pdf").arg(i.nr).arg(kopie));
                const ReportRunResult r = runReport(req, ReportDestination::PdfFile, file);
                QCOMPARE(r.outcome, ReportRunResult::Done);
                QCOMPARE(r.pages, 1);
                QFile written(file);
                QVERIFY(written.open(QIODevice::ReadOnly));
                const QByteArray bytes = written.readAll();
                // A cancelled invoice is marked so on every output.
                if (!kopie && i.status != 200)
                    QCOMPARE(bytes, stored);
                else
                    QVERIFY(bytes != stored && PdfPages(bytes).count() == 1);
            }
        }
        QVERIFY(credits > 0 && cancelled > 0);
    }

    // The e-invoice lookup finds the kept one instead of making another.
    void eInvoiceLookupFindsKeptOne() {
        auto db = Database::open(dataFile, Config::databasePassword());
        for (const Invoice& i : all) {
            const ERechnungsPlan plan = eRechnungsPlan(*db, i.nr, i.jahr);
            // Only issued invoices with a mandatory e-invoice are looked up; the first one found
            // is enough.
            if (i.status < 20 || !plan.pflicht)
                continue;
            const int before = archiveRows(dataFile, i.jahr).size();
            const ERechnungAusArchiv e = gespeicherteERechnung(i.nr, i.jahr, plan.format);
            QCOMPARE(e.code, ERechnungAusArchiv::Fertig);
            QVERIFY(e.inhalt.contains(RechnungsReferenz(i.jahr, i.nr)));
            // The archive gained no row, so the kept e-invoice was returned rather than a new one
            // being made.
            QCOMPARE(archiveRows(dataFile, i.jahr).size(), before);
            return;
        }
        // Reached only when the office holds no issued invoice with a mandatory e-invoice.
        QFAIL("no XRechnung customer in the office");
    }

    // The same office twice: the same documents, byte for byte.
    void deterministic() {
        QTemporaryDir again;
        // A second office is generated from the same spec into another directory.
        generateOffice(again.path(), smallOffice(), kAdminPassword);
        const QString other = QDir(again.path()).filePath(QStringLiteral("DB/Daten.mdb"));
        // Both offices must have archives for the same years and identical rows in each, hashes
        // and times included.
        QCOMPARE(DocumentArchive::years(other), DocumentArchive::years(dataFile));
        for (int year : DocumentArchive::years(dataFile))
            QCOMPARE(archiveRows(other, year), archiveRows(dataFile, year));
    }

  private:
    // Builds the reference as year-number, e.g. year 2026 and number 5 give "2026-5", as UTF-8
    // bytes for searching the e-invoice content.
    static QByteArray RechnungsReferenz(int jahr, int nr) {
        return QStringLiteral("%1-%2").arg(jahr).arg(nr).toUtf8();
    }
};

QTEST_MAIN(TestOfficeDocuments)
#include "tst_officedocuments.moc"
