/*
 * Turns a report request into a layout whose labels hold invoice, dunning, journal or appointment
 * data, together with the rows that feed the report body. prepareReport picks a stored query and
 * two parameter maps by report name. It reads the query once for the body rows and once more for
 * the label values, then hands the second reading to one fill function. The invoice and dunning
 * fills first call loadIssuingCompany, because every later Firmendaten::current() read depends on
 * the company it may load. Label values come from row 0, except for the invoice totals and the
 * journal's row count.
 */
#include "ReportBranches.h"

#include "Firmendaten.h"
#include "InvoiceLegal.h"
#include "InvoiceTotals.h"
#include "ReportFormat.h"
#include "data/DbError.h"
#include "data/Lookups.h"
#include "data/StoredQueries.h"

#include <QFileInfo>
#include <QLocale>

namespace zrv {

namespace {

// Appended after every amount that money() formats, so amounts read as number, space, euro sign.
const QString kEuro = QStringLiteral(" €");
const QString kCrLf = QStringLiteral("\r\n");

// Reads the named column from row 0 only, so every label filled through it shows the first row's
// value.
QString text(const QueryResult& r, const char* column) {
    return r.value(0, QLatin1String(column)).toString();
}

// Converts whole cents back to a number with fromCents, formats it with the given pattern and
// appends the euro suffix.
QString money(qint64 cents, const QString& pattern = QStringLiteral("##,##0.00")) {
    return formatRunnerNumber(fromCents(cents), pattern) + kEuro;
}

// Months outside 1 to 12 give an empty name without asking QLocale. Inside that range the German
// standalone form is used, so 3 yields "März".
QString monthName(int month) {
    if (month < 1 || month > 12)
        return {};
    return QLocale(QLocale::German, QLocale::Germany).standaloneMonthName(month);
}

// The company's picture where its file exists; letters show no stand-in.
void setLogo(ReportLayout& l) {
    // The picture is set only when the path is non-empty and names an existing file. Otherwise the
    // control gets an empty path and is hidden.
    const QString logo = Firmendaten::current().logo;
    const bool exists = !logo.isEmpty() && QFileInfo(logo).isFile();
    l.setPicture(QStringLiteral("Berichtskopf"), QStringLiteral("Symbol1"),
                 exists ? logo : QString());
    l.setVisible(QStringLiteral("Berichtskopf"), QStringLiteral("Symbol1"), exists);
    const Firmendaten& firma = Firmendaten::current();
    l.setCaption(QStringLiteral("Berichtskopf"), QStringLiteral("lblFirma"), firma.Name);
    QStringList address;
    // Street and trimmed postcode line are joined with " · " and empty parts are dropped, so a
    // company with only a street prints no trailing separator.
    for (const QString& part : {firma.Strasse, firma.PlzOrt.trimmed()})
        if (!part.isEmpty())
            address << part;
    l.setCaption(QStringLiteral("Berichtskopf"), QStringLiteral("lblFirmaAnschrift"),
                 address.join(QStringLiteral(" · ")));
}

// Windows that pass no company print the letter in the name of the company that
// issued the invoice.
void loadIssuingCompany(const ReportRequest& req, const QueryResult& rows) {
    // Runs only when no company was passed (0). The first row's AdressenID then selects the
    // company, so callers must run this before reading Firmendaten::current().
    if (req.intMandant == 0)
        FirmendatenLaden(rows.value(0, QStringLiteral("AdressenID")).toInt());
}

void fillInvoice(ReportLayout& l, const QueryResult& r, const ReportRequest& req, bool credit) {
    loadIssuingCompany(req, r);
    const Firmendaten& firma = Firmendaten::current();
    const QString rk = QStringLiteral("Berichtskopf");
    // Credit notes total the Positionswert column and invoices the gesamt1 column. The totals
    // supply the net, gross and per-rate VAT figures for the report footer.
    const InvoiceTotals totals = computeInvoiceTotals(r, credit ? QStringLiteral("Positionswert")
                                                                : QStringLiteral("gesamt1"));

    // The copy marker shows only when the request asks for a copy.
    l.setVisible(rk, QStringLiteral("lblKopie"), req.bolKopie);
    l.setCaption(rk, QStringLiteral("lblBriefkopf"), firma.briefkopf());
    l.setCaption(rk, QStringLiteral("lblDatumRechnung"),
                 longDate(valueAsDate(r.value(0, QStringLiteral("DatumAnlage")))));
    l.setCaption(rk, QStringLiteral("lblAnrede"), text(r, "Anrede"));
    // "fon: ... / fax: ...", without a dangling separator when the fax is missing
    QStringList fonFax;
    for (const QString& part : {firma.Telefon, firma.Telefax})
        if (!part.isEmpty())
            fonFax << part;
    l.setCaption(rk, QStringLiteral("lblFonFax"), fonFax.join(QStringLiteral(" / ")));
    l.setCaption(rk, QStringLiteral("lblWWW"), firma.Internet);
    l.setCaption(rk, QStringLiteral("lblName"), text(r, "Name") + u' ' + text(r, "Vorname"));
    l.setCaption(rk, QStringLiteral("lblStrasse"), text(r, "Strasse"));
    l.setCaption(rk, QStringLiteral("lblPlzOrt"), text(r, "plz") + u' ' + text(r, "Ort"));
    l.setCaption(rk, QStringLiteral("lblUStNr"),
                 firma.UStNr.isEmpty() ? QString() : QStringLiteral("Steuer-Nr.: ") + firma.UStNr);
    // Credit notes leave lblStatus as the layout has it. Invoices show it only when
    // Verarbeitungsstatus is exactly 200.
    if (!credit)
        l.setVisible(rk, QStringLiteral("lblStatus"),
                     r.value(0, QStringLiteral("Verarbeitungsstatus")).toInt() == 200);
    l.setCaption(rk, QStringLiteral("lblInfoNummer"),
                 text(r, "RechnungsJahr") + u'-' + text(r, "RechnungsNr"));
    setLogo(l);

    // Repeated in every page header. Year 2026 and number 17 give "Rechnungs-Nr: 2026 - 17", with
    // spaces, unlike the "2026-17" form used elsewhere.
    l.setCaption(QStringLiteral("Seitenkopf"), QStringLiteral("lblRechnung"),
                 (credit ? QStringLiteral("Gutschrift-Nr: ") : QStringLiteral("Rechnungs-Nr: ")) +
                     text(r, "RechnungsJahr") + QStringLiteral(" - ") + text(r, "RechnungsNr"));
    l.setCaption(QStringLiteral("Seitenkopf"), QStringLiteral("lblKopftext"), text(r, "Kopftext"));
    l.setCaption(QStringLiteral("Seitenfuß"), QStringLiteral("lblBankverbindung"),
                 firma.Bankverbindung);

    const QString gf = QStringLiteral("Gruppenfuss");
    // The travel-cost footer section shows only when FahrtkostenJN is non-zero. Its headings break
    // into two lines with CRLF, and credit notes get two-line variants for two more columns.
    if (r.value(0, QStringLiteral("FahrtkostenJN")).toInt() != 0) {
        l.setSectionVisible(gf, true);
        l.setCaption(gf, QStringLiteral("lblFahrkostenUeberschrift"),
                     QStringLiteral("Fahrtkosten"));
        l.setCaption(gf, QStringLiteral("lblAnzahlFahrten"), QStringLiteral("Anzahl Fahrten"));
        l.setCaption(gf, QStringLiteral("lblKilometerBetrag"),
                     QStringLiteral("Km") + kCrLf + QStringLiteral("Betrag"));
        l.setCaption(gf, QStringLiteral("lblGefahreneKilometer"),
                     QStringLiteral("Anzahl") + kCrLf + QStringLiteral("Km"));
        l.setCaption(gf, QStringLiteral("lblPositionstext"),
                     credit ? QStringLiteral("Positions-") + kCrLf + QStringLiteral("Text")
                            : QStringLiteral("Positionstext"));
        l.setCaption(gf, QStringLiteral("lblFahrtkosten"),
                     credit ? QStringLiteral("Gesamt") + kCrLf + QStringLiteral("Betrag")
                            : QStringLiteral("Gesamt"));
    } else {
        // Hidden explicitly, so the section's visibility never depends on the layout's default.
        l.setSectionVisible(gf, false);
    }

    const QString rf = QStringLiteral("Berichtsfuß");
    l.setCaption(rf, QStringLiteral("lblGesamt"), money(totals.netCents));
    // VAT lines need both the MwStJN flag and at least one computed rate; if either is missing,
    // the zero-VAT branch runs.
    const bool withVat = r.value(0, QStringLiteral("MwStJN")).toInt() != 0;
    if (withVat && !totals.vat.isEmpty()) {
        // One line per rate; with several rates each names the net it is taken from.
        QStringList captions, amounts;
        // Captions and amounts are built in parallel and joined with newlines, so line i of
        // lblMwStBetrag belongs to line i of lblMwSt. With two rates each caption adds " auf " and
        // its net; with one rate it is just "MwSt " and the rate text.
        for (const InvoiceTotals::VatLine& v : totals.vat) {
            QString c = QStringLiteral("MwSt ") + ratePercentText(v.ratePercent);
            if (totals.vat.size() > 1)
                c += QStringLiteral(" auf ") + money(v.netCents);
            captions << c;
            amounts << money(v.vatCents);
        }
        l.setCaption(rf, QStringLiteral("lblMwSt"), captions.join(u'\n'));
        l.setCaption(rf, QStringLiteral("lblMwStBetrag"), amounts.join(u'\n'));
        // The gross total uses the plain "0.00" pattern for credit notes and the invoice pattern
        // otherwise.
        l.setCaption(rf, QStringLiteral("lblBetrag"),
                     money(totals.grossCents,
                           credit ? QStringLiteral("0.00") : QStringLiteral("##,##0.00")));
    } else {
        // Without VAT the footer shows a bare "MwSt", a fixed zero amount, and the net as the
        // final sum.
        l.setCaption(rf, QStringLiteral("lblMwSt"), QStringLiteral("MwSt"));
        l.setCaption(rf, QStringLiteral("lblMwStBetrag"), QStringLiteral("0,00 €"));
        l.setCaption(rf, QStringLiteral("lblBetrag"), money(totals.netCents));
    }
    if (!credit) {
        // A term id of 0 skips the lookup. The caption stays empty when nothing is found, so no
        // bare "Zahlungsziel: " prints; the payment method below follows the same rule.
        const int term = r.value(0, QStringLiteral("ZahlungsbedingungID")).toInt();
        const QString termText = term != 0 ? FindeZahlungsbedingungID(term) : QString();
        l.setCaption(rf, QStringLiteral("lblZahlungsbedingung"),
                     termText.isEmpty() ? QString() : QStringLiteral("Zahlungsziel: ") + termText);
        const QString art = text(r, "Zahlungsart");
        l.setCaption(rf, QStringLiteral("lblZahlungsArt"),
                     art.isEmpty() ? QString() : QStringLiteral("Zahlungsart: ") + art);
    }
    l.setCaption(rf, QStringLiteral("lblFusstext"), text(r, "Fusstext"));
    // Gives for example "Rechnung 2026-17" or "Gutschrift 2026-17". ReportEngine uses this title
    // as the PDF title and the print job name.
    l.title = (credit ? QStringLiteral("Gutschrift ") : QStringLiteral("Rechnung ")) +
              text(r, "RechnungsJahr") + u'-' + text(r, "RechnungsNr");
}

void fillDunning(ReportLayout& l, const QueryResult& r, const ReportRequest& req) {
    loadIssuingCompany(req, r);
    const Firmendaten& firma = Firmendaten::current();
    const QString rk = QStringLiteral("Berichtskopf");
    l.setCaption(rk, QStringLiteral("lblBriefkopf"), firma.briefkopf());
    // Both heading labels receive the same Bezeichnung text.
    l.setCaption(rk, QStringLiteral("lblUeberschrift"), text(r, "Bezeichnung"));
    l.setCaption(rk, QStringLiteral("lblUeberschrift1"), text(r, "Bezeichnung"));
    l.setCaption(rk, QStringLiteral("lblAnrede"), text(r, "Anrede"));
    l.setCaption(rk, QStringLiteral("lblName"), text(r, "Name") + u' ' + text(r, "Vorname"));
    l.setCaption(rk, QStringLiteral("lblStrasse"), text(r, "Strasse"));
    l.setCaption(rk, QStringLiteral("lblPlzOrt"), text(r, "plz") + u' ' + text(r, "Ort"));
    l.setCaption(rk, QStringLiteral("lblRechnungsNr"),
                 text(r, "RechnungsJahr") + u'-' + text(r, "RechnungsNr"));
    l.setCaption(rk, QStringLiteral("lblMahnstufenID"), text(r, "MahnstufenID"));
    l.setCaption(rk, QStringLiteral("lblNachfrist"), text(r, "Nachfrist"));
    // Falls back to today when DatumAnlage is missing or not a date, so the letter always carries
    // a date.
    const QDate date = valueAsDate(r.value(0, QStringLiteral("DatumAnlage")));
    l.setCaption(rk, QStringLiteral("lblDatumAnlage"),
                 longDate(date.isValid() ? date : QDate::currentDate()));
    l.setCaption(rk, QStringLiteral("lblKopftext"), text(r, "Kopftext"));
    setLogo(l);

    l.setCaption(QStringLiteral("Berichtsfuss"), QStringLiteral("lblFusstext"),
                 text(r, "Fusstext"));
    // The letter speaks of "the invoice below": name it with its date and amount.
    QString invoice =
        QStringLiteral("Rechnung ") + text(r, "RechnungsJahr") + u'-' + text(r, "RechnungsNr");
    // The date and the amount are each appended only when present, e.g. "Rechnung 2026-17 vom
    // dd.MM.yyyy über <amount>", or just "Rechnung 2026-17" when both are missing.
    const QDate invoiceDate = valueAsDate(r.value(0, QStringLiteral("Rechnungsdatum")));
    if (invoiceDate.isValid())
        invoice += QStringLiteral(" vom ") + invoiceDate.toString(QStringLiteral("dd.MM.yyyy"));
    const QVariant amount = r.value(0, QStringLiteral("Rechnungsbetrag"));
    if (!amount.isNull() && amount.isValid())
        invoice += QStringLiteral(" über ") + money(toCents(amount.toDouble()));
    l.setCaption(QStringLiteral("Berichtsfuss"), QStringLiteral("lblRechnungsangabe"), invoice);
    const double fee = r.value(0, QStringLiteral("Mahngebuehr")).toDouble();
    // A fee below 1, such as 0.50, counts as no fee. The bank details, fee, amount and currency
    // controls are then hidden and their captions left as loaded.
    const bool charged = fee >= 1;
    l.setVisible(QStringLiteral("Berichtfuß"), QStringLiteral("lblBankverbindung"), charged);
    l.setVisible(QStringLiteral("Berichtsfuss"), QStringLiteral("lblMahngebuehren"), charged);
    l.setVisible(QStringLiteral("Berichtsfuss"), QStringLiteral("lblMahnBetrag"), charged);
    l.setVisible(QStringLiteral("Berichtsfuss"), QStringLiteral("lblWaehrung"), charged);
    if (charged) {
        l.setCaption(QStringLiteral("Berichtfuß"), QStringLiteral("lblBankverbindung"),
                     firma.Bankverbindung);
        // Formatted with "#.00" directly rather than through money(), so no euro suffix is
        // appended here.
        l.setCaption(QStringLiteral("Berichtsfuss"), QStringLiteral("lblMahnBetrag"),
                     formatRunnerNumber(fee, QStringLiteral("#.00")));
    }
    // Gives for example "<Bezeichnung> zu Rechnung 2026-17".
    l.title = text(r, "Bezeichnung") + QStringLiteral(" zu Rechnung ") + text(r, "RechnungsJahr") +
              u'-' + text(r, "RechnungsNr");
}

void fillJournal(ReportLayout& l, const QueryResult& r, const ReportRequest& req) {
    const QString ph = QStringLiteral("Seitenkopf");
    // Year and month come from the request, while the position count is the number of rows in the
    // second reading.
    l.setCaption(ph, QStringLiteral("lblJahr"), QString::number(req.intJahr));
    l.setCaption(ph, QStringLiteral("lblMonat"), monthName(req.bytMonat));
    l.setCaption(ph, QStringLiteral("lblPositionen"), QString::number(r.size()));
    // The opening balance is read from the first row and gets the suffix " EUR", not the euro sign
    // that money() appends.
    l.setCaption(ph, QStringLiteral("lblSaldo"),
                 formatRunnerNumber(r.value(0, QStringLiteral("Monatsanfangsbestand")).toDouble(),
                                    QStringLiteral("#,###.00")) +
                     QStringLiteral(" EUR"));
    // For March 2026 the title is "Buchungsjournal März 2026".
    l.title = QStringLiteral("Buchungsjournal %1 %2").arg(monthName(req.bytMonat)).arg(req.intJahr);
}

void fillAppointments(ReportLayout& l, const QueryResult& r, const ReportRequest& req) {
    // The month name comes from the first row's Monat column, not from the request. An
    // out-of-range value leaves it empty.
    const QString month = monthName(r.value(0, QStringLiteral("Monat")).toInt());
    l.setCaption(QStringLiteral("Berichtskopf"), QStringLiteral("lblTerminUeberschrift"),
                 QStringLiteral("Mitarbeiter: ") + req.strAnwender + QStringLiteral(" / Monat: ") +
                     month);
    l.title = QStringLiteral("Terminübersicht ") + req.strAnwender + u' ' + month;
}

} // namespace

QueryResult readStoredQuery(Database& db, const QString& name, const QVariantMap& params) {
    const StoredQuery* q = findStoredQuery(name);
    // An unknown query name throws DbError with FileNotFound instead of returning an empty result.
    if (!q)
        throw DbError(Err::FileNotFound, QStringLiteral("Abfrage %1 fehlt").arg(name));
    return db.query(q->sql, params);
}

std::optional<PreparedReport> prepareReport(Database& db, const ReportRequest& req) {
    const QString& name = req.strBericht;
    // Invoices and credit notes share one stored query and its parameters; only the fill differs,
    // by the credit flag.
    const bool invoice = name == QLatin1String("rptRechnung");
    const bool credit = name == QLatin1String("rptGutschrift");
    QString query;
    QVariantMap first, second;
    if (invoice || credit) {
        query = QStringLiteral("qryrptRechnungAnzeigen");
        // The two maps carry the same values; their keys differ only in letter case.
        first = {{QStringLiteral("prmRechnungsJahr"), req.intJahr},
                 {QStringLiteral("prmRechnungsNr"), req.intRechnungsNr}};
        second = {{QStringLiteral("prmRechnungsJahr"), req.intJahr},
                  {QStringLiteral("prmRechnungsnr"), req.intRechnungsNr}};
    } else if (name == QLatin1String("rptMahnung")) {
        query = QStringLiteral("qryrptMahnungen");
        first = {{QStringLiteral("prmRechnungsNr"), req.intRechnungsNr},
                 {QStringLiteral("prmRechnungsjahr"), req.intJahr},
                 {QStringLiteral("prmMahnstufeID"), req.bytMahnstufe}};
        second = {{QStringLiteral("prmRechnungsnr"), req.intRechnungsNr},
                  {QStringLiteral("prmRechnungsJahr"), req.intJahr},
                  {QStringLiteral("prmMahnstufeId"), req.bytMahnstufe}};
    } else if (name == QLatin1String("rptBuchungsjournal")) {
        query = QStringLiteral("qryrptBuchungsjournal");
        // The journal passes one map to both readings.
        first = second = {{QStringLiteral("prmJahr"), req.intJahr},
                          {QStringLiteral("prmMonat"), req.bytMonat}};
    } else if (name == QLatin1String("rptTermine")) {
        query = QStringLiteral("qryrptTermineAnzeigen");
        first = {{QStringLiteral("prmTerminJahr"), req.intJahr},
                 {QStringLiteral("prmMonat"), req.bytMonat},
                 {QStringLiteral("prmAnwender"), req.strAnwender}};
        second = {{QStringLiteral("prmTerminjahr"), req.intJahr},
                  {QStringLiteral("prmMonat"), req.bytMonat},
                  {QStringLiteral("prmAnwender"), req.strAnwender}};
    } else {
        // Any other name yields nullopt before a layout is loaded or a query is read.
        return std::nullopt;
    }
    // The layout is loaded by report name and the first reading becomes the body rows.
    // secondReadingRows starts at 0 and is set from the second reading below.
    PreparedReport p{ReportLayout::load(name), readStoredQuery(db, query, first), 0};
    const QueryResult r = readStoredQuery(db, query, second);
    p.secondReadingRows = r.size();
    // With an empty second reading the layout keeps its captions as loaded and secondReadingRows
    // stays 0.
    if (r.isEmpty())
        return p;
    // fillInvoiceLegal runs after fillInvoice, so it sees the invoice captions already set. The
    // final else can only be rptTermine, because every other name returned earlier.
    if (invoice || credit) {
        fillInvoice(p.layout, r, req, credit);
        fillInvoiceLegal(p.layout, db, r, req, credit);
    }
    else if (name == QLatin1String("rptMahnung"))
        fillDunning(p.layout, r, req);
    else if (name == QLatin1String("rptBuchungsjournal"))
        fillJournal(p.layout, r, req);
    else
        fillAppointments(p.layout, r, req);
    return p;
}

} // namespace zrv
