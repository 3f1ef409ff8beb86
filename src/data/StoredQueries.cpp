#include "StoredQueries.h"

// Parameter values arrive as numbers or as text, whichever the caller has at
// hand. Compared with a table column they take the column's type by themselves;
// compared with a computed value they are cast first, or "2024" would never
// equal 2024.

namespace zrv {

namespace {

// The appointments of one user that fall in a month: those whose first day lies
// in it, and those without a first day (empty or NULL; days are stored as
// yyyy-MM-dd) created in it. Each part is a range of the index on user, first
// day, year and month.
constexpr auto kTermineDesMonats = R"(
    SELECT TerminID FROM Termine
    WHERE Anwender = :prmAnwender
      AND DatumBeginn >= printf('%04d-%02d-01', CAST(:prmJahr AS INTEGER),
                                CAST(:prmMonat AS INTEGER))
      AND DatumBeginn < date(printf('%04d-%02d-01', CAST(:prmJahr AS INTEGER),
                                    CAST(:prmMonat AS INTEGER)), '+1 month')
    UNION ALL
    SELECT TerminID FROM Termine
    WHERE Anwender = :prmAnwender AND DatumBeginn IS NULL
      AND Terminjahr = CAST(:prmJahr AS INTEGER) AND Monat = CAST(:prmMonat AS INTEGER)
    UNION ALL
    SELECT TerminID FROM Termine
    WHERE Anwender = :prmAnwender AND DatumBeginn = ''
      AND Terminjahr = CAST(:prmJahr AS INTEGER) AND Monat = CAST(:prmMonat AS INTEGER))";

QList<StoredQuery> buildStoredQueries()
{
    return {
        // Customer window: contact persons and delivery addresses of one customer.
        {"qryprmAnsprechPartner", {QStringLiteral("prmKundenNr")}, QStringLiteral(R"(
SELECT * FROM Ansprechpartner
WHERE KundenNr = :prmKundenNr
ORDER BY AnsprechPartnerID)"),
         "Ansprechpartner"},

        {"qryprmLieferadresse", {QStringLiteral("prmKundenNr")}, QStringLiteral(R"(
SELECT * FROM Lieferadressen
WHERE KundenNr = :prmKundenNr
ORDER BY LieferadressenID)"),
         "Lieferadressen"},

        // Countries: id to code for the main and the delivery address, code to id.
        {"qryprmLand", {QStringLiteral("prmLaenderID")}, QStringLiteral(R"(
SELECT Laendercode, LaenderID, Land FROM Laender
WHERE LaenderID = :prmLaenderID)")},

        {"qryPrmLaenderLieferadressen", {QStringLiteral("prmLaenderID")}, QStringLiteral(R"(
SELECT Laendercode, LaenderID, Land FROM Laender
WHERE LaenderID = :prmLaenderID)")},

        {"qryprmLaenderCode", {QStringLiteral("prmLaenderCode")}, QStringLiteral(R"(
SELECT LaenderID, Laendercode, Land FROM Laender
WHERE Laendercode = :prmLaenderCode
ORDER BY LaenderID)")},

        // Service catalogue: the sub services of one main service, in number order.
        {"qryprmLeistungen", {QStringLiteral("prmVorgangsNr")}, QStringLiteral(R"(
SELECT * FROM Teilleistungen
WHERE VorgangsNr = :prmVorgangsNr
ORDER BY CAST(TeilleistungsID AS INTEGER), TeilleistungsID)"),
         "Teilleistungen"},

        // Service selection. Should two main services share a name, the one that
        // is not locked and has the lowest number is meant; the sub-service
        // queries follow the same choice. Locked sub services are not offered.
        {"qryprmHauptleistungenStr", {QStringLiteral("prmHauptleistung")}, QStringLiteral(R"(
SELECT Menge, Hauptleistung, HauptleistungsPreis, HauptleistungsRabatt, MwSt, VorgangsNr,
       SperreJN, Einheit, LohnJN
FROM Hauptleistungen
WHERE Hauptleistung = :prmHauptleistung
ORDER BY SperreJN, CAST(VorgangsNr AS INTEGER), VorgangsNr)")},

        {"qryprmHauptleistungenInt", {QStringLiteral("prmVorgangsNr")}, QStringLiteral(R"(
SELECT Menge, Hauptleistung, HauptleistungsPreis, HauptleistungsRabatt, MwSt, VorgangsNr,
       SperreJN, Einheit, LohnJN
FROM Hauptleistungen
WHERE VorgangsNr = :prmVorgangsNr)")},

        {"qryprmTeilleistungFindenStr", {QStringLiteral("prmHauptleistung")},
         QStringLiteral(R"(
SELECT h.Hauptleistung, t.Teilleistung, t.TeilleistungsPreis, t.TeilleistungsRabatt, t.Menge,
       h.MwSt, h.HauptleistungsPreis, h.HauptleistungsRabatt, t.TeilleistungsID, h.VorgangsNr,
       h.Menge AS HauptleistungsMenge, t.Einheit, t.LohnJN, h.Einheit AS HauptEinheit,
       h.LohnJN AS HauptLohnJN
FROM Teilleistungen t
JOIN Hauptleistungen h ON h.VorgangsNr = t.VorgangsNr
WHERE t.SperreJN = 0
  AND h.VorgangsNr = (SELECT VorgangsNr FROM Hauptleistungen
                      WHERE Hauptleistung = :prmHauptleistung
                      ORDER BY SperreJN, CAST(VorgangsNr AS INTEGER), VorgangsNr
                      LIMIT 1)
ORDER BY CAST(t.TeilleistungsID AS INTEGER), t.TeilleistungsID)")},

        {"qryprmTeilleistungFindenInt", {QStringLiteral("prmVorgangsNr")}, QStringLiteral(R"(
SELECT h.Hauptleistung, t.Teilleistung, t.TeilleistungsPreis, t.TeilleistungsRabatt, t.Menge,
       h.MwSt, h.HauptleistungsPreis, h.HauptleistungsRabatt, t.TeilleistungsID, h.VorgangsNr,
       h.Menge AS HauptleistungsMenge, t.Einheit, t.LohnJN, h.Einheit AS HauptEinheit,
       h.LohnJN AS HauptLohnJN
FROM Teilleistungen t
JOIN Hauptleistungen h ON h.VorgangsNr = t.VorgangsNr
WHERE t.SperreJN = 0 AND h.VorgangsNr = :prmVorgangsNr
ORDER BY CAST(t.TeilleistungsID AS INTEGER), t.TeilleistungsID)")},

        // Reprint list: invoices or credit notes of a year, month of creation and
        // issuing company. A yes/no may come as 1, -1, "1" or "true".
        {"qryprmRechnungsUebersicht",
         {QStringLiteral("prmJahr"), QStringLiteral("prmMonat"), QStringLiteral("prmMandant"),
          QStringLiteral("prmGutschriftJN")},
         QStringLiteral(R"(
SELECT k.RechnungsNr, k.KundenNr, c.Name, k.DatumAnlage, k.GedrucktJN, k.GebuchtJN,
       k.Buchungsdatum, k.GutschriftJN, k.Verarbeitungsstatus,
       k.RechnungsJahr, k.Monat, k.AdressenID, c.Vorname, k.StornoZuNr, k.StornoZuJahr
FROM RechnungsKopf k
LEFT JOIN Kunden c ON c.KundenNr = k.KundenNr
WHERE k.RechnungsJahr = :prmJahr
  AND k.Monat = :prmMonat
  AND k.AdressenID = :prmMandant
  AND (k.GutschriftJN <> 0) = (CAST(:prmGutschriftJN AS INTEGER) <> 0
                               OR lower(:prmGutschriftJN) = 'true')
ORDER BY k.RechnungsNr)")},

        // Appointment overview: one user's appointments of a month, by their
        // first day (or by the month of creation when they have none). The rows
        // are found through the user's first days in that month and the few
        // without a first day, so a long-kept planner costs no more than a new one.
        {"qryprmTermine",
         {QStringLiteral("prmJahr"), QStringLiteral("prmMonat"), QStringLiteral("prmAnwender")},
         QStringLiteral(R"(
SELECT TerminID, KundenNr, Grund, Memo, Ort, DatumBeginn, DatumEnde, ZeitBeginn, ZeitEnde,
       ErinnerungJN, Erinnerungsintervall, Anwender
FROM qryTerminUebersicht
WHERE Jahr = CAST(:prmJahr AS INTEGER)
  AND Monat = CAST(:prmMonat AS INTEGER)
  AND +Anwender = :prmAnwender
  AND TerminID IN ()") + kTermineDesMonats + QStringLiteral(R"()
ORDER BY DatumBeginn, ZeitBeginn, TerminID)")},

        // Reminders. prmUhrZeit is now plus the look-ahead of 15 minutes: an
        // appointment of the day (or of a span of days covering it) is due from
        // 15 minutes before its start until it starts, and is reminded again
        // after its interval as long as it stays due. The earliest start first.
        {"qryprmTermineIntervall",
         {QStringLiteral("prmDatum"), QStringLiteral("prmUhrZeit"),
          QStringLiteral("prmAnwender")},
         QStringLiteral(R"(
SELECT ZeitBeginn, ZeitEnde, Erinnerungsintervall, TerminID, Grund, Ort, DatumBeginn, DatumEnde
FROM Termine
WHERE date(DatumBeginn) <= date(:prmDatum)
  AND date(COALESCE(NULLIF(DatumEnde, ''), DatumBeginn)) >= date(:prmDatum)
  AND time(ZeitBeginn) >= time(:prmUhrZeit, '-15 minutes')
  AND time(ZeitBeginn) <= time(:prmUhrZeit)
  AND Anwender = :prmAnwender
  AND ErinnerungJN <> 0
  AND Erinnerungsintervall > 0
ORDER BY time(ZeitBeginn), TerminID)")},

        // Statistics: one row per invoice and credit note of a year and issuing
        // company, by month of creation or by month of booking; whether it is a
        // cancellation invoice (StornoZuNr) or has one (StornorechnungJN).
        {"qryrptMonatsStatistikRechnungen",
         {QStringLiteral("prmJahr"), QStringLiteral("prmMandant")},
         QStringLiteral(R"(
SELECT s.Monat, s.AnzahlStunden, s.Vorsteuer, s.Fahrkosten, s.Verarbeitungsstatus,
       s.RechnungsNr, s.RechnungsJahr, s.KundenNr, s.GutschriftJN, s.MwStBetrag, s.Brutto,
       k.StornoZuNr,
       EXISTS (SELECT 1 FROM RechnungsKopf c WHERE c.StornoZuNr = s.RechnungsNr
                                               AND c.StornoZuJahr = s.RechnungsJahr)
           AS StornorechnungJN
FROM qryRechnungsSummen s
JOIN RechnungsKopf k ON k.RechnungsNr = s.RechnungsNr AND k.RechnungsJahr = s.RechnungsJahr
WHERE s.RechnungsJahr = :prmJahr
  AND s.AdressenID = :prmMandant
ORDER BY s.Monat, s.RechnungsNr)")},

        {"qryrptMonatsStatistikRechnungenBuchung",
         {QStringLiteral("prmJahr"), QStringLiteral("prmMandant")},
         QStringLiteral(R"(
SELECT s.BuchungsMonat AS Monat, s.AnzahlStunden, s.Vorsteuer, s.Fahrkosten,
       s.Verarbeitungsstatus, s.RechnungsNr, s.RechnungsJahr, s.KundenNr, s.GutschriftJN,
       s.MwStBetrag, s.Brutto, k.StornoZuNr,
       EXISTS (SELECT 1 FROM RechnungsKopf c WHERE c.StornoZuNr = s.RechnungsNr
                                               AND c.StornoZuJahr = s.RechnungsJahr)
           AS StornorechnungJN
FROM qryRechnungsSummen s
JOIN RechnungsKopf k ON k.RechnungsNr = s.RechnungsNr AND k.RechnungsJahr = s.RechnungsJahr
WHERE s.GebuchtJN <> 0
  AND s.BuchungsJahr = CAST(:prmJahr AS INTEGER)
  AND s.AdressenID = :prmMandant
  AND s.Buchungsdatum >= printf('%04d-01-01', CAST(:prmJahr AS INTEGER))
  AND s.Buchungsdatum < printf('%04d-01-01', CAST(:prmJahr AS INTEGER) + 1)
ORDER BY s.BuchungsMonat, s.RechnungsNr)")},

        // Invoice and credit note: one row per position with header, customer and
        // travel costs (see the view for the value columns).
        {"qryrptRechnungAnzeigen",
         {QStringLiteral("prmRechnungsNr"), QStringLiteral("prmRechnungsJahr")},
         QStringLiteral(R"(
SELECT d.*, p.Einheit AS Einheit, p.EinheitCode AS EinheitCode, p.LohnJN AS LohnJN
FROM qryRechnungsDaten d
LEFT JOIN RechnungsPositionen p ON p.RechnungsNr = d.RechnungsNr
                               AND p.RechnungsJahr = d.RechnungsJahr
                               AND p.Position = d.Position
WHERE d.RechnungsNr = :prmRechnungsNr
  AND d.RechnungsJahr = :prmRechnungsJahr
ORDER BY d.Position)")},

        // Dunning letter: printed only for a letter that was created; its date is
        // the day the letter was created.
        {"qryrptMahnungen",
         {QStringLiteral("prmRechnungsNr"), QStringLiteral("prmRechnungsJahr"),
          QStringLiteral("prmMahnstufeID")},
         QStringLiteral(R"(
SELECT s.Bezeichnung, s.Nachfrist, s.Kopftext, s.Fusstext, s.Mahngebuehr,
       a.Anrede, c.Name, c.Vorname, c.Strasse, c.plz, c.Ort,
       v.RechnungsNr, v.RechnungsJahr, v.MahnstufenID, v.DatumAnlage,
       v.DatumFK, v.DatumBU, v.GedrucktJN, k.KundenNr, k.AdressenID, s.Mahntage,
       COALESCE(k.Rechnungsdatum, k.DatumAnlage) AS Rechnungsdatum,
       (SELECT r.Brutto FROM qryRechnungsSummen r
        WHERE r.RechnungsNr = v.RechnungsNr AND r.RechnungsJahr = v.RechnungsJahr)
           AS Rechnungsbetrag
FROM Mahnvorschlag v
JOIN Mahnstufen s ON s.MahnstufenID = v.MahnstufenID
JOIN RechnungsKopf k ON k.RechnungsNr = v.RechnungsNr AND k.RechnungsJahr = v.RechnungsJahr
LEFT JOIN Kunden c ON c.KundenNr = k.KundenNr
LEFT JOIN Anreden a ON a.AnredeID = c.AnredeID
WHERE v.RechnungsNr = :prmRechnungsNr
  AND v.RechnungsJahr = :prmRechnungsJahr
  AND v.MahnstufenID = :prmMahnstufeID)")},

        // Booking journal of a month, in booking order. An entry belongs to the
        // month and year of its booking date, whenever it was typed; one without
        // a date to the month and year it was filed under.
        {"qryrptBuchungsjournal", {QStringLiteral("prmJahr"), QStringLiteral("prmMonat")},
         QStringLiteral(R"(
SELECT j.RechnungsNr, j.RechnungsJahr, j.ErloeskontoID, e.Erloeskonto, j.Monat,
       j.Monatsanfangsbestand, j.BelegNr, j.BelegDatum, j.WertZustelldatum,
       j.Verwendungszweck1, j.Verwendungszweck2, j.Bemerkungen, j.Betrag, j.MwSt,
       j.SollHaben, j.TanNr, j.DatumAnlage, j.Anwender
FROM Buchungsjournal j
LEFT JOIN ErloesKonten e ON e.ErloeskontoID = j.ErloeskontoID
WHERE (j.BelegDatum >= printf('%04d-%02d-01', :prmJahr, :prmMonat)
       AND j.BelegDatum < date(printf('%04d-%02d-01', :prmJahr, :prmMonat), '+1 month'))
   OR (IFNULL(j.BelegDatum, '') = '' AND j.RechnungsJahr = :prmJahr AND j.Monat = :prmMonat)
ORDER BY j.BelegDatum, j.RechnungsNr)")},

        // Appointment list: one user's appointments of a month, in the order of
        // its groups (user, customer) and then by time.
        {"qryrptTermineAnzeigen",
         {QStringLiteral("prmTerminJahr"), QStringLiteral("prmMonat"),
          QStringLiteral("prmAnwender")},
         QStringLiteral(R"(
SELECT Anwender, KundenNr, Name, Strasse, KundeOrt, DatumBeginn, DatumEnde, ZeitBeginn,
       ZeitEnde, Grund, Memo, Monat, Jahr, TerminID, Ort
FROM qryTerminUebersicht
WHERE Jahr = CAST(:prmTerminJahr AS INTEGER)
  AND Monat = CAST(:prmMonat AS INTEGER)
  AND +Anwender = :prmAnwender
  AND TerminID IN ()") + QString(kTermineDesMonats).replace(QStringLiteral(":prmJahr"),
                                                            QStringLiteral(":prmTerminJahr")) +
             QStringLiteral(R"()
ORDER BY Anwender, Name, KundenNr, DatumBeginn, ZeitBeginn, TerminID)")},
    };
}

} // namespace

const QList<StoredQuery>& storedQueries()
{
    static const QList<StoredQuery> queries = buildStoredQueries();
    return queries;
}

const StoredQuery* findStoredQuery(const QString& name)
{
    for (const StoredQuery& q : storedQueries())
        if (name.compare(QLatin1String(q.name), Qt::CaseInsensitive) == 0)
            return &q;
    return nullptr;
}

} // namespace zrv
