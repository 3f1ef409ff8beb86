// The banded engine on its own: formats, grouping, sections and pages.
#include "ReportTestData.h"
#include "reports/InvoiceTotals.h"
#include "reports/ReportEngine.h"
#include "reports/ReportError.h"
#include "reports/ReportFormat.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace zrv;
using namespace zrv::test;

namespace {

// Every section of the band model, each saying who it is.
const char* kLayout = R"({
  "name": "rptProbe", "page": {"size": "A4", "margins": [0, 10, 0, 10]},
  "font": {"family": "Trebuchet MS", "size": 10}, "groupBy": ["Gruppe"],
  "sections": [
    {"name": "Berichtskopf", "kind": "reportHeader", "height": 20, "controls": [
      {"name": "lblTitel", "type": "label", "rect": [20, 2, 100, 8], "caption": "Berichtsanfang"}]},
    {"name": "Seitenkopf", "kind": "pageHeader", "height": 22, "controls": [
      {"name": "lblSeite", "type": "label", "rect": [20, 0, 60, 5], "caption": "Kopfzeile %p/%P"},
      {"name": "lblNurErste", "type": "label", "rect": [20, 6, 170, 5], "caption": "", "canGrow": true,
       "canShrink": true, "firstPageOnly": true},
      {"name": "lblSpalten", "type": "label", "rect": [20, 14, 60, 5], "caption": "Spaltenkopf"}]},
    {"name": "Gruppenkopf", "kind": "groupHeader", "height": 8, "controls": [
      {"name": "Text1", "type": "textbox", "rect": [20, 1, 60, 5], "field": "Gruppe"}]},
    {"name": "Detailbereich", "kind": "detail", "height": 6, "controls": [
      {"name": "Text2", "type": "textbox", "rect": [30, 0.5, 40, 5], "field": "Name"},
      {"name": "Text3", "type": "textbox", "rect": [120, 0.5, 30, 5], "field": "Betrag",
       "format": "#.##0,00", "align": "right"}]},
    {"name": "Gruppenfuss", "kind": "groupFooter", "height": 7, "controls": [
      {"name": "lblEnde", "type": "label", "rect": [20, 1, 60, 5], "caption": "Gruppenende"}]},
    {"name": "Seitenfuß", "kind": "pageFooter", "height": 8, "controls": [
      {"name": "lblFuss", "type": "label", "rect": [20, 1, 60, 5], "caption": "Fusszeile"}]},
    {"name": "Berichtsfuß", "kind": "reportFooter", "height": 10, "controls": [
      {"name": "lblSchluss", "type": "label", "rect": [20, 2, 60, 5], "caption": "Berichtsende"}]}
  ]})";

// Builds perGroup rows for each group in turn, with one running n across all groups: Name is
// "Zeile<n>" and Betrag is 1000.5 × n. With 40 rows in three groups, n runs 0 to 119 and the last
// amount is 119059.5.
QueryResult probeRows(int perGroup, const QStringList& groups) {
    QueryResult r;
    r.columns = {"Gruppe", "Name", "Betrag"};
    int n = 0;
    for (const QString& g : groups)
        for (int i = 0; i < perGroup; ++i, ++n)
            r.rows.append({g, QStringLiteral("Zeile%1").arg(n), 1000.5 * n});
    return r;
}

} // namespace

// Drives the layout model and the engine directly, without a Fixture. Every PDF goes to the
// temporary folder out, which lives as long as the test object.
class TestReportEngine : public QObject {
    Q_OBJECT
    QTemporaryDir out;

  private slots:
    // Applies the German default locale and temporary settings before any formatting runs.
    void initTestCase() { initTestEnvironment(); }

