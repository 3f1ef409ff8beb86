/*
 * Checks a parsed incoming invoice against required business terms and its own arithmetic, and
 * reports findings instead of stopping at the first problem. The anonymous Checker holds the
 * invoice by reference and appends to one findings list. run calls its sections in a fixed order:
 * required terms, amount syntax, lines, document totals, VAT breakdown, dates, payment. Each
 * finding is an error (Fehler) or a note (Hinweis), and hasErrors reduces the list to a yes or no.
 * grossPerRate works apart from the check and groups the VAT breakdown by rate into one gross sum
 * per rate.
 */
#include "IncomingCheck.h"

#include "data/PartyIds.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <cmath>
#include <cstdlib>

namespace zrv {

namespace {

using Level = IncomingFinding::Level;

// Used only for message text. For example, 123456 cents becomes "1.234,56" in German number
// format; all comparisons stay in integer cents.
QString euro(qint64 cents) {
    return QLocale(QLocale::German).toString(double(cents) / 100.0, 'f', 2);
}

// m_inv is a reference, so a Checker must not outlive the invoice it was given;
// checkIncomingInvoice only uses it as a temporary.
class Checker {
  public:
    explicit Checker(const IncomingInvoice& inv) : m_inv(inv) {}

    // No section stops the others, so one invoice can collect several findings, and the same term
    // may appear from more than one section.
    QList<IncomingFinding> run() {
        required();
        amountsValid();
        lines();
        documentTotals();
        vatBreakdown();
        dates();
        payment();
        return m_out;
    }

  private:
    void add(Level level, const QString& term, const QString& text) {
        m_out.append({level, term, text});
    }
    void error(const QString& term, const QString& text) { add(Level::Fehler, term, text); }
    void note(const QString& term, const QString& text) { add(Level::Hinweis, term, text); }

    // A value made only of spaces counts as missing.
    void need(const QString& value, const QString& term, const QString& what) {
        if (value.trimmed().isEmpty())
            error(term, QStringLiteral("Pflichtangabe fehlt: %1.").arg(what));
    }
    // Tests presence only. A present but unparsable amount is reported once, by amountsValid, and
    // not again here.
    void needAmount(const XAmount& a, const QString& term, const QString& what) {
        if (!a.present)
            error(term, QStringLiteral("Pflichtangabe fehlt: %1.").arg(what));
    }

    void required() {
        need(m_inv.number, QStringLiteral("BT-1"), QStringLiteral("Rechnungsnummer"));
        need(m_inv.issueDate.text, QStringLiteral("BT-2"), QStringLiteral("Rechnungsdatum"));
        need(m_inv.typeCode, QStringLiteral("BT-3"), QStringLiteral("Rechnungsart"));
        need(m_inv.currency, QStringLiteral("BT-5"), QStringLiteral("Währung"));
        need(m_inv.customizationId, QStringLiteral("BT-24"),
             QStringLiteral("Spezifikationskennung"));
        need(m_inv.seller.name, QStringLiteral("BT-27"), QStringLiteral("Name des Verkäufers"));
        need(m_inv.seller.country, QStringLiteral("BT-40"), QStringLiteral("Land des Verkäufers"));
        need(m_inv.buyer.name, QStringLiteral("BT-44"), QStringLiteral("Name des Käufers"));
        need(m_inv.buyer.country, QStringLiteral("BT-55"), QStringLiteral("Land des Käufers"));
        needAmount(m_inv.lineTotal, QStringLiteral("BT-106"),
                   QStringLiteral("Summe der Positionen"));
        needAmount(m_inv.taxBasisTotal, QStringLiteral("BT-109"),
                   QStringLiteral("Gesamtbetrag ohne Umsatzsteuer"));
        needAmount(m_inv.grandTotal, QStringLiteral("BT-112"),
                   QStringLiteral("Gesamtbetrag mit Umsatzsteuer"));
        needAmount(m_inv.duePayable, QStringLiteral("BT-115"), QStringLiteral("Zahlbetrag"));
        if (m_inv.lines.isEmpty())
            error(QStringLiteral("BG-25"), QStringLiteral("Die Rechnung hat keine Position."));
        if (m_inv.vat.isEmpty())
            error(QStringLiteral("BG-23"),
                  QStringLiteral("Die Rechnung hat keine Aufschlüsselung der Umsatzsteuer."));
        // Having none of the three seller identifiers is only a note, so it never blocks booking
        // on its own.
        if (m_inv.seller.vatId.isEmpty() && m_inv.seller.taxNumber.isEmpty() &&
            m_inv.seller.legalId.isEmpty())
            note(QStringLiteral("BT-31"),
                 QStringLiteral("Der Verkäufer gibt weder USt-IdNr. noch Steuernummer an."));
        // The XRechnung test is a case-insensitive substring match on the specification
        // identifier.
        if (m_inv.customizationId.contains(QLatin1String("xrechnung"), Qt::CaseInsensitive) &&
            m_inv.buyerReference.isEmpty())
            note(QStringLiteral("BT-10"),
                 QStringLiteral("Die XRechnung hat keine Käuferreferenz (Leitweg-ID)."));
    }

