// E-invoices read from the data file and written as CII and UBL: amounts as
// printed, references, tax categories, discount lines, and the data check that
// refuses to write a file the rules would reject.
#include "EInvoiceTestData.h"
#include "XmlPaths.h"
#include "data/ErrorLog.h"
#include "einvoice/DataCheck.h"
#include "einvoice/DocumentSource.h"
#include "einvoice/EInvoiceExport.h"
#include "reports/BerichtVorschauDrucken.h"

#include <QtTest>

using namespace zrv;
using namespace zrv::einvoice;
using namespace zrv::test;

namespace {
// Checks the e-invoice export end to end against a database fixture that init rebuilds for every
// test. Rows are added with the test-data helpers and read back with readDocument. They are
// rendered with xmlFor and queried through XmlPaths by slash-separated element paths, where
// "/@name" selects an attribute and all() returns every match in document order. The data check
// missingData and the whole writeEInvoice call run on the same rows, so a finding must both appear
// in the list and stop the file from being written. printedGross prints the report to a PDF and
// reads its text back, so the printed invoice and the XML totals can be compared.
const QString kCiiSum = QStringLiteral(
    "CrossIndustryInvoice/SupplyChainTradeTransaction/ApplicableHeaderTradeSettlement/"
    "SpecifiedTradeSettlementHeaderMonetarySummation/");
// Prefix of the header settlement; the tests append the tax breakdown, payment means, payment
// terms and the referenced invoice to it.
const QString kCiiSettlement = QStringLiteral("CrossIndustryInvoice/SupplyChainTradeTransaction/"
                                              "ApplicableHeaderTradeSettlement/");
// Prefix shared by every invoice line, so all() under it yields one entry per line item in output
// order, the travel-cost line included.
const QString kCiiLine = QStringLiteral("CrossIndustryInvoice/SupplyChainTradeTransaction/"
                                        "IncludedSupplyChainTradeLineItem/");
} // namespace

