// Dunning letters, the booking journal and the appointment list.
#include "ReportTestData.h"
#include "reports/BerichtVorschauDrucken.h"

#include <QtTest>

using namespace zrv;
using namespace zrv::test;

class TestLetterReports : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    std::unique_ptr<QTemporaryDir> out;

    // The file is named after the report only, so a second render of the same report in one test
    // writes over the first. Passing the expected outcome, e.g. Empty, keeps intended empty runs
    // from logging a warning.
    QString render(ReportRequest req, ReportRunResult::Outcome expected = ReportRunResult::Done) {
        const QString file = out->filePath(req.strBericht + ".pdf");
        const ReportRunResult r = runReport(req, ReportDestination::PdfFile, file);
        if (r.outcome != expected)
            qWarning() << "run ended with" << r.outcome << r.errorText;
        return file;
    }

    // Dunning request for invoice 17 of 2026 at the given level.
    static ReportRequest dunning(int level) {
        ReportRequest r;
        r.strBericht = "rptMahnung";
        r.intRechnungsNr = 17;
        r.intJahr = 2026;
        r.bytMahnstufe = quint8(level);
        return r;
    }

    // Monthly report request for 2026; the user name is only set where the report filters by user,
    // as the appointment list does.
    static ReportRequest month(const QString& report, int m, const QString& user = {}) {
        ReportRequest r;
        r.strBericht = report;
        r.intJahr = 2026;
        r.bytMonat = quint8(m);
        r.strAnwender = user;
        return r;
    }

    // Creates invoice 17 with status 20, one position of 4 × 55 = 220 net (261,80 with 19 %, as
    // the letter prints), and a dunning proposal for that level. A null created value leaves
    // DatumAnlage empty.
    void addDunning(int level, const QVariant& created) {
        InvoiceRow inv;
        inv.status = 20;
        addInvoice(f->db(), inv);
        addPosition(f->db(), 17, 2026, 1, 4, 55, 0, QStringLiteral("Fenster gestrichen"));
        f->exec("INSERT INTO Mahnvorschlag (RechnungsNr, RechnungsJahr, MahnstufenID, KundenNr, "
                "DatumAnlage) VALUES (17, 2026, ?, 1, ?)",
                {level, created});
    }

  private slots:
    void init() {
        f = std::make_unique<Fixture>();
        out = std::make_unique<QTemporaryDir>();
        addOffice(f->db());
    }
    void cleanup() {
        f.reset();
        out.reset();
    }

    // The letter's date, Wednesday 1 April 2026, comes from the proposal's creation date, not
    // today.
    void dunningLetter() {
        addDunning(2, QDate(2026, 4, 1));
        const QString text = simplified(pdfText(render(dunning(2))));
        for (const char* expected :
             {"Tischlerei Holzwurm * Sägeweg 3 * 50667 Köln", "Herr", "Brückner Anna",
              "Lindenstraße 8", "50733 Köln", "1. Mahnung", "Mittwoch, 1. April 2026",
              "Zu Rechnungs-Nr. 2026-17", "Mahnstufe: 2", "Nachfrist 7 Tag(e)",
              "leider konnten wir zu der unten genannten Rechnung", "Mit freundlichen Grüßen",
              "Rechnung 2026-17 vom 03.03.2026 über 261,80 €"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(hasPageNumber(text, 1, 1));
        QCOMPARE(text.count("1. Mahnung"), 2); // title and information block
    }

    // A fee under 1,00 is treated like no fee: 0.5 shows nothing, while 1250 shows as "1250,00"
    // without a thousands separator.
    void dunningFee_data() {
        QTest::addColumn<double>("fee");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << 0.0 << QString();
        QTest::newRow("below one") << 0.5 << QString();
        QTest::newRow("one") << 1.0 << "Mahngebühren 1,00 €";
        QTest::newRow("five") << 5.0 << "Mahngebühren 5,00 €";
        QTest::newRow("thousand") << 1250.0 << "Mahngebühren 1250,00 €";
    }
    void dunningFee() {
        QFETCH(double, fee);
        QFETCH(QString, shown);
        // The fee is set on level 3 before that dunning is created and printed.
        f->exec("UPDATE Mahnstufen SET Mahngebuehr = ? WHERE MahnstufenID = 3", {fee});
        addDunning(3, QDate(2026, 4, 1));
        const QString pdf = render(dunning(3));
        if (fee == 5.0)
            keepForInspection(pdf, "mahnung.pdf");
        const QString text = simplified(pdfText(pdf));
        // the letter's own text of this level speaks of fees as well
        QCOMPARE(text.contains(QRegularExpression("Mahngebühren \\d")), !shown.isEmpty());
        // The bank details line appears exactly when a fee is shown.
        QCOMPARE(text.contains(
                     "Bankverbindung: Commerzbank Köln * Bankleitzahl: 37040044 * Konto-Nr: 4711"),
                 !shown.isEmpty());
        if (!shown.isEmpty())
            QVERIFY2(text.contains(shown), qPrintable(text));
    }

    void dunningWithoutDateIsDatedToday() {
        addDunning(1, QVariant());
        const QString text = simplified(pdfText(render(dunning(1))));
        // With no creation date the letter is dated on the day it is printed, in German long
        // format as the test computes it now.
        const QString today = QLocale(QLocale::German, QLocale::Germany)
                                  .toString(QDate::currentDate(), QLocale::LongFormat);
        QVERIFY2(text.contains("Datum: " + today), qPrintable(text));
    }

    // A proposal exists only for level 1, so asking for level 2 must end Empty, write no file and
    // raise no dialog.
    void dunningThatWasNotCreatedPrintsNothing() {
        addDunning(1, QDate(2026, 4, 1));
        const QString file = render(dunning(2), ReportRunResult::Empty);
        QVERIFY(!QFile::exists(file));
        QVERIFY(f->dialogs()->entries.isEmpty());
    }

    // 35 March rows plus one April row that must not print. Row 7 is the traced example:
    // BelegDatum 1 + 7 % 28 = 8 gives 08.03.2026, amount 1000 + 7 / 4.0 = 1001.75, and odd i gives
    // "S", hence "Kd. 4711 123456 S 1.001,75 EUR".
    void journalMonth() {
        auto db = f->db();
        // One transaction so the 36 inserts are committed together before the report reads them.
        Transaction t(*db);
        for (int i = 1; i <= 35; ++i)
            db->exec("INSERT INTO Buchungsjournal (RechnungsNr, RechnungsJahr, Monat, "
                     "Monatsanfangsbestand, BelegNr, BelegDatum, WertZustelldatum, "
                     "Verwendungszweck1, Verwendungszweck2, Bemerkungen, Betrag, SollHaben, TanNr) "
                     "VALUES (?, 2026, 3, 1234.56, ?, ?, ?, ?, 'Kd. 4711', ?, ?, ?, '123456')",
                     {i, QStringLiteral("B-%1").arg(i), QDate(2026, 3, 1 + i % 28),
                      QDate(2026, 3, 2 + i % 27), QStringLiteral("Holz Lieferung %1").arg(i),
                      i == 7 ? QStringLiteral("Skonto abgezogen") : QString(), 1000.0 + i / 4.0,
                      i % 2 ? "S" : "H"});
        db->exec("INSERT INTO Buchungsjournal (RechnungsNr, RechnungsJahr, Monat, BelegNr, Betrag) "
                 "VALUES (99, 2026, 4, 'April', 5)");
        t.commit();
        const QString pdf = render(month("rptBuchungsjournal", 3));
        const int pages = pdfPageCount(pdf);
        // 35 rows must spill onto at least two pages, so the per-page header and footer checks
        // cover more than one page.
        QVERIFY(pages >= 2);
        for (int p = 1; p <= pages; ++p) {
            const QString text = pdfPageText(pdf, p);
            // Header, count, opening balance 1234.56 as "1.234,56 EUR" and page number must repeat
            // on every page; "Eingangsrechnung" only on page 1.
            QVERIFY2(text.contains("Jahr: 2026 Monat: März"), qPrintable(text));
            QVERIFY(text.contains("Anzahl Positionen: 35"));
            QVERIFY(text.contains("Saldo: 1.234,56 EUR"));
            QVERIFY(hasPageNumber(text, p, pages));
            QCOMPARE(text.contains("Eingangsrechnung"), p == 1);
        }
        const QString all = simplified(pdfText(pdf));
        QVERIFY2(all.contains("Holz Lieferung 7 B-7"), qPrintable(all));
        QVERIFY(all.contains("08.03.2026"));
        QVERIFY(all.contains("Kd. 4711 123456 S 1.001,75 EUR"));
        QVERIFY(all.contains("Skonto abgezogen"));
        QVERIFY(!all.contains("April"));
        // The trailing space keeps "Lieferung 1 " from also matching "Lieferung 12"; each row must
        // print exactly once, with none lost or doubled at a page break.
        for (int i = 1; i <= 35; ++i)
            QCOMPARE(all.count(QStringLiteral("Lieferung %1 ").arg(i)), 1);
    }

    void appointmentsGroupedByCustomer() {
        // Every appointment runs 08:30–11:15 on a single day.
        auto add = [&](int id, const QString& user, int kunde, const QDate& day,
                       const QString& grund, const QString& memo) {
            f->exec("INSERT INTO Termine (TerminID, Terminjahr, Monat, KundenNr, Grund, Memo, "
                    "DatumBeginn, DatumEnde, ZeitBeginn, ZeitEnde, Anwender) VALUES "
                    "(?, ?, ?, ?, ?, ?, ?, ?, '08:30:00', '11:15:00', ?)",
                    {id, day.year(), day.month(), kunde, grund, memo, day, day, user});
        };
        // Customer 2's appointment is inserted first yet must print after customer 1's group; id 4
        // belongs to another user and id 5 to April, so both must be left out.
        add(1, "Meister", 2, QDate(2026, 3, 20), "Dachstuhl aufmessen", "Leiter mitnehmen");
        add(2, "Meister", 1, QDate(2026, 3, 2), "Küche liefern", "");
        add(3, "Meister", 1, QDate(2026, 3, 9), "Küche montieren", "Schlüssel beim Nachbarn");
        add(4, "Geselle", 1, QDate(2026, 3, 3), "Fremder Termin", "");
        add(5, "Meister", 1, QDate(2026, 4, 1), "Aprilscherz", "");
        const QString text = simplified(pdfText(render(month("rptTermine", 3, "Meister"))));
        QVERIFY2(text.contains("Mitarbeiter: Meister / Monat: März"), qPrintable(text));
        QVERIFY(!text.contains("Fremder Termin"));
        QVERIFY(!text.contains("Aprilscherz"));
        // Each customer name appears once, so it heads its group instead of repeating per
        // appointment.
        QCOMPARE(text.count("Brückner"), 1);
        QCOMPARE(text.count("O'Brien Bau GmbH"), 1);
        const QStringList order = {
            "Brückner",         "Lindenstraße 8",
            "50733 Köln",       "02.03.26 02.03.26 08:30 11:15 Küche liefern",
            "Küche montieren",  "Schlüssel beim Nachbarn",
            "O'Brien Bau GmbH", "Dachstuhl aufmessen",
            "Leiter mitnehmen"};
        // Each string is searched from the end of the previous match, so the list's order is
        // enforced: customer 1 with its dates ascending, then customer 2.
        int at = 0;
        for (const QString& s : order) {
            const int found = text.indexOf(s, at);
            QVERIFY2(found >= 0, qPrintable(s + " after position " + QString::number(at)));
            at = found + s.size();
        }
    }

    void emptyMonthsPrintNothing_data() {
        QTest::addColumn<QString>("report");
        QTest::newRow("journal") << "rptBuchungsjournal";
        QTest::newRow("appointments") << "rptTermine";
    }
    // February has no data, so the run must end Empty and leave no file.
    void emptyMonthsPrintNothing() {
        QFETCH(QString, report);
        const QString file = render(month(report, 2, "Meister"), ReportRunResult::Empty);
        QVERIFY(!QFile::exists(file));
        // The interactive entry point for the same empty month must stay silent too: no dialog
        // entry and no Logbuch row.
        BerichtVorschauDrucken(report, false, 1, 0, 2026, 2, "Meister", false, 0, 0);
        QVERIFY(f->dialogs()->entries.isEmpty());
        QCOMPARE(f->count("Logbuch"), 0);
    }
};

QTEST_MAIN(TestLetterReports)
#include "tst_letterreports.moc"
