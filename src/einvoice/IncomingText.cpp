/*
 * Produces the German display texts for an incoming invoice: money, numbers, dates, code names,
 * party blocks, findings, and the one-block summary printed by the command. Every formatter takes
 * the raw parsed values. It returns an empty string for an absent amount and the file's own text
 * for an invalid one, so malformed input is shown as written. incomingSummary combines the other
 * helpers line by line.
 */
#include "IncomingText.h"

#include <QHash>
#include <QLocale>

namespace zrv {

namespace {
QLocale german() {
    return QLocale(QLocale::German, QLocale::Germany);
}
} // namespace

// Uses the German locale with grouping: 123450 cents gives "1.234,50".
QString incomingMoney(qint64 cents) {
    return german().toString(double(cents) / 100.0, 'f', 2);
}

// Money goes through cents first, so the shown value is the one used in comparisons. 12.345 prints
// as "12,35" when its cents round to 1235.
QString incomingMoney(const XAmount& a) {
    if (!a.present)
        return {};
    if (!a.valid)
        return a.text;
    return incomingMoney(a.cents());
}

// Printed with 4 decimals, then trailing zeros and a bare decimal comma are removed. 2.5 goes
// "2,5000" to "2,5"; 3 goes "3,0000" to "3," to "3".
QString incomingNumber(const XAmount& a) {
    if (!a.present)
        return {};
    if (!a.valid)
        return a.text;
    QString s = german().toString(a.value, 'f', 4);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(german().decimalPoint()))
        s.chop(1);
    return s;
}

// A malformed or unparsed date is shown as the text the file had.
QString incomingDate(const XDate& d) {
    if (d.date.isValid())
        return d.date.toString(QStringLiteral("dd.MM.yyyy"));
    return d.text;
}

// A known code shows as "Rechnung (380)"; an unknown one as "Rechnungsart" followed by the code,
// so it is never dropped.
QString incomingTypeName(const QString& code) {
    static const QHash<QString, QString> names = {{"380", "Rechnung"},
                                                  {"381", "Gutschrift"},
                                                  {"384", "Korrekturrechnung"},
                                                  {"389", "Gutschrift (Selbstfakturierung)"},
                                                  {"326", "Teilrechnung"},
                                                  {"875", "Abschlagsrechnung (Bau)"},
                                                  {"876", "Teilschlussrechnung (Bau)"},
                                                  {"877", "Schlussrechnung (Bau)"},
                                                  {"261", "Gutschrift (Selbstfakturierung)"},
                                                  {"751", "Rechnungsinformation"}};
    const QString name = names.value(code);
    return name.isEmpty() ? QStringLiteral("Rechnungsart %1").arg(code)
                          : QStringLiteral("%1 (%2)").arg(name, code);
}

QString incomingPaymentMeansName(const QString& code) {
    static const QHash<QString, QString> names = {{"1", "nicht angegeben"},
                                                  {"10", "Bar"},
                                                  {"20", "Scheck"},
                                                  {"30", "Überweisung"},
                                                  {"42", "Zahlung auf Bankkonto"},
                                                  {"48", "Karte"},
                                                  {"49", "Lastschrift"},
                                                  {"54", "Kreditkarte"},
                                                  {"55", "Debitkarte"},
                                                  {"57", "Dauerauftrag"},
                                                  {"58", "SEPA-Überweisung"},
                                                  {"59", "SEPA-Lastschrift"},
                                                  {"97", "Verrechnung"}};
    const QString name = names.value(code);
    return name.isEmpty() ? QStringLiteral("Zahlungsart %1").arg(code)
                          : QStringLiteral("%1 (%2)").arg(name, code);
}

// An unknown category is shown as its bare code; a known one as the code, a dash and its name.
QString incomingCategoryName(const QString& c) {
    static const QHash<QString, QString> names = {
        {"S", "Normalsatz"},
        {"Z", "Nullsatz"},
        {"E", "steuerbefreit"},
        {"AE", "Steuerschuldnerschaft des Leistungsempfängers"},
        {"K", "innergemeinschaftliche Lieferung"},
        {"G", "Ausfuhr"},
        {"O", "nicht steuerbar"},
        {"L", "Kanarische Inseln"},
        {"M", "Ceuta und Melilla"}};
    const QString name = names.value(c);
    return name.isEmpty() ? c : QStringLiteral("%1 – %2").arg(c, name);
}