// Each test slot gets a fresh Fixture and temporary directory from init, and cleanup drops both,
// so rows added in one test never reach the next.
class TestEInvoice : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    // Holds the report PDFs and the exported files; QTemporaryDir removes the directory and its
    // contents when it is reset in cleanup.
    std::unique_ptr<QTemporaryDir> out;

    // Refusals are only printed as warnings and the Document is returned anyway;
    // demoOfficeIsComplete, which must fail on refusals, calls readDocument itself.
    Document read(int nr) {
        auto db = f->db();
        QStringList refusals;
        // The year is fixed at 2026, the year of every invoice these tests add.
        Document d = readDocument(*db, 2026, nr, &refusals);
        if (!refusals.isEmpty())
            qWarning() << refusals;
        return d;
    }

    // The gross amount as the printed invoice shows it, "506,18 €".
    QString printedGross(int nr, bool credit) {
        // The report name picks the credit-note layout or the invoice layout, matching the credit
        // flag of the row.
        ReportRequest req;
        req.strBericht = credit ? QStringLiteral("rptGutschrift") : QStringLiteral("rptRechnung");
        req.intRechnungsNr = nr;
        req.intJahr = 2026;
        // One PDF per invoice number, so printing two invoices in one test does not overwrite the
        // first file.
        const QString file = out->filePath(QStringLiteral("print-%1.pdf").arg(nr));
        // A report that does not finish gives an empty string, which grossEqualsPrintedDocument
        // rejects with its non-empty check.
        if (runReport(req, ReportDestination::PdfFile, file).outcome != ReportRunResult::Done)
            return {};
        // With -layout, pdftotext keeps each label and its amount on one text line, and the "-"
        // target sends the text to standard output; if the tool is missing, the output and so the
        // result are empty.
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), file, QStringLiteral("-")});
        // Waits at most 30 seconds; the outcome is not checked, and whatever output has arrived is
        // read.
        p.waitForFinished(30000);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // Captures the amount after a "Betrag" label, with its sign, thousands dots, decimal comma
        // and the euro sign, for example "2.479,13 €".
        const QRegularExpression re(QStringLiteral("Betrag\\s+([-0-9.,]+ €)"));
        // Earlier matches are overwritten, so only the last "Betrag" on the page counts as the
        // gross.
        QRegularExpressionMatch last;
        auto it = re.globalMatch(text);
        while (it.hasNext())
            last = it.next();
        // With no match, last stays an invalid match and captured(1) gives an empty string.
        return last.captured(1);
    }

  private slots:
    // Every test starts from a new fixture with the e-invoice office data added; the numbered
    // mandants and customers used below come from there.
    void init() {
        f = std::make_unique<Fixture>();
        out = std::make_unique<QTemporaryDir>();
        addEInvoiceOffice(f->db());
    }
    // The fixture is released before the temporary directory.
    void cleanup() {
        f.reset();
        out.reset();
    }

    // 2,5 × 48,50 = 121,25 (19 %); 3 × 12,99 less 10 % = 35,07 (7 %); 250,00 (0 %);
    // 12,5 × 3,33 less 7,5 % = 38,50 (standard rate 19 %); travel 2 × 40 km × 0,30
    // = 24,00 (19 %). Net 468,82; 19 % of 183,75 = 34,91; 7 % of 35,07 = 2,45.
    void mixedInvoiceAmountsAsPrinted() {
        // The totals trace from the positions: the 19 % basis is 121,25 + 38,50 + 24,00 = 183,75,
        // tax is 34,91 + 2,45 = 37,36 and gross 468,82 + 37,36 = 506,18. Rounded per line, the 19
        // % tax would be 23,04 + 7,32 + 4,56 = 34,92, so the expected 34,91 proves tax is rounded
        // once on each rate's basis.
        addMixedInvoice(f->db());
        const Document d = read(1);
        // Both CII-based formats are read through the same paths and must give the same values.
        for (Format format : {Format::XRechnungCii, Format::Zugferd}) {
            const XmlPaths x(xmlFor(d, format));
            // An empty error means the XML parsed; otherwise a parse failure would surface only as
            // mismatching values.
            QCOMPARE(x.error(), QString());
            QCOMPARE(x.value(kCiiSum + "LineTotalAmount"), QStringLiteral("468.82"));
            QCOMPARE(x.value(kCiiSum + "TaxTotalAmount"), QStringLiteral("37.36"));
            QCOMPARE(x.value(kCiiSum + "GrandTotalAmount"), QStringLiteral("506.18"));
            QCOMPARE(x.value(kCiiSum + "DuePayableAmount"), QStringLiteral("506.18"));
            // One tax entry per rate, ordered 19, 7, 0. The 38,50 line at the standard rate joins
            // the 19 % group rather than getting its own entry, and the 0 % group is category Z.
            QCOMPARE(x.all(kCiiSettlement + "ApplicableTradeTax/CategoryCode"),
                     (QStringList{"S", "S", "Z"}));
            QCOMPARE(x.all(kCiiSettlement + "ApplicableTradeTax/RateApplicablePercent"),
                     (QStringList{"19", "7", "0"}));
            QCOMPARE(x.all(kCiiSettlement + "ApplicableTradeTax/BasisAmount"),
                     (QStringList{"183.75", "35.07", "250.00"}));
            QCOMPARE(x.all(kCiiSettlement + "ApplicableTradeTax/CalculatedAmount"),
                     (QStringList{"34.91", "2.45", "0.00"}));
            // Line totals are the rounded net amounts: 3 × 11,691 = 35,073 → 35,07 and 12,5 ×
            // 3,08025 = 38,503125 → 38,50.
            QCOMPARE(x.all(kCiiLine +
                           "SpecifiedLineTradeSettlement/"
                           "SpecifiedTradeSettlementLineMonetarySummation/LineTotalAmount"),
                     (QStringList{"121.25", "35.07", "250.00", "38.50", "24.00"}));
        }
        // The printed invoice must show the same gross in German notation.
        QCOMPARE(printedGross(1, false), QStringLiteral("506,18 €"));

        // UBL carries the same totals under other element names, with the currency as an attribute
        // of the amount.
        const XmlPaths u(xmlFor(d, Format::XRechnungUbl));
        QCOMPARE(u.value("Invoice/LegalMonetaryTotal/TaxInclusiveAmount"),
                 QStringLiteral("506.18"));
        QCOMPARE(u.value("Invoice/LegalMonetaryTotal/TaxInclusiveAmount/@currencyID"),
                 QStringLiteral("EUR"));
        QCOMPARE(u.value("Invoice/TaxTotal/TaxAmount"), QStringLiteral("37.36"));
        QCOMPARE(u.all("Invoice/InvoiceLine/LineExtensionAmount"),
                 (QStringList{"121.25", "35.07", "250.00", "38.50", "24.00"}));
    }

    // Whatever the positions, the e-invoice's gross is the printed one.
    void grossEqualsPrintedDocument_data() {
        QTest::addColumn<bool>("credit");
        QTest::addColumn<bool>("mwst");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("discount");
        // 3 × 0,835 = 2,505 lies exactly on a half cent, where half-up rounding and binary
        // floating point can disagree.
        QTest::newRow("rounding half up") << false << true << 3.0 << 0.835 << 0.0;
        // 7 × 19,99 = 139,93 less 12,5 % is 122,43875, which has to be rounded to cents once.
        QTest::newRow("discount with many decimals") << false << true << 7.0 << 19.99 << 12.5;
        // 4 × 33,33 = 133,32 less 3 % is 129,3204 on a credit note, printed with the credit-note
        // report.
        QTest::newRow("credit note") << true << true << 4.0 << 33.33 << 3.0;
        // 2 × 1234,56 + 10,01 = 2479,13 with no tax, printed with a thousands dot as "2.479,13 €".
        QTest::newRow("without VAT") << false << false << 2.0 << 1234.56 << 0.0;
    }
    void grossEqualsPrintedDocument() {
        QFETCH(bool, credit);
        QFETCH(bool, mwst);
        QFETCH(double, qty);
        QFETCH(double, price);
        QFETCH(double, discount);
        EInvoiceRow r;
        r.nr = 5;
        r.credit = credit;
        r.mwst = mwst;
        // Invoices without VAT use mandant 2, the § 19 small business of the tax-category rows, so
        // the data check has a reason for the missing tax.
        r.mandant = mwst ? 1 : 2;
        addEInvoice(f->db(), r);
        // A second line at 7 % puts two rates into every invoice with VAT, so the gross adds two
        // separately rounded taxes.
        addEPosition(f->db(), 5, 1, qty, price, discount, QStringLiteral("Arbeit"), 19.0);
        addEPosition(f->db(), 5, 2, 1, 10.01, 0, QStringLiteral("Material"), 7.0);
        const Document d = read(5);
        const XmlPaths x(xmlFor(d, Format::XRechnungCii));
        // The expected gross comes from the Document itself, so the test proves that XML, print
        // and Document agree, not a fixed amount.
        const qint64 cents = d.grossCents;
        QCOMPARE(x.value(kCiiSum + "GrandTotalAmount"), amountText(cents));
        const QString printed = printedGross(5, credit);
        QVERIFY(!printed.isEmpty());
        // The German QLocale writes a decimal comma and a dot between thousands, matching the
        // printed form.
        QCOMPARE(printed, QLocale(QLocale::German).toString(double(cents) / 100.0, 'f', 2) +
                              QStringLiteral(" €"));
    }

    void referencesDatesAndPaymentTerms() {
        addMixedInvoice(f->db());
        const Document d = read(1);
        const XmlPaths x(xmlFor(d, Format::XRechnungCii));
        // The document id joins year and number with a hyphen.
        QCOMPARE(x.value("CrossIndustryInvoice/ExchangedDocument/ID"), QStringLiteral("2026-1"));
        // 380 marks an invoice; credit notes and cancellations get 381 in
        // creditNoteAndCancellationAre381.
        QCOMPARE(x.value("CrossIndustryInvoice/ExchangedDocument/TypeCode"), QStringLiteral("380"));
        // CII dates are written as eight digits with no separators; the UBL dates below use
        // hyphens.
        QCOMPARE(x.value("CrossIndustryInvoice/ExchangedDocument/IssueDateTime/DateTimeString"),
                 QStringLiteral("20260303"));
        const QString agreement = QStringLiteral(
            "CrossIndustryInvoice/SupplyChainTradeTransaction/ApplicableHeaderTradeAgreement/");
        // no Leitweg-ID: the order reference is the buyer reference too
        QCOMPARE(x.value(agreement + "BuyerReference"),
                 QStringLiteral("Bestellung „Ofen'26“ Nr. 4711"));
        QCOMPARE(x.value(agreement + "BuyerOrderReferencedDocument/IssuerAssignedID"),
                 QStringLiteral("Bestellung „Ofen'26“ Nr. 4711"));
        // Names with & and apostrophes must come back unchanged after parsing, so the writer has
        // to escape them in the XML.
        QCOMPARE(x.value(agreement + "SellerTradeParty/Name"),
                 QStringLiteral("Schreinerei Jürgens & O'Neill GmbH"));
        QCOMPARE(x.value(agreement + "BuyerTradeParty/Name"),
                 QStringLiteral("Bäckerei Müller's Backstube GmbH"));
        // Both the VAT id and the tax number of the seller are written, the VAT id first.
        QCOMPARE(x.all(agreement + "SellerTradeParty/SpecifiedTaxRegistration/ID"),
                 (QStringList{"DE123456789", "214/5555/0815"}));
        // The buyer is reached by e-mail, marked with scheme EM; publicBuyerGetsLeitwegId covers
        // the Leitweg-ID case.
        QCOMPARE(x.value(agreement + "BuyerTradeParty/URIUniversalCommunication/URIID/@schemeID"),
                 QStringLiteral("EM"));
        QCOMPARE(x.value("CrossIndustryInvoice/SupplyChainTradeTransaction/"
                         "ApplicableHeaderTradeDelivery/ActualDeliverySupplyChainEvent/"
                         "OccurrenceDateTime/DateTimeString"),
                 QStringLiteral("20260224"));
        // Payment means and IBAN come from the seller's bank data; the missingDataIsListed rows
        // show that a missing or broken IBAN stops the export.
        QCOMPARE(x.value(kCiiSettlement + "SpecifiedTradeSettlementPaymentMeans/TypeCode"),
                 QStringLiteral("58"));
        QCOMPARE(x.value(kCiiSettlement +
                         "SpecifiedTradeSettlementPaymentMeans/PayeePartyCreditorFinancialAccount/"
                         "IBANID"),
                 QStringLiteral("DE89370400440532013000"));
        // 3 March + 30 net days
        QCOMPARE(
            x.value(kCiiSettlement + "SpecifiedTradePaymentTerms/DueDateDateTime/DateTimeString"),
            QStringLiteral("20260402"));
        // The free text is followed by one machine-readable line per cash-discount step, each
        // ending in a newline, with the percentages written as 3.00 and 2.00.
        QCOMPARE(x.value(kCiiSettlement + "SpecifiedTradePaymentTerms/Description"),
                 QStringLiteral("30 Tage netto, 10 Tage 3 % und 20 Tage 2 % Skonto – „Müller's "
                                "Regel“\n#SKONTO#TAGE=10#PROZENT=3.00#\n"
                                "#SKONTO#TAGE=20#PROZENT=2.00#\n"));

        // UBL repeats the due date, the type and the order reference, and adds the BIC of the
        // payee account.
        const XmlPaths u(xmlFor(d, Format::XRechnungUbl));
        QCOMPARE(u.value("Invoice/DueDate"), QStringLiteral("2026-04-02"));
        QCOMPARE(u.value("Invoice/InvoiceTypeCode"), QStringLiteral("380"));
        QCOMPARE(u.value("Invoice/OrderReference/ID"),
                 QStringLiteral("Bestellung „Ofen'26“ Nr. 4711"));
        QCOMPARE(
            u.value("Invoice/PaymentMeans/PayeeFinancialAccount/FinancialInstitutionBranch/ID"),
            QStringLiteral("COBADEFFXXX"));
    }

    void linesCarryUnitsPricesAndDiscounts() {
        addMixedInvoice(f->db());
        // A position priced −20 is written with quantity −1 and a positive net price of 20, and
        // the line sum drops from 468,82 to 448,82.
        addEPosition(f->db(), 1, 5, 1, -20, 0, QStringLiteral("Abzug Altholz"), 19.0);
        const Document d = read(1);
        const XmlPaths x(xmlFor(d, Format::XRechnungCii));
        // Unit codes come per line in position order, with the travel line last at 2 × 40 = 80 km.
        QCOMPARE(x.all(kCiiLine + "SpecifiedLineTradeDelivery/BilledQuantity/@unitCode"),
                 (QStringList{"HUR", "H87", "H87", "C62", "C62", "KMT"}));
        QCOMPARE(x.all(kCiiLine + "SpecifiedLineTradeDelivery/BilledQuantity"),
                 (QStringList{"2.5", "3", "1", "12.5", "-1", "80"}));
        // the discounted lines: gross price, the discount per unit, the net price
        QCOMPARE(x.all(kCiiLine + "SpecifiedLineTradeAgreement/GrossPriceProductTradePrice/"
                                  "ChargeAmount"),
                 (QStringList{"12.99", "3.33"}));
        // Net prices are the gross price less the discount: 12,99 × 0,9 = 11,691 and 3,33 × 0,925
        // = 3,08025, kept at full precision rather than cents. Lines without a discount show their
        // price with trailing zeros dropped.
        QCOMPARE(x.all(kCiiLine + "SpecifiedLineTradeAgreement/NetPriceProductTradePrice/"
                                  "ChargeAmount"),
                 (QStringList{"48.5", "11.691", "250", "3.08025", "20", "0.3"}));
        QCOMPARE(x.all(kCiiLine + "SpecifiedTradeProduct/Name").first(),
                 QStringLiteral("Fenster einbauen"));
        // The description holds the whole multi-line text, while the name is only its first line.
        QCOMPARE(x.all(kCiiLine + "SpecifiedTradeProduct/Description").first(),
                 QStringLiteral("Fenster einbauen\nnach Kunde's Wunsch: Eiche geölt, „Größe L“"));
        QCOMPARE(x.all(kCiiLine + "SpecifiedTradeProduct/Name").last(),
                 QStringLiteral("Anfahrt Köln–Düren"));
        // the line ids go on after the positions for the travel costs
        QCOMPARE(x.all(kCiiLine + "AssociatedDocumentLineDocument/LineID").last(),
                 QStringLiteral("6"));
        QCOMPARE(x.value(kCiiSum + "LineTotalAmount"), QStringLiteral("448.82"));
    }

    void taxCategories_data() {
        QTest::addColumn<int>("mandant");
        QTest::addColumn<int>("kunde");
        QTest::addColumn<bool>("reverseCharge");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("code");
        // The § 19 case has no exemption code, so the lookup expects an empty string.
        QTest::newRow("§ 19") << 2 << 1 << false << "E"
                              << "Gemäß § 19 UStG wird keine Umsatzsteuer berechnet."
                              << "";
        // Customer 3 carries the buyer VAT id DE111222333 that § 13b needs.
        QTest::newRow("§ 13b") << 1 << 3 << true << "AE"
                               << "Steuerschuldnerschaft des Leistungsempfängers"
                               << "VATEX-EU-AE";
    }
    void taxCategories() {
        QFETCH(int, mandant);
        QFETCH(int, kunde);
        QFETCH(bool, reverseCharge);
        QFETCH(QString, category);
        QFETCH(QString, reason);
        QFETCH(QString, code);
        EInvoiceRow r;
        r.nr = 7;
        r.mandant = mandant;
        r.kunde = kunde;
        // VAT is off in both rows, so the 19 % given to the position below is not applied and the
        // line is taxed at 0 %.
        r.mwst = false;
        r.reverseCharge = reverseCharge;
        // An order reference is set so that a buyer reference exists and the data check passes.
        r.order = QStringLiteral("B-1");
        addEInvoice(f->db(), r);
        // 8 × 55 = 440,00 is both the taxable and the payable amount, with no tax.
        addEPosition(f->db(), 7, 1, 8, 55, 0, QStringLiteral("Trockenbau"), 19.0, "HUR");
        const Document d = read(7);
        // The data check must find nothing for either reason for tax exemption.
        QCOMPARE(missingData(d, Format::XRechnungUbl), QStringList());
        const XmlPaths u(xmlFor(d, Format::XRechnungUbl));
        const QString sub = QStringLiteral("Invoice/TaxTotal/TaxSubtotal/");
        // Comparing all() with a one-element list proves there is exactly one tax subtotal.
        QCOMPARE(u.all(sub + "TaxCategory/ID"), QStringList{category});
        QCOMPARE(u.value(sub + "TaxCategory/Percent"), QStringLiteral("0"));
        QCOMPARE(u.value(sub + "TaxCategory/TaxExemptionReason"), reason);
        QCOMPARE(u.value(sub + "TaxCategory/TaxExemptionReasonCode"), code);
        QCOMPARE(u.value(sub + "TaxableAmount"), QStringLiteral("440.00"));
        QCOMPARE(u.value("Invoice/TaxTotal/TaxAmount"), QStringLiteral("0.00"));
        QCOMPARE(u.value("Invoice/LegalMonetaryTotal/PayableAmount"), QStringLiteral("440.00"));
        QCOMPARE(u.value("Invoice/InvoiceLine/Item/ClassifiedTaxCategory/ID"), category);
        // Only the § 13b invoice must carry the buyer's VAT id.
        if (reverseCharge)
            QCOMPARE(u.value("Invoice/AccountingCustomerParty/Party/PartyTaxScheme/CompanyID"),
                     QStringLiteral("DE111222333"));
        // a seller without VAT id is identified by its tax number
        const QString supplier = QStringLiteral("Invoice/AccountingSupplierParty/Party/");
        // Mandant 1 uses its VAT id under scheme VAT and leaves PartyIdentification empty; mandant
        // 2 is identified by its tax number under FC.
        QCOMPARE(u.value(supplier + "PartyIdentification/ID"),
                 reverseCharge ? QString() : QStringLiteral("215/1234/5678"));
        QCOMPARE(u.value(supplier + "PartyTaxScheme/TaxScheme/ID"),
                 reverseCharge ? QStringLiteral("VAT") : QStringLiteral("FC"));
    }

    void creditNoteAndCancellationAre381() {
        addMixedInvoice(f->db());
        EInvoiceRow credit;
        credit.nr = 2;
        credit.credit = true;
        addEInvoice(f->db(), credit);
        addEPosition(f->db(), 2, 1, 1, 80, 0, QStringLiteral("Gutschrift für Müller's Reklamation"),
                     19.0);

        // UBL credit notes use the CreditNote root, so every path starts there.
        const XmlPaths c(xmlFor(read(2), Format::XRechnungUbl));
        QCOMPARE(c.value("CreditNote/CreditNoteTypeCode"), QStringLiteral("381"));
        QCOMPARE(c.value("CreditNote/CreditNoteLine/CreditedQuantity"), QStringLiteral("1"));
        // 1 × 80 plus 19 % is 95,20.
        QCOMPARE(c.value("CreditNote/LegalMonetaryTotal/PayableAmount"), QStringLiteral("95.20"));
        // A credit note gets neither a due date nor cash-discount lines.
        QVERIFY(!c.has("CreditNote/DueDate"));
        QVERIFY(!c.value("CreditNote/PaymentTerms/Note").contains(QStringLiteral("SKONTO")));

        // Builds a cancellation numbered 2026-3 and dated 20 March from invoice 1; it is written
        // as type 381 and points back to 2026-1 and its issue date.
        const Document storno =
            cancellationFor(read(1), QStringLiteral("2026-3"), QDate(2026, 3, 20));
        const XmlPaths s(xmlFor(storno, Format::XRechnungCii));
        QCOMPARE(s.value("CrossIndustryInvoice/ExchangedDocument/TypeCode"), QStringLiteral("381"));
        QCOMPARE(s.value(kCiiSettlement + "InvoiceReferencedDocument/IssuerAssignedID"),
                 QStringLiteral("2026-1"));
        QCOMPARE(s.value(kCiiSettlement +
                         "InvoiceReferencedDocument/FormattedIssueDateTime/DateTimeString"),
                 QStringLiteral("20260303"));
        // The cancellation repeats the original gross of 506,18 as a positive amount; the 381 type
        // carries the reversal.
        QCOMPARE(s.value(kCiiSum + "GrandTotalAmount"), QStringLiteral("506.18"));
        const XmlPaths su(xmlFor(storno, Format::XRechnungUbl));
        QCOMPARE(su.value("CreditNote/BillingReference/InvoiceDocumentReference/ID"),
                 QStringLiteral("2026-1"));
        QCOMPARE(su.value("CreditNote/BillingReference/InvoiceDocumentReference/IssueDate"),
                 QStringLiteral("2026-03-03"));
    }

    void publicBuyerGetsLeitwegId() {
        EInvoiceRow r;
        r.nr = 8;
        // Customer 2 has the Leitweg-ID 04011000-12345-34, which takes over as buyer reference and
        // becomes the endpoint with scheme 0204, while A-17 stays the order reference.
        r.kunde = 2;
        r.order = QStringLiteral("A-17");
        // A service end date turns the delivery date into a period from 24 to 28 February, and the
        // Delivery element is left out.
        r.serviceTo = QDate(2026, 2, 28);
        addEInvoice(f->db(), r);
        addEPosition(f->db(), 8, 1, 1, 500, 0, QStringLiteral("Türen gängig machen"), 19.0, "LS");
        const XmlPaths u(xmlFor(read(8), Format::XRechnungUbl));
        QCOMPARE(u.value("Invoice/BuyerReference"), QStringLiteral("04011000-12345-34"));
        QCOMPARE(u.value("Invoice/OrderReference/ID"), QStringLiteral("A-17"));
        QCOMPARE(u.value("Invoice/AccountingCustomerParty/Party/EndpointID"),
                 QStringLiteral("04011000-12345-34"));
        QCOMPARE(u.value("Invoice/AccountingCustomerParty/Party/EndpointID/@schemeID"),
                 QStringLiteral("0204"));
        QCOMPARE(u.value("Invoice/InvoicePeriod/StartDate"), QStringLiteral("2026-02-24"));
        QCOMPARE(u.value("Invoice/InvoicePeriod/EndDate"), QStringLiteral("2026-02-28"));
        QVERIFY(!u.has("Invoice/Delivery"));
        // No note is written until the retention flag is set.
        QVERIFY(!u.has("Invoice/Note"));

        // Setting the retention flag adds the § 14b note when the invoice is read again.
        f->exec(QStringLiteral("UPDATE RechnungsKopf SET AufbewahrungJN = 1"));
        const XmlPaths kept(xmlFor(read(8), Format::XRechnungCii));
        QCOMPARE(kept.all("CrossIndustryInvoice/ExchangedDocument/IncludedNote/Content"),
                 QStringList{"Sie sind gesetzlich verpflichtet, diese Rechnung zwei Jahre lang "
                             "aufzubewahren (§ 14b Abs. 1 Satz 5 UStG)."});
    }

    // Each gap the rules do not allow is named, and no file is written.
    void missingDataIsListed_data() {
        // Each row breaks one item of the otherwise complete mixed invoice by SQL and names the
        // finding the data check must report for the given format.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("finding");
        QTest::newRow("IBAN") << "UPDATE Adressen SET IBAN = NULL" << int(Format::Zugferd)
                              << "IBAN des Mandanten";
        // Changing the last digit keeps the IBAN well-formed but breaks its check digits, which
        // has its own finding.
        QTest::newRow("broken IBAN")
            << "UPDATE Adressen SET IBAN = 'DE89370400440532013001'" << int(Format::XRechnungCii)
            << "gültige IBAN des Mandanten (die Prüfziffern stimmen nicht)";
        QTest::newRow("contact") << "UPDATE Adressen SET Kontaktperson = ''"
                                 << int(Format::XRechnungUbl) << "Ansprechpartner des Mandanten";
        QTest::newRow("phone") << "UPDATE Adressen SET Telefon = NULL" << int(Format::XRechnungCii)
                               << "Telefonnummer des Mandanten";
        QTest::newRow("seller e-mail")
            << "UPDATE Adressen SET EMail = NULL" << int(Format::XRechnungUbl)
            << "E-Mail-Adresse des Mandanten";
        QTest::newRow("tax ids") << "UPDATE Adressen SET UStNr = '', UStIdNr = NULL"
                                 << int(Format::Zugferd)
                                 << "USt-IdNr. oder Steuernummer des Mandanten";
        QTest::newRow("buyer e-mail")
            << "UPDATE Kunden SET EMail = NULL" << int(Format::XRechnungCii)
            << "E-Mail-Adresse oder Leitweg-ID des Kunden";
        QTest::newRow("buyer reference")
            << "UPDATE RechnungsKopf SET BestellReferenz = NULL" << int(Format::XRechnungUbl)
            << "Leitweg-ID des Kunden oder Bestellzeichen des Kunden an der Rechnung "
               "(Käuferreferenz)";
        QTest::newRow("buyer town")
            << "UPDATE Kunden SET Ort = ''" << int(Format::Zugferd) << "Ort des Kunden";
        // Two statements in one script: a country with an unknown code, then the customer moved to
        // it.
        QTest::newRow("country") << "INSERT INTO Laender (LaenderID, Laendercode, Land) VALUES "
                                    "(99, 'XYZ', 'Atlantis'); UPDATE Kunden SET LaenderID = 99"
                                 << int(Format::Zugferd)
                                 << "Land des Kunden (das Länderkennzeichen ist unbekannt)";
        // Mandant 1 charges VAT, so an invoice without VAT has neither § 19 nor § 13b as a reason.
        QTest::newRow("no VAT without reason")
            << "UPDATE RechnungsKopf SET MwStJN = 0" << int(Format::Zugferd)
            << "Grund für die Rechnung ohne Umsatzsteuer (Kleinunternehmer nach § 19 UStG beim "
               "Mandanten oder Steuerschuldnerschaft nach § 13b UStG an der Rechnung)";
        QTest::newRow("§ 13b with VAT")
            << "UPDATE RechnungsKopf SET SteuerschuldnerJN = 1" << int(Format::XRechnungCii)
            << "Die Rechnung ist nach § 13b UStG gekennzeichnet, weist aber Umsatzsteuer aus.";
        // Reverse charge without VAT is still refused when the customer's VAT id is missing.
        QTest::newRow("§ 13b without buyer VAT id")
            << "UPDATE RechnungsKopf SET SteuerschuldnerJN = 1, MwStJN = 0; "
               "UPDATE Kunden SET UStIdNr = NULL"
            << int(Format::XRechnungUbl) << "USt-IdNr. des Kunden (für § 13b UStG erforderlich)";
        // Moves the invoice to mandant 2, the § 19 small business, while VAT stays on.
        QTest::newRow("§ 19 with VAT")
            << "UPDATE RechnungsKopf SET AdressenID = 2" << int(Format::Zugferd)
            << "Der Mandant ist Kleinunternehmer nach § 19 UStG, die "
               "Rechnung weist aber Umsatzsteuer aus.";
        // A single space counts as no description, so text made only of blanks is missing.
        QTest::newRow("line text")
            << "UPDATE RechnungsPositionen SET Taetigkeit = ' ' "
               "WHERE Position = 2"
            << int(Format::Zugferd) << "Beschreibung (Tätigkeit) der Position 2";
    }
    void missingDataIsListed() {
        QFETCH(QString, sql);
        QFETCH(int, format);
        QFETCH(QString, finding);
        addMixedInvoice(f->db());
        // The baseline must be clean, so the finding below comes from the SQL alone.
        QCOMPARE(missingData(read(1), Format(format)), QStringList());
        f->db()->execScript(sql);
        const Document d = read(1);
        // On failure, the message lists all findings joined by |.
        QVERIFY2(missingData(d, Format(format)).contains(finding),
                 qPrintable(missingData(d, Format(format)).join(u'|')));

        const QString file = out->filePath(QStringLiteral("e-rechnung"));
        // writeEInvoice gets only year and number, so it reads the changed data on its own.
        const ExportResult r = writeEInvoice(2026, 1, Format(format), file);
        QCOMPARE(r.outcome, ExportResult::Refused);
        QVERIFY(r.findings.contains(finding));
        // The message starts with the format's title and puts each finding on its own bullet line.
        QVERIFY(r.message.startsWith(QStringLiteral("Die E-Rechnung (%1) kann noch nicht erstellt "
                                                    "werden.")
                                         .arg(formatTitle(Format(format)))));
        QVERIFY(r.message.contains(QStringLiteral("\n• ") + finding));
        // A refusal must not leave even an empty file.
        QVERIFY(!QFile::exists(file));
    }

    void onlyEuroAndExistingInvoices() {
        addMixedInvoice(f->db());
        // A fifth position in CHF makes the whole invoice refused, with a message naming that
        // position.
        addEPosition(f->db(), 1, 5, 1, 10, 0, QStringLiteral("Zoll"), 19.0, {},
                     QStringLiteral("CHF"));
        const QString file = out->filePath(QStringLiteral("x.xml"));
        ExportResult r = writeEInvoice(2026, 1, Format::XRechnungCii, file);
        QCOMPARE(r.outcome, ExportResult::Refused);
        QCOMPARE(r.message, QStringLiteral("Position 5 lautet auf die Währung „CHF“; "
                                           "E-Rechnungen werden nur in Euro ausgestellt."));
        QVERIFY(!QFile::exists(file));
        // An unknown number gives NotFound, an outcome distinct from Refused, and writes nothing
        // either.
        r = writeEInvoice(2026, 99, Format::XRechnungCii, file);
        QCOMPARE(r.outcome, ExportResult::NotFound);
        QCOMPARE(r.message, QStringLiteral("Die Rechnung 2026-99 gibt es nicht."));
        QVERIFY(!QFile::exists(file));
    }

    void writesTheFileWhenComplete_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("start");
        // CII and UBL files start with an XML declaration, ZUGFeRD with a PDF 1.7 header.
        QTest::newRow("CII") << int(Format::XRechnungCii) << QByteArray("<?xml");
        QTest::newRow("UBL") << int(Format::XRechnungUbl) << QByteArray("<?xml");
        QTest::newRow("ZUGFeRD") << int(Format::Zugferd) << QByteArray("%PDF-1.7");
    }
    void writesTheFileWhenComplete() {
        QFETCH(int, format);
        QFETCH(QByteArray, start);
        addMixedInvoice(f->db());
        // A name with a space and no extension is used as given, so the file is opened at exactly
        // this path.
        const QString file = out->filePath(QStringLiteral("Rechnung 2026-1"));
        const ExportResult r = writeEInvoice(2026, 1, Format(format), file);
        QCOMPARE(r.outcome, ExportResult::Done);
        QCOMPARE(r.message, QString());
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().startsWith(start));
    }

    // Every invoice of the demo office can go out in every format.
    void demoOfficeIsComplete() {
        Fixture demo(true);
        auto db = demo.db();
        // Data files without the IBAN column skip the test instead of failing it; the column name
        // is compared without regard to case.
        if (!db->tableColumns(QStringLiteral("Adressen"))
                 .contains(QStringLiteral("IBAN"), Qt::CaseInsensitive))
            QSKIP("This data file does not carry the legal invoice data yet.");
        const QueryResult invoices = db->query(
            QStringLiteral("SELECT RechnungsJahr, RechnungsNr FROM RechnungsKopf ORDER BY 1, 2"));
        // An empty demo file would pass the loop without checking anything, so at least one
        // invoice is required.
        QVERIFY(invoices.size() > 0);
        for (int i = 0; i < invoices.size(); ++i) {
            const int year = invoices.rows[i][0].toInt();
            const int nr = invoices.rows[i][1].toInt();
            QStringList refusals;
            // Here refusals while reading fail the test, unlike in read().
            const Document d = readDocument(*db, year, nr, &refusals);
            QVERIFY2(refusals.isEmpty(), qPrintable(refusals.join(u'|')));
            // Each invoice must pass the data check for all three formats; the failure text names
            // year, number, format and findings.
            for (Format format : {Format::XRechnungCii, Format::XRechnungUbl, Format::Zugferd})
                QVERIFY2(
                    missingData(d, format).isEmpty(),
                    qPrintable(QStringLiteral("%1-%2 %3: %4")
                                   .arg(year)
                                   .arg(nr)
                                   .arg(formatName(format), missingData(d, format).join(u'|'))));
        }
    }

    // A file that cannot be written is reported, logged, and leaves nothing behind.
    void unwritableTargetIsReported_data() {
        QTest::addColumn<int>("format");
        QTest::newRow("UBL") << int(Format::XRechnungUbl);
        QTest::newRow("ZUGFeRD") << int(Format::Zugferd);
    }
    void unwritableTargetIsReported() {
        QFETCH(int, format);
        addMixedInvoice(f->db());
        // The subdirectory fehlt does not exist, so the target cannot be opened.
        const QString file = out->filePath(QStringLiteral("fehlt/Rechnung.xml"));
        const ExportResult r = writeEInvoice(2026, 1, Format(format), file);
        QCOMPARE(r.outcome, ExportResult::OutputError);
        QCOMPARE(r.message, QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(file));
        // Exactly one log entry under writeEInvoice; the fixture is new for this test, so no
        // earlier test adds to the count.
        QCOMPARE(f->count(QStringLiteral("Logbuch"), QStringLiteral("Funktionsname = ?"),
                          {QStringLiteral("writeEInvoice")}),
                 1);
        // QDir::Files lists only files directly in the temporary directory, and this test prints
        // no PDF, so the list must be empty.
        QVERIFY(QDir(out->path()).entryList(QDir::Files).isEmpty());
    }

    void ibanCheckDigits_data() {
        QTest::addColumn<QString>("iban");
        QTest::addColumn<bool>("valid");
        // Spaces between the groups are accepted.
        QTest::newRow("Commerzbank") << "DE89 3704 0044 0532 0130 00" << true;
        QTest::newRow("DKB") << "DE02120300000000202051" << true;
        QTest::newRow("Austria") << "AT611904300234573201" << true;
        // The same number as the broken-IBAN row of missingDataIsListed.
        QTest::newRow("one digit off") << "DE89370400440532013001" << false;
        QTest::newRow("swapped digits") << "DE98370400440532013000" << false;
        // A truncated IBAN is rejected although its first characters are those of a valid one.
        QTest::newRow("too short") << "DE8937040044" << false;
        // Letters where the two check digits belong are rejected.
        QTest::newRow("letters in the check") << "DEAB370400440532013000" << false;
    }
    void ibanCheckDigits() {
        QFETCH(QString, iban);
        QFETCH(bool, valid);
        QCOMPARE(isValidIban(iban), valid);
    }
};

QTEST_MAIN(TestEInvoice)
#include "tst_einvoice.moc"
