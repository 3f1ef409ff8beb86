// Invoices and credit notes printed to PDF and read back as text.
#include "ReportTestData.h"
#include "reports/BerichtVorschauDrucken.h"
#include "reports/ReportBands.h"
#include "reports/ReportFormat.h"
#include "reports/ReportLayout.h"

#include <QPdfWriter>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

namespace {
// One position as the totals table feeds it: quantity, unit price, discount in percent, and a rate
// that is a VAT percentage or an invalid QVariant, which addPosition stores as a hand-typed line.
struct Pos {
    double qty, price, discount;
    QVariant rate;
};
} // namespace
// Registers QList<Pos> with Qt's meta-type system so QTest::addColumn and QFETCH can carry a whole
// list of positions as one data-table column.
Q_DECLARE_METATYPE(QList<Pos>)

class TestInvoiceReports : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    // Each test function gets its own temporary directory for rendered PDFs; it and its files go
    // away when cleanup resets it.
    std::unique_ptr<QTemporaryDir> out;

    // Renders one report of company 1 for invoice nr of year 2026 into a PDF in the temporary
    // directory and returns the path even when the run failed. A run that does not end Done only
    // logs a warning, so callers notice failure through their text checks: pdfText of a missing
    // file is empty.
    QString render(const QString& report, int nr = 17, bool kopie = false) {
        ReportRequest req;
        req.strBericht = report;
        req.intRechnungsNr = nr;
        req.intJahr = 2026;
        req.bolKopie = kopie;
        req.intMandant = 1;
        // Report, number and copy flag all go into the name, so an original and a copy of the same
        // invoice land in different files.
        const QString file =
            out->filePath(QStringLiteral("%1-%2-%3.pdf").arg(report).arg(nr).arg(kopie));
        const ReportRunResult r = runReport(req, ReportDestination::PdfFile, file);
        if (r.outcome != ReportRunResult::Done)
            qWarning() << "run ended with" << r.outcome << r.errorNumber << r.errorText;
        return file;
    }

  private slots:
    // Runs before every test function: a new fixture database, a new output directory and the
    // office rows, so each test starts with company 1, customers 1 and 2, payment term 1 and
    // payment method 1 and no invoices.
    void init() {
        f = std::make_unique<Fixture>();
        out = std::make_unique<QTemporaryDir>();
        addOffice(f->db());
    }
    // Runs after every test function; the fixture goes first, then the directory with its PDFs.
    void cleanup() {
        f.reset();
        out.reset();
    }

    // Each row gives the VAT and travel flags, the positions, and the net, VAT lines and gross as
    // they must appear in the printed text, in German number format with " €".
    void totalsPerRate_data() {
        QTest::addColumn<bool>("mwst");
        QTest::addColumn<bool>("travel");
        QTest::addColumn<QList<Pos>>("positions");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QStringList>("vatLines");
        QTest::addColumn<QString>("gross");
        // 2 x 45,50 + 120 less 10 % = 91 + 108 = 199; 19 % = 37,81
        QTest::newRow("standard rate for lines typed by hand")
            << true << false << QList<Pos>{{2, 45.5, 0, {}}, {1, 120, 10, {}}} << "199,00 €"
            << QStringList{"MwSt 19 % 37,81 €"} << "236,81 €";
        // 38,97 at 7 % = 2,7279; 82,50 at 19 % = 15,675, rounded up
        QTest::newRow("two rates, one line each")
            << true << false << QList<Pos>{{3, 12.99, 0, 7.0}, {10, 8.25, 0, 19.0}} << "121,47 €"
            << QStringList{"MwSt 19 % auf 82,50 € 15,68 €", "MwSt 7 % auf 38,97 € 2,73 €"}
            << "139,88 €";
        // Every rate has its line, 0 % too: the lines' net amounts add up to the net.
        QTest::newRow("zero rate beside 19 %")
            << true << false << QList<Pos>{{1, 100, 0, 19.0}, {2, 25, 0, 0.0}} << "150,00 €"
            << QStringList{"MwSt 19 % auf 100,00 € 19,00 €", "MwSt 0 % auf 50,00 € 0,00 €"}
            << "169,00 €";
        // 10 at 0 %, 100 at 7 % and 200 typed by hand at the standard 19 %: net 310, VAT 38 + 7 +
        // 0, gross 355; the lines are expected from the highest rate down.
        QTest::newRow("three rates")
            << true << false << QList<Pos>{{1, 10, 0, 0.0}, {1, 100, 0, 7.0}, {1, 200, 0, {}}}
            << "310,00 €"
            << QStringList{"MwSt 19 % auf 200,00 € 38,00 €", "MwSt 7 % auf 100,00 € 7,00 €",
                           "MwSt 0 % auf 10,00 € 0,00 €"}
            << "355,00 €";
        // With a single rate the line names no "auf" net amount, as in the first row, even when
        // that rate is 0 %.
        QTest::newRow("zero rate only")
            << true << false << QList<Pos>{{3, 10, 0, 0.0}} << "30,00 €"
            << QStringList{"MwSt 0 % 0,00 €"} << "30,00 €";
        // With MwStJN off, the position's 19 % is not applied: the bare line "MwSt 0,00 €" carries
        // no percent sign, so the rate count below expects 0.
        QTest::newRow("no VAT") << false << false << QList<Pos>{{2, 45.5, 0, 19.0}} << "91,00 €"
                                << QStringList{"MwSt 0,00 €"} << "91,00 €";
        // travel: 2 trips x 45 km x 0,30 = 27,00 once, at the standard rate
        QTest::newRow("travel costs added once")
            << true << true << QList<Pos>{{1, 50, 0, {}}, {1, 25, 0, {}}, {1, 25, 0, 19.0}}
            << "127,00 €" << QStringList{"MwSt 19 % 24,13 €"} << "151,13 €";
        // thousands: 1.234,56 x 3 = 3.703,68; 19 % = 703,70
        QTest::newRow("thousands")
            << true << false << QList<Pos>{{3, 1234.56, 0, {}}} << "3.703,68 €"
            << QStringList{"MwSt 19 % 703,70 €"} << "4.407,38 €";
    }
    // Builds invoice 17/2026 with positions numbered from 1 and texted "Arbeit n", adds a travel
    // row only when the row asks for it, renders rptRechnung, and checks net, every VAT line,
    // gross and the number of rated VAT lines.
    void totalsPerRate() {
        QFETCH(bool, mwst);
        QFETCH(bool, travel);
        QFETCH(QList<Pos>, positions);
        auto db = f->db();
        InvoiceRow inv;
        inv.mwst = mwst;
        inv.travel = travel;
        addInvoice(db, inv);
        for (int i = 0; i < positions.size(); ++i) {
            const Pos& p = positions[i];
            addPosition(db, 17, 2026, i + 1, p.qty, p.price, p.discount,
                        QStringLiteral("Arbeit %1").arg(i + 1), p.rate);
        }
        if (travel)
            addTravel(db, 17, 2026, 2, 0.30, 45, QStringLiteral("Anfahrt Werkstatt"));

        // Layout output spaces words into columns; collapsing whitespace lets expected strings be
        // written with single blanks.
        const QString text = simplified(pdfText(render("rptRechnung")));
        QFETCH(QString, net);
        QFETCH(QStringList, vatLines);
        QFETCH(QString, gross);
        QVERIFY2(text.contains("Summe netto " + net), qPrintable(text));
        for (const QString& line : vatLines)
            QVERIFY2(text.contains(line), qPrintable(line + " in " + text));
        QVERIFY2(text.contains("Betrag " + gross), qPrintable(text));
        // Matches "MwSt 19 %" as well as a decimal rate such as "MwSt 7,5 %"; without VAT there
        // must be no such line at all.
        QCOMPARE(text.count(QRegularExpression("MwSt \\d+(,\\d+)? %")), mwst ? vatLines.size() : 0);
        // Where the lines name their net amounts, these add up to the net total.
        if (vatLines.size() > 1) {
            const QLocale de(QLocale::German);
            double sum = 0;
            for (const QString& line : vatLines)
                sum += de.toDouble(line.section(" auf ", 1).section(" €", 0, 0));
            QCOMPARE(de.toString(sum, 'f', 2) + " €", net);
        }

        // The windows read their figures from the data file's VAT view: the same.
        const QueryResult perRate = f->db()->query(
            "SELECT MwStSatz, MwStBetrag FROM qryRechnungsMwSt WHERE RechnungsNr = 17 "
            "AND RechnungsJahr = 2026 AND MwStSatz > 0");
        // The view is queried for rates above 0 only, so the expected 0 % lines are dropped, and
        // without VAT nothing is expected; rows are then paired with the lines in the same order.
        QStringList taxed = mwst ? vatLines : QStringList();
        taxed.removeIf([](const QString& l) { return l.startsWith("MwSt 0 %"); });
        QCOMPARE(perRate.size(), taxed.size());
        for (int i = 0; i < perRate.size(); ++i) {
            const QString amount = QLocale(QLocale::German)
                                       .toString(perRate.value(i, "MwStBetrag").toDouble(), 'f', 2);
            // Each row's VAT amount in German format must end its printed line, e.g. 15,675
            // rounded to "15,68" for "MwSt 19 % auf 82,50 € 15,68 €".
            QVERIFY2(taxed.at(i).endsWith(" " + amount + " €"), qPrintable(amount));
        }
    }

    // The "Gesamt" column and the totals under it hold 99.999.999,99 € and negative
    // amounts on one line, inside their own room.
    void amountsFitTheirColumns_data() {
        // Each row names a report layout, a section in it, a control in that section and the value
        // that control must print.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("control");
        QTest::addColumn<double>("value");
        // The net controls carry 99.999.999,99; the MwSt row carries 19 % of it and the Betrag row
        // 119 %, about 118.999.999,99, so the gross is the widest text measured.
        const double largest = 99999999.99;
        // Two layouts times two signs times five controls give twenty rows, each named after
        // layout, control and sign.
        for (const char* l : {"rptRechnung", "rptGutschrift"})
            for (double sign : {1.0, -1.0}) {
                const char* s = sign > 0 ? "+" : "-";
                QTest::addRow("%s Gesamt %s", l, s) << l << "Detailbereich" << "Text5" << sign * largest;
                QTest::addRow("%s Fahrpreis %s", l, s)
                    << l << "Gruppenfuss" << "txtFahrpreis" << sign * largest;
                QTest::addRow("%s netto %s", l, s) << l << "Berichtsfuß" << "lblGesamt" << sign * largest;
                QTest::addRow("%s MwSt %s", l, s)
                    << l << "Berichtsfuß" << "lblMwStBetrag" << sign * largest * 0.19;
                QTest::addRow("%s Betrag %s", l, s)
                    << l << "Berichtsfuß" << "lblBetrag" << sign * largest * 1.19;
            }
    }
    void amountsFitTheirColumns() {
        QFETCH(QString, layout);
        QFETCH(QString, section);
        QFETCH(QString, control);
        QFETCH(double, value);
        const ReportLayout l = ReportLayout::load(layout);
        const ReportControl* c = l.section(section).control(control);
        QVERIFY(c);
        // The credit note's gross label uses the ungrouped pattern "0.00", the same one that
        // prints "Betrag 1469,06 €" in creditNoteFormats; every other label uses the grouped
        // "##,##0.00".
        const QString pattern =
            layout == "rptGutschrift" && control == "lblBetrag" ? "0.00" : "##,##0.00";
        // Text boxes format through the layout's own format string; labels take the runner's
        // number format with " €" appended.
        const QString text = c->kind == ControlKind::TextBox
                                 ? formatLayoutValue(value, c->format)
                                 : formatRunnerNumber(value, pattern) + " €";
        // The sign must survive formatting, and the text must be at least 11 characters long so a
        // large amount really is what gets measured.
        QVERIFY2(text.startsWith(value < 0 ? "-" : "") && text.size() >= 11, qPrintable(text));
        // Measures at 600 dpi on a PDF writer: the text must lay out in exactly one line whose
        // natural width is no wider than the control's rectangle scaled to device units.
        QPdfWriter writer(out->filePath("measure.pdf"));
        writer.setResolution(600);
        const BandMeasurer m(&writer);
        const auto laidOut = m.layoutText(*c, text, nullptr, nullptr);
        QCOMPARE(laidOut->lineCount(), 1);
        QVERIFY2(laidOut->lineAt(0).naturalTextWidth() <= m.scale().x(c->rect.width()),
                 qPrintable(text));
        // ... and their room is their own: no other text stands in it.
        for (const ReportControl& other : l.section(section).controls)
            if (other.name != c->name && other.kind != ControlKind::Line)
                QVERIFY2(!other.rect.intersects(c->rect), qPrintable(other.name));
    }

    // Customer 2 is a business, so the address block carries "Firma"; the position line is 1,5 ×
    // 64,00 = 96,00 €, and the date 2026-03-03 prints as a long German date with its weekday.
    void letterShowsCompanyAndCustomer() {
        auto db = f->db();
        InvoiceRow inv;
        inv.kunde = 2;
        // Printed before the date of issue was kept: it carries its day of creation.
        inv.status = 20;
        addInvoice(db, inv);
        addPosition(db, 17, 2026, 1, 1.5, 64, 0, QStringLiteral("Tür einpassen"));
        const QString text = simplified(pdfText(render("rptRechnung")));
        for (const char* expected :
             {"Tischlerei Holzwurm * Sägeweg 3 * 50667 Köln", "Firma", "O'Brien Bau GmbH",
              "Hafenweg 1", "20457 Hamburg", "Rechnungs-Nr: 2026 - 17", "Dienstag, 3. März 2026",
              "fon: 0221 12345 / fax: 0221 12346", "www.holzwurm.example",
              "Steuer-Nr.: 214/5555/0815", "Zahlungsziel: 14 Tage netto",
              "Zahlungsart: Überweisung",
              "Bankverbindung: Commerzbank Köln * Bankleitzahl: 37040044 * Konto-Nr: 4711",
              "Sehr geehrter Herr Brückner,", "Vielen Dank für Ihren Auftrag.",
              "1 1,50 64,00 € Tür einpassen 0,00 % 96,00 €"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // A one-position invoice fits on one page, numbered "Seite: 1 / 1".
        QVERIFY(hasPageNumber(text, 1, 1));
    }

    void logoWhereItsFileExists_data() {
        QTest::addColumn<bool>("exists");
        QTest::newRow("picture file") << true;
        QTest::newRow("path without file") << false;
    }
    // The logo column holds a path in both rows; only in the first does a 240×90 picture exist
    // there, and the PDF must then hold exactly one image, otherwise none.
    void logoWhereItsFileExists() {
        QFETCH(bool, exists);
        const QString logo = out->filePath("logo.png");
        if (exists) {
            QImage img(240, 90, QImage::Format_RGB32);
            img.fill(QColor("#7a2e12"));
            QVERIFY(img.save(logo));
        }
        f->exec("UPDATE Adressen SET logo = ? WHERE AdressenID = 1", {logo});
        addInvoice(f->db(), InvoiceRow());
        addPosition(f->db(), 17, 2026, 1, 1, 10, 0, QStringLiteral("Kleinteile"));
        const QString pdf = render("rptRechnung");
        QProcess p;
        p.start("pdfimages", {"-list", pdf});
        QVERIFY(p.waitForFinished(30000));
        const QStringList lines =
            QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // pdfimages -list prints two heading lines before one line per image, so the image count
        // is the line count minus two.
        QCOMPARE(lines.size() - 2, exists ? 1 : 0); // two heading lines
        if (exists)
            keepForInspection(pdf, "logo.pdf");
    }

    // With no fax number stored, the contact line must end after the phone number with no dangling
    // " /" separator.
    void fontsAreEmbedded() {
        f->exec("UPDATE Adressen SET Telefax = NULL");
        addInvoice(f->db(), InvoiceRow());
        addPosition(f->db(), 17, 2026, 1, 1, 10, 0, QStringLiteral("Kleinteile"));
        const QString pdf = render("rptRechnung");
        QProcess p;
        p.start("pdffonts", {pdf});
        QVERIFY(p.waitForFinished(30000));
        const QStringList lines =
            QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!lines.isEmpty());
        for (const QString& line : lines) {
            // Font names and types can contain blanks, so the "emb" column is found from the end:
            // it stands fifth from last, before sub, uni and the two-part object id.
            const QStringList cols = line.simplified().split(' ');
            QVERIFY2(cols.size() >= 5 && cols.at(cols.size() - 5) == "yes", qPrintable(line));
        }
        const QString text = simplified(pdfText(pdf));
        QVERIFY(text.contains("fon: 0221 12345"));
        QVERIFY(!text.contains(QRegularExpression("fon: 0221 12345 /")));
    }

    // Only state 200 on an invoice prints "Rechnung storniert"; the credit note in state 200 must
    // not.
    void cancelledOnlyInState200_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("credit");
        QTest::addColumn<bool>("shown");
        QTest::newRow("entered") << 10 << false << false;
        QTest::newRow("printed") << 20 << false << false;
        QTest::newRow("booked") << 50 << false << false;
        QTest::newRow("cancelled") << 200 << false << true;
        QTest::newRow("cancelled credit note") << 200 << true << false;
    }
    void cancelledOnlyInState200() {
        QFETCH(int, status);
        QFETCH(bool, credit);
        InvoiceRow inv;
        inv.status = status;
        inv.credit = credit;
        addInvoice(f->db(), inv);
        addPosition(f->db(), 17, 2026, 1, 1, 10, 0, QStringLiteral("Kleinteile"));
        // The number checks use single blanks and pass on unsimplified layout text here.
        const QString text = pdfText(render(credit ? "rptGutschrift" : "rptRechnung"));
        QVERIFY(text.contains(credit ? "Gutschrift-Nr: 2026 - 17" : "Rechnungs-Nr: 2026 - 17"));
        QFETCH(bool, shown);
        QCOMPARE(text.contains("Rechnung storniert"), shown);
    }

    void copyMarkOnlyWhenAsked_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("kopie");
        QTest::newRow("invoice") << "rptRechnung" << false;
        QTest::newRow("invoice copy") << "rptRechnung" << true;
        QTest::newRow("credit note copy") << "rptGutschrift" << true;
    }
    // The word boundaries keep "Kopie" from matching inside a longer word; the mark must appear
    // exactly when the copy was requested.
    void copyMarkOnlyWhenAsked() {
        QFETCH(QString, report);
        QFETCH(bool, kopie);
        InvoiceRow inv;
        inv.credit = report == "rptGutschrift";
        addInvoice(f->db(), inv);
        addPosition(f->db(), 17, 2026, 1, 1, 10, 0, QStringLiteral("Kleinteile"));
        const QString text = pdfText(render(report, 17, kopie));
        QCOMPARE(text.contains(QRegularExpression("\\bKopie\\b")), kopie);
    }

    void travelBlockOnlyWithFahrtkostenJN_data() {
        QTest::addColumn<bool>("travel");
        QTest::newRow("charged") << true;
        QTest::newRow("row present but not charged") << false;
    }
    // A travel row exists in both cases; only FahrtkostenJN decides whether its block and amount
    // are printed. VAT is off, so the net total is the only figure checked.
    void travelBlockOnlyWithFahrtkostenJN() {
        QFETCH(bool, travel);
        InvoiceRow inv;
        inv.travel = travel;
        inv.mwst = false;
        addInvoice(f->db(), inv);
        for (int i = 1; i <= 5; ++i)
            addPosition(f->db(), 17, 2026, i, 1, 100, 0, QStringLiteral("Tag %1").arg(i));
        addTravel(f->db(), 17, 2026, 3, 0.5, 12.5, QStringLiteral("Fahrten zur Baustelle"));
        const QString text = simplified(pdfText(render("rptRechnung")));
        QCOMPARE(text.contains("Fahrtkosten Anzahl Fahrten"), travel);
        QCOMPARE(text.contains("Fahrten zur Baustelle"), travel);
        // 3 x 12,5 km x 0,50 = 18,75, added once to 5 x 100
        QVERIFY2(text.contains(travel ? "Summe netto 518,75 €" : "Summe netto 500,00 €"),
                 qPrintable(text));
        if (travel)
            QVERIFY2(text.contains("3 0,50 12,50 Fahrten zur Baustelle 18,75 €"), qPrintable(text));
    }

    // Credit note 18: the position columns and the gross print without grouping, while the net is
    // grouped as "1.234,50 €".
    void creditNoteFormats() {
        InvoiceRow inv;
        inv.nr = 18;
        inv.credit = true;
        addInvoice(f->db(), inv);
        addPosition(f->db(), 18, 2026, 1, 1, 1234.5, 0, QStringLiteral("Gutschrift Material"));
        const QString text = simplified(pdfText(render("rptGutschrift", 18)));
        QVERIFY(text.contains("Gutschrift-Nr: 2026 - 18"));
        QVERIFY2(text.contains("1 1,00 1234,50 Gutschrift Material 0,00 % 1234,50 €"),
                 qPrintable(text));
        QVERIFY(text.contains("Summe netto 1.234,50 €"));
        // 19 % of 1.234,50 = 234,555 -> 234,56; the gross without grouping
        QVERIFY2(text.contains("MwSt 19 % 234,56 €"), qPrintable(text));
        QVERIFY2(text.contains("Betrag 1469,06 €"), qPrintable(text));
        // A credit note prints no payment term.
        QVERIFY(!text.contains("Zahlungsziel"));
        QVERIFY(!text.contains("16%"));
    }

    // 90 positions of 10,00 plus travel of 2 × 50 km × 0,30 = 30,00 give the 930,00 net on the
    // last page; state 200 and the copy flag put both marks into the page head.
    void threePagesNumberedOnEveryPage() {
        InvoiceRow inv;
        inv.status = 200;
        inv.travel = true;
        addInvoice(f->db(), inv);
        addTravel(f->db(), 17, 2026, 2, 0.3, 50, QStringLiteral("Anfahrt"));
        auto db = f->db();
        // The 90 inserts run in one transaction, committed before rendering so the report reads
        // them all.
        Transaction t(*db);
        for (int i = 1; i <= 90; ++i)
            addPosition(db, 17, 2026, i, 1, 10, 0, QStringLiteral("Leistung Nummer %1").arg(i));
        t.commit();
        const QString pdf = render("rptRechnung", 17, true);
        keepForInspection(pdf, "dreiseiten.pdf");
        QCOMPARE(pdfPageCount(pdf), 3);
        const QVector<PdfWord> words = pdfWords(pdf);
        // Index 0 stays unused so pages can be indexed by their page number.
        QString pages[4];
        for (int p = 1; p <= 3; ++p)
            pages[p] = pdfPageText(pdf, p) + u' ';
        for (int p = 1; p <= 3; ++p) {
            QVERIFY2(hasPageNumber(pages[p], p, 3), qPrintable(pages[p]));
            QVERIFY(pages[p].contains("Rechnungs-Nr: 2026 - 17"));
            QVERIFY(pages[p].contains("Pos Menge Einheit Betrag Beschreibung Rabatt Gesamt"));
            QVERIFY(pages[p].contains("Bankverbindung: Commerzbank Köln"));
            QCOMPARE(pages[p].contains("Sehr geehrter Herr"), p == 1);
        }
        QVERIFY(pages[3].contains("Summe netto 930,00 €"));
        QVERIFY(pages[1].contains("Rechnung storniert"));
        for (int i = 1; i <= 90; ++i)
            QCOMPARE(simplified(pages[1] + pages[2] + pages[3])
                         .count(QStringLiteral("Nummer %1 ").arg(i)),
                     1);
        // Words from every page are checked pairwise; any overlap would mean bands printed over
        // each other across the page breaks.
        QCOMPARE(overlappingWords(words), 0);
    }

    // One position holds 900 words and the footer text 120, so both must break across pages; every
    // word must come out exactly once and above the page footer.
    void longTextsGrowOverPagesWithoutLoss() {
        InvoiceRow inv;
        QStringList longText;
        for (int i = 1; i <= 900; ++i)
            longText << QStringLiteral("wort%1").arg(i);
        inv.fuss =
            QStringLiteral("Schluss: ") + longText.mid(0, 120).join(' ').replace("wort", "fuss");
        addInvoice(f->db(), inv);
        addPosition(f->db(), 17, 2026, 1, 2, 30, 0, QStringLiteral("Kurz"));
        addPosition(f->db(), 17, 2026, 2, 1, 10, 0, longText.join(' '));
        addPosition(f->db(), 17, 2026, 3, 1, 5, 0, QStringLiteral("Danach"));
        const QString pdf = render("rptRechnung");
        keepForInspection(pdf, "langtext.pdf");
        const QVector<PdfWord> words = pdfWords(pdf);
        QVERIFY(pdfPageCount(pdf) >= 2);
        QCOMPARE(overlappingWords(words), 0);
        QHash<QString, int> seen;
        // A4 is 297 mm high; 297 − 8 − 8 = 281 mm is 281 / 25.4 × 72 ≈ 796.5 points, the y in
        // pdftotext's coordinates below which the page footer begins.
        const double footerTop = (297.0 - 8 - 8) / 25.4 * 72; // page footer, in points
        for (const PdfWord& w : words) {
            ++seen[w.text];
            if (w.text.startsWith("wort") || w.text.startsWith("fuss"))
                QVERIFY2(w.box.bottom() < footerTop, qPrintable(w.text));
        }
        for (int i = 1; i <= 900; ++i)
            QCOMPARE(seen.value(QStringLiteral("wort%1").arg(i)), 1);
        for (int i = 1; i <= 120; ++i)
            QCOMPARE(seen.value(QStringLiteral("fuss%1").arg(i)), 1);
        QCOMPARE(seen.value("Danach"), 1);
    }

    // An invoice without positions must yield the Empty outcome and write no file.
    void withoutPositionsNothingHappens() {
        addInvoice(f->db(), InvoiceRow());
        const QString file = out->filePath("leer.pdf");
        ReportRequest req;
        req.strBericht = "rptRechnung";
        req.intRechnungsNr = 17;
        req.intJahr = 2026;
        QCOMPARE(runReport(req, ReportDestination::PdfFile, file).outcome, ReportRunResult::Empty);
        QVERIFY(!QFile::exists(file));
        // Called once with its second argument false and once with it true; neither call may leave
        // a dialog entry, a log row, an override cursor or a visible top-level window.
        BerichtVorschauDrucken("rptRechnung", false, 1, 17, 2026, 0, {}, false, 1, 0);
        BerichtVorschauDrucken("rptRechnung", true, 1, 17, 2026, 0, {}, false, 1, 0);
        QVERIFY(f->dialogs()->entries.isEmpty());
        QCOMPARE(f->count("Logbuch"), 0);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!w->isVisible());
    }
};

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestInvoiceReports)
#include "tst_invoicereports.moc"
