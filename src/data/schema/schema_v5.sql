-- Invoice views that stay as fast in an office's tenth year as in its first.
--
-- The engine filters a view before it sorts or sums only when it can merge the
-- view into the statement that reads it. It cannot merge a view that carries its
-- own ORDER BY into a statement that sorts, joins or sums, a view that groups,
-- or any view on the right side of a LEFT JOIN; those are computed over every
-- row of every year first. So the views that others join or sum carry no ORDER
-- BY (their callers sort), travel costs are joined as a table, and sums are
-- taken per invoice in correlated subqueries that the caller's filter reaches
-- through the invoice key. Names and columns are those of the views they
-- replace, and so are their values.
--
-- The number columns themselves are widened to 32 bits by the program before
-- this script runs (a CHECK constraint cannot be changed by SQL alone).

DROP VIEW qryRechnungsSummen;
DROP VIEW qryRechnungsDaten;
DROP VIEW qryRechnungsMwSt;
DROP VIEW qryRechnungsPositionenAnzeigen;
DROP VIEW qryRechnungsKopf;

-- Monat is the travel-cost month name; the header's month of creation is not
-- part of this view. The order is by year and number, taken after the caller's
-- filter: the unary plus keeps the engine from reading every header in index
-- order just to spare itself sorting the few that are asked for.
CREATE VIEW qryRechnungsKopf AS
SELECT k.RechnungsNr, k.RechnungsJahr, k.KundenNr, k.AdressenID, k.ZahlungsbedingungID,
       k.FahrtkostenJN, k.TagespauschaleJN, k.GutschriftJN, k.MwStJN, k.Bemerkung,
       k.Kopftext, k.Fusstext, k.Verarbeitungsstatus, k.Anwender,
       a.Anrede, c.Name, c.Vorname, c.Strasse, c.plz, c.Ort, c.SperreJN,
       f.AnzahlFahrten, f.Kilometerbetrag, f.GefahreneKilometer, f.Tag, f.Monat,
       f.Positionstext,
       k.ZahlungsartID, k.GedrucktJN, k.GebuchtJN, k.Buchungsdatum, k.DatumAnlage,
       k.DatumAenderung,
       CASE WHEN f.RechnungsNr IS NOT NULL THEN
           ROUND(IFNULL(f.AnzahlFahrten, 1) * IFNULL(f.Kilometerbetrag, 0)
                     * IFNULL(f.GefahreneKilometer, 0)
                 + (CASE WHEN IFNULL(f.AnzahlFahrten, 1) * IFNULL(f.Kilometerbetrag, 0)
                              * IFNULL(f.GefahreneKilometer, 0) < 0
                         THEN -1e-9 ELSE 1e-9 END), 2) END AS Fahrpreis
FROM RechnungsKopf k
LEFT JOIN Kunden c ON c.KundenNr = k.KundenNr
LEFT JOIN Anreden a ON a.AnredeID = c.AnredeID
LEFT JOIN Fahrkosten f ON f.RechnungsNr = k.RechnungsNr
                      AND f.RechnungsJahr = k.RechnungsJahr
ORDER BY +k.RechnungsJahr, +k.RechnungsNr;

-- One row per position. Gesamt is the position's value: quantity times unit
-- price (the daily flat rate on invoices charged by the day) less the discount,
-- in cents. MwStSatz is the rate in percent the position is taxed with: its own
-- rate where one was taken over from the catalogue, else the standard rate;
-- none at all on an invoice without VAT.
CREATE VIEW qryRechnungsPositionenAnzeigen AS
SELECT RechnungsNr, RechnungsJahr, Position, AnzahlStunden, Stundenlohn, Taetigkeit, Rabatt,
       ROUND(Roh + (CASE WHEN Roh < 0 THEN -1e-9 ELSE 1e-9 END), 2) AS Gesamt,
       MwStJN, Tagespauschale, Waehrung, MwStSatz