QString incomingPartyText(const IncomingParty& p) {
    QStringList lines;
    // A party with no name still gets a first line, so the summary's "Verkäufer:" or "Käufer:" is
    // never followed by nothing.
    lines << (p.name.isEmpty() ? QStringLiteral("(kein Name)") : p.name);
    // The trading name is only added when it differs from the legal name.
    if (!p.tradingName.isEmpty() && p.tradingName != p.name)
        lines << p.tradingName;
    for (const QString& s : {p.street, p.street2})
        if (!s.isEmpty())
            lines << s;
    const QString place = QStringList{p.postcode, p.city}.join(u' ').trimmed();
    // A country other than DE is put in front of postcode and city with a hyphen. For DE or no
    // country, only postcode and city are shown.
    if (!place.isEmpty() || !p.country.isEmpty())
        lines << (p.country.isEmpty() || p.country == QLatin1String("DE")
                      ? place
                      : QStringLiteral("%1-%2").arg(p.country, place));
    if (!p.vatId.isEmpty())
        lines << QStringLiteral("USt-IdNr.: ") + p.vatId;
    if (!p.taxNumber.isEmpty())
        lines << QStringLiteral("Steuernummer: ") + p.taxNumber;
    if (!p.legalId.isEmpty())
        lines << QStringLiteral("Registernummer: ") + p.legalId;
    QStringList contact;
    // Contact parts that are present are joined on one line; when none are present, the line is
    // left out.
    for (const QString& s : {p.contactName, p.contactPhone, p.contactEmail})
        if (!s.isEmpty())
            contact << s;
    if (!contact.isEmpty())
        lines << QStringLiteral("Kontakt: ") + contact.join(QStringLiteral(", "));
    if (!p.electronicAddress.isEmpty())
        lines << QStringLiteral("Elektronische Adresse: ") + p.electronicAddress;
    return lines.join(u'\n');
}

QString incomingFindingText(const IncomingFinding& f) {
    // The level, the text and the term appear in that order; any level other than Fehler is shown
    // as Hinweis.
    return QStringLiteral("%1: %2 (%3)")
        .arg(f.level == IncomingFinding::Level::Fehler ? QStringLiteral("Fehler")
                                                       : QStringLiteral("Hinweis"),
             f.text, f.term);
}

QString incomingSummary(const IncomingInvoice& inv, const QList<IncomingFinding>& findings) {
    QStringList out;
    out << QStringLiteral("%1 %2 vom %3 (%4)")
               .arg(incomingTypeName(inv.typeCode), inv.number, incomingDate(inv.issueDate),
                    inv.syntaxName());
    // The multi-line party block is flattened with "; " so each party takes a single summary line.
    out << QStringLiteral("Verkäufer: ") +
               incomingPartyText(inv.seller).replace(u'\n', QStringLiteral("; "));
    out << QStringLiteral("Käufer: ") +
               incomingPartyText(inv.buyer).replace(u'\n', QStringLiteral("; "));
    if (inv.dueDate.present())
        out << QStringLiteral("Fällig am: ") + incomingDate(inv.dueDate);
    out << QStringLiteral("Positionen: %1").arg(inv.lines.size());
    // One indented line per entry from grossPerRate, placed before the invoice totals.
    for (const IncomingRateGross& g : grossPerRate(inv))
        out << QStringLiteral("  USt %1 %: netto %2, USt %3, brutto %4 %5")
                   .arg(german().toString(g.rate), incomingMoney(g.taxableCents),
                        incomingMoney(g.taxCents), incomingMoney(g.grossCents), inv.currency);
    // These totals are the amounts the file states, formatted through cents, not sums worked out
    // here.
    out << QStringLiteral("Netto %1, USt %2, Brutto %3, Zahlbetrag %4 %5")
               .arg(incomingMoney(inv.taxBasisTotal), incomingMoney(inv.taxTotal),
                    incomingMoney(inv.grandTotal), incomingMoney(inv.duePayable), inv.currency);
    for (const IncomingPayment& p : inv.payments)
        out << QStringLiteral("Zahlung: %1%2%3")
                   .arg(incomingPaymentMeansName(p.meansCode),
                        p.iban.isEmpty() ? QString() : QStringLiteral(", IBAN ") + p.iban,
                        p.bic.isEmpty() ? QString() : QStringLiteral(", BIC ") + p.bic);
    // With no findings, one line says so; otherwise each finding gets its own line at the end.
    if (findings.isEmpty())
        out << QStringLiteral("Prüfung: keine Beanstandungen.");
    for (const IncomingFinding& f : findings)
        out << incomingFindingText(f);
    return out.join(u'\n');
}

} // namespace zrv
