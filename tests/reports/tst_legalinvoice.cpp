// Printed invoices and credit notes carry what German law asks for: read back
// from the PDF the real print path writes.
#include "LegalTestData.h"
#include "data/Session.h"
#include "reports/BerichtVorschauDrucken.h"
#include "reports/GiroCode.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

namespace {
enum class Fall { Normal, Kleinunternehmer, ReverseCharge, PrivatMitLohn, Gutschrift };
}
Q_DECLARE_METATYPE(Fall)

class TestLegalInvoice : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    std::unique_ptr<QTemporaryDir> out;

    // Builds the request for invoice nr of 2026 for Mandant 1 and writes it to "<report>-<nr>.pdf"
    // in the temporary directory. An outcome other than Done only logs a warning and the path is
    // still returned, so a failed run shows up in the caller's text checks rather than here.
    QString render(const QString& report, int nr = 17) {
        ReportRequest req;
        req.strBericht = report;
        req.intRechnungsNr = nr;
        req.intJahr = 2026;
        req.intMandant = 1;
        const QString file = out->filePath(QStringLiteral("%1-%2.pdf").arg(report).arg(nr));
        const ReportRunResult r = runReport(req, ReportDestination::PdfFile, file);
        if (r.outcome != ReportRunResult::Done)
            qWarning() << "run ended with" << r.outcome << r.errorNumber << r.errorText;
        keepForInspection(file, QFileInfo(file).fileName());
        return file;
    }

    // zbarimg's reading of the QR codes on page 1 of the PDF.
    QString decodeQr(const QString& pdf) {
        // pdftoppm treats this path as a prefix and with -singlefile appends ".png", which is why
        // zbar is handed png + ".png". Only page 1 is rasterised, at 200 dpi.
        const QString png = out->filePath("page");
        QProcess render;
        render.start("pdftoppm", {"-r", "200", "-png", "-f", "1", "-l", "1", "-singlefile", pdf,
                                  png});
        // The wait's result is not checked; whatever image exists afterwards is scanned, and no
        // code found yields an empty string.
        render.waitForFinished(60000);
        return zbar(png + ".png");
    }
    // Static so qrImageDecodes can scan an image it saved itself, without a PDF.
    static QString zbar(const QString& image) {
        QProcess scan;
        // Binary: the bytes as encoded, without zbar guessing their character set.
        scan.start("zbarimg", {"--raw", "-q", "-Sbinary", image});
        scan.waitForFinished(60000);
        // Decoded as UTF-8 so payloads with umlauts compare equal to QString::fromUtf8 of the
        // expected bytes.
        QString s = QString::fromUtf8(scan.readAllStandardOutput());
        // zbarimg ends its output with a newline; dropping one makes the result equal to a payload
        // that has none.
        if (s.endsWith(u'\n'))
            s.chop(1);
        return s;
    }

  private slots:
    // Qt Test calls this before every test function, so each one gets a fresh database, a fresh
    // output directory and the legal office data.
    void init() {
        f = std::make_unique<Fixture>();
        out = std::make_unique<QTemporaryDir>();
        addLegalOffice(f->db());
    }
    void cleanup() {
        f.reset();
        out.reset();
    }

    // Each row gives a case, phrases the printed text must contain and phrases it must not. The
    // footer lines are required for the normal invoice and the credit note alike.
    void printed_data() {
        QTest::addColumn<Fall>("fall");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QStringList footer{
            "Tischlerei Holzwurm · Sägeweg 3 · 50667 Köln · Tel. 0221 12345 · "
            "buero@holzwurm.example",
            "Bankverbindung: Commerzbank Köln · IBAN DE89 3704 0044 0532 0130 00 · BIC COBADEFFXXX",
            "Steuer-Nr. 214/5555/0815 · USt-IdNr. DE123456789 · Ihr Ansprechpartner: Meike Holz",
            "GmbH · Geschäftsführung: Meike Holz · Sitz: Köln · Registergericht: Amtsgericht Köln "
            "HRB 4711"};
        // 10 h x 48 at 19 %, 2 x 50 at 7 %, 20 flat at 0 %: net 600, VAT 91,20 + 7,00
        QTest::newRow("19, 7 and 0 %")
            << Fall::Normal
            << QStringList{"Leistungszeitraum: 01.12.2026 – 05.12.2026", "Ihr Zeichen: B-4711",
                           "Datum: Montag, 7. Dezember 2026", "1 10,00 Std. 48,00 €",
                           "2 2,00 Stück 50,00 €", "MwSt 19 % auf 480,00 € 91,20 €",
                           "MwSt 7 % auf 100,00 € 7,00 €", "Betrag 698,20 €",
                           "Zahlbar bis 06.01.2027 ohne Abzug",
                           "Bei Zahlung bis 17.12.2026 abzüglich 2 % Skonto = 13,96 €",
                           "Bezahlen per GiroCode", "Ihre USt-IdNr.: DE811111111"} +
                   footer
            << QStringList{"§ 19", "Steuerschuldnerschaft", "Arbeitskosten", "aufzubewahren"};
        // Small business: the 600 net is also the amount due, since no VAT lines may appear.
        QTest::newRow("§ 19")
            << Fall::Kleinunternehmer
            << QStringList{"Gemäß § 19 UStG wird keine Umsatzsteuer berechnet.",
                           "Leistungsdatum: 03.12.2026", "Betrag 600,00 €",
                           "Zahlbar bis 06.01.2027 ohne Abzug"}
            << QStringList{"MwSt", "Steuerschuldnerschaft"};
        // Reverse charge: no VAT is charged, so the amount due equals the net 600 and the
        // customer's VAT id must be printed.
        QTest::newRow("§ 13b")
            << Fall::ReverseCharge
            << QStringList{"Steuerschuldnerschaft des Leistungsempfängers",
                           "USt-IdNr. des Leistungsempfängers: DE811111111", "Betrag 600,00 €"}
            << QStringList{"MwSt", "§ 19", "Arbeitskosten"};
        // labour: 480 at 19 % and travel 2 x 30 km x 0,30 = 18 at the standard rate
        QTest::newRow("private customer with labour")
            << Fall::PrivatMitLohn
            << QStringList{"Enthaltene Arbeitskosten: 498,00 € netto zzgl. 94,62 € MwSt",
                           "Sie sind gesetzlich verpflichtet, diese Rechnung zwei Jahre lang "
                           "aufzubewahren (§ 14b Abs. 1 Satz 5 UStG).",
                           "Leistungsdatum: 03.12.2026"}
            << QStringList{"Ihre USt-IdNr.", "Steuerschuldnerschaft"};
        // A credit note pays nothing out of the customer's side, so payment terms, discount and
        // the GiroCode must all be missing.
        QTest::newRow("credit note")
            << Fall::Gutschrift
            << QStringList{"Gutschrift-Nr: 2026 - 17", "Leistungsdatum: 03.12.2026",
                           "MwSt 19 %"} +
                   footer
            << QStringList{"Zahlbar bis", "Skonto", "GiroCode", "aufzubewahren"};
    }
    // Sets up one invoice 17 of 2026 for the row's case, prints it with the matching report and
    // checks the phrase lists plus the layout.
    void printed() {
        QFETCH(Fall, fall);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        auto db = f->db();
        InvoiceRow inv;
        // Customer 1 for the private and § 19 rows, customer 2 otherwise; the normal row expects
        // "Ihre USt-IdNr.: DE811111111", the private row forbids that label.
        inv.kunde = fall == Fall::PrivatMitLohn || fall == Fall::Kleinunternehmer ? 1 : 2;
        inv.credit = fall == Fall::Gutschrift;
        // VAT is off only for § 19 and § 13b, matching those rows forbidding "MwSt".
        inv.mwst = fall != Fall::Kleinunternehmer && fall != Fall::ReverseCharge;
        inv.travel = fall == Fall::PrivatMitLohn;
        addInvoice(db, inv);
        // Position 1 is 10 × 48 = 480 at 19 %; in the private-customer row it is the 480 inside
        // the 498 labour figure.
        addUnitPosition(db, 17, 2026, 1, 10, 48, "Montage nach Aufwand", 19.0, "Std.", true);
        // Only the private-customer row leaves out the 7 % and 0 % positions, so its labour sum is
        // 480 + 18 travel = 498 and 19 % of it is 94,62.
        if (fall != Fall::PrivatMitLohn) {
            addUnitPosition(db, 17, 2026, 2, 2, 50, "Beschläge", 7.0, "Stück", false);
            addUnitPosition(db, 17, 2026, 3, 1, 20, "Entsorgung", 0.0, "pauschal", false);
        }
        if (fall == Fall::PrivatMitLohn)
            addTravel(db, 17, 2026, 2, 0.30, 30, "Anfahrt");
        // AdressenID 1 is the address whose name becomes the payee in giroCodeOnInvoice, so this
        // marks the issuing business as a small business.
        if (fall == Fall::Kleinunternehmer)
            db->exec("UPDATE Adressen SET KleinunternehmerJN = 1 WHERE AdressenID = 1");
        // Only the normal row gets a service period and a reference; the others get the single
        // service date 03.12.2026. All issue on 07.12.2026, which matches due date 06.01.2027
        // thirty days on and discount date 17.12.2026 ten days on. The two flags are set only in
        // the § 13b and private-customer rows respectively.
        if (fall == Fall::Normal)
            setLegal(db, 17, 2026, "2026-12-01", "2026-12-05", "2026-12-07", false, false,
                     "B-4711");
        else
            setLegal(db, 17, 2026, "2026-12-03", {}, "2026-12-07", fall == Fall::ReverseCharge,
                     fall == Fall::PrivatMitLohn);

        // Credit notes use their own report, and the PDF file name follows the report name.
        const QString pdf = render(inv.credit ? "rptGutschrift" : "rptRechnung");
        const QString text = simplified(pdfText(pdf));
        for (const QString& p : present)
            QVERIFY2(text.contains(p), qPrintable(p + "\n--- in ---\n" + text));
        for (const QString& a : absent)
            QVERIFY2(!text.contains(a), qPrintable(a + "\n--- in ---\n" + text));
        // Runs for every row, so each legal variant must also print without any overlapping words.
        QCOMPARE(overlappingWords(pdfWords(pdf)), 0);
    }

    // The longest date of issue (weekday and month) stays on its own line in the
    // information block, clear of the date of service below it.
    void longestDateOnOneLine() {
        // 10 September 2026 is a Thursday, pairing a long weekday with the longest-named month.
        auto db = f->db();
        InvoiceRow inv;
        inv.kunde = 2;
        addInvoice(db, inv);
        addUnitPosition(db, 17, 2026, 1, 1, 48, "Montage", 19.0, "Std.", true);
        setLegal(db, 17, 2026, "2026-09-01", {}, "2026-09-10");
        // Split on the raw text's line breaks rather than simplified text, because the check is
        // about what shares a line.
        const QStringList lines = pdfText(render("rptRechnung")).split('\n');
        // Takes the first line with "Datum:" that is not the "Leistungsdatum" line, so the date of
        // service cannot match.
        const auto line = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
            return l.contains("Datum:") && !l.contains("Leistung");
        });
        QVERIFY(line != lines.end());
        // endsWith fails if the date wrapped onto the next line or if other text followed it on
        // the same line.
        QVERIFY2(line->simplified().endsWith("Datum: Donnerstag, 10. September 2026"),
                 qPrintable(*line));
    }

    // The code on the printed invoice reads back as exactly the transfer it stands for.
    void giroCodeOnInvoice() {
        auto db = f->db();
        // An umlaut and an ampersand in the payee name check that they reach the QR code as UTF-8
        // bytes unchanged.
        db->exec("UPDATE Adressen SET Name = 'Tischlerei Müller & Söhne' WHERE AdressenID = 1");
        InvoiceRow inv;
        inv.kunde = 2;
        addInvoice(db, inv);
        addUnitPosition(db, 17, 2026, 1, 3, 95.5, "Tür einpassen", 19.0, "Std.", true);
        setLegal(db, 17, 2026, "2026-12-03", {}, "2026-12-07");
        // 286,50 + 19 % 54,44 = 340,94
        const QByteArray expected = "BCD\n002\n1\nSCT\nCOBADEFFXXX\nTischlerei Müller & Söhne\n"
                                    "DE89370400440532013000\nEUR340.94\n\n\nRechnung 2026-17";
        // The IBAN is passed with spaces and comes out without them; 34094 cents becomes
        // "EUR340.94".
        QCOMPARE(epcPayload({"Tischlerei Müller & Söhne", "DE89 3704 0044 0532 0130 00",
                             "COBADEFFXXX", 34094, "Rechnung 2026-17"}),
                 expected);
        // The code scanned off the printed page must equal the directly built payload, so the
        // report fills in payee, IBAN, BIC, amount and reference exactly as epcPayload does.
        QCOMPARE(decodeQr(render("rptRechnung")), QString::fromUtf8(expected));
    }

    // Three ways the invoice may not carry a code: an empty IBAN, an IBAN differing in its last
    // digit so its check fails, and processing status 200, the row named "cancelled".
    void noGiroCodeWithoutIbanOrAmount_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("no IBAN") << "UPDATE Adressen SET IBAN = ''";
        QTest::newRow("broken IBAN") << "UPDATE Adressen SET IBAN = 'DE89370400440532013001'";
        QTest::newRow("cancelled") << "UPDATE RechnungsKopf SET Verarbeitungsstatus = 200";
    }
    void noGiroCodeWithoutIbanOrAmount() {
        QFETCH(QString, change);
        auto db = f->db();
        addInvoice(db, InvoiceRow{});
        addUnitPosition(db, 17, 2026, 1, 1, 100, "Leistung", 19.0, "Std.", true);
        // Applied after the invoice exists so the UPDATE also reaches RechnungsKopf.
        db->exec(change);
        const QString pdf = render("rptRechnung");
        QVERIFY(!simplified(pdfText(pdf)).contains("GiroCode"));
        // An empty result means zbarimg found no code on page 1 at all.
        QCOMPARE(decodeQr(pdf), QString());
    }

    // An empty expected QByteArray means epcPayload must refuse. 100005 cents prints as
    // "EUR1000.05" with the cents' leading zero kept, and a missing BIC leaves an empty line. "too
    // much" is 100000000000 cents, one billion euros; "broken IBAN" changes only the check digits
    // from 89 to 88; "broken BIC" has four characters.
    void payload_data() {
        QTest::addColumn<QString>("iban");
        QTest::addColumn<QString>("bic");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("without BIC, cents with leading zero")
            << "DE89370400440532013000" << "" << qint64(100005)
            << QByteArray("BCD\n002\n1\nSCT\n\nA\nDE89370400440532013000\nEUR1000.05\n\n\nR 1");
        QTest::newRow("broken IBAN") << "DE88370400440532013000" << "" << qint64(100)
                                     << QByteArray();
        QTest::newRow("nothing due") << "DE89370400440532013000" << "" << qint64(0)
                                     << QByteArray();
        QTest::newRow("too much") << "DE89370400440532013000" << "" << qint64(100000000000)
                                  << QByteArray();
        QTest::newRow("broken BIC") << "DE89370400440532013000" << "COBA" << qint64(100)
                                    << QByteArray();
    }
    void payload() {
        QFETCH(QString, iban);
        QFETCH(QString, bic);
        QFETCH(qint64, cents);
        QFETCH(QByteArray, payload);
        QCOMPARE(epcPayload({"A", iban, bic, cents, "R 1"}), payload);
    }

    // Round trip through the image alone: the payload drawn by qrCodeImage and saved as PNG must
    // scan back to the same bytes.
    void qrImageDecodes() {
        const QByteArray data = epcPayload(
            {"Malerbetrieb Beispiel GmbH", "DE53990100001234567890", "", 123456, "Rechnung 2024-2"});
        const QString png = out->filePath("code.png");
        QVERIFY(qrCodeImage(data, 4).save(png));
        QCOMPARE(zbar(png), QString::fromUtf8(data));
    }
};

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(TestLegalInvoice)
#include "tst_legalinvoice.moc"