FROM (SELECT p.RechnungsNr, p.RechnungsJahr, p.Position, p.AnzahlStunden, p.Stundenlohn,
             p.Taetigkeit, p.Rabatt, p.Tagespauschale, p.Waehrung, k.MwStJN,
             IFNULL(p.AnzahlStunden, 0)
                 * (CASE WHEN k.TagespauschaleJN <> 0 THEN IFNULL(p.Tagespauschale, 0)
                         ELSE IFNULL(p.Stundenlohn, 0) END)
                 * (100 - IFNULL(p.Rabatt, 0)) / 100.0 AS Roh,
             CASE WHEN k.MwStJN = 0 THEN 0.0
                  ELSE COALESCE(p.MwSt, (SELECT CAST(Wert AS REAL) FROM Einstellungen
                                         WHERE Schluessel = 'StandardMwSt')) END AS MwStSatz
      FROM RechnungsPositionen p
      JOIN RechnungsKopf k ON k.RechnungsNr = p.RechnungsNr
                          AND k.RechnungsJahr = p.RechnungsJahr);

-- Net amount and VAT of each invoice per rate: one row per invoice and rate.
-- Travel costs of an invoice that charges them are taxed at the standard rate.
-- The VAT is computed on the net sum of the rate and rounded once per rate, as
-- the document prints it. The rates of an invoice are listed first (a filter on
-- the invoice reaches into that list), then each rate's net sum is taken from
-- that invoice's rows alone.
CREATE VIEW qryRechnungsMwSt AS
SELECT RechnungsNr, RechnungsJahr, MwStSatz, Netto,
       ROUND(Netto * MwStSatz / 100.0
             + (CASE WHEN Netto * MwStSatz < 0 THEN -1e-9 ELSE 1e-9 END), 2) AS MwStBetrag
FROM (SELECT DISTINCT r.RechnungsNr, r.RechnungsJahr, r.MwStSatz,
             IFNULL((SELECT SUM(p.Gesamt) FROM qryRechnungsPositionenAnzeigen p
                     WHERE p.RechnungsNr = r.RechnungsNr
                       AND p.RechnungsJahr = r.RechnungsJahr
                       AND IFNULL(p.MwStSatz, 0) = r.MwStSatz), 0)
             + IFNULL((SELECT f.Fahrpreis FROM RechnungsKopf k
                       JOIN qryFahrkosten f ON f.RechnungsNr = k.RechnungsNr
                                           AND f.RechnungsJahr = k.RechnungsJahr
                       WHERE k.RechnungsNr = r.RechnungsNr
                         AND k.RechnungsJahr = r.RechnungsJahr
                         AND k.FahrtkostenJN <> 0
                         AND (CASE WHEN k.MwStJN = 0 THEN 0.0
                                   ELSE IFNULL((SELECT CAST(Wert AS REAL) FROM Einstellungen
                                                WHERE Schluessel = 'StandardMwSt'), 0) END)
                             = r.MwStSatz), 0) AS Netto
      FROM (SELECT RechnungsNr, RechnungsJahr, IFNULL(MwStSatz, 0) AS MwStSatz
            FROM qryRechnungsPositionenAnzeigen
            UNION ALL
            SELECT k.RechnungsNr, k.RechnungsJahr,
                   CASE WHEN k.MwStJN = 0 THEN 0.0
                        ELSE IFNULL((SELECT CAST(Wert AS REAL) FROM Einstellungen
                                     WHERE Schluessel = 'StandardMwSt'), 0) END
            FROM RechnungsKopf k
            JOIN Fahrkosten f ON f.RechnungsNr = k.RechnungsNr
                             AND f.RechnungsJahr = k.RechnungsJahr
            WHERE k.FahrtkostenJN <> 0) r)
ORDER BY RechnungsJahr, RechnungsNr, MwStSatz DESC;

