/*
 * Checks an invoice or credit note against the items an invoice must carry, and renders the
 * findings as German text. RechnungPruefen reads the invoice's data, its items through the stored
 * query and its totals. It then appends one line to fehlend for each missing or contradictory
 * item, and one to warnungen for each point the user may pass. The small-invoice rule drops the
 * customer, the issuer's tax number and the date of service from the checks. Database failures are
 * not caught here.
 */
#include "RechnungPruefen.h"

#include "data/RechnungsAngaben.h"
#include "data/Zahlungsziel.h"
#include "reports/InvoiceTotals.h"
#include "reports/ReportBranches.h"

#include <cstdlib>

namespace zrv {

// Each list gets a heading and one "– " line per entry, with a blank line between the two blocks.
// For example, fehlend {"A"} and warnungen {"B"} give the blocking heading, "– A", an empty line,
// "Bitte beachten:" and "– B". When both lists are empty, the result is an empty string.
QString Pruefergebnis::text() const {
    QString t;
    if (!fehlend.isEmpty()) {
        t = QStringLiteral("Die Rechnung kann so nicht ausgestellt werden. Es fehlt oder "
                           "passt nicht:");
        for (const QString& f : fehlend)
            t += QStringLiteral("\n– ") + f;
    }
    if (!warnungen.isEmpty()) {
        if (!t.isEmpty())
            t += QStringLiteral("\n\n");
        t += QStringLiteral("Bitte beachten:");
        for (const QString& w : warnungen)
            t += QStringLiteral("\n– ") + w;
    }
    return t;
}

Pruefergebnis RechnungPruefen(Database& db, int nr, int jahr) {
    Pruefergebnis p;
    const auto angaben = RechnungsAngaben::lesen(db, nr, jahr);
    // A missing invoice yields a single blocking item and no further checks.
    if (!angaben) {
        p.fehlend << QStringLiteral("Die Rechnung %1-%2 gibt es nicht.").arg(jahr).arg(nr);
        return p;
    }
    const RechnungsAngaben& a = *angaben;
    const QueryResult rows =
        readStoredQuery(db, QStringLiteral("qryrptRechnungAnzeigen"),
                        {{QStringLiteral("prmRechnungsNr"), nr},
                         {QStringLiteral("prmRechnungsJahr"), jahr}});
    // Credit notes are totalled over the column Positionswert, invoices over gesamt1.
    const InvoiceTotals totals = computeInvoiceTotals(
        rows, a.GutschriftJN ? QStringLiteral("Positionswert") : QStringLiteral("gesamt1"));
    const bool steuer = a.MwStJN;
    // A small invoice needs neither the customer, nor the tax number, nor the date
    // of service; a reverse-charge invoice always needs everything.
    const bool klein = !a.SteuerschuldnerJN && std::llabs(totals.grossCents) <= kKleinbetragCents;

    // 1: names and addresses
    const auto& f = a.firma;
    if (!f.exists || f.Name.isEmpty())
        p.fehlend << QStringLiteral("Name des Mandanten (leistender Unternehmer)");
    // The address is judged only when the issuer record exists; a missing record is reported once,
    // as the missing name above.
    if (f.exists && (f.Strasse.isEmpty() || f.plz.isEmpty() || f.Ort.isEmpty()))
        p.fehlend << QStringLiteral("Vollständige Anschrift des Mandanten (Straße, PLZ, Ort)");
    const auto& k = a.kunde;
    // klein compares the absolute gross with the limit. A credit note of −200.00 (−20000 cents)
    // counts as small, just like 200.00. 250.00 is still small, 250.01 is not, and a
    // reverse-charge invoice never is.
    if (!klein) {
        if (!k.exists || k.Name.isEmpty())
            p.fehlend << QStringLiteral("Name des Kunden (Leistungsempfänger)");
        if (k.exists && (k.Strasse.isEmpty() || k.plz.isEmpty() || k.Ort.isEmpty()))
            p.fehlend << QStringLiteral("Vollständige Anschrift des Kunden (Straße, PLZ, Ort)");
        // 2: tax number or VAT id of the issuer
        if (f.exists && f.Steuernummer.isEmpty() && f.UStIdNr.isEmpty())
            p.fehlend << QStringLiteral("Steuernummer oder USt-IdNr. des Mandanten");
    }

    // 5: quantity and kind of each item
    if (rows.isEmpty())
        p.fehlend << QStringLiteral("Mindestens eine Rechnungsposition");
    for (int i = 0; i < rows.size(); ++i) {
        // Messages name items by their Position value. A quantity that reads as 0, including text
        // that does not convert to a number, counts as missing.
        const QString pos = rows.value(i, QStringLiteral("Position")).toString();
        if (rows.value(i, QStringLiteral("Taetigkeit")).toString().trimmed().isEmpty())
            p.fehlend << QStringLiteral("Position %1: Art der Leistung (Tätigkeit)").arg(pos);
        if (rows.value(i, QStringLiteral("AnzahlStunden")).toDouble() == 0)
            p.fehlend << QStringLiteral("Position %1: Menge").arg(pos);
    }

    // 6: date of service
    if (!klein && !a.Leistungsdatum.isValid())
        p.fehlend << QStringLiteral("Leistungsdatum oder Leistungszeitraum");
    // The order of the period is checked even for small invoices.
    if (a.Leistungsdatum.isValid() && a.LeistungBis.isValid() && a.LeistungBis < a.Leistungsdatum)
        p.fehlend << QStringLiteral("Leistungszeitraum: das Ende liegt vor dem Beginn");

    // 7: an agreed cash discount must say until when it applies
    if (!a.GutschriftJN && a.ZahlungsbedingungID != 0) {
        // Both discount tiers are checked alike: a rate above zero with days absent or not above
        // zero blocks issuing. The rate is shown with a decimal comma, so 2.5 becomes "2,5 %".
        const Zahlungsfristen z = Zahlungsfristen::lesen(db, a.ZahlungsbedingungID);
        const std::pair<double, QVariant> rates[] = {{z.Skonto1, z.Skontotage},
                                                     {z.Skonto2, z.Skonto2Tage}};
        for (const auto& [rate, days] : rates)
            if (rate > 0 && days.toInt() <= 0)
                p.fehlend << QStringLiteral("Zahlungsbedingung: Frist (Tage) für %1 % Skonto")
                                 .arg(QString::number(rate).replace(u'.', u','));
    }

    // 8: rates and VAT, or why there is none; contradictions
    if (f.Kleinunternehmer && steuer)
        p.fehlend << QStringLiteral("Kleinunternehmer (§ 19 UStG): die Rechnung darf keine "
                                    "Umsatzsteuer ausweisen (Eigenschaft „MwSt“ abwählen)");
    if (a.SteuerschuldnerJN && steuer)
        p.fehlend << QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers (§ 13b UStG): "
                                    "die Rechnung darf keine Umsatzsteuer ausweisen "
                                    "(Eigenschaft „MwSt“ abwählen)");
    if (a.SteuerschuldnerJN && f.Kleinunternehmer)
        p.fehlend << QStringLiteral("§ 13b UStG gilt nicht für Kleinunternehmer (§ 19 UStG)");
    if (a.SteuerschuldnerJN && k.exists && k.Privatkunde)
        p.fehlend << QStringLiteral("§ 13b UStG setzt einen Geschäftskunden voraus; der Kunde "
                                    "ist als Privatkunde erfasst");
    // An invoice without VAT needs one of the two reasons; an invoice with no items is left to the
    // item check above.
    if (!a.MwStJN && !f.Kleinunternehmer && !a.SteuerschuldnerJN && !rows.isEmpty())
        p.fehlend << QStringLiteral("Grund für die Rechnung ohne Umsatzsteuer: Kleinunternehmer "
                                    "(§ 19 UStG, beim Mandanten) oder Steuerschuldnerschaft des "
                                    "Leistungsempfängers (§ 13b UStG, an der Rechnung)");
    // From here on, only warnings are added; they are shown but never stop issuing.
    if (a.SteuerschuldnerJN && k.exists && k.UStIdNr.isEmpty())
        p.warnungen << QStringLiteral("Für § 13b UStG ist die USt-IdNr. des Kunden nicht "
                                      "erfasst; sie wird dann nicht gedruckt");

    // 9: keeping the invoice (private customers, work on a property)
    if (k.exists && k.Privatkunde && !a.AufbewahrungJN && !a.GutschriftJN)
        p.warnungen << QStringLiteral("Der Hinweis auf die Aufbewahrungspflicht (§ 14 Abs. 4 "
                                      "Nr. 9 UStG) ist abgeschaltet; das ist nur richtig, wenn "
                                      "die Leistung nicht mit einem Grundstück zusammenhängt");

    // What a company letter must carry
    if (f.Rechtsform.contains(QStringLiteral("GmbH"), Qt::CaseInsensitive) ||
        f.Rechtsform.contains(QStringLiteral("UG"), Qt::CaseSensitive))
        if (f.Geschaeftsfuehrer.isEmpty() || f.Sitz.isEmpty() || f.Registergericht.isEmpty() ||
            f.Registernummer.isEmpty())
            p.warnungen << QStringLiteral("Für eine GmbH gehören Geschäftsführer, Sitz, "
                                          "Registergericht und Registernummer auf die Rechnung");
    return p;
}

} // namespace zrv