    // Each amount that is present but failed to parse gives one error quoting its raw text. Absent
    // amounts are left to required.
    void amountsValid() {
        const std::pair<const XAmount*, const char*> all[] = {{&m_inv.lineTotal, "BT-106"},
                                                              {&m_inv.allowanceTotal, "BT-107"},
                                                              {&m_inv.chargeTotal, "BT-108"},
                                                              {&m_inv.taxBasisTotal, "BT-109"},
                                                              {&m_inv.taxTotal, "BT-110"},
                                                              {&m_inv.grandTotal, "BT-112"},
                                                              {&m_inv.prepaid, "BT-113"},
                                                              {&m_inv.rounding, "BT-114"},
                                                              {&m_inv.thirdPartyPaid, "BT-DEX-002"},
                                                              {&m_inv.duePayable, "BT-115"}};
        for (const auto& [a, term] : all)
            if (a->present && !a->valid)
                error(QString::fromLatin1(term),
                      QStringLiteral("Kein gültiger Betrag: \"%1\".").arg(a->text));
    }

    void lines() {
        for (const IncomingLine& l : m_inv.lines) {
            // Every message of a line starts with its id, or "?" when the id is empty.
            const QString at =
                QStringLiteral("Position %1: ").arg(l.id.isEmpty() ? QStringLiteral("?") : l.id);
            if (l.id.isEmpty())
                error(QStringLiteral("BT-126"), at + QStringLiteral("Positionsnummer fehlt."));
            if (l.name.isEmpty())
                error(QStringLiteral("BT-153"), at + QStringLiteral("Artikelname fehlt."));
            // A group line sums its sub-lines; a sub-line may leave price and quantity out.
            const bool leaf = !l.group;
            // Quantity and price are demanded only of top-level leaf lines. Group lines and
            // sub-lines may leave them out, but if they give them, they must parse. A net amount
            // is required on every line.
            const bool needed = leaf && l.level == 0;
            if ((needed && !l.quantity.present) || (l.quantity.present && !l.quantity.valid))
                error(QStringLiteral("BT-129"), at + QStringLiteral("Menge fehlt oder ungültig."));
            if (!l.netAmount.present || !l.netAmount.valid)
                error(QStringLiteral("BT-131"),
                      at + QStringLiteral("Nettobetrag fehlt oder ungültig."));
            if ((needed && !l.netPrice.present) || (l.netPrice.present && !l.netPrice.valid))
                error(QStringLiteral("BT-146"),
                      at + QStringLiteral("Nettopreis fehlt oder ungültig."));
            // The VAT category is required only on top-level lines; sub-lines may inherit it.
            if (l.level == 0 && l.vatCategory.isEmpty())
                error(QStringLiteral("BT-151"),
                      at + QStringLiteral("Umsatzsteuerkategorie fehlt."));
            // The arithmetic check runs only on leaf lines whose quantity, price and net amount
            // are all present and valid; everything else was already reported above or needs no
            // check.
            if (!leaf || !l.quantity.valid || !l.netPrice.valid || !l.netAmount.valid ||
                !l.netAmount.present || !l.netPrice.present || !l.quantity.present)
                continue;
            // Quantity times unit price, with the line's own allowances and charges.
            const double base =
                l.baseQuantity.present && l.baseQuantity.valid && l.baseQuantity.value != 0
                    ? l.baseQuantity.value
                    : 1.0;
            // The price applies per base quantity, and a missing, invalid or zero base counts as
            // 1. Example: quantity 3, price 10.00 per base 2, line allowance 1.00 gives 3 × 10 / 2
            // − 1 = 14.00.
            const double computed =
                l.quantity.value * l.netPrice.value / base - l.allowances.value + l.charges.value;
            // The result is rounded to cents, and one cent of difference is tolerated: a computed
            // 1400 passes a stated 1401 but not 1402.
            const qint64 c = std::llround(computed * 100.0);
            if (std::llabs(c - l.netAmount.cents()) > 1)
                error(QStringLiteral("BT-131"),
                      at + QStringLiteral("Nettobetrag %1 passt nicht zu Menge × Preis "
                                          "(%2).")
                               .arg(euro(l.netAmount.cents()), euro(c)));
        }
    }