-- Everything an invoice or credit note prints, one row per position.
-- gesamt1 and Positionswert are the position's value; MwSt is the position's
-- rate as a fraction (0.19 for 19 %), FahrpreisMwSt that of the travel costs.
CREATE VIEW qryRechnungsDaten AS
SELECT k.RechnungsNr, k.RechnungsJahr, k.AdressenID, k.KundenNr, k.DatumAnlage,
       k.Verarbeitungsstatus, k.Kopftext, k.Fusstext, k.Bemerkung,
       k.FahrtkostenJN, k.TagespauschaleJN, k.MwStJN, k.GutschriftJN,
       k.ZahlungsbedingungID, zb.Zahlungsbedingung, k.ZahlungsartID, za.Zahlungsart,
       a.Anrede, c.Name, c.Vorname, c.Strasse, c.plz, c.Ort,
       p.Position, p.AnzahlStunden, p.Stundenlohn, p.Tagespauschale, p.Rabatt, p.Waehrung,
       p.Taetigkeit, p.Gesamt AS gesamt1, p.Gesamt AS Positionswert,
       p.MwStSatz, IFNULL(p.MwStSatz, 0) / 100.0 AS MwSt,
       f.AnzahlFahrten, f.Kilometerbetrag, f.GefahreneKilometer, f.Positionstext, f.Tag,
       CASE WHEN f.RechnungsNr IS NULL THEN 0 ELSE
           ROUND(IFNULL(f.AnzahlFahrten, 1) * IFNULL(f.Kilometerbetrag, 0)
                     * IFNULL(f.GefahreneKilometer, 0)
                 + (CASE WHEN IFNULL(f.AnzahlFahrten, 1) * IFNULL(f.Kilometerbetrag, 0)
                              * IFNULL(f.GefahreneKilometer, 0) < 0
                         THEN -1e-9 ELSE 1e-9 END), 2) END AS Fahrpreis,
       CASE WHEN k.MwStJN = 0 THEN 0.0
            ELSE IFNULL((SELECT CAST(Wert AS REAL) FROM Einstellungen
                         WHERE Schluessel = 'StandardMwSt'), 0) / 100.0 END AS FahrpreisMwSt
FROM qryRechnungsPositionenAnzeigen p
JOIN RechnungsKopf k ON k.RechnungsNr = p.RechnungsNr AND k.RechnungsJahr = p.RechnungsJahr
LEFT JOIN Kunden c ON c.KundenNr = k.KundenNr
LEFT JOIN Anreden a ON a.AnredeID = c.AnredeID
LEFT JOIN Zahlungsbedingungen zb ON zb.ZahlungsbedingungID = k.ZahlungsbedingungID
LEFT JOIN Zahlungsarten za ON za.ZahlungsartID = k.ZahlungsartID
LEFT JOIN Fahrkosten f ON f.RechnungsNr = k.RechnungsNr
                      AND f.RechnungsJahr = k.RechnungsJahr;

-- One row per invoice and credit note with its sums, for the statistics.
-- Vorsteuer is the net amount of the positions, Fahrkosten the travel-cost
-- amount (empty unless the invoice charges travel costs), MwStBetrag the VAT of
-- both and Brutto their gross amount. Each sum reads only its own invoice's
-- rows, so a year's statistics read that year's invoices and nothing else.
CREATE VIEW qryRechnungsSummen AS
SELECT k.RechnungsNr, k.RechnungsJahr, k.AdressenID, k.KundenNr, k.Monat,
       k.GutschriftJN, k.MwStJN, k.GebuchtJN, k.Buchungsdatum,
       CAST(strftime('%Y', k.Buchungsdatum) AS INTEGER) AS BuchungsJahr,
       CAST(strftime('%m', k.Buchungsdatum) AS INTEGER) AS BuchungsMonat,
       IFNULL((SELECT SUM(p.AnzahlStunden) FROM RechnungsPositionen p
               WHERE p.RechnungsNr = k.RechnungsNr
                 AND p.RechnungsJahr = k.RechnungsJahr), 0) AS AnzahlStunden,
       IFNULL((SELECT SUM(p.Gesamt) FROM qryRechnungsPositionenAnzeigen p
               WHERE p.RechnungsNr = k.RechnungsNr
                 AND p.RechnungsJahr = k.RechnungsJahr), 0) AS Vorsteuer,
       CASE WHEN k.FahrtkostenJN <> 0 THEN
           (SELECT f.Fahrpreis FROM qryFahrkosten f
            WHERE f.RechnungsNr = k.RechnungsNr AND f.RechnungsJahr = k.RechnungsJahr) END
           AS Fahrkosten,
       IFNULL((SELECT SUM(ROUND(n * s / 100.0 + (CASE WHEN n * s < 0 THEN -1e-9 ELSE 1e-9 END),
                                2))
               FROM (SELECT s, SUM(b) AS n
                     FROM (SELECT IFNULL(p.MwStSatz, 0) AS s, p.Gesamt AS b
                           FROM qryRechnungsPositionenAnzeigen p
                           WHERE p.RechnungsNr = k.RechnungsNr
                             AND p.RechnungsJahr = k.RechnungsJahr
                           UNION ALL
                           SELECT CASE WHEN k.MwStJN = 0 THEN 0.0
                                       ELSE IFNULL((SELECT CAST(Wert AS REAL) FROM Einstellungen
                                                    WHERE Schluessel = 'StandardMwSt'), 0)
                                  END, f.Fahrpreis
                           FROM qryFahrkosten f
                           WHERE f.RechnungsNr = k.RechnungsNr
                             AND f.RechnungsJahr = k.RechnungsJahr
                             AND k.FahrtkostenJN <> 0)
                     GROUP BY s)), 0) AS MwStBetrag,
       IFNULL((SELECT SUM(n + ROUND(n * s / 100.0
                                    + (CASE WHEN n * s < 0 THEN -1e-9 ELSE 1e-9 END), 2))
               FROM (SELECT s, SUM(b) AS n
                     FROM (SELECT IFNULL(p.MwStSatz, 0) AS s, p.Gesamt AS b
                           FROM qryRechnungsPositionenAnzeigen p
                           WHERE p.RechnungsNr = k.RechnungsNr
                             AND p.RechnungsJahr = k.RechnungsJahr
                           UNION ALL
                           SELECT CASE WHEN k.MwStJN = 0 THEN 0.0
                                       ELSE IFNULL((SELECT CAST(Wert AS REAL) FROM Einstellungen
                                                    WHERE Schluessel = 'StandardMwSt'), 0)
                                  END, f.Fahrpreis
                           FROM qryFahrkosten f
                           WHERE f.RechnungsNr = k.RechnungsNr
                             AND f.RechnungsJahr = k.RechnungsJahr
                             AND k.FahrtkostenJN <> 0)
                     GROUP BY s)), 0) AS Brutto,
       k.Verarbeitungsstatus
