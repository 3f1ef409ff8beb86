/*
 * Builds an e-invoice Document from the invoice tables. readDocument reads the invoice head, then
 * the same stored query the printed invoice uses, then the seller, buyer and payment terms. It
 * then fills the lines and sets the VAT breakdown from computeInvoiceTotals over the same rows and
 * value column, so line cents and totals come from one source. Problems that rule out an e-invoice
 * are appended to refusals, and the caller learns through exists whether the head row was found.
 * The Row helper reads the first result row by column name, trimming texts and turning flags into
 * bools.
 */
#include "DocumentSource.h"

#include "reports/InvoiceTotals.h"
#include "reports/ReportBranches.h"
#include "reports/ReportFormat.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace zrv::einvoice {

namespace {

// One row read with SELECT *: columns a newer schema adds read as empty here.
struct Row {
    QueryResult r;
    // A query with no rows means the record does not exist; callers check this before trusting
    // values.
    bool exists() const { return !r.isEmpty(); }
    QVariant value(const char* c) const { return r.value(0, QLatin1String(c)); }
    QString text(const char* c) const { return value(c).toString().trimmed(); }
    bool flag(const char* c) const { return value(c).toInt() != 0; }
    QDate date(const char* c) const { return dateFromDb(value(c)); }
};

Row readRow(Database& db, const QString& sql, const QVariantList& params) {
    return Row{db.query(sql, params)};
}

// Rates are compared in hundredths of a percent, as the totals do.
qint64 rateKey(double percent) {
    // Rounding to hundredths makes rates comparable as integers: 19.0 gives 1900 and 6.9999999
    // gives 700.
    return std::llround(percent * 100.0);
}

// The rate a printed row is taxed with, read the way the totals read it.
double rowRate(const QueryResult& rows, int i) {
    // A stored percent wins; otherwise MwSt is read as a fraction, so 0.19 becomes 19.
    const QVariant percent = rows.value(i, QStringLiteral("MwStSatz"));
    if (percent.isValid() && !percent.isNull())
        return percent.toDouble();
    return rows.value(i, QStringLiteral("MwSt")).toDouble() * 100.0;
}

// A line's name is its first line of text; the whole text follows as description
// when there is more.
void nameLine(Line& l, const QString& text) {
    const QString t = text.trimmed();
    QString first = t.section(u'\n', 0, 0).trimmed();
    // A first line longer than 200 characters is cut to 199 and ends in an ellipsis character, so
    // the name is at most 200 characters long.
    if (first.size() > 200)
        first = first.left(199).trimmed() + QChar(0x2026);
    l.name = first;
    // "Painting\nwalls and doors" gives the name "Painting" and the whole text as description; a
    // one-line text gives no description.
    if (t != first)
        l.description = t;
}

bool isVatId(const QString& s) {
    // A two-letter prefix followed by 2 to 13 characters: "DE123456789" matches; a tax number of
    // digits and slashes does not.
    static const QRegularExpression re(QStringLiteral("^[A-Z]{2}[0-9A-Z+*.]{2,13}$"));
    return re.match(s).hasMatch();
}

// Drops all whitespace and uppercases, so "de 123 456 789" becomes "DE123456789".
QString compact(const QString& s) {
    QString out;
    for (QChar c : s)
        if (!c.isSpace())
            out += c.toUpper();
    return out;
}

bool isEuro(const QString& currency) {
    // An empty currency counts as euro, as do the euro sign, EUR and EURO in any case.
    const QString c = currency.trimmed().toUpper();
    return c.isEmpty() || c == QStringLiteral("€") || c == QLatin1String("EUR") ||
           c == QLatin1String("EURO");
}

void readSeller(Database& db, int adressenId, Document& d) {
    const Row m =
        readRow(db, QStringLiteral("SELECT * FROM Adressen WHERE AdressenID = ?"), {adressenId});
    Party& s = d.seller;
    s.name = m.text("Name");
    // The seller's country is always DE; the address table's country is not read.
    s.address = {m.text("Strasse"), m.text("plz"), m.text("Ort"), QStringLiteral("DE")};
    // The tax number field has always held whatever the office typed: a VAT id
    // when it looks like one, else the tax number.
    const QString ustNr = m.text("UStNr");
    // A filled UStIdNr wins and the UStNr is kept as the tax number; then UStNr is tried as a VAT
    // id; only otherwise is it the tax number and identifier.
    const QString ustIdNr = compact(m.text("UStIdNr"));
    if (!ustIdNr.isEmpty()) {
        s.vatId = ustIdNr;
        s.taxNumber = ustNr;
    } else if (isVatId(compact(ustNr))) {
        s.vatId = compact(ustNr);
    } else {
        s.taxNumber = ustNr;
        // Without a VAT id (a small business) the rules still want the seller named by
        // an identifier; the tax number is the one it has.
        s.identifier = ustNr;
    }
    // The same e-mail is used as the electronic endpoint and as the contact address.
    s.endpoint = m.text("EMail");
    s.endpointScheme = QStringLiteral("EM");
    s.contactName = m.text("Kontaktperson");
    s.contactPhone = m.text("Telefon");
    s.contactEmail = m.text("EMail");
    d.iban = compact(m.text("IBAN"));
    d.bic = compact(m.text("BIC"));
    // The account holder is always the seller's name.
    d.accountName = s.name;
    d.smallBusiness = m.flag("KleinunternehmerJN");
}

void readBuyer(Database& db, int kundenNr, Document& d) {
    const Row c = readRow(db,
                          QStringLiteral("SELECT k.*, l.Laendercode AS LandCode FROM Kunden k "
                                         "LEFT JOIN Laender l ON l.LaenderID = k.LaenderID "
                                         "WHERE k.KundenNr = ?"),
                          {kundenNr});
    Party& b = d.buyer;
    const QString first = c.text("Vorname");
    // A first name goes before the surname with a space; without one only the surname is used.
    b.name = first.isEmpty() ? c.text("Name") : first + u' ' + c.text("Name");
    const QString land = c.text("LandCode");
    b.address = {c.text("Strasse"), c.text("plz"), c.text("Ort"),
                 land.isEmpty() ? QStringLiteral("DE") : isoCountry(land)};
    b.vatId = compact(c.text("UStIdNr"));
    const QString leitweg = c.text("LeitwegID");
    // A Leitweg-ID is both the routing endpoint and the buyer reference; without one the e-mail is
    // the endpoint and the reference stays empty for now.
    if (!leitweg.isEmpty()) {
        b.endpoint = leitweg;
        b.endpointScheme = QStringLiteral("0204");
        d.buyerReference = leitweg;
    } else {
        b.endpoint = c.text("EMail");
        b.endpointScheme = QStringLiteral("EM");
    }
}

void readTerms(Database& db, int termId, Document& d) {
    // Money going back to the customer uses a fixed refund text, and no terms row is read.
    if (!d.sellerIsPaid()) {
        d.paymentTerms = QStringLiteral("Der Betrag wird Ihnen erstattet.");
        return;
    }
    const Row t = readRow(
        db, QStringLiteral("SELECT * FROM Zahlungsbedingungen WHERE ZahlungsbedingungID = ?"),
        {termId});
    // Unknown terms leave the text, discounts and due date empty.
    if (!t.exists())
        return;
    d.paymentTerms = t.text("Zahlungsbedingung");
    const int days1 = t.value("Skontotage").toInt();
    const double rate1 = t.value("Skonto1").toDouble();
    // A discount tier is kept only when both days and rate are positive.
    if (days1 > 0 && rate1 > 0)
        d.skonto.append({days1, rate1});
    // Until the second rate had a day count of its own it shared the first one's.
    const QVariant days2v = t.value("Skonto2Tage");
    const int days2 = days2v.isNull() || !days2v.isValid() ? days1 : days2v.toInt();
    const double rate2 = t.value("Skonto2").toDouble();
    if (days2 > 0 && rate2 > 0)
        d.skonto.append({days2, rate2});
    const QVariant net = t.value("Nettotage");
    // The due date needs the issue date, so readDocument must set it before calling this: an issue
    // date plus 30 net days gives a due date thirty days later.
    if (net.isValid() && !net.isNull() && d.issueDate.isValid())
        d.dueDate = d.issueDate.addDays(net.toInt());
}

// Units a data file of this version knows per position (empty before it does).
QHash<int, QString> readUnits(Database& db, int year, int number) {
    QHash<int, QString> units;
    const QueryResult r = db.query(QStringLiteral("SELECT * FROM RechnungsPositionen "
                                                  "WHERE RechnungsJahr = ? AND RechnungsNr = ?"),
                                   {year, number});
    for (int i = 0; i < r.size(); ++i) {
        const QString code = r.value(i, QStringLiteral("EinheitCode")).toString().trimmed();
        // Positions without a unit code are not stored; readLines then uses its default.
        if (!code.isEmpty())
            units.insert(r.value(i, QStringLiteral("Position")).toInt(), code);
    }
    return units;
}

void setCategory(Line& l, const Document& d, bool withVat) {
    if (!withVat) {
        // Without VAT a line is reverse charge or exempt with rate 0; with VAT a rate that rounds
        // to 0.00 % is zero-rated and any other rate is standard.
        l.category = d.reverseCharge ? VatCategory::ReverseCharge : VatCategory::Exempt;
        l.ratePercent = 0;
    } else {
        l.category = rateKey(l.ratePercent) == 0 ? VatCategory::ZeroRated : VatCategory::Standard;
    }
}

// A line that takes something off (a negative price) carries a negative quantity
// instead, since a net price may not be negative.
void keepPriceNonNegative(Line& l) {
    // Flips the signs of both prices and the quantity together, so their product keeps its sign:
    // net -50 with quantity 2 becomes net 50 with quantity -2. A 100 % discount (net 0, gross
    // below 0) flips too. netCents is left unchanged.
    if (l.netPrice < 0 || (l.netPrice == 0 && l.grossPrice < 0)) {
        l.netPrice = -l.netPrice;
        l.grossPrice = -l.grossPrice;
        l.quantity = -l.quantity;
    }
}

void readLines(Database& db, const QueryResult& rows, const QString& valueColumn, bool withVat,
               int year, int number, Document& d, QStringList* refusals) {
    const QHash<int, QString> units = readUnits(db, year, number);
    // The daily-rate flag is read from the first row and applies to every position.
    const bool daily = rows.value(0, QStringLiteral("TagespauschaleJN")).toInt() != 0;
    int lastPosition = 0;
    for (int i = 0; i < rows.size(); ++i) {
        auto v = [&](const char* c) { return rows.value(i, QLatin1String(c)); };
        const int pos = v("Position").toInt();
        lastPosition = std::max(lastPosition, pos);
        // A foreign currency adds a refusal, but the line is still built so that all problems are
        // listed at once.
        if (!isEuro(v("Waehrung").toString()))
            refusals->append(QStringLiteral("Position %1 lautet auf die Währung „%2“; "
                                            "E-Rechnungen werden nur in Euro ausgestellt.")
                                 .arg(pos)
                                 .arg(v("Waehrung").toString()));
        Line l;
        l.id = QString::number(pos);
        nameLine(l, v("Taetigkeit").toString());
        l.quantity = v("AnzahlStunden").toDouble();
        l.grossPrice = daily ? v("Tagespauschale").toDouble() : v("Stundenlohn").toDouble();
        // The net price applies the discount percent: gross 80 with 25 % discount gives 60.
        l.netPrice = l.grossPrice * (100.0 - v("Rabatt").toDouble()) / 100.0;
        // The line total comes from the same column the totals use, not from quantity times price.
        l.netCents = toCents(v(valueColumn.toLatin1().constData()).toDouble());
        // C62 is the default unit when the position has no code of its own.
        l.unitCode = units.value(pos, QStringLiteral("C62"));
        l.ratePercent = withVat ? rowRate(rows, i) : 0;
        setCategory(l, d, withVat);
        keepPriceNonNegative(l);
        d.lines.append(l);
    }
    // Travel costs are added as one extra line only when the flag is set and a trip count is
    // present.
    if (rows.value(0, QStringLiteral("FahrtkostenJN")).toInt() != 0 &&
        !rows.value(0, QStringLiteral("AnzahlFahrten")).isNull()) {
        Line l;
        // The travel line takes the number after the highest position, so it never repeats an
        // existing id.
        l.id = QString::number(lastPosition + 1);
        const QString text = rows.value(0, QStringLiteral("Positionstext")).toString().trimmed();
        nameLine(l, text.isEmpty() ? QStringLiteral("Fahrtkosten") : text);
        const double trips = rows.value(0, QStringLiteral("AnzahlFahrten")).toDouble();
        // Quantity in kilometres is trips times distance: 3 trips of 40 km give 120.
        l.quantity = trips * rows.value(0, QStringLiteral("GefahreneKilometer")).toDouble();
        l.unitCode = QStringLiteral("KMT");
        l.grossPrice = l.netPrice = rows.value(0, QStringLiteral("Kilometerbetrag")).toDouble();
        l.netCents = toCents(rows.value(0, QStringLiteral("Fahrpreis")).toDouble());
        // The travel line has its own VAT fraction, turned into a percent like rowRate's fallback.
        l.ratePercent =
            withVat ? rows.value(0, QStringLiteral("FahrpreisMwSt")).toDouble() * 100.0 : 0;
        setCategory(l, d, withVat);
        keepPriceNonNegative(l);
        d.lines.append(l);
    }
}

void setBreakdown(const InvoiceTotals& t, bool withVat, Document& d) {
    d.lineTotalCents = t.netCents;
    d.vatCents = t.vatCents;
    d.grossCents = t.grossCents;
    // With VAT the breakdown is copied from the totals rate by rate, with no exemption reason or
    // code.
    if (withVat) {
        // The totals carry a line for every rate used, 0 % included; a 0 % line is
        // the zero-rated category, every other rate the standard one.
        for (const InvoiceTotals::VatLine& v : t.vat) {
            const VatCategory category =
                v.ratePercent == 0 ? VatCategory::ZeroRated : VatCategory::Standard;
            d.vat.append({category, v.ratePercent, v.netCents, v.vatCents, {}, {}});
        }
        return;
    }
    // Without VAT there is one breakdown entry whose basis is the whole net total.
    VatBreakdown b;
    b.basisCents = t.netCents;
    if (d.reverseCharge) {
        b.category = VatCategory::ReverseCharge;
        b.exemptionReason = QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers");
        b.exemptionCode = QStringLiteral("VATEX-EU-AE");
    } else {
        b.category = VatCategory::Exempt;
        // Only a small business gets an exemption reason; other exempt invoices carry none.
        if (d.smallBusiness)
            b.exemptionReason =
                QStringLiteral("Gemäß § 19 UStG wird keine Umsatzsteuer berechnet.");
    }
    d.vat.append(b);
}

} // namespace