    // An absent or unparsable stated value is skipped, so compare never reports it a second time.
    // Otherwise the match must be exact to the cent, with no tolerance.
    void compare(const QString& term, const XAmount& stated, qint64 computed, const QString& what) {
        if (!stated.present || !stated.valid)
            return;
        if (stated.cents() != computed)
            error(term, QStringLiteral("%1 ist mit %2 angegeben, ergibt sich aber zu %3.")
                            .arg(what, euro(stated.cents()), euro(computed)));
    }

    void documentTotals() {
        // Only top-level lines are summed, because a group line already carries its sub-lines.
        qint64 lines = 0;
        for (const IncomingLine& l : m_inv.lines)
            if (l.level == 0)
                lines += l.netAmount.cents();
        // Document-level allowances and charges are split by their charge flag into two separate
        // sums.
        qint64 allowances = 0, charges = 0;
        for (const IncomingAllowanceCharge& a : m_inv.allowanceCharges)
            (a.charge ? charges : allowances) += a.amount.cents();
        compare(QStringLiteral("BT-106"), m_inv.lineTotal, lines,
                QStringLiteral("Die Summe der Positionen"));
        // The comparison also runs when BT-107 is absent but allowances were listed. It then uses
        // an amount marked present with its other fields left at their defaults.
        if (m_inv.allowanceTotal.present || allowances)
            compare(QStringLiteral("BT-107"),
                    m_inv.allowanceTotal.present ? m_inv.allowanceTotal : XAmount{true}, allowances,
                    QStringLiteral("Die Summe der Nachlässe"));
        if (m_inv.chargeTotal.present || charges)
            compare(QStringLiteral("BT-108"),
                    m_inv.chargeTotal.present ? m_inv.chargeTotal : XAmount{true}, charges,
                    QStringLiteral("Die Summe der Zuschläge"));
        // Each step is built from the stated totals of the step before, not from recomputed sums,
        // so a single wrong total is reported at the step where it differs: BT-109 = BT-106 −
        // BT-107 + BT-108.
        const qint64 basis =
            m_inv.lineTotal.cents() - m_inv.allowanceTotal.cents() + m_inv.chargeTotal.cents();
        compare(QStringLiteral("BT-109"), m_inv.taxBasisTotal, basis,
                QStringLiteral("Der Gesamtbetrag ohne Umsatzsteuer"));
        compare(QStringLiteral("BT-112"), m_inv.grandTotal,
                m_inv.taxBasisTotal.cents() + m_inv.taxTotal.cents(),
                QStringLiteral("Der Gesamtbetrag mit Umsatzsteuer"));
        // Payable amount as this code adds it: BT-112 − BT-113 + BT-114 + BT-DEX-002, using the
        // stated figures.
        compare(QStringLiteral("BT-115"), m_inv.duePayable,
                m_inv.grandTotal.cents() - m_inv.prepaid.cents() + m_inv.rounding.cents() +
                    m_inv.thirdPartyPaid.cents(),
                QStringLiteral("Der Zahlbetrag"));
    }

    // Joins the upper-cased, trimmed category with the rate in thousandths of a percent. For
    // example, " s" at 19 and "S" at 19.000 both become "S|19000" and so match.
    static QString rateKey(const QString& category, const XAmount& rate) {
        return category.trimmed().toUpper() + u'|' +
               QString::number(std::llround(rate.value * 1000.0));
    }