FROM RechnungsKopf k
ORDER BY +k.RechnungsJahr, +k.RechnungsNr;

-- The lookups the windows and documents make, by what they look up.
DROP INDEX RechnungsKopf_Status;
-- invoices of a state, and of a state in a year (dunning, cancelling, booking)
CREATE INDEX RechnungsKopf_Status ON RechnungsKopf (Verarbeitungsstatus, RechnungsJahr, Monat);
-- invoices of a year and month, whatever their company
CREATE INDEX RechnungsKopf_Monat ON RechnungsKopf (RechnungsJahr, Monat);
-- invoices not booked yet; invoices booked in a year
CREATE INDEX RechnungsKopf_Gebucht ON RechnungsKopf (GebuchtJN);
CREATE INDEX RechnungsKopf_Buchungsdatum ON RechnungsKopf (Buchungsdatum);
-- a user's appointments by first day, and those without one by year and month
DROP INDEX Termine_Anwender;
CREATE INDEX Termine_Anwender ON Termine (Anwender, DatumBeginn, Terminjahr, Monat);
-- the journal by the date of its vouchers, and in the order the journal window
-- browses it
CREATE INDEX Buchungsjournal_BelegDatum ON Buchungsjournal (BelegDatum);
CREATE INDEX Buchungsjournal_Jahr ON Buchungsjournal (RechnungsJahr, RechnungsNr);

-- Appointments with their customer's address. Jahr and Monat are those of the
-- first day of the appointment, or of its creation when it has no first day.
-- Callers sort; a month's statements find their rows through the first day.
DROP VIEW qryTerminUebersicht;
CREATE VIEW qryTerminUebersicht AS
SELECT t.TerminID, t.Anwender, t.KundenNr, IFNULL(c.Name, '') AS Name,
       IFNULL(c.Strasse, '') AS Strasse,
       TRIM(IFNULL(c.plz, '') || ' ' || IFNULL(c.Ort, '')) AS KundeOrt,
       t.Grund, t.Memo, t.Ort, t.DatumBeginn, t.DatumEnde, t.ZeitBeginn, t.ZeitEnde,
       t.ErinnerungJN, t.Erinnerungsintervall, t.Ansprechpartner, t.TelefonVorOrt,
       t.TelefaxVorOrt,
       COALESCE(CAST(strftime('%Y', t.DatumBeginn) AS INTEGER), t.Terminjahr) AS Jahr,
       COALESCE(CAST(strftime('%m', t.DatumBeginn) AS INTEGER), t.Monat) AS Monat
FROM Termine t
LEFT JOIN Kunden c ON c.KundenNr = t.KundenNr AND t.KundenNr <> 0;
