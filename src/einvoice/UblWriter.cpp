/*
 * Writes an e-invoice Document as UBL 2.1 XML for XRechnung. writeUbl hands its output buffer to a
 * Ubl instance, whose write walks the document from the header through parties, payment, tax and
 * totals down to the lines. Aggregate elements are opened with cac and closed with end, and leaf
 * values go into the cbc namespace through text, amount and date. Every cac must meet exactly one
 * end, because the nesting of the output depends only on that pairing. Type code 381 switches the
 * root, namespace, line element and quantity element to their credit-note names.
 */
#include "XmlWriters.h"

#include <QXmlStreamWriter>

namespace zrv::einvoice {

namespace {

// Aggregate (cac) and basic (cbc) component namespaces; write binds them to these prefixes, and
// every element below the root goes into one of them.
const QString kCac =
    QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2");
const QString kCbc =
    QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2");

// Wraps a QXmlStreamWriter that writes into the caller's buffer; an instance is meant for a single
// write call.
class Ubl {
  public:
    explicit Ubl(QByteArray* out) : w(out) { w.setAutoFormatting(true); }

    void write(const Document& d) {
        // Only "381" gives a CreditNote; any other type code, for example 380, gives an Invoice.
        const bool credit = d.typeCode() == QLatin1String("381");
        const QString root = credit ? QStringLiteral("CreditNote") : QStringLiteral("Invoice");
        const QString ns =
            QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:%1-2").arg(root);
        // The namespace declarations are made before the root start element so that they are
        // written onto the root.
        w.writeStartDocument();
        w.writeDefaultNamespace(ns);
        w.writeNamespace(kCac, QStringLiteral("cac"));
        w.writeNamespace(kCbc, QStringLiteral("cbc"));
        w.writeStartElement(ns, root);

        // UBL schemas fix the order of child elements, so the sequence of calls in write must not
        // be rearranged.
        text("CustomizationID", QLatin1String(kXRechnungId));
        text("ProfileID", QLatin1String(kPeppolProcessId));
        text("ID", d.number);
        date("IssueDate", d.issueDate);
        // A UBL 2.1 credit note has no DueDate of its own; it goes with the payment means.
        if (!credit && d.dueDate.isValid())
            date("DueDate", d.dueDate);
        text(credit ? "CreditNoteTypeCode" : "InvoiceTypeCode", d.typeCode());
        for (const QString& note : d.notes)
            text("Note", note);
        text("DocumentCurrencyCode", d.currency);
        optText("BuyerReference", d.buyerReference);
        // The period is written only when both dates are valid; a single date is left out.
        if (d.periodStart.isValid() && d.periodEnd.isValid()) {
            cac("InvoicePeriod");
            date("StartDate", d.periodStart);
            date("EndDate", d.periodEnd);
            end();
        }
        if (!d.orderReference.isEmpty()) {
            cac("OrderReference");
            text("ID", d.orderReference);
            end();
        }
        // The preceding invoice sits two levels deep, hence the two end calls.
        if (!d.precedingNumber.isEmpty()) {
            cac("BillingReference");
            cac("InvoiceDocumentReference");
            text("ID", d.precedingNumber);
            if (d.precedingDate.isValid())
                date("IssueDate", d.precedingDate);
            end();
            end();
        }
        // Both parties share party(); the flag adds the seller-only identifier and tax number.
        cac("AccountingSupplierParty");
        party(d.seller, true);
        end();
        cac("AccountingCustomerParty");
        party(d.buyer, false);
        end();
        if (d.deliveryDate.isValid()) {
            cac("Delivery");
            date("ActualDeliveryDate", d.deliveryDate);
            end();
        }
        paymentMeans(d);
        const QString terms = d.paymentTermsWithSkonto();
        if (!terms.isEmpty()) {
            cac("PaymentTerms");
            text("Note", terms);
            end();
        }
        taxTotal(d);
        // No document-level allowances, charges or prepayment are written, so the pairs coincide.
        // Example: 10000 cents net and 11900 gross give 10000 for the first two amounts and 11900
        // for the last two.
        cac("LegalMonetaryTotal");
        amount("LineExtensionAmount", d.lineTotalCents);
        amount("TaxExclusiveAmount", d.lineTotalCents);
        amount("TaxInclusiveAmount", d.grossCents);
        amount("PayableAmount", d.grossCents);
        end();
        for (const Line& l : d.lines)
            line(l, credit);
        end();
        w.writeEndDocument();
    }

  private:
    QXmlStreamWriter w;

    void cac(const char* name) { w.writeStartElement(kCac, QLatin1String(name)); }
    void end() { w.writeEndElement(); }
    void text(const char* name, const QString& value) {
        w.writeTextElement(kCbc, QLatin1String(name), value);
    }
    void optText(const char* name, const QString& value) {
        if (!value.isEmpty())
            text(name, value);
    }
    // Amounts are tagged EUR here whatever DocumentCurrencyCode says; decimalAmount does the same.
    void amount(const char* name, qint64 cents) {
        w.writeStartElement(kCbc, QLatin1String(name));
        w.writeAttribute(QStringLiteral("currencyID"), QStringLiteral("EUR"));
        w.writeCharacters(amountText(cents));
        end();
    }
    // Unit prices are written with 6 decimals, whereas amount() takes whole cents.
    void decimalAmount(const char* name, double value) {
        w.writeStartElement(kCbc, QLatin1String(name));
        w.writeAttribute(QStringLiteral("currencyID"), QStringLiteral("EUR"));
        w.writeCharacters(decimalText(value, 6));
        end();
    }
    void date(const char* name, const QDate& d) { text(name, d.toString(Qt::ISODate)); }
    void taxScheme(const QString& id) {
        cac("TaxScheme");
        text("ID", id);
        end();
    }