    // This check is skipped without a breakdown, since required has already reported BG-23.
    void vatBreakdown() {
        if (m_inv.vat.isEmpty())
            return;
        // What the lines and document allowances and charges put into each category and rate.
        QHash<QString, qint64> basis;
        // Lines and charges add to the basis of their category and rate, and document allowances
        // subtract from it.
        for (const IncomingLine& l : m_inv.lines)
            if (l.level == 0)
                basis[rateKey(l.vatCategory, l.vatRate)] += l.netAmount.cents();
        for (const IncomingAllowanceCharge& a : m_inv.allowanceCharges)
            basis[rateKey(a.vatCategory, a.vatRate)] +=
                a.charge ? a.amount.cents() : -a.amount.cents();

        qint64 taxSum = 0;
        QSet<QString> seen;
        // Each breakdown entry must match the summed basis exactly. Its tax must match basis ×
        // rate within one cent: basis 100.00 at 19 expects 19.00.
        for (const IncomingVat& v : m_inv.vat) {
            const QString what =
                QStringLiteral("Umsatzsteuer %1 %2 %: ")
                    .arg(v.category, QLocale(QLocale::German).toString(v.rate.value));
            if (v.category.isEmpty())
                error(QStringLiteral("BT-118"), QStringLiteral("Umsatzsteuerkategorie fehlt in der "
                                                               "Aufschlüsselung."));
            if (!v.taxable.present || !v.taxable.valid)
                error(QStringLiteral("BT-116"),
                      what + QStringLiteral("Bemessungsgrundlage fehlt."));
            if (!v.tax.present || !v.tax.valid)
                error(QStringLiteral("BT-117"), what + QStringLiteral("Steuerbetrag fehlt."));
            // Invalid or absent tax amounts still go into the sum through cents(); they have
            // already been reported above.
            taxSum += v.tax.cents();
            const QString key = rateKey(v.category, v.rate);
            seen.insert(key);
            // An entry for a category and rate that nothing else uses expects a basis of 0.
            const qint64 expectedBasis = basis.value(key);
            if (v.taxable.present && v.taxable.cents() != expectedBasis)
                error(QStringLiteral("BT-116"),
                      what + QStringLiteral("Bemessungsgrundlage %1, die Positionen ergeben %2.")
                                 .arg(euro(v.taxable.cents()), euro(expectedBasis)));
            const qint64 expectedTax =
                std::llround(double(v.taxable.cents()) * v.rate.value / 100.0);
            if (v.tax.present && std::llabs(v.tax.cents() - expectedTax) > 1)
                error(QStringLiteral("BT-117"),
                      what + QStringLiteral("Steuerbetrag %1, berechnet %2.")
                                 .arg(euro(v.tax.cents()), euro(expectedTax)));
        }
        // A nonzero basis with no matching breakdown entry is reported, with the key shown as, for
        // example, "S 19000".
        for (auto it = basis.constBegin(); it != basis.constEnd(); ++it)
            if (!seen.contains(it.key()) && it.value() != 0)
                error(QStringLiteral("BG-23"),
                      QStringLiteral("Für Kategorie und Satz %1 fehlt die Aufschlüsselung der "
                                     "Umsatzsteuer.")
                          .arg(QString(it.key()).replace(u'|', u' ')));
        // The stated BT-110 is compared with the sum of the breakdown taxes. When BT-110 is
        // absent, that is an error only if this sum is nonzero, so a zero-tax invoice may leave it
        // out.
        if (m_inv.taxTotal.present)
            compare(QStringLiteral("BT-110"), m_inv.taxTotal, taxSum,
                    QStringLiteral("Die Umsatzsteuer gesamt"));
        else if (taxSum != 0)
            error(QStringLiteral("BT-110"), QStringLiteral("Pflichtangabe fehlt: Umsatzsteuer "
                                                           "gesamt."));
    }

    void date(const XDate& d, const QString& term, const QString& what) {
        // Only a date that is present but whose text did not parse is flagged; absent dates are
        // not checked here.
        if (d.present() && !d.date.isValid())
            error(term, QStringLiteral("%1 \"%2\" ist kein gültiges Datum.").arg(what, d.text));
    }