    // In layout formats ',' marks decimals and '.' groups thousands. An empty format gives the
    // shortest plain form. Null, infinity and NaN give empty text.
    void layoutFormats_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grouped") << QVariant(1234.5) << "#.##0,00"
                                 << "1.234,50";
        QTest::newRow("below one") << QVariant(0.5) << "#.##0,00"
                                   << "0,50";
        QTest::newRow("negative millions") << QVariant(-1234567.891) << "#.##0,00"
                                           << "-1.234.567,89";
        QTest::newRow("half away from zero") << QVariant(2.675) << "0,00"
                                             << "2,68";
        // As a double, 1.005 is stored just below 1.005, yet 1,01 is expected, so halves must
        // round as the decimal reads, not as the binary value.
        QTest::newRow("half, stored below") << QVariant(1.005) << "0,00"
                                            << "1,01";
        QTest::newRow("negative half") << QVariant(-2.675) << "0,00"
                                       << "-2,68";
        QTest::newRow("no grouping") << QVariant(1234.5) << "0,00"
                                     << "1234,50";
        QTest::newRow("literal euro") << QVariant(12.5) << "#.##0,00 \"€\""
                                      << "12,50 €";
        QTest::newRow("number text") << QVariant("123456") << "0"
                                     << "123456";
        QTest::newRow("other text") << QVariant("A12") << "0"
                                    << "A12";
        QTest::newRow("date") << QVariant(QDate(2026, 3, 5)) << "dd.MM.yyyy"
                              << "05.03.2026";
        // ISO date and time strings from the data are read before formatting. A date-time string
        // under HH:mm yields its time of day.
        QTest::newRow("stored date") << QVariant("2026-03-05") << "dd.MM.yy"
                                     << "05.03.26";
        QTest::newRow("stored time") << QVariant("08:05:00") << "HH:mm"
                                     << "08:05";
        QTest::newRow("moment as time") << QVariant("2026-03-05 14:30:00") << "HH:mm"
                                        << "14:30";
        QTest::newRow("null") << QVariant() << "0,00"
                              << "";
        QTest::newRow("plain double") << QVariant(2.5) << ""
                                      << "2,5";
        QTest::newRow("plain text") << QVariant("O'Brien") << ""
                                    << "O'Brien";
        // far beyond any amount: the digits, never an overflow or an exponent
        QTest::newRow("above whole cents") << QVariant(-1e17) << "#.##0,00"
                                           << "-100.000.000.000.000.000,00";
        QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity())
                                  << "#.##0,00" << "";
        QTest::newRow("nan") << QVariant(std::nan("")) << "0,00" << "";
        // With no format, large and tiny doubles still come out in full digits with a decimal
        // comma, never in exponent form.
        QTest::newRow("plain large") << QVariant(1e20) << ""
                                     << "100000000000000000000";
        QTest::newRow("plain tiny") << QVariant(0.0000001) << ""
                                    << "0,0000001";
    }
    void layoutFormats() {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(formatLayoutValue(value, format), expected);
    }

    // Runner patterns use ',' for grouping and '.' for decimals, yet the output is German. For
    // example, 1234.5 under "##,##0.00" gives 1.234,50, and "#.00" still prints the leading 0 for
    // 0.5.
    void runnerFormats_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("amount") << 1234.5 << "##,##0.00"
                                << "1.234,50";
        QTest::newRow("fee") << 5.0 << "#.00"
                             << "5,00";
        QTest::newRow("fee below one") << 0.5 << "#.00"
                                       << "0,50";
        QTest::newRow("balance") << 1234.56 << "#,###.00"
                                 << "1.234,56";
        QTest::newRow("zero balance") << 0.0 << "#,###.00"
                                      << "0,00";
        QTest::newRow("credit gross") << 1234.5 << "0.00"
                                      << "1234,50";
        // −0.005 rounds away from zero to −0,01, not to a negative zero.
        QTest::newRow("negative half cent") << -0.005 << "0.00"
                                            << "-0,01";
    }
    void runnerFormats() {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(formatRunnerNumber(value, pattern), expected);
    }

    // 1e300 must print as its full decimal expansion, grouped and with neither exponent nor sign.
    // toCents maps infinity and NaN to 0 and keeps the sign of huge values. It turns 12345678.905,
    // which is 1234567890.5 cents, into 1234567891.
    void centsNeverOverflow() {
        const QString huge = formatLayoutValue(1e300, "#.##0,00");
        QVERIFY2(huge.startsWith("1.000.000.000.000.000.052") && huge.endsWith(",00") &&
                     !huge.contains('e') && !huge.contains('-'),
                 qPrintable(huge.left(40)));
        QCOMPARE(toCents(std::numeric_limits<double>::infinity()), 0);
        QCOMPARE(toCents(std::nan("")), 0);
        QVERIFY(toCents(1e300) > 0);
        QVERIFY(toCents(-1e300) < 0);
        QCOMPARE(toCents(12345678.905), 1234567891);
    }

    // All three rows carry Fahrpreis 10.0 with FahrtkostenJN set, yet the expected net counts the
    // fare once: 50 + 33 + 33 + 1000 = 1116 cents.
    void totalsRoundHalfAwayPerRate() {
        QueryResult r;
        r.columns = {"gesamt1", "MwSt", "MwStJN", "FahrtkostenJN", "Fahrpreis", "FahrpreisMwSt"};
        // 0,50 at 19 % = 0,095 -> 0,10; two lines at 7 %: 0,333.. rounded per line first
        r.rows = {{0.5, 0.19, 1, 1, 10.0, 0.19},
                  {0.333, 0.07, 1, 1, 10.0, 0.19},
                  {0.333, 0.07, 1, 1, 10.0, 0.19}};
        const InvoiceTotals t = computeInvoiceTotals(r, "gesamt1");
        QCOMPARE(t.netCents, 50 + 33 + 33 + 1000);
        QCOMPARE(t.vat.size(), 2);
        QCOMPARE(t.vat[0].ratePercent, 19.0);
        // At 19 % the net is 50 + 1000 = 1050 cents, and 1050 × 0.19 = 199.5 rounds away from zero
        // to 200.
        QCOMPARE(t.vat[0].netCents, 1050);
        QCOMPARE(t.vat[0].vatCents, 200); // 199,5 cents
        // At 7 % the two lines give 66 cents, and 66 × 0.07 = 4.62 rounds to 5, so gross is 1116 +
        // 200 + 5 = 1321.
        QCOMPARE(t.vat[1].netCents, 66);
        QCOMPARE(t.vat[1].vatCents, 5); // 4,62 cents
        QCOMPARE(t.grossCents, 1116 + 205);
        // The rate text uses a decimal comma and a blank before the percent sign.
        QCOMPARE(ratePercentText(10.7), QStringLiteral("10,7 %"));
    }

    // Null and empty text form separate groups. Each group keeps its row indexes in order, and
    // groups are ordered by the first row showing their value.
    void groupsInOrderOfFirstAppearance() {
        QueryResult r;
        r.columns = {"A"};
        r.rows = {{"x"}, {QVariant()}, {""}, {"x"}, {QVariant()}};
        // The group column is matched without regard to case, so "a" finds "A". An unknown column
        // throws ReportError.
        const ReportRows g = ReportRows::grouped(r, {"a"});
        QCOMPARE(g.groups.size(), 3);
        QCOMPARE(g.groups[0].rows, QVector<int>({0, 3}));
        QCOMPARE(g.groups[1].rows, QVector<int>({1, 4}));
        QCOMPARE(g.groups[2].rows, QVector<int>({2}));
        QVERIFY_THROWS_EXCEPTION(ReportError, ReportRows::grouped(r, {"B"}));
    }

    // Section and control names are found whatever their case. Unknown controls, sections and
    // layout names throw ReportError. Each of the five stored layouts loads and carries its own
    // name.
    void namesAreCheckedButNotCased() {
        ReportLayout l = ReportLayout::fromJson(kLayout);
        l.setCaption("seitenkopf", "LBLSEITE", "anders");
        QCOMPARE(l.control("Seitenkopf", "lblSeite").caption, QStringLiteral("anders"));
        QVERIFY_THROWS_EXCEPTION(ReportError, l.setCaption("Seitenkopf", "lblFehlt", "x"));
        QVERIFY_THROWS_EXCEPTION(ReportError, l.setSectionVisible("Seitenfuss2", false));
        QVERIFY_THROWS_EXCEPTION(ReportError, ReportLayout::load("rptFehlt"));
        for (const char* name :
             {"rptRechnung", "rptGutschrift", "rptMahnung", "rptBuchungsjournal", "rptTermine"})
            QCOMPARE(ReportLayout::load(name).name, QString::fromLatin1(name));
    }

    // Prints 120 rows in three groups of 40, and writePdf's page count must match the file. The
    // report header and footer must appear once, the page header and footer on every page, the
    // first-page-only label once, and each group's header, footer and rows once, with no words
    // overlapping.
    void sectionsOnTheirPages() {
        ReportLayout l = ReportLayout::fromJson(kLayout);
        l.setCaption("Seitenkopf", "lblNurErste", "Einleitung nur auf der ersten Seite");
        const QString pdf = out.filePath("probe.pdf");
        const int pages = ReportEngine(l, probeRows(40, {"Nord", "Süd", "West"})).writePdf(pdf);
        QCOMPARE(pdfPageCount(pdf), pages);
        QVERIFY(pages >= 3);
        const QVector<PdfWord> words = pdfWords(pdf);
        QCOMPARE(overlappingWords(words), 0);
        QHash<QString, int> count;
        QString text;
        // Top of the column heading on pages 1 and 2, in PDF points.
        double headingTop[2] = {0, 0};
        for (const PdfWord& w : words) {
            ++count[w.text];
            // Words are joined with single blanks, so phrases such as "Kopfzeile 2/3" can be
            // searched across words.
            text += w.text + u' ';
            if (w.text == "Spaltenkopf" && w.page <= 2)
                headingTop[w.page - 1] = w.box.top();
        }
        QCOMPARE(count["Berichtsanfang"], 1);
        QCOMPARE(count["Berichtsende"], 1);
        // The page header prints "Kopfzeile %p/%P", so the word Kopfzeile is counted once per
        // page.
        QCOMPARE(count["Kopfzeile"], pages);
        QCOMPARE(count["Fusszeile"], pages);
        QCOMPARE(count["Spaltenkopf"], pages);
        QCOMPARE(count["Einleitung"], 1);
        QCOMPARE(count["Gruppenende"], 3);
        for (const char* g : {"Nord", "Süd", "West"})
            QCOMPARE(count[QString::fromUtf8(g)], 1);
        for (int i = 0; i < 120; ++i)
            QCOMPARE(count[QStringLiteral("Zeile%1").arg(i)], 1);
        for (int p = 1; p <= pages; ++p)
            QVERIFY(text.contains(QStringLiteral("Kopfzeile %1/%2").arg(p).arg(pages)));
        // The last row has n = 119, so Betrag is 1000.5 × 119 = 119059.5, shown after its name as
        // 119.059,50.
        QVERIFY(text.contains("Zeile119 119.059,50"));
        // Later pages lose the first page's introduction and close up under the header.
        const double pt = 72 / 25.4;
        // pt converts millimetres to PDF points. On page 2 the heading must sit within 3 mm of 10
        // + 8 mm, where 8 is its layout offset of 14 less the 6 at which the dropped first-page
        // label begins.
        QVERIFY(qAbs(headingTop[1] - (10 + 8) * pt) < 3 * pt);
        // On page 1 it must lie below 10 + 20 + 12 mm, where the 20 is the report header's height.
        QVERIFY(headingTop[0] > (10 + 20 + 12) * pt);
    }

    // A hidden section and a hidden control drop their text, while the rest, such as the report
    // footer, still prints.
    void hiddenSectionsAndControls() {
        ReportLayout l = ReportLayout::fromJson(kLayout);
        l.setSectionVisible("Gruppenfuss", false);
        l.setVisible("Berichtskopf", "lblTitel", false);
        const QString pdf = out.filePath("hidden.pdf");
        ReportEngine(l, probeRows(2, {"Nord"})).writePdf(pdf);
        const QString text = pdfText(pdf);
        QVERIFY(!text.contains("Gruppenende"));
        QVERIFY(!text.contains("Berichtsanfang"));
        QVERIFY(text.contains("Berichtsende"));
    }

    // Builds 30 groups of g % 7 + 1 rows (115 rows in all), so group ends fall at many heights.
    // Every group heading must share its page with that group's first row, Z<g>_0.
    void groupHeadingNeverAloneAtFootOfPage() {
        ReportLayout l = ReportLayout::fromJson(kLayout);
        // Groups of sizes that end at every height of a page.
        QueryResult rows;
        rows.columns = {"Gruppe", "Name", "Betrag"};
        for (int g = 0; g < 30; ++g)
            for (int i = 0; i <= g % 7; ++i)
                rows.rows.append(
                    {QStringLiteral("G%1").arg(g), QStringLiteral("Z%1_%2").arg(g).arg(i), 1.0});
        const QString pdf = out.filePath("groups.pdf");
        ReportEngine(l, rows).writePdf(pdf);
        const QVector<PdfWord> words = pdfWords(pdf);
        for (const PdfWord& w : words) {
            // Only group values of the form G<digits> are checked. Row names such as Z3_0 do not
            // match.
            if (!QRegularExpression("^G\\d+$").match(w.text).hasMatch())
                continue;
            const QString firstRow = QStringLiteral("Z%1_0").arg(w.text.mid(1));
            const bool samePage = std::any_of(words.begin(), words.end(), [&](const PdfWord& o) {
                return o.text == firstRow && o.page == w.page;
            });
            QVERIFY2(samePage, qPrintable(w.text));
        }
    }
};

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
