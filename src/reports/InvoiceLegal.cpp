/*
 * Fills the captions a printed invoice or credit note must carry, from the RechnungsAngaben read
 * for the request. fillInvoiceLegal reads that data once and lets fillHeader and fillPageFooter
 * fill the header and the page footer. It then fills the report footer itself: tax notes, payment
 * terms, labour costs, the retention note and the GiroCode. Each of these captions is set on every
 * run, empty when it does not apply, so values left from design time are overwritten. A credit
 * note stops after the tax notes.
 */
#include "InvoiceLegal.h"

#include "Arbeitskosten.h"
#include "GiroCode.h"
#include "InvoiceTotals.h"
#include "ReportFormat.h"
#include "data/PartyIds.h"
#include "data/RechnungsAngaben.h"
#include "data/Zahlungsziel.h"

namespace zrv {

namespace {

// Section names as setCaption, setVisible and setImage address them.
const QString kKopf = QStringLiteral("Berichtskopf");
const QString kFuss = QStringLiteral("Berichtsfuß");
const QString kSeitenfuss = QStringLiteral("Seitenfuß");
const QString kSep = QStringLiteral(" · ");

// Cents as a grouped number with two decimals and a euro sign, via fromCents and the report's
// number format.
QString money(qint64 cents) {
    return formatRunnerNumber(fromCents(cents), QStringLiteral("##,##0.00")) +
           QStringLiteral(" €");
}

QString datum(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// Keeps the trimmed, non-empty parts in their order, so a join with kSep shows no doubled
// separator where a value is missing.
QStringList nonEmpty(std::initializer_list<QString> parts) {
    QStringList out;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out;
}

void fillHeader(ReportLayout& l, const RechnungsAngaben& a) {
    l.setCaption(kKopf, QStringLiteral("lblDatumRechnung"), longDate(a.ausstellungsdatum()));
    QString leistungLabel, leistung;
    // Without a valid service date, both the label and the value stay empty.
    if (a.Leistungsdatum.isValid()) {
        // A period is shown only when the end differs from the start; an end equal to the start
        // prints as a single date.
        if (a.LeistungBis.isValid() && a.LeistungBis != a.Leistungsdatum) {
            leistungLabel = QStringLiteral("Leistungszeitraum:");
            leistung = datum(a.Leistungsdatum) + QStringLiteral(" – ") + datum(a.LeistungBis);
        } else {
            leistungLabel = QStringLiteral("Leistungsdatum:");
            leistung = datum(a.Leistungsdatum);
        }
    }
    l.setCaption(kKopf, QStringLiteral("lblInfoLeistungText"), leistungLabel);
    l.setCaption(kKopf, QStringLiteral("lblInfoLeistung"), leistung);
    // The label goes with the reference, so an empty reference leaves no lone "Ihr Zeichen:".
    const bool ref = !a.BestellReferenz.trimmed().isEmpty();
    l.setCaption(kKopf, QStringLiteral("lblInfoBestellungText"),
                 ref ? QStringLiteral("Ihr Zeichen:") : QString());
    l.setCaption(kKopf, QStringLiteral("lblInfoBestellung"), a.BestellReferenz.trimmed());
    const QString kundeId = a.kunde.UStIdNr;
    l.setCaption(kKopf, QStringLiteral("lblInfoKundeUStIdText"),
                 kundeId.isEmpty() ? QString() : QStringLiteral("Ihre USt-IdNr.:"));
    l.setCaption(kKopf, QStringLiteral("lblInfoKundeUStId"), kundeId);
    // The tax number as before; a company that has only its VAT id shows that.
    const auto& f = a.firma;
    // lblUStNr is overwritten only when there is no tax number; otherwise the caption already in
    // the layout stays.
    if (f.Steuernummer.isEmpty() && !f.UStIdNr.isEmpty())
        l.setCaption(kKopf, QStringLiteral("lblUStNr"), QStringLiteral("USt-IdNr.: ") + f.UStIdNr);
}

void fillPageFooter(ReportLayout& l, const RechnungsAngaben::Firma& f) {
    // Without a company record nothing is set, and the footer keeps its design captions.
    if (!f.exists)
        return;
    // Postcode and town are joined before nonEmpty sees them, so when both are empty the lone
    // space is trimmed away and the part is dropped.
    l.setCaption(kSeitenfuss, QStringLiteral("lblFirmenangaben"),
                 nonEmpty({f.Name, f.Strasse, (f.plz + u' ' + f.Ort),
                           f.Telefon.isEmpty() ? QString() : QStringLiteral("Tel. ") + f.Telefon,
                           f.EMail})
                     .join(kSep));
    // The bank line is set only with an IBAN; the IBAN is printed formatted and the BIC compacted.
    if (!f.IBAN.isEmpty()) {
        const QStringList bank = nonEmpty(
            {f.Bank, QStringLiteral("IBAN ") + ibanFormatted(f.IBAN),
             f.BIC.isEmpty() ? QString() : QStringLiteral("BIC ") + compactId(f.BIC)});
        l.setCaption(kSeitenfuss, QStringLiteral("lblBankverbindung"),
                     QStringLiteral("Bankverbindung: ") + bank.join(kSep));
    }
    l.setCaption(
        kSeitenfuss, QStringLiteral("lblSteuerKontakt"),
        nonEmpty({f.Steuernummer.isEmpty() ? QString() : QStringLiteral("Steuer-Nr. ") + f.Steuernummer,
                  f.UStIdNr.isEmpty() ? QString() : QStringLiteral("USt-IdNr. ") + f.UStIdNr,
                  f.Kontaktperson.isEmpty()
                      ? QString()
                      : QStringLiteral("Ihr Ansprechpartner: ") + f.Kontaktperson})
            .join(kSep));
    // The legal form where the name does not already say it, then what a company
    // letter must name.
    QStringList recht = nonEmpty(
        {f.Rechtsform.isEmpty() || f.Name.contains(f.Rechtsform) ? QString() : f.Rechtsform});
    recht += firmenangaben(f);
    l.setCaption(kSeitenfuss, QStringLiteral("lblRechtsangaben"), recht.join(kSep));
}

} // namespace

void fillInvoiceLegal(ReportLayout& l, Database& db, const QueryResult& rows,
                      const ReportRequest& req, bool credit) {
    // Without data for this number and year, no caption is touched.
    const auto angaben = RechnungsAngaben::lesen(db, req.intRechnungsNr, req.intJahr);
    if (!angaben)
        return;
    const RechnungsAngaben& a = *angaben;
    fillHeader(l, a);
    fillPageFooter(l, a.firma);

    // A credit note sums "Positionswert" and an invoice "gesamt1"; both feed the same totals.
    const InvoiceTotals totals = computeInvoiceTotals(
        rows, credit ? QStringLiteral("Positionswert") : QStringLiteral("gesamt1"));
    // Exempt and reverse-charge invoices carry a note instead of VAT lines.
    QStringList hinweis;
    // Both notes need an invoice without VAT, and both can appear together.
    if (!a.MwStJN && a.firma.Kleinunternehmer)
        hinweis << kHinweis19;
    if (!a.MwStJN && a.SteuerschuldnerJN) {
        hinweis << kHinweis13b;
        if (!a.kunde.UStIdNr.isEmpty())
            hinweis << QStringLiteral("USt-IdNr. des Leistungsempfängers: ") + a.kunde.UStIdNr;
    }
    // With any note, the VAT label and amount are hidden; otherwise their visibility is left as it
    // is.
    if (!hinweis.isEmpty()) {
        l.setVisible(kFuss, QStringLiteral("lblMwSt"), false);
        l.setVisible(kFuss, QStringLiteral("lblMwStBetrag"), false);
    }
    l.setCaption(kFuss, QStringLiteral("lblSteuerhinweis"), hinweis.join(u'\n'));

    // A credit note pays nothing to the company: no due date, no discount, no code.
    if (credit)
        return;
    // The same status value that InvoiceIssue::cancelled() tests; a cancelled invoice gets neither
    // payment lines nor a code.
    const bool cancelled = a.Verarbeitungsstatus == 200;
    const qint64 due = totals.grossCents;
    QStringList zahlung;
    // Payment terms need a positive total and a terms id; id 0 leaves the caption empty.
    if (!cancelled && due > 0 && a.ZahlungsbedingungID != 0)
        zahlung = zahlungsZeilen(zahlungsstufen(
            Zahlungsfristen::lesen(db, a.ZahlungsbedingungID), a.ausstellungsdatum(), due));
    l.setCaption(kFuss, QStringLiteral("lblFaelligkeit"), zahlung.join(u'\n'));

    QString arbeit;
    // Labour costs go only to private customers and always come from "gesamt1": net plus VAT when
    // VAT applies, otherwise net alone.
    if (a.kunde.Privatkunde) {
        const Arbeitskosten k = arbeitskostenAus(rows, QStringLiteral("gesamt1"));
        if (k.netCents > 0)
            arbeit = a.MwStJN ? QStringLiteral("Enthaltene Arbeitskosten: %1 netto zzgl. %2 MwSt")
                                    .arg(money(k.netCents), money(k.vatCents))
                              : QStringLiteral("Enthaltene Arbeitskosten: %1").arg(money(k.netCents));
    }
    l.setCaption(kFuss, QStringLiteral("lblArbeitskosten"), arbeit);
    l.setCaption(kFuss, QStringLiteral("lblAufbewahrung"),
                 a.AufbewahrungJN ? kHinweisAufbewahrung : QString());

    QImage code;
    // The code needs a valid company IBAN; its remittance text is the invoice year, a hyphen and
    // the number.
    if (!cancelled && due > 0 && ibanIsValid(a.firma.IBAN)) {
        const GiroCodeDaten d{a.firma.Name, a.firma.IBAN, a.firma.BIC, due,
                              QStringLiteral("Rechnung %1-%2").arg(a.RechnungsJahr).arg(a.RechnungsNr)};
        // Invalid data gives an empty payload and so a null image, which clears both the code and
        // its label below.
        code = qrCodeImage(epcPayload(d));
    }
    l.setImage(kFuss, QStringLiteral("imgGiroCode"), code);
    l.setCaption(kFuss, QStringLiteral("lblGiroCode"),
                 code.isNull() ? QString() : QStringLiteral("Bezahlen per GiroCode"));
}

} // namespace zrv