QString isoCountry(const QString& laendercode) {
    // Maps the codes stored in the Laender table to two-letter ISO codes where they differ.
    static const QHash<QString, QString> codes = {
        {QStringLiteral("D"), QStringLiteral("DE")},   {QStringLiteral("A"), QStringLiteral("AT")},
        {QStringLiteral("B"), QStringLiteral("BE")},   {QStringLiteral("E"), QStringLiteral("ES")},
        {QStringLiteral("EST"), QStringLiteral("EE")}, {QStringLiteral("F"), QStringLiteral("FR")},
        {QStringLiteral("FIN"), QStringLiteral("FI")}, {QStringLiteral("FL"), QStringLiteral("LI")},
        {QStringLiteral("H"), QStringLiteral("HU")},   {QStringLiteral("I"), QStringLiteral("IT")},
        {QStringLiteral("IRL"), QStringLiteral("IE")}, {QStringLiteral("L"), QStringLiteral("LU")},
        {QStringLiteral("M"), QStringLiteral("MT")},   {QStringLiteral("N"), QStringLiteral("NO")},
        {QStringLiteral("P"), QStringLiteral("PT")},   {QStringLiteral("S"), QStringLiteral("SE")},
        {QStringLiteral("SLO"), QStringLiteral("SI")}, {QStringLiteral("GR"), QStringLiteral("GR")},
    };
    const QString c = laendercode.trimmed().toUpper();
    if (codes.contains(c))
        return codes.value(c);
    // The remaining codes of the list are already the ISO ones (CH, NL, PL, DK ...).
    static const QRegularExpression two(QStringLiteral("^[A-Z]{2}$"));
    // Codes that are not in the table and are not exactly two letters give an empty string, which
    // the data check reports as an unknown country.
    return two.match(c).hasMatch() ? c : QString();
}

