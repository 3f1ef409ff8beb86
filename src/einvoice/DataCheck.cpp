/*
 * Lists what an e-invoice Document lacks or gets wrong for the chosen format, one German sentence
 * per finding. missingData runs the seller, buyer and tax checks and the invoice-level checks in a
 * fixed order into one Findings, which drops repeated texts and keeps the order they were first
 * found in. Every format other than Zugferd counts as XRechnung and gets the stricter contact and
 * routing checks. missingDataMessage puts the format title before the collected lines.
 */
#include "DataCheck.h"

#include "data/PartyIds.h"

#include <QRegularExpression>

namespace zrv::einvoice {

namespace {

bool isEmail(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[^@\\s]+@([^@.\\s]+\\.)+[^@.\\s]+$"));
    return re.match(s).hasMatch();
}

// Counts only digits: "+49 (0)" has 3 and passes the phone check below; "n/a" has 0.
int digitCount(const QString& s) {
    int n = 0;
    for (QChar c : s)
        n += c.isDigit() ? 1 : 0;
    return n;
}

class Findings {
  public:
    // A text is added only when the condition fails and only once, so two checks that share a text
    // produce one finding.
    void need(bool ok, const QString& text) {
        if (!ok && !m_list.contains(text))
            m_list << text;
    }
    QStringList list() const { return m_list; }

  private:
    QStringList m_list;
};

void checkSeller(const Document& d, bool xrechnung, Findings& f) {
    const Party& s = d.seller;
    f.need(!s.name.isEmpty(), QStringLiteral("Name des Mandanten"));
    f.need(!s.address.street.isEmpty(), QStringLiteral("Straße des Mandanten"));
    f.need(!s.address.postcode.isEmpty(), QStringLiteral("Postleitzahl des Mandanten"));
    f.need(!s.address.city.isEmpty(), QStringLiteral("Ort des Mandanten"));
    f.need(!s.vatId.isEmpty() || !s.taxNumber.isEmpty(),
           QStringLiteral("USt-IdNr. oder Steuernummer des Mandanten"));
    // An IBAN is required only when the seller receives money; a credit note or a zero total needs
    // none.
    if (d.sellerIsPaid() && d.grossCents > 0) {
        f.need(!d.iban.isEmpty(), QStringLiteral("IBAN des Mandanten"));
        // The validity check passes for an empty IBAN, so a missing IBAN yields one finding, not
        // two.
        f.need(d.iban.isEmpty() || isValidIban(d.iban),
               QStringLiteral("gültige IBAN des Mandanten (die Prüfziffern stimmen nicht)"));
    }
    if (!xrechnung)
        return;
    f.need(!s.contactName.isEmpty(), QStringLiteral("Ansprechpartner des Mandanten"));
    f.need(digitCount(s.contactPhone) >= 3, QStringLiteral("Telefonnummer des Mandanten"));
    f.need(!s.contactEmail.isEmpty(), QStringLiteral("E-Mail-Adresse des Mandanten"));
    f.need(s.contactEmail.isEmpty() || isEmail(s.contactEmail),
           QStringLiteral("gültige E-Mail-Adresse des Mandanten"));
}

void checkBuyer(const Document& d, bool xrechnung, Findings& f) {
    const Party& b = d.buyer;
    f.need(!b.name.isEmpty(), QStringLiteral("Name des Kunden"));
    f.need(!b.address.postcode.isEmpty(), QStringLiteral("Postleitzahl des Kunden"));
    f.need(!b.address.city.isEmpty(), QStringLiteral("Ort des Kunden"));
    f.need(!b.address.country.isEmpty(),
           QStringLiteral("Land des Kunden (das Länderkennzeichen ist unbekannt)"));
    if (!xrechnung)
        return;
    // The e-mail form is checked only for the EM scheme; a Leitweg-ID endpoint is not checked
    // here.
    if (b.endpointScheme == QLatin1String("EM")) {
        f.need(!b.endpoint.isEmpty(), QStringLiteral("E-Mail-Adresse oder Leitweg-ID des Kunden"));
        f.need(b.endpoint.isEmpty() || isEmail(b.endpoint),
               QStringLiteral("gültige E-Mail-Adresse des Kunden"));
    }
    // Under XRechnung every invoice needs a buyer reference, whichever endpoint the buyer has.
    f.need(!d.buyerReference.isEmpty(),
           QStringLiteral("Leitweg-ID des Kunden oder Bestellzeichen des Kunden an der Rechnung "
                          "(Käuferreferenz)"));
}

void checkTax(const Document& d, Findings& f) {
    // Small business and reverse charge each contradict an invoice that shows VAT.
    f.need(!(d.smallBusiness && d.vatInvoice),
           QStringLiteral("Der Mandant ist Kleinunternehmer nach § 19 UStG, die Rechnung weist "
                          "aber Umsatzsteuer aus."));
    f.need(!(d.reverseCharge && d.vatInvoice),
           QStringLiteral("Die Rechnung ist nach § 13b UStG gekennzeichnet, weist aber "
                          "Umsatzsteuer aus."));
    // An invoice without VAT needs a reason: reverse charge or small-business status; with
    // neither, the missing reason is listed.
    if (!d.vatInvoice && !d.reverseCharge)
        f.need(d.smallBusiness,
               QStringLiteral("Grund für die Rechnung ohne Umsatzsteuer (Kleinunternehmer nach "
                              "§ 19 UStG beim Mandanten oder Steuerschuldnerschaft nach § 13b "
                              "UStG an der Rechnung)"));
    // Reverse charge needs the seller's VAT id; for the buyer, a VAT id or a legal registration is
    // accepted.
    if (d.reverseCharge && !d.vatInvoice) {
        f.need(!d.seller.vatId.isEmpty(),
               QStringLiteral("USt-IdNr. des Mandanten (für § 13b UStG erforderlich)"));
        f.need(!d.buyer.vatId.isEmpty() || !d.buyer.legalRegistration.isEmpty(),
               QStringLiteral("USt-IdNr. des Kunden (für § 13b UStG erforderlich)"));
    }
}

} // namespace

bool isValidIban(const QString& iban) {
    return ibanIsValid(iban);
}

QStringList missingData(const Document& d, Format format) {
    // Any format other than Zugferd gets the XRechnung checks.
    const bool xrechnung = format != Format::Zugferd;
    Findings f;
    checkSeller(d, xrechnung, f);
    checkBuyer(d, xrechnung, f);
    f.need(d.issueDate.isValid(), QStringLiteral("Rechnungsdatum"));
    // Only a cancellation needs the number of the invoice it cancels.
    f.need(!d.cancellation || !d.precedingNumber.isEmpty(),
           QStringLiteral("Nummer der stornierten Rechnung"));
    checkTax(d, f);
    f.need(!d.lines.isEmpty(), QStringLiteral("mindestens eine Position"));
    for (const Line& l : d.lines)
        f.need(!l.name.isEmpty(),
               QStringLiteral("Beschreibung (Tätigkeit) der Position %1").arg(l.id));
    return f.list();
}

QString missingDataMessage(const QStringList& findings, Format format) {
    QString s = QStringLiteral("Die E-Rechnung (%1) kann noch nicht erstellt werden. Es fehlen "
                               "oder stimmen nicht:")
                    .arg(formatTitle(format));
    for (const QString& line : findings)
        s += QStringLiteral("\n• ") + line;
    return s;
}

} // namespace zrv::einvoice
