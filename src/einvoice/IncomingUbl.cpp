// OASIS UBL 2.1 Invoice and CreditNote, as XRechnung and PEPPOL use them.
#include "IncomingReader.h"
#include "IncomingXml.h"

namespace zrv {

namespace {

// Blocks are filled only when their elements exist, and a null party node changes nothing. Text
// fields read through textAt become empty when their element is missing.
void readParty(const XNode* p, IncomingParty& party) {
    if (!p)
        return;
    party.electronicAddress = p->textAt(u"EndpointID");
    party.tradingName = p->textAt(u"PartyName/Name");
    if (const XNode* a = p->child(u"PostalAddress")) {
        party.street = a->textAt(u"StreetName");
        party.street2 = a->textAt(u"AdditionalStreetName");
        party.city = a->textAt(u"CityName");
        party.postcode = a->textAt(u"PostalZone");
        party.country = a->textAt(u"Country/IdentificationCode");
    }
    // A PartyTaxScheme whose TaxScheme/ID is exactly "VAT" sets the VAT ID, and every other scheme
    // sets the tax number. With several schemes of one kind, the last one wins.
    for (const XNode* t : p->all(u"PartyTaxScheme")) {
        if (t->textAt(u"TaxScheme/ID") == QLatin1String("VAT"))
            party.vatId = t->textAt(u"CompanyID");
        else
            party.taxNumber = t->textAt(u"CompanyID");
    }
    if (const XNode* le = p->child(u"PartyLegalEntity")) {
        party.name = le->textAt(u"RegistrationName");
        party.legalId = le->textAt(u"CompanyID");
    }
    if (const XNode* c = p->child(u"Contact")) {
        party.contactName = c->textAt(u"Name");
        party.contactPhone = c->textAt(u"Telephone");
        party.contactEmail = c->textAt(u"ElectronicMail");
    }
}

// Adds up the AllowanceCharge children of one kind: charges when charges is true, allowances
// otherwise. Only the exact text "true" counts as a charge, so a missing or differently written
// indicator counts as an allowance. Example: allowances of 10.00 and 5.5 give value 15.5 and text
// "15.50".
XAmount sumAllowanceCharges(const XNode* parent, bool charges) {
    XAmount sum;
    for (const XNode* ac : parent->all(u"AllowanceCharge")) {
        const bool isCharge = ac->textAt(u"ChargeIndicator") == QLatin1String("true");
        if (isCharge != charges)
            continue;
        const XAmount a = amountOf(ac->child(u"Amount"));
        // present is set only once an entry of the requested kind is found, and a single invalid
        // amount keeps the whole sum invalid.
        sum.present = true;
        sum.valid = sum.valid && a.valid;
        sum.value += a.value;
    }
    // The text is rebuilt from the summed value with two decimals rather than taken from the file.
    sum.text = QString::number(sum.value, 'f', 2);
    return sum;
}

// Appends the line first and then, depth first, all its sub-lines with level one higher, so a
// group line comes right before its own sub-lines in inv.lines.
void readLine(const XNode* l, IncomingInvoice& inv, int level) {
    IncomingLine line;
    line.level = level;
    line.id = l->textAt(u"ID");
    line.note = l->textAt(u"Note");
    // Credit notes carry CreditedQuantity instead of InvoicedQuantity. Whichever is found first
    // gives both the quantity and its unit.
    const XNode* q = l->child(u"InvoicedQuantity");
    if (!q)
        q = l->child(u"CreditedQuantity");
    if (q) {
        line.quantity = amountOf(q);
        line.unit = q->attribute(u"unitCode");
    }
    line.netAmount = amountOf(l->child(u"LineExtensionAmount"));
    line.allowances = sumAllowanceCharges(l, false);
    line.charges = sumAllowanceCharges(l, true);
    if (const XNode* item = l->child(u"Item")) {
        line.name = item->textAt(u"Name");
        line.description = item->textAt(u"Description");
        line.vatCategory = item->textAt(u"ClassifiedTaxCategory/ID");
        line.vatRate = amountOf(item->at(u"ClassifiedTaxCategory/Percent"));
    }
    if (const XNode* price = l->child(u"Price")) {
        line.netPrice = amountOf(price->child(u"PriceAmount"));
        line.baseQuantity = amountOf(price->child(u"BaseQuantity"));
    }
    // Marks the line as a group when it has at least one sub-line of either kind.
    line.group = l->child(u"SubInvoiceLine") || l->child(u"SubCreditNoteLine");
    inv.lines.append(line);
    // All SubInvoiceLine children are read before any SubCreditNoteLine children, whatever their
    // order in the file.
    for (const XNode* sub : l->all(u"SubInvoiceLine"))
        readLine(sub, inv, level + 1);
    for (const XNode* sub : l->all(u"SubCreditNoteLine"))
        readLine(sub, inv, level + 1);
}

} // namespace

// Expects inv.syntax to be set already, because it decides between the credit-note and invoice
// element names for the type code and the lines.
void readUblInvoice(const XNode& root, IncomingInvoice& inv) {
    const bool credit = inv.syntax == IncomingInvoice::Syntax::UblCreditNote;
    inv.customizationId = root.textAt(u"CustomizationID");
    inv.number = root.textAt(u"ID");
    inv.issueDate = isoDate(root.textAt(u"IssueDate"));
    inv.typeCode = root.textAt(credit ? u"CreditNoteTypeCode" : u"InvoiceTypeCode");
    for (const XNode* n : root.all(u"Note"))
        inv.notes.append(n->text);
    // The presence checks here, for the period and for the preceding date leave these dates
    // untouched when the element is missing, instead of passing an empty string to isoDate.
    if (const XNode* tp = root.child(u"TaxPointDate"))
        inv.taxPointDate = isoDate(tp->text);
    inv.currency = root.textAt(u"DocumentCurrencyCode");
    inv.taxCurrency = root.textAt(u"TaxCurrencyCode");
    inv.buyerReference = root.textAt(u"BuyerReference");
    if (const XNode* p = root.child(u"InvoicePeriod")) {
        if (p->child(u"StartDate"))
            inv.periodStart = isoDate(p->textAt(u"StartDate"));
        if (p->child(u"EndDate"))
            inv.periodEnd = isoDate(p->textAt(u"EndDate"));
    }
    inv.orderReference = root.textAt(u"OrderReference/ID");
    inv.contractReference = root.textAt(u"ContractDocumentReference/ID");
    if (const XNode* ref = root.at(u"BillingReference/InvoiceDocumentReference")) {
        inv.precedingNumber = ref->textAt(u"ID");
        if (ref->child(u"IssueDate"))
            inv.precedingDate = isoDate(ref->textAt(u"IssueDate"));
    }
    readParty(root.at(u"AccountingSupplierParty/Party"), inv.seller);
    readParty(root.at(u"AccountingCustomerParty/Party"), inv.buyer);
    if (const XNode* d = root.at(u"Delivery/ActualDeliveryDate"))
        inv.deliveryDate = isoDate(d->text);

    // BT-9: on an invoice a term of its own, on a credit note within the payment means.
    if (const XNode* due = root.child(u"DueDate"))
        inv.dueDate = isoDate(due->text);
    // One IncomingPayment is created per PaymentMeans, in file order.
    for (const XNode* pm : root.all(u"PaymentMeans")) {
        IncomingPayment p;
        p.meansCode = pm->textAt(u"PaymentMeansCode");
        p.meansText = pm->child(u"PaymentMeansCode")
                          ? pm->child(u"PaymentMeansCode")->attribute(u"name")
                          : QString();
        // The payment reference comes from the first payment means that has a non-empty PaymentID.
        if (inv.paymentReference.isEmpty())
            inv.paymentReference = pm->textAt(u"PaymentID");
        if (const XNode* acc = pm->child(u"PayeeFinancialAccount")) {
            p.iban = acc->textAt(u"ID");
            p.accountName = acc->textAt(u"Name");
            p.bic = acc->textAt(u"FinancialInstitutionBranch/ID");
        }
        p.debitedAccount = pm->textAt(u"PaymentMandate/PayerFinancialAccount/ID");
        // Falls back to the first PaymentDueDate only when no document-level DueDate was found.
        if (!inv.dueDate.present() && pm->child(u"PaymentDueDate"))
            inv.dueDate = isoDate(pm->textAt(u"PaymentDueDate"));
        inv.payments.append(p);
    }
    // Non-empty notes from all PaymentTerms are joined with newlines; with none, the result is an
    // empty string.
    QStringList terms;
    for (const XNode* pt : root.all(u"PaymentTerms"))
        if (!pt->textAt(u"Note").isEmpty())
            terms.append(pt->textAt(u"Note"));
    inv.paymentTerms = terms.join(u'\n');

    // Document-level entries use the same "true"-only indicator rule as lines. The reason falls
    // back to the reason code when the reason text is empty.
    for (const XNode* ac : root.all(u"AllowanceCharge")) {
        IncomingAllowanceCharge a;
        a.charge = ac->textAt(u"ChargeIndicator") == QLatin1String("true");
        a.amount = amountOf(ac->child(u"Amount"));
        a.reason = ac->textAt(u"AllowanceChargeReason");
        if (a.reason.isEmpty())
            a.reason = ac->textAt(u"AllowanceChargeReasonCode");
        a.vatCategory = ac->textAt(u"TaxCategory/ID");
        a.vatRate = amountOf(ac->at(u"TaxCategory/Percent"));
        inv.allowanceCharges.append(a);
    }
    // Third-party payments the seller collects (XRechnung extension) raise the amount due.
    for (const XNode* pp : root.all(u"PrepaidPayment")) {
        // Sums the same way as sumAllowanceCharges, except that the text is rewritten after each
        // payment to show the running total with two decimals.
        const XAmount a = amountOf(pp->child(u"PaidAmount"));
        inv.thirdPartyPaid.present = true;
        inv.thirdPartyPaid.valid = inv.thirdPartyPaid.valid && a.valid;
        inv.thirdPartyPaid.value += a.value;
        inv.thirdPartyPaid.text = QString::number(inv.thirdPartyPaid.value, 'f', 2);
    }
    // The first TaxTotal whose TaxAmount currency is empty or equal to the document currency
    // becomes taxTotal. A later one in the separate tax currency becomes taxTotalTaxCurrency.
    // Example: with currency EUR and tax currency USD, totals of 19.00 EUR and 20.50 USD fill one
    // field each. Subtotals of every TaxTotal are appended to inv.vat regardless of currency.
    for (const XNode* total : root.all(u"TaxTotal")) {
        const XNode* amount = total->child(u"TaxAmount");
        const QString cur = amount ? amount->attribute(u"currencyID") : QString();
        if (!inv.taxTotal.present && (cur.isEmpty() || cur == inv.currency))
            inv.taxTotal = amountOf(amount);
        else if (!inv.taxCurrency.isEmpty() && cur == inv.taxCurrency)
            inv.taxTotalTaxCurrency = amountOf(amount);
        for (const XNode* sub : total->all(u"TaxSubtotal")) {
            IncomingVat v;
            v.taxable = amountOf(sub->child(u"TaxableAmount"));
            v.tax = amountOf(sub->child(u"TaxAmount"));
            if (const XNode* cat = sub->child(u"TaxCategory")) {
                v.category = cat->textAt(u"ID");
                v.rate = amountOf(cat->child(u"Percent"));
                v.exemptionReason = cat->textAt(u"TaxExemptionReason");
                if (v.exemptionReason.isEmpty())
                    v.exemptionReason = cat->textAt(u"TaxExemptionReasonCode");
            }
            inv.vat.append(v);
        }
    }
    // Without LegalMonetaryTotal, none of the document totals are touched.
    if (const XNode* m = root.child(u"LegalMonetaryTotal")) {
        inv.lineTotal = amountOf(m->child(u"LineExtensionAmount"));
        inv.taxBasisTotal = amountOf(m->child(u"TaxExclusiveAmount"));
        inv.grandTotal = amountOf(m->child(u"TaxInclusiveAmount"));
        inv.allowanceTotal = amountOf(m->child(u"AllowanceTotalAmount"));
        inv.chargeTotal = amountOf(m->child(u"ChargeTotalAmount"));
        inv.prepaid = amountOf(m->child(u"PrepaidAmount"));
        inv.rounding = amountOf(m->child(u"PayableRoundingAmount"));
        inv.duePayable = amountOf(m->child(u"PayableAmount"));
    }
    // Only top-level lines of the matching kind are read here, at level 0; sub-lines are reached
    // through readLine.
    for (const XNode* l : root.all(credit ? u"CreditNoteLine" : u"InvoiceLine"))
        readLine(l, inv, 0);
}

} // namespace zrv