    void dates() {
        date(m_inv.issueDate, QStringLiteral("BT-2"), QStringLiteral("Das Rechnungsdatum"));
        date(m_inv.dueDate, QStringLiteral("BT-9"), QStringLiteral("Das Fälligkeitsdatum"));
        date(m_inv.taxPointDate, QStringLiteral("BT-7"), QStringLiteral("Das Steuerdatum"));
        date(m_inv.deliveryDate, QStringLiteral("BT-72"), QStringLiteral("Das Lieferdatum"));
        date(m_inv.periodStart, QStringLiteral("BT-73"), QStringLiteral("Der Leistungsbeginn"));
        date(m_inv.periodEnd, QStringLiteral("BT-74"), QStringLiteral("Das Leistungsende"));
        date(m_inv.precedingDate, QStringLiteral("BT-26"),
             QStringLiteral("Das Datum der vorausgehenden Rechnung"));
        // The order of the period is checked only when both ends parse.
        if (m_inv.periodStart.date.isValid() && m_inv.periodEnd.date.isValid() &&
            m_inv.periodEnd.date < m_inv.periodStart.date)
            error(QStringLiteral("BT-74"),
                  QStringLiteral("Der Leistungszeitraum endet vor seinem Beginn."));
    }

    // An IBAN that fails the check is an error under means code 58. If it was given in the IBAN
    // element under another means, it is only a note. A proprietary account id under another means
    // is not checked.
    void payment() {
        for (const IncomingPayment& p : m_inv.payments) {
            if (p.iban.isEmpty())
                continue;
            // A SEPA transfer needs a valid IBAN; other means may name any account,
            // so there a malformed IBAN is only pointed out.
            const bool sepa = p.meansCode == QLatin1String("58");
            if ((sepa || p.ibanTerm) && !isValidIban(p.iban))
                add(sepa ? Level::Fehler : Level::Hinweis, QStringLiteral("BT-84"),
                    QStringLiteral("Die IBAN \"%1\" ist ungültig (Prüfziffer oder Länge).")
                        .arg(p.iban));
        }
        // The debited account is checked whatever the means code, and an invalid one is always an
        // error.
        for (const IncomingPayment& p : m_inv.payments)
            if (!p.debitedAccount.isEmpty() && !isValidIban(p.debitedAccount))
                error(QStringLiteral("BT-91"),
                      QStringLiteral("Die IBAN des belasteten Kontos \"%1\" ist ungültig.")
                          .arg(p.debitedAccount));
    }

    const IncomingInvoice& m_inv;
    QList<IncomingFinding> m_out;
};

} // namespace

// Passes true to ibanIsValid; per the comment, this is so accounts outside the SEPA countries are
// accepted.
bool isValidIban(const QString& iban) {
    // A supplier may bank outside the SEPA countries.
    return ibanIsValid(iban, true);
}

QList<IncomingFinding> checkIncomingInvoice(const IncomingInvoice& inv) {
    return Checker(inv).run();
}

// Notes alone never block booking. The function returns at the first error, and an empty list
// gives false.
bool hasErrors(const QList<IncomingFinding>& findings) {
    for (const IncomingFinding& f : findings)
        if (f.level == IncomingFinding::Level::Fehler)
            return true;
    return false;
}

// Breakdown entries whose rates round to the same thousandth are merged, and QMap orders the
// result by ascending rate. Example: 100.00 + 19.00 and 50.00 + 9.50 at 19 % give one entry with a
// gross of 178.50. Validity is not re-checked here.
QList<IncomingRateGross> grossPerRate(const IncomingInvoice& inv) {
    QMap<qint64, IncomingRateGross> byRate; // rate in thousandths of a percent
    for (const IncomingVat& v : inv.vat) {
        const qint64 key = std::llround(v.rate.value * 1000.0);
        IncomingRateGross& g = byRate[key];
        g.rate = double(key) / 1000.0;
        g.taxableCents += v.taxable.cents();
        g.taxCents += v.tax.cents();
        g.grossCents = g.taxableCents + g.taxCents;
    }
    return byRate.values();
}

} // namespace zrv