    void party(const Party& p, bool seller) {
        cac("Party");
        // EndpointID is written only when an endpoint is set; its scheme is copied as it stands.
        if (!p.endpoint.isEmpty()) {
            w.writeStartElement(kCbc, QStringLiteral("EndpointID"));
            w.writeAttribute(QStringLiteral("schemeID"), p.endpointScheme);
            w.writeCharacters(p.endpoint);
            end();
        }
        if (seller && !p.identifier.isEmpty()) {
            cac("PartyIdentification");
            text("ID", p.identifier);
            end();
        }
        cac("PostalAddress");
        optText("StreetName", p.address.street);
        optText("CityName", p.address.city);
        optText("PostalZone", p.address.postcode);
        cac("Country");
        text("IdentificationCode", p.address.country);
        end();
        end();
        // A VAT ID goes under scheme VAT and the seller's tax number under FC; a seller may carry
        // both.
        if (!p.vatId.isEmpty()) {
            cac("PartyTaxScheme");
            text("CompanyID", p.vatId);
            taxScheme(QStringLiteral("VAT"));
            end();
        }
        if (seller && !p.taxNumber.isEmpty()) {
            cac("PartyTaxScheme");
            text("CompanyID", p.taxNumber);
            taxScheme(QStringLiteral("FC"));
            end();
        }
        cac("PartyLegalEntity");
        text("RegistrationName", p.name);
        optText("CompanyID", p.legalRegistration);
        end();
        // The Contact block appears only when at least one of its three fields is set.
        if (!p.contactName.isEmpty() || !p.contactPhone.isEmpty() || !p.contactEmail.isEmpty()) {
            cac("Contact");
            optText("Name", p.contactName);
            optText("Telephone", p.contactPhone);
            optText("ElectronicMail", p.contactEmail);
            end();
        }
        end();
    }

    void paymentMeans(const Document& d) {
        cac("PaymentMeans");
        // Code 58 with the IBAN, and the invoice number as PaymentID, is written only when the
        // seller is paid and an IBAN is known. Otherwise code 1 is written, with a name saying
        // whether payment is arranged or the seller refunds.
        if (d.sellerIsPaid() && !d.iban.isEmpty()) {
            text("PaymentMeansCode", QStringLiteral("58"));
            text("PaymentID", d.number);
            cac("PayeeFinancialAccount");
            text("ID", d.iban);
            optText("Name", d.accountName);
            if (!d.bic.isEmpty()) {
                cac("FinancialInstitutionBranch");
                text("ID", d.bic);
                end();
            }
            end();
        } else {
            w.writeStartElement(kCbc, QStringLiteral("PaymentMeansCode"));
            w.writeAttribute(QStringLiteral("name"),
                             d.sellerIsPaid() ? QStringLiteral("Zahlung nach Absprache")
                                              : QStringLiteral("Erstattung durch den Verkäufer"));
            w.writeCharacters(QStringLiteral("1"));
            end();
        }
        end();
    }

    // Shared by TaxSubtotal and line items; lines pass no reason or code, so those elements appear
    // only in subtotals.
    void category(const char* element, VatCategory c, double rate, const QString& reason = {},
                  const QString& code = {}) {
        cac(element);
        text("ID", categoryCode(c));
        text("Percent", decimalText(rate, 2));
        optText("TaxExemptionReasonCode", code);
        optText("TaxExemptionReason", reason);
        taxScheme(QStringLiteral("VAT"));
        end();
    }

    // The document's total VAT comes first, then one subtotal per breakdown entry, each with its
    // own base, tax and category.
    void taxTotal(const Document& d) {
        cac("TaxTotal");
        amount("TaxAmount", d.vatCents);
        for (const VatBreakdown& v : d.vat) {
            cac("TaxSubtotal");
            amount("TaxableAmount", v.basisCents);
            amount("TaxAmount", v.vatCents);
            category("TaxCategory", v.category, v.ratePercent, v.exemptionReason, v.exemptionCode);
            end();
        }
        end();
    }

    // Quantity has 4 decimals; the item's tax category carries only code and rate.
    void line(const Line& l, bool credit) {
        cac(credit ? "CreditNoteLine" : "InvoiceLine");
        text("ID", l.id);
        w.writeStartElement(kCbc, credit ? QStringLiteral("CreditedQuantity")
                                         : QStringLiteral("InvoicedQuantity"));
        w.writeAttribute(QStringLiteral("unitCode"), l.unitCode);
        w.writeCharacters(decimalText(l.quantity, 4));
        end();
        amount("LineExtensionAmount", l.netCents);
        cac("Item");
        optText("Description", l.description);
        text("Name", l.name);
        category("ClassifiedTaxCategory", l.category, l.ratePercent);
        end();
        cac("Price");
        decimalAmount("PriceAmount", l.netPrice);
        // A differing gross price is written as a discount. Example: gross 10.00 and net 8.50 give
        // PriceAmount 8.50, Amount 1.50 and BaseAmount 10.00.
        if (l.grossPrice != l.netPrice) {
            cac("AllowanceCharge");
            text("ChargeIndicator", QStringLiteral("false"));
            decimalAmount("Amount", l.grossPrice - l.netPrice);
            decimalAmount("BaseAmount", l.grossPrice);
            end();
        }
        end();
        end();
    }
};

} // namespace

// The temporary Ubl finishes the document before the buffer is returned; QXmlStreamWriter writes
// UTF-8 into a QByteArray.
QByteArray writeUbl(const Document& doc) {
    QByteArray out;
    Ubl(&out).write(doc);
    return out;
}

} // namespace zrv::einvoice
