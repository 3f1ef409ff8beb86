// UN/CEFACT Cross Industry Invoice (D16B), as XRechnung and ZUGFeRD / Factur-X use it.
#include "IncomingReader.h"
#include "IncomingXml.h"

namespace zrv {

namespace {

// A null party leaves the target unchanged. All paths are relative to the trade party node.
void readParty(const XNode* p, IncomingParty& party) {
    if (!p)
        return;
    party.name = p->textAt(u"Name");
    party.legalId = p->textAt(u"SpecifiedLegalOrganization/ID");
    party.tradingName = p->textAt(u"SpecifiedLegalOrganization/TradingBusinessName");
    if (const XNode* c = p->child(u"DefinedTradeContact")) {
        party.contactName = c->textAt(u"PersonName");
        // When no person name is given, the department name is used instead.
        if (party.contactName.isEmpty())
            party.contactName = c->textAt(u"DepartmentName");
        party.contactPhone = c->textAt(u"TelephoneUniversalCommunication/CompleteNumber");
        party.contactEmail = c->textAt(u"EmailURIUniversalCommunication/URIID");
    }
    if (const XNode* a = p->child(u"PostalTradeAddress")) {
        party.postcode = a->textAt(u"PostcodeCode");
        party.street = a->textAt(u"LineOne");
        party.street2 = a->textAt(u"LineTwo");
        party.city = a->textAt(u"CityName");
        party.country = a->textAt(u"CountryID");
    }
    party.electronicAddress = p->textAt(u"URIUniversalCommunication/URIID");
    // Registrations are sorted by schemeID: VA fills vatId and FC fills taxNumber. Other schemes
    // and registrations without an ID are ignored, and a later registration of the same scheme
    // overwrites an earlier one.
    for (const XNode* t : p->all(u"SpecifiedTaxRegistration")) {
        const XNode* id = t->child(u"ID");
        if (!id)
            continue;
        if (id->attribute(u"schemeID") == QLatin1String("VA"))
            party.vatId = id->text;
        else if (id->attribute(u"schemeID") == QLatin1String("FC"))
            party.taxNumber = id->text;
    }
}

// Sums the allowances or charges (ChargeIndicator false / true) below `parent`.
XAmount sumAllowanceCharges(const XNode* parent, bool charges) {
    // present becomes true only when at least one matching entry exists. valid stays false once
    // any part failed. The text uses a dot and two decimals, e.g. 1.5 + 2 gives "3.50".
    XAmount sum;
    if (!parent)
        return sum;
    for (const XNode* ac : parent->all(u"SpecifiedTradeAllowanceCharge")) {
        // Only the literal "true" counts as a charge; any other value, or a missing indicator, is
        // treated as an allowance.
        const bool isCharge = ac->textAt(u"ChargeIndicator/Indicator") == QLatin1String("true");
        if (isCharge != charges)
            continue;
        const XAmount a = amountOf(ac->child(u"ActualAmount"));
        sum.present = true;
        sum.valid = sum.valid && a.valid;
        sum.value += a.value;
    }
    sum.text = QString::number(sum.value, 'f', 2);
    return sum;
}

// Each item is appended in document order. A line naming a parent gets level 1, which the check
// uses to leave it out of document sums.
void readLine(const XNode* item, IncomingInvoice& inv) {
    IncomingLine line;
    if (const XNode* doc = item->child(u"AssociatedDocumentLineDocument")) {
        line.id = doc->textAt(u"LineID");
        line.note = doc->textAt(u"IncludedNote/Content");
        // Sub-lines (XRechnung extension) name their parent; only top lines are summed.
        line.parentId = doc->textAt(u"ParentLineID");
        if (!line.parentId.isEmpty())
            line.level = 1;
    }
    line.name = item->textAt(u"SpecifiedTradeProduct/Name");
    line.description = item->textAt(u"SpecifiedTradeProduct/Description");
    if (const XNode* agreement = item->child(u"SpecifiedLineTradeAgreement")) {
        if (const XNode* price = agreement->child(u"NetPriceProductTradePrice")) {
            line.netPrice = amountOf(price->child(u"ChargeAmount"));
            line.baseQuantity = amountOf(price->child(u"BasisQuantity"));
        }
    }
    // Quantity and unit code are read only when BilledQuantity exists; otherwise the quantity
    // keeps its default, which counts as absent for the check.
    if (const XNode* q = item->at(u"SpecifiedLineTradeDelivery/BilledQuantity")) {
        line.quantity = amountOf(q);
        line.unit = q->attribute(u"unitCode");
    }
    if (const XNode* settlement = item->child(u"SpecifiedLineTradeSettlement")) {
        line.vatCategory = settlement->textAt(u"ApplicableTradeTax/CategoryCode");
        line.vatRate = amountOf(settlement->at(u"ApplicableTradeTax/RateApplicablePercent"));
        // The line's own allowances and charges feed the check of quantity × price against the net
        // amount.
        line.allowances = sumAllowanceCharges(settlement, false);
        line.charges = sumAllowanceCharges(settlement, true);
        line.netAmount = amountOf(
            settlement->at(u"SpecifiedTradeSettlementLineMonetarySummation/LineTotalAmount"));
    }
    inv.lines.append(line);
}

} // namespace

// When the transaction or settlement node is missing, the function returns early and leaves the
// remaining fields at their defaults, which the check then reports as missing.
void readCiiInvoice(const XNode& root, IncomingInvoice& inv) {
    inv.customizationId =
        root.textAt(u"ExchangedDocumentContext/GuidelineSpecifiedDocumentContextParameter/ID");
    if (const XNode* doc = root.child(u"ExchangedDocument")) {
        inv.number = doc->textAt(u"ID");
        inv.typeCode = doc->textAt(u"TypeCode");
        inv.issueDate = ciiDate(doc->child(u"IssueDateTime"));
        for (const XNode* note : doc->all(u"IncludedNote"))
            if (!note->textAt(u"Content").isEmpty())
                inv.notes.append(note->textAt(u"Content"));
    }
    const XNode* tx = root.child(u"SupplyChainTradeTransaction");
    if (!tx)
        return;
    for (const XNode* item : tx->all(u"IncludedSupplyChainTradeLineItem"))
        readLine(item, inv);
    // A line becomes a group when any other line names its id as parent. A line with an empty id
    // can never match, because the parent id must be non-empty. This check compares every line
    // with every other line.
    for (IncomingLine& l : inv.lines)
        for (const IncomingLine& sub : inv.lines)
            if (!sub.parentId.isEmpty() && sub.parentId == l.id)
                l.group = true;

    if (const XNode* ag = tx->child(u"ApplicableHeaderTradeAgreement")) {
        inv.buyerReference = ag->textAt(u"BuyerReference");
        readParty(ag->child(u"SellerTradeParty"), inv.seller);
        readParty(ag->child(u"BuyerTradeParty"), inv.buyer);
        inv.orderReference = ag->textAt(u"BuyerOrderReferencedDocument/IssuerAssignedID");
        inv.contractReference = ag->textAt(u"ContractReferencedDocument/IssuerAssignedID");
    }
    if (const XNode* dl = tx->child(u"ApplicableHeaderTradeDelivery"))
        inv.deliveryDate = ciiDate(dl->at(u"ActualDeliverySupplyChainEvent/OccurrenceDateTime"));

    const XNode* st = tx->child(u"ApplicableHeaderTradeSettlement");
    if (!st)
        return;
    inv.currency = st->textAt(u"InvoiceCurrencyCode");
    inv.taxCurrency = st->textAt(u"TaxCurrencyCode");
    inv.paymentReference = st->textAt(u"PaymentReference");
    // Each payment means becomes one payment. IBANID is preferred and sets ibanTerm. ProprietaryID
    // is the fallback with ibanTerm false, so the check then tests it only under means code 58.
    for (const XNode* pm : st->all(u"SpecifiedTradeSettlementPaymentMeans")) {
        IncomingPayment p;
        p.meansCode = pm->textAt(u"TypeCode");
        p.meansText = pm->textAt(u"Information");
        if (const XNode* acc = pm->child(u"PayeePartyCreditorFinancialAccount")) {
            p.iban = acc->textAt(u"IBANID");
            p.ibanTerm = !p.iban.isEmpty();
            if (p.iban.isEmpty())
                p.iban = acc->textAt(u"ProprietaryID");
            p.accountName = acc->textAt(u"AccountName");
        }
        p.bic = pm->textAt(u"PayeeSpecifiedCreditorFinancialInstitution/BICID");
        p.debitedAccount = pm->textAt(u"PayerPartyDebtorFinancialAccount/IBANID");
        inv.payments.append(p);
    }
    for (const XNode* t : st->all(u"ApplicableTradeTax")) {
        IncomingVat v;
        v.category = t->textAt(u"CategoryCode");
        v.rate = amountOf(t->child(u"RateApplicablePercent"));
        v.taxable = amountOf(t->child(u"BasisAmount"));
        v.tax = amountOf(t->child(u"CalculatedAmount"));
        v.exemptionReason = t->textAt(u"ExemptionReason");
        if (v.exemptionReason.isEmpty())
            v.exemptionReason = t->textAt(u"ExemptionReasonCode");
        // The tax point date is taken from the first breakdown entry whose date text is non-empty.
        if (inv.taxPointDate.text.isEmpty())
            inv.taxPointDate = ciiDate(t->child(u"TaxPointDate"));
        inv.vat.append(v);
    }
    if (const XNode* period = st->child(u"BillingSpecifiedPeriod")) {
        inv.periodStart = ciiDate(period->child(u"StartDateTime"));
        inv.periodEnd = ciiDate(period->child(u"EndDateTime"));
    }
    // Document-level allowances and charges are kept one by one with their own category and rate,
    // for the per-rate basis in the check.
    for (const XNode* ac : st->all(u"SpecifiedTradeAllowanceCharge")) {
        IncomingAllowanceCharge a;
        a.charge = ac->textAt(u"ChargeIndicator/Indicator") == QLatin1String("true");
        a.amount = amountOf(ac->child(u"ActualAmount"));
        a.reason = ac->textAt(u"Reason");
        if (a.reason.isEmpty())
            a.reason = ac->textAt(u"ReasonCode");
        a.vatCategory = ac->textAt(u"CategoryTradeTax/CategoryCode");
        a.vatRate = amountOf(ac->at(u"CategoryTradeTax/RateApplicablePercent"));
        inv.allowanceCharges.append(a);
    }
    QStringList terms;
    // All term descriptions are joined with newlines. The due date comes from the first term that
    // gives one.
    for (const XNode* pt : st->all(u"SpecifiedTradePaymentTerms")) {
        if (!pt->textAt(u"Description").isEmpty())
            terms.append(pt->textAt(u"Description"));
        if (!inv.dueDate.present())
            inv.dueDate = ciiDate(pt->child(u"DueDateDateTime"));
    }
    inv.paymentTerms = terms.join(u'\n');
    if (const XNode* ref = st->child(u"InvoiceReferencedDocument")) {
        inv.precedingNumber = ref->textAt(u"IssuerAssignedID");
        inv.precedingDate = ciiDate(ref->child(u"FormattedIssueDateTime"));
    }
    if (const XNode* sum = st->child(u"SpecifiedTradeSettlementHeaderMonetarySummation")) {
        inv.lineTotal = amountOf(sum->child(u"LineTotalAmount"));
        inv.chargeTotal = amountOf(sum->child(u"ChargeTotalAmount"));
        inv.allowanceTotal = amountOf(sum->child(u"AllowanceTotalAmount"));
        inv.taxBasisTotal = amountOf(sum->child(u"TaxBasisTotalAmount"));
        // The VAT total may be given twice: in the invoice's and in the tax currency.
        for (const XNode* t : sum->all(u"TaxTotalAmount")) {
            const QString cur = t->attribute(u"currencyID");
            if (!inv.taxTotal.present && (cur.isEmpty() || cur == inv.currency))
                inv.taxTotal = amountOf(t);
            else if (!inv.taxCurrency.isEmpty() && cur == inv.taxCurrency)
                inv.taxTotalTaxCurrency = amountOf(t);
        }
        inv.rounding = amountOf(sum->child(u"RoundingAmount"));
        inv.grandTotal = amountOf(sum->child(u"GrandTotalAmount"));
        inv.prepaid = amountOf(sum->child(u"TotalPrepaidAmount"));
        inv.duePayable = amountOf(sum->child(u"DuePayableAmount"));
    }
}

} // namespace zrv
