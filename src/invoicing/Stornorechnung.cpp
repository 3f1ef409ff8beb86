/*
 * Cancels an issued invoice: stornieren opens the data file, attaches the document archive for
 * heute's year, and hands InvoiceLifecycle::stornieren a callback that runs on its transaction
 * database. The callback draws the new number, reads the cancelled invoice's credit-note flag and
 * issue date, and copies its header, positions and travel costs with negated quantities. It then
 * builds the e-invoice cancellation when it can and passes the result with the new number to
 * belegSpeichern. Exceptions and lifecycle results are turned into one Ergebnis whose message is
 * German.
 */
#include "Stornorechnung.h"

#include "BelegSpeichern.h"
#include "RechnungsReferenz.h"
#include "data/DocumentArchive.h"
#include "data/ErrorLog.h"
#include "data/NumberRanges.h"
#include "einvoice/DocumentSource.h"
#include "einvoice/EInvoiceExport.h"
#include "reports/ReportError.h"

namespace zrv::Stornorechnung {

namespace {

const QString kFunktion = QStringLiteral("Stornorechnung");

struct Original {
    bool gutschrift = false;
    QDate ausgestelltAm;
};

// A missing row leaves the defaults, not a credit note and an invalid date; the issue date falls
// back to the creation date when none was set.
Original lesen(Database& db, int nr, int jahr) {
    const QueryResult r =
        db.query(QStringLiteral("SELECT GutschriftJN, COALESCE(Rechnungsdatum, DatumAnlage) "
                                "FROM RechnungsKopf WHERE RechnungsNr = ? AND RechnungsJahr = ?"),
                 {nr, jahr});
    Original o;
    if (!r.isEmpty()) {
        o.gutschrift = r.rows[0][0].toInt() != 0;
        o.ausgestelltAm = dateFromDb(r.rows[0][1]);
    }
    return o;
}

// The cancellation invoice as a copy of the invoice, issued and frozen from the
// start: every quantity negated, each line with the rate it was taxed with.
void anlegen(Database& db, int nr, int jahr, int snr, int sjahr, const QDate& heute,
             const QString& grund, const QString& kopftext) {
    const QString heuteText = toDbDate(heute);
    // Copies the header in one INSERT…SELECT with state 20, printed but not booked, an empty
    // footer, the reason as remark, today as both creation and issue date, and the original's
    // number and year in StornoZu. The parameter list follows the placeholders in that order.
    db.exec(QStringLiteral(
                "INSERT INTO RechnungsKopf (RechnungsNr, RechnungsJahr, Monat, AdressenID, "
                "KundenNr, ZahlungsbedingungID, ZahlungsartID, Bemerkung, Kopftext, Fusstext, "
                "FahrtkostenJN, TagespauschaleJN, MwStJN, GutschriftJN, Verarbeitungsstatus, "
                "GedrucktJN, GebuchtJN, DatumAnlage, Anwender, Leistungsdatum, LeistungBis, "
                "BestellReferenz, Rechnungsdatum, SteuerschuldnerJN, AufbewahrungJN, StornoZuNr, "
                "StornoZuJahr) "
                "SELECT ?, ?, ?, AdressenID, KundenNr, ZahlungsbedingungID, ZahlungsartID, ?, ?, "
                "'', FahrtkostenJN, TagespauschaleJN, MwStJN, GutschriftJN, 20, 1, 0, ?, ?, "
                "Leistungsdatum, LeistungBis, BestellReferenz, ?, SteuerschuldnerJN, "
                "AufbewahrungJN, RechnungsNr, RechnungsJahr FROM RechnungsKopf "
                "WHERE RechnungsNr = ? AND RechnungsJahr = ?"),
            {snr, sjahr, heute.month(), grund, kopftext, heuteText, Session::CurrentUser, heuteText,
             nr, jahr});
    // Each line's rate comes from the view's MwStSatz rather than the stored MwSt, and a null
    // quantity is taken as 0 before negating; the inner join copies only lines the view returns.
    db.exec(QStringLiteral(
                "INSERT INTO RechnungsPositionen (RechnungsNr, RechnungsJahr, Position, "
                "AnzahlStunden, Stundenlohn, Tagespauschale, Rabatt, Waehrung, Taetigkeit, MwSt, "
                "Einheit, EinheitCode, LohnJN) "
                "SELECT ?, ?, p.Position, -IFNULL(p.AnzahlStunden, 0), p.Stundenlohn, "
                "p.Tagespauschale, p.Rabatt, p.Waehrung, p.Taetigkeit, v.MwStSatz, p.Einheit, "
                "p.EinheitCode, p.LohnJN FROM RechnungsPositionen p "
                "JOIN qryRechnungsPositionenAnzeigen v ON v.RechnungsNr = p.RechnungsNr "
                "AND v.RechnungsJahr = p.RechnungsJahr AND v.Position = p.Position "
                "WHERE p.RechnungsNr = ? AND p.RechnungsJahr = ?"),
            {snr, sjahr, nr, jahr});
    // A null trip count counts as one trip, so it becomes -1.
    db.exec(QStringLiteral(
                "INSERT INTO Fahrkosten (RechnungsNr, RechnungsJahr, AnzahlFahrten, "
                "Kilometerbetrag, GefahreneKilometer, Positionstext, Tag, Monat) "
                "SELECT ?, ?, -IFNULL(AnzahlFahrten, 1), Kilometerbetrag, GefahreneKilometer, "
                "Positionstext, Tag, Monat FROM Fahrkosten WHERE RechnungsNr = ? AND "
                "RechnungsJahr = ?"),
            {snr, sjahr, nr, jahr});
}

} // namespace

QString bezugstext(bool gutschrift, int nr, int jahr, const QDate& ausgestelltAm) {
    return QStringLiteral("Stornorechnung zu %1 %2 vom %3")
        .arg(gutschrift ? QStringLiteral("Gutschrift") : QStringLiteral("Rechnung"),
             RechnungsReferenz::text(jahr, nr),
             ausgestelltAm.toString(QStringLiteral("dd.MM.yyyy")));
}

Ergebnis stornieren(int nr, int jahr, const QString& grund, const QDate& heute) {
    Ergebnis e;
    const QString ref = RechnungsReferenz::text(jahr, nr);
    const QString unveraendert =
        QStringLiteral("Die Rechnung %1 konnte nicht storniert werden; sie ist unverändert.")
            .arg(ref);
    DatabasePtr db;
    try {
        db = OpenDataFile();
        DocumentArchive::attach(*db, heute.year());
    } catch (const DbError& err) {
        LogError(err, QStringLiteral("Archiv für die Stornorechnung nicht verfügbar"), kFunktion);
        e.meldung = unveraendert;
        return e;
    }
    QString abbruch;
    InvoiceLifecycle::Result r;
    try {
        r = InvoiceLifecycle::stornieren(*db, nr, jahr, grund, [&](Database& t) {
            try {
                // A full number range becomes an AusstellungAbbruch carrying the range's own text,
                // which stornieren shows instead of the generic message.
                e.nr = NextNumber(t, QStringLiteral("ReAus"), 1);
            } catch (const NumberRangeExhausted& full) {
                throw AusstellungAbbruch(full.text());
            }
            e.jahr = heute.year();
            const Original o = lesen(t, nr, jahr);
            anlegen(t, nr, jahr, e.nr, e.jahr, heute, grund,
                    bezugstext(o.gutschrift, nr, jahr, o.ausgestelltAm));
            std::optional<einvoice::Document> eRechnung;
            // A credit note gets no e-invoice, and neither does an invoice whose document reports
            // missing fields; belegSpeichern then receives an empty optional.
            if (!o.gutschrift) {
                QStringList fehlt;
                const einvoice::Document cancelled = einvoice::readDocument(t, jahr, nr, &fehlt);
                if (fehlt.isEmpty())
                    eRechnung = einvoice::cancellationFor(
                        cancelled, RechnungsReferenz::text(e.jahr, e.nr), heute);
            }
            belegSpeichern(t, e.nr, e.jahr, eRechnung);
        });
    } catch (const AusstellungAbbruch& a) {
        // AusstellungAbbruch is caught ahead of the general handlers so its text reaches the user
        // as it is; report and other errors are logged and answered with the unchanged message.
        abbruch = a.meldung;
    } catch (const ReportError& err) {
        LogError(Err::General, err.text(),
                 QStringLiteral("Fehler beim Ausstellen der Stornorechnung"), kFunktion,
                 QDateTime::currentDateTime(), Session::CurrentUser);
        abbruch = unveraendert;
    } catch (const std::exception& err) {
        LogError(Err::General, QString::fromUtf8(err.what()),
                 QStringLiteral("Fehler beim Ausstellen der Stornorechnung"), kFunktion,
                 QDateTime::currentDateTime(), Session::CurrentUser);
        abbruch = unveraendert;
    }
    if (!abbruch.isEmpty()) {
        // Resetting drops the number and year drawn inside the callback, so a failed run reports
        // none.
        e = Ergebnis{};
        e.meldung = abbruch;
        return e;
    }
    e.code = r.code;
    if (!r.ok()) {
        // Failed gets the generic text; any other code that is not Done passes on the lifecycle's
        // own message.
        e.meldung = r.code == InvoiceLifecycle::Result::Failed ? unveraendert : r.message;
        e.nr = e.jahr = 0;
    }
    return e;
}

} // namespace zrv::Stornorechnung