Document readDocument(Database& db, int year, int number, QStringList* refusals,
                      bool* exists) {
    Document d;
    // The document number is the year, a hyphen and the invoice number.
    const QString composite = QStringLiteral("%1-%2").arg(year).arg(number);
    d.number = composite;
    const Row head = readRow(db,
                             QStringLiteral("SELECT * FROM RechnungsKopf WHERE RechnungsJahr = ? "
                                            "AND RechnungsNr = ?"),
                             {year, number});
    // exists is optional and set before any refusal, so a caller can tell a missing invoice from
    // one that has no lines.
    if (exists)
        *exists = head.exists();
    // A missing head or no positions returns a document holding little more than its number, with
    // the reason in refusals.
    if (!head.exists()) {
        refusals->append(QStringLiteral("Die Rechnung %1 gibt es nicht.").arg(composite));
        return d;
    }
    // The same reading the printed document is made from.
    const QueryResult rows = readStoredQuery(
        db, QStringLiteral("qryrptRechnungAnzeigen"),
        {{QStringLiteral("prmRechnungsJahr"), year}, {QStringLiteral("prmRechnungsnr"), number}});
    if (rows.isEmpty()) {
        refusals->append(QStringLiteral("Die Rechnung %1 hat keine Positionen.").arg(composite));
        return d;
    }
    d.creditNote = head.flag("GutschriftJN");
    d.reverseCharge = head.flag("SteuerschuldnerJN");
    const QDate issued = head.date("Rechnungsdatum");
    // With no invoice date the creation date is used, so the terms below can still compute a due
    // date.
    d.issueDate = issued.isValid() ? issued : head.date("DatumAnlage");
    const QDate from = head.date("Leistungsdatum");
    const QDate to = head.date("LeistungBis");
    // Two dates with the end after the start make a billing period; otherwise only the start date
    // is used, as the delivery date, and an end date alone is ignored.
    if (from.isValid() && to.isValid() && to > from) {
        d.periodStart = from;
        d.periodEnd = to;
    } else if (from.isValid()) {
        d.deliveryDate = from;
    }
    d.orderReference = head.text("BestellReferenz");
    // The same words as on paper (work on a property for a private customer).
    if (head.flag("AufbewahrungJN"))
        d.notes << QStringLiteral("Sie sind gesetzlich verpflichtet, diese Rechnung zwei Jahre "
                                  "lang aufzubewahren (§ 14b Abs. 1 Satz 5 UStG).");

    readSeller(db, head.value("AdressenID").toInt(), d);
    readBuyer(db, head.value("KundenNr").toInt(), d);
    // Without a Leitweg-ID the order reference becomes the buyer reference.
    if (d.buyerReference.isEmpty())
        d.buyerReference = d.orderReference;
    // Runs after the issue date and credit-note flag are set, since readTerms reads both.
    readTerms(db, head.value("ZahlungsbedingungID").toInt(), d);

    const bool withVat = head.flag("MwStJN");
    // Credit notes read Positionswert and invoices gesamt1; the same column feeds the lines and
    // the totals, so the two agree.
    const QString valueColumn =
        d.creditNote ? QStringLiteral("Positionswert") : QStringLiteral("gesamt1");
    readLines(db, rows, valueColumn, withVat, year, number, d, refusals);
    d.vatInvoice = withVat;
    setBreakdown(computeInvoiceTotals(rows, valueColumn), withVat, d);
    return d;
}

} // namespace zrv::einvoice
