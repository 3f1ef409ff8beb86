/*
 * Writes a Document as Cross Industry Invoice XML into a byte array. writeCii creates a Cii that
 * wraps a QXmlStreamWriter over the output buffer and calls write once. write emits the document
 * context, the document header and then the trade transaction: every line first, then agreement,
 * delivery and settlement. The order of these calls is the element order in the output. The
 * helpers ram and end open and close elements in the ram namespace and must stay paired. Money
 * comes in cents and goes through amountText; prices, quantities and rates go through decimalText.
 */
#include "XmlWriters.h"

#include <QXmlStreamWriter>

namespace zrv::einvoice {

namespace {

const QString kRsm = QStringLiteral("urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100");
const QString kRam = QStringLiteral(
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100");
const QString kUdt = QStringLiteral("urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100");
const QString kQdt = QStringLiteral("urn:un:unece:uncefact:data:standard:QualifiedDataType:100");

class Cii {
  public:
    // Auto-formatting makes the writer indent nested elements; the buffer is filled only when
    // write runs.
    explicit Cii(QByteArray* out) : w(out) { w.setAutoFormatting(true); }

    void write(const Document& d, CiiProfile profile) {
        w.writeStartDocument();
        w.writeNamespace(kRsm, QStringLiteral("rsm"));
        w.writeNamespace(kRam, QStringLiteral("ram"));
        w.writeNamespace(kUdt, QStringLiteral("udt"));
        w.writeNamespace(kQdt, QStringLiteral("qdt"));
        w.writeStartElement(kRsm, QStringLiteral("CrossIndustryInvoice"));

        w.writeStartElement(kRsm, QStringLiteral("ExchangedDocumentContext"));
        // Only the XRechnung profile writes the business process parameter, and it comes before
        // the guideline parameter.
        if (profile == CiiProfile::XRechnung) {
            ram("BusinessProcessSpecifiedDocumentContextParameter");
            text("ID", QLatin1String(kPeppolProcessId));
            end();
        }
        ram("GuidelineSpecifiedDocumentContextParameter");
        // The guideline ID is the only thing that tells a reader which profile the file claims to
        // follow.
        text("ID", QLatin1String(profile == CiiProfile::XRechnung ? kXRechnungId : kEn16931Id));
        end();
        end();

        w.writeStartElement(kRsm, QStringLiteral("ExchangedDocument"));
        text("ID", d.number);
        text("TypeCode", d.typeCode());
        // The DateTimeString child takes the namespace passed in: udt here, qdt for the preceding
        // invoice's date.
        date("IssueDateTime", d.issueDate, kUdt);
        for (const QString& note : d.notes) {
            ram("IncludedNote");
            text("Content", note);
            end();
        }
        end();

        w.writeStartElement(kRsm, QStringLiteral("SupplyChainTradeTransaction"));
        for (const Line& l : d.lines)
            line(l);
        agreement(d);
        delivery(d);
        settlement(d);
        end();

        end();
        w.writeEndDocument();
    }

  private:
    QXmlStreamWriter w;

    // ram opens an element that stays open until the matching end(); a missing end() would nest
    // every following element inside it.
    void ram(const char* name) { w.writeStartElement(kRam, QLatin1String(name)); }
    void end() { w.writeEndElement(); }
    void text(const char* name, const QString& value) {
        w.writeTextElement(kRam, QLatin1String(name), value);
    }
    void optText(const char* name, const QString& value) {
        if (!value.isEmpty())
            text(name, value);
    }
    // currency is true only for TaxTotalAmount, the one amount that carries currencyID="EUR".
    void amount(const char* name, qint64 cents, bool currency = false) {
        ram(name);
        if (currency)
            w.writeAttribute(QStringLiteral("currencyID"), QStringLiteral("EUR"));
        w.writeCharacters(amountText(cents));
        end();
    }
    // Writes a wrapper element holding a DateTimeString with format 102 and the date as eight
    // digits, year, month and day with no separators; it closes both elements itself.
    void date(const char* name, const QDate& d, const QString& ns) {
        ram(name);
        w.writeStartElement(ns, QStringLiteral("DateTimeString"));
        w.writeAttribute(QStringLiteral("format"), QStringLiteral("102"));
        w.writeCharacters(d.toString(QStringLiteral("yyyyMMdd")));
        end();
        end();
    }
    void indicator(bool value) {
        ram("ChargeIndicator");
        w.writeTextElement(kUdt, QStringLiteral("Indicator"),
                           value ? QStringLiteral("true") : QStringLiteral("false"));
        end();
    }

    void line(const Line& l) {
        ram("IncludedSupplyChainTradeLineItem");
        ram("AssociatedDocumentLineDocument");
        text("LineID", l.id);
        end();
        ram("SpecifiedTradeProduct");
        text("Name", l.name);
        optText("Description", l.description);
        end();

        ram("SpecifiedLineTradeAgreement");
        // A discounted line shows its gross price with an allowance equal to the difference: gross
        // 100 and net 90 give ChargeAmount 100, an allowance of 10 and a net price of 90. Without
        // a discount only the net price is written.
        if (l.grossPrice != l.netPrice) {
            ram("GrossPriceProductTradePrice");
            text("ChargeAmount", decimalText(l.grossPrice, 6));
            ram("AppliedTradeAllowanceCharge");
            indicator(false);
            text("ActualAmount", decimalText(l.grossPrice - l.netPrice, 6));
            end();
            end();
        }
        ram("NetPriceProductTradePrice");
        text("ChargeAmount", decimalText(l.netPrice, 6));
        end();
        end();

        ram("SpecifiedLineTradeDelivery");
        ram("BilledQuantity");
        // The unit code is written exactly as the line carries it; nothing here checks it.
        w.writeAttribute(QStringLiteral("unitCode"), l.unitCode);
        w.writeCharacters(decimalText(l.quantity, 4));
        end();
        end();

        ram("SpecifiedLineTradeSettlement");
        ram("ApplicableTradeTax");
        text("TypeCode", QStringLiteral("VAT"));
        text("CategoryCode", categoryCode(l.category));
        text("RateApplicablePercent", decimalText(l.ratePercent, 2));
        end();
        ram("SpecifiedTradeSettlementLineMonetarySummation");
        // The line total is the line's own cents and is not recomputed from quantity and price
        // here.
        amount("LineTotalAmount", l.netCents);
        end();
        end();
        end();
    }

    // seller is true only for the seller: only then are the optional ID and the tax number
    // registration written. The buyer gets at most a VAT registration.
    void party(const char* element, const Party& p, bool seller) {
        ram(element);
        if (seller)
            optText("ID", p.identifier);
        text("Name", p.name);
        if (!p.legalRegistration.isEmpty()) {
            ram("SpecifiedLegalOrganization");
            text("ID", p.legalRegistration);
            end();
        }
        // The contact block appears only when at least one of name, phone or e-mail is set, and
        // then holds only the parts that are present.
        if (!p.contactName.isEmpty() || !p.contactPhone.isEmpty() || !p.contactEmail.isEmpty()) {
            ram("DefinedTradeContact");
            optText("PersonName", p.contactName);
            if (!p.contactPhone.isEmpty()) {
                ram("TelephoneUniversalCommunication");
                text("CompleteNumber", p.contactPhone);
                end();
            }
            if (!p.contactEmail.isEmpty()) {
                ram("EmailURIUniversalCommunication");
                text("URIID", p.contactEmail);
                end();
            }
            end();
        }
        ram("PostalTradeAddress");
        optText("PostcodeCode", p.address.postcode);
        optText("LineOne", p.address.street);
        optText("CityName", p.address.city);
        // CountryID is written even when empty, unlike the other address fields, which are skipped
        // when empty.
        text("CountryID", p.address.country);
        end();
        if (!p.endpoint.isEmpty()) {
            ram("URIUniversalCommunication");
            ram("URIID");
            // schemeID is taken from the party as it is, whatever scheme the source set.
            w.writeAttribute(QStringLiteral("schemeID"), p.endpointScheme);
            w.writeCharacters(p.endpoint);
            end();
            end();
        }
        // Writes nothing for an empty id, so a party without a VAT id or tax number gets no
        // registration element for it.
        auto registration = [&](const QString& id, const char* scheme) {
            if (id.isEmpty())
                return;
            ram("SpecifiedTaxRegistration");
            ram("ID");
            w.writeAttribute(QStringLiteral("schemeID"), QLatin1String(scheme));
            w.writeCharacters(id);
            end();
            end();
        };
        registration(p.vatId, "VA");
        if (seller)
            registration(p.taxNumber, "FC");
        end();
    }

    void agreement(const Document& d) {
        ram("ApplicableHeaderTradeAgreement");
        optText("BuyerReference", d.buyerReference);
        party("SellerTradeParty", d.seller, true);
        party("BuyerTradeParty", d.buyer, false);
        if (!d.orderReference.isEmpty()) {
            ram("BuyerOrderReferencedDocument");
            text("IssuerAssignedID", d.orderReference);
            end();
        }
        end();
    }

    void delivery(const Document& d) {
        ram("ApplicableHeaderTradeDelivery");
        if (d.deliveryDate.isValid()) {
            ram("ActualDeliverySupplyChainEvent");
            date("OccurrenceDateTime", d.deliveryDate, kUdt);
            end();
        }
        end();
    }

    void settlement(const Document& d) {
        ram("ApplicableHeaderTradeSettlement");
        // A PaymentReference, the invoice number, is written only when the seller is to be paid.
        if (d.sellerIsPaid())
            text("PaymentReference", d.number);
        text("InvoiceCurrencyCode", d.currency);
        ram("SpecifiedTradeSettlementPaymentMeans");
        // The account-based payment means need both a payment to the seller and an IBAN; otherwise
        // the fallback branch with code 1 and a free text is written.
        if (d.sellerIsPaid() && !d.iban.isEmpty()) {
            text("TypeCode", QStringLiteral("58"));
            ram("PayeePartyCreditorFinancialAccount");
            text("IBANID", d.iban);
            optText("AccountName", d.accountName);
            end();
            if (!d.bic.isEmpty()) {
                ram("PayeeSpecifiedCreditorFinancialInstitution");
                text("BICID", d.bic);
                end();
            }
        } else {
            // The seller pays back: how is left to the seller.
            text("TypeCode", QStringLiteral("1"));
            text("Information", d.sellerIsPaid()
                                    ? QStringLiteral("Zahlung nach Absprache")
                                    : QStringLiteral("Erstattung durch den Verkäufer"));
        }
        end();

        // One ApplicableTradeTax per breakdown entry, so a document with an empty vat list writes
        // no header tax elements at all.
        for (const VatBreakdown& v : d.vat) {
            ram("ApplicableTradeTax");
            amount("CalculatedAmount", v.vatCents);
            text("TypeCode", QStringLiteral("VAT"));
            optText("ExemptionReason", v.exemptionReason);
            amount("BasisAmount", v.basisCents);
            text("CategoryCode", categoryCode(v.category));
            optText("ExemptionReasonCode", v.exemptionCode);
            text("RateApplicablePercent", decimalText(v.ratePercent, 2));
            end();
        }
        // A billing period is written only when both ends are valid; a single date appears as the
        // delivery date instead.
        if (d.periodStart.isValid() && d.periodEnd.isValid()) {
            ram("BillingSpecifiedPeriod");
            date("StartDateTime", d.periodStart, kUdt);
            date("EndDateTime", d.periodEnd, kUdt);
            end();
        }
        const QString terms = d.paymentTermsWithSkonto();
        // The terms element is written when there is either a text or a due date, and each part is
        // written only if present.
        if (!terms.isEmpty() || d.dueDate.isValid()) {
            ram("SpecifiedTradePaymentTerms");
            optText("Description", terms);
            if (d.dueDate.isValid())
                date("DueDateDateTime", d.dueDate, kUdt);
            end();
        }
        ram("SpecifiedTradeSettlementHeaderMonetarySummation");
        amount("LineTotalAmount", d.lineTotalCents);
        // No header allowances or charges are written, so the tax basis equals the line total.
        amount("TaxBasisTotalAmount", d.lineTotalCents);
        amount("TaxTotalAmount", d.vatCents, true);
        // Grand total and amount due are both gross, since no prepaid amount is written.
        amount("GrandTotalAmount", d.grossCents);
        amount("DuePayableAmount", d.grossCents);
        end();
        // The reference to an earlier invoice is written only when its number is set; its date is
        // optional.
        if (!d.precedingNumber.isEmpty()) {
            ram("InvoiceReferencedDocument");
            text("IssuerAssignedID", d.precedingNumber);
            if (d.precedingDate.isValid())
                date("FormattedIssueDateTime", d.precedingDate, kQdt);
            end();
        }
        end();
    }
};

} // namespace

// Every call builds a fresh writer over a fresh buffer, so calls share no state.
QByteArray writeCii(const Document& doc, CiiProfile profile) {
    QByteArray out;
    Cii(&out).write(doc, profile);
    return out;
}

} // namespace zrv::einvoice
