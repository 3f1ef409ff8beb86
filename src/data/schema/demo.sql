-- A small demo office: a painting business near Cologne with its customers,
-- catalogue and reference data. All names, addresses, telephone numbers, bank
-- and tax data are invented; the telephone numbers lie in the block reserved
-- for fiction, the web and mail addresses in the reserved ".example" domain.

INSERT INTO Anreden (AnredeID, Anrede, DatumAnlage, Anwender) VALUES
    (5, 'Herr Dr.',     '2024-01-08 09:00:00', 'Administrator'),
    (6, 'Frau Dr.',     '2024-01-08 09:00:00', 'Administrator'),
    (7, 'Eheleute',     '2024-01-08 09:00:00', 'Administrator'),
    (8, 'Gesellschaft', '2024-01-08 09:00:00', 'Administrator');

INSERT INTO Branchen (BranchenID, Bezeichnung, DatumAnlage, Anwender) VALUES
    (1, 'Maler und Lackierer',  '2024-01-08', 'Administrator'),
    (2, 'Elektroinstallation',  '2024-01-08', 'Administrator'),
    (3, 'Sanitär und Heizung',  '2024-01-08', 'Administrator'),
    (4, 'Trockenbau',           '2024-01-08', 'Administrator'),
    (5, 'Bodenleger',           '2024-01-08', 'Administrator');

INSERT INTO Zahlungsarten (ZahlungsartID, Zahlungsart, DatumAnlage, Anwender) VALUES
    (1, 'Überweisung', '2024-01-08', 'Administrator'),
    (2, 'Bar',         '2024-01-08', 'Administrator'),
    (3, 'Lastschrift', '2024-01-08', 'Administrator');

INSERT INTO Zahlungsbedingungen (ZahlungsbedingungID, Zahlungsbedingung, Skontotage, Skonto1,
                                 Skonto2, Bemerkung, DatumAnlage, Anwender) VALUES
    (1, '14 Tage netto', 0, 0, 0, '', '2024-01-08', 'Administrator'),
    (2, '8 Tage 2% Skonto, 30 Tage netto', 8, 2, 0, '', '2024-01-08', 'Administrator'),
    (3, 'Sofort ohne Abzug', 0, 0, 0, 'Für Barzahler und Kleinaufträge', '2024-01-08',
     'Administrator'),
    (4, '10 Tage 3% Skonto, 20 Tage 2% Skonto, 30 Tage netto', 10, 3, 2,
     'Nur für Gewerbekunden mit Rahmenvertrag', '2024-01-08', 'Administrator');

INSERT INTO ErloesKonten (ErloeskontoID, Erloeskonto, Bemerkung, DatumAnlage, Anwender) VALUES
    (1, 8400, 'Erlöse 19 % USt', '2024-01-08', 'Administrator'),
    (2, 8300, 'Erlöse 7 % USt', '2024-01-08', 'Administrator'),
    (3, 8100, 'Steuerfreie Umsätze', '2024-01-08', 'Administrator');

INSERT INTO PLZ (plz, Ort, Vorwahl, Anwender, DatumAnlage) VALUES
    ('50667', 'Köln',       '0221',  'Administrator', '2024-01-08 09:00:00'),
    ('50668', 'Köln',       '0221',  'Administrator', '2024-01-08 09:00:00'),
    ('50996', 'Köln',       '0221',  'Administrator', '2024-01-08 09:00:00'),
    ('50859', 'Köln',       '02234', 'Administrator', '2024-01-08 09:00:00'),
    ('50321', 'Brühl',      '02232', 'Administrator', '2024-01-08 09:00:00'),
    ('50226', 'Frechen',    '02234', 'Administrator', '2024-01-08 09:00:00'),
    ('50354', 'Hürth',      '02233', 'Administrator', '2024-01-08 09:00:00'),
    ('51373', 'Leverkusen', '0214',  'Administrator', '2024-01-08 09:00:00'),
    ('53111', 'Bonn',       '0228',  'Administrator', '2024-01-08 09:00:00'),
    ('53721', 'Siegburg',   '02241', 'Administrator', '2024-01-08 09:00:00'),
    ('40210', 'Düsseldorf', '0211',  'Administrator', '2024-01-08 09:00:00'),
    ('41460', 'Neuss',      '02131', 'Administrator', '2024-01-08 09:00:00');

INSERT INTO BLZ (BLZ, Name, kuerzel, Anwender, DatumAnlage) VALUES
    (99010000, 'Beispielbank Köln AG',            'Beispielbank',  'Administrator',
     '2024-01-08 09:00:00'),
    (99020000, 'Musterkasse Rhein-Erft',          'Musterkasse',   'Administrator',
     '2024-01-08 09:00:00'),
    (99030000, 'Volksbank Musterstadt eG',        'VB Musterstadt', 'Administrator',
     '2024-01-08 09:00:00');

INSERT INTO Adressen (AdressenID, AnredeID, BranchenID, Name, Strasse, Region, plz, Ort,
                      Ortsteil, Postfach, Telefon, Telefax, EMail, Internet, BLZ, Konto,
                      UStNr, Bemerkungen, logo) VALUES
    (1, 3, 1, 'Malerbetrieb Beispiel GmbH', 'Am Farbtopf 12', 'NRW', '50667', 'Köln',
     'Altstadt-Nord', 'Postfach 10 20 30', '0221 4710-100', '0221 4710-109',
     'info@malerbetrieb-beispiel.example', 'http://www.malerbetrieb-beispiel.example',
     '99010000', '1234567890', '215/5712/3456',
     'Meisterbetrieb seit 1998. Geschäftsführer: Hans Beispiel.', '');

INSERT INTO Kunden (KundenNr, AnredeID, Name, Vorname, Strasse, plz, Ort, LaenderID, Telefon,
                    Telefon2, Telefax, Mobil, EMail, Internet, Bemerkung, ZahlungsbedingungID,
                    ZahlungsartID, KategorieID, SperreJN, DatumSperre, DatumAnlage, Anwender)
VALUES
    (1, 1, 'Becker', 'Thomas', 'Lindenallee 5', '50668', 'Köln', 3, '0221 4710-201', '', '',
     '', 'thomas.becker@mail.example', '', 'Altbauwohnung im 3. OG, kein Aufzug.', 1, 1, 2,
     0, NULL, '2024-01-09', 'Administrator'),
    (2, 2, 'Hoffmann', 'Sabine', 'Rosenweg 12', '50321', 'Brühl', 3, '0221 4710-202', '', '',
     '', 'sabine.hoffmann@mail.example', '', '', 2, 1, 2, 0, NULL, '2024-01-09',
     'Administrator'),
    (3, 3, 'Schneider Immobilien GmbH', '', 'Hansaring 44', '50667', 'Köln', 3,
     '0221 4710-203', '0221 4710-213', '0221 4710-219', '', 'verwaltung@schneider-immo.example',
     'http://www.schneider-immo.example', 'Rahmenvertrag für Renovierungen bei Mieterwechsel.',
     4, 1, 1, 0, NULL, '2024-01-10', 'Administrator'),
    (4, 4, 'Wagner', 'Klaus und Petra', 'Ahornstraße 3', '50226', 'Frechen', 3,
     '0221 4710-204', '', '', '', '', '', '', 1, 2, 3, 0, NULL, '2024-01-10', 'Administrator'),
    (5, 5, 'Fischer', 'Michael', 'Am Talweg 81', '53111', 'Bonn', 3, '0221 4710-205', '', '',
     '', 'praxis.fischer@mail.example', '', 'Arbeiten nur mittwochs nachmittags (Praxis).', 2,
     1, 1, 0, NULL, '2024-01-11', 'Administrator'),
    (6, 2, 'Schulz', 'Julia', 'Am Weiher 9', '50354', 'Hürth', 3, '0221 4710-206', '', '', '',
     '', '', '', 1, 3, 2, 0, NULL, '2024-01-11', 'Administrator'),
    (7, 1, 'O''Brien', 'Sean', 'Kastanienweg 17', '50996', 'Köln', 3, '0221 4710-207', '', '',
     '', 'sean.obrien@mail.example', '', 'Schlüssel beim Nachbarn (Hausnr. 19).', 1, 1, 2, 0,
     NULL, '2024-01-12', 'Administrator'),
    (8, 3, 'Hausverwaltung Meyer & Söhne KG', '', 'Friedrichstraße 101', '40210',
     'Düsseldorf', 3, '0221 4710-208', '', '0221 4710-218', '', 'info@meyer-soehne.example',
     'http://www.meyer-soehne.example', '', 4, 3, 1, 0, NULL, '2024-01-15', 'Administrator'),
    (9, 6, 'Weber', 'Andrea', 'Birkenhof 2', '41460', 'Neuss', 3, '0221 4710-209', '', '', '',
     'a.weber@mail.example', '', '', 2, 1, 2, 0, NULL, '2024-01-16', 'Administrator'),
    (10, 1, 'Koch', 'Stefan', 'Gartenstraße 28', '51373', 'Leverkusen', 3, '0221 4710-210',
     '', '', '', '', '', '', 3, 2, 3, 0, NULL, '2024-01-17', 'Administrator'),
    (11, 3, 'Rhein-Erft Wohnbau eG', '', 'Industriestraße 7', '50226', 'Frechen', 3,
     '0221 4710-211', '', '', '', 'technik@rhein-erft-wohnbau.example', '', '', 4, 1, 1, 0,
     NULL, '2024-01-18', 'Administrator'),
    (12, 2, 'Richter', 'Monika', 'Mühlenweg 14', '53721', 'Siegburg', 3, '0221 4710-212', '',
     '', '', '', '', 'Gesperrt: offene Forderungen aus 2023.', 1, 1, 3, 1, '2024-02-01',
     '2024-01-19', 'Administrator');

INSERT INTO Lieferadressen (LieferadressenID, KundenNr, Strasse, Telefon, Mobil, plz, Ort,
                            LaenderID, DatumAnlage, Anwender) VALUES
    (1, 3, 'Bachstraße 22', '0221 4710-223', '', '50668', 'Köln', 3, '2024-01-10',
     'Administrator'),
    (2, 3, 'Parkweg 3', '0221 4710-224', '', '50996', 'Köln', 3, '2024-01-10',
     'Administrator'),
    (3, 8, 'Tulpenweg 8', '0221 4710-228', '', '41460', 'Neuss', 3, '2024-01-15',
     'Administrator'),
    (4, 11, 'Am Sportplatz 4', '0221 4710-231', '', '50354', 'Hürth', 3, '2024-01-18',
     'Administrator');

INSERT INTO Ansprechpartner (AnsprechPartnerID, KundenNr, AnredeID, Name, Vorname, Telefon,
                             Mobil, DatumAnlage, Anwender) VALUES
    (1, 3, 2, 'Neumann', 'Claudia', '0221 4710-233', '', '2024-01-10', 'Administrator'),
    (2, 8, 1, 'Meyer', 'Jürgen', '0221 4710-238', '', '2024-01-15', 'Administrator'),
    (3, 8, 2, 'Krause', 'Lisa', '0221 4710-239', '', '2024-01-15', 'Administrator'),
    (4, 11, 1, 'Zimmermann', 'Peter', '0221 4710-241', '', '2024-01-18', 'Administrator');

INSERT INTO Hauptleistungen (VorgangsNr, Hauptleistung, HauptleistungsPreis, MwSt, Menge,
                             HauptleistungsRabatt, Memo, SperreJN, DatumSperre, DatumAnlage,
                             Anwender) VALUES
    ('100', 'Innenanstrich Wohnräume', 1450.00, 19, 1, 0,
     'Richtwert für eine Wohnung bis 60 m² Wandfläche.', 0, NULL, '2024-01-08', 'Administrator'),
    ('200', 'Fassadenanstrich', 4200.00, 19, 1, 0,
     'Einfamilienhaus, ca. 120 m² Fassadenfläche.', 0, NULL, '2024-01-08', 'Administrator'),
    ('300', 'Elektroinstallation Altbausanierung', 2300.00, 19, 1, 0,
     'In Zusammenarbeit mit dem Elektromeister; je Raum.', 0, NULL, '2024-01-08',
     'Administrator'),
    ('400', 'Tapezierarbeiten', 980.00, 19, 1, 5,
     'Richtwert für ein Zimmer mit ca. 40 m² Wandfläche.', 0, NULL, '2024-01-08',
     'Administrator');

INSERT INTO Teilleistungen (TeilleistungsID, VorgangsNr, Teilleistung, TeilleistungsPreis, Menge,
                            TeilleistungsRabatt, SperreJN, DatumSperre, DatumAnlage, Anwender)
VALUES
    ('1001', '100', 'Abdecken und Abkleben von Böden, Fenstern und Möbeln (pauschal)', 85.00,
     1, 0, 0, NULL, '2024-01-08', 'Administrator'),
    ('1002', '100', 'Unebenheiten spachteln und schleifen (je m²)', 4.50, 60, 0, 0, NULL,
     '2024-01-08', 'Administrator'),
    ('1003', '100', 'Grundierung mit Tiefengrund (je m²)', 2.20, 60, 0, 0, NULL, '2024-01-08',
     'Administrator'),
    ('1004', '100', 'Zweifacher Anstrich mit Dispersionsfarbe, weiß (je m²)', 7.80, 60, 0, 0,
     NULL, '2024-01-08', 'Administrator'),
    ('1005', '100', 'Heizkörper schleifen und lackieren (je Stück)', 45.00, 3, 0, 0, NULL,
     '2024-01-08', 'Administrator'),
    ('2001', '200', 'Gerüst stellen, vorhalten und abbauen (je m²)', 9.50, 120, 0, 0, NULL,
     '2024-01-08', 'Administrator'),
    ('2002', '200', 'Fassade mit Hochdruck reinigen (je m²)', 3.20, 120, 0, 0, NULL,
     '2024-01-08', 'Administrator'),
    ('2003', '200', 'Risse verfüllen und Putzschäden ausbessern (pauschal)', 280.00, 1, 0, 0,
     NULL, '2024-01-08', 'Administrator'),
    ('2004', '200', 'Zweifacher Anstrich mit Silikonharzfarbe (je m²)', 14.90, 120, 0, 0, NULL,
     '2024-01-08', 'Administrator'),
    ('3001', '300', 'Schlitze stemmen und wieder verschließen (je lfm)', 18.50, 12, 0, 0, NULL,
     '2024-01-08', 'Administrator'),
    ('3002', '300', 'Leitung NYM-J 3x1,5 mm² verlegen (je lfm)', 6.90, 40, 0, 0, NULL,
     '2024-01-08', 'Administrator'),
    ('3003', '300', 'Schalter und Steckdosen setzen (je Stück)', 32.00, 8, 0, 0, NULL,
     '2024-01-08', 'Administrator'),
    ('3004', '300', 'Unterverteilung mit FI-Schutzschalter liefern und anschließen', 640.00, 1,
     0, 0, NULL, '2024-01-08', 'Administrator'),
    ('3005', '300', 'Elektriker-Stunde nach Aufwand', 58.00, 1, 0, 1, '2024-02-01',
     '2024-01-08', 'Administrator'),
    ('4001', '400', 'Alte Tapeten entfernen (je m²)', 5.50, 40, 0, 0, NULL, '2024-01-08',
     'Administrator'),
    ('4002', '400', 'Raufasertapete kleben (je m²)', 6.80, 40, 0, 0, NULL, '2024-01-08',
     'Administrator'),
    ('4003', '400', 'Vliestapete kleben, Material bauseits (je m²)', 9.40, 40, 10, 0, NULL,
     '2024-01-08', 'Administrator');

INSERT INTO Kopftexte (Kopftext, DatumAnlage, DatumAenderung, Anwender) VALUES
    ('Sehr geehrte Damen und Herren,' || char(10) || char(10)
     || 'vielen Dank für Ihren Auftrag. Für die ausgeführten Arbeiten erlauben wir uns, '
     || 'Ihnen folgende Leistungen in Rechnung zu stellen:',
     '2024-01-08', '2024-01-08', 'Administrator'),
    ('Sehr geehrte Damen und Herren,' || char(10) || char(10)
     || 'wie vereinbart berechnen wir Ihnen für die Arbeiten an Ihrem Objekt:',
     '2024-01-08', '2024-01-08', 'Administrator');

INSERT INTO Fusstexte (Fusstext, DatumAnlage, DatumAenderung, Anwender) VALUES
    ('Bitte überweisen Sie den Rechnungsbetrag unter Angabe der Rechnungsnummer auf unser '
     || 'unten genanntes Konto. Vielen Dank für Ihr Vertrauen!',
     '2024-01-08', '2024-01-08', 'Administrator'),
    ('Die Leistungen wurden im angegebenen Zeitraum erbracht. Es gelten unsere '
     || 'Allgemeinen Geschäftsbedingungen.',
     '2024-01-08', '2024-01-08', 'Administrator');

-- A few invoices in every state: booked, printed (with travel costs and a
-- reminder), entered, and a printed credit note.
INSERT INTO RechnungsKopf (RechnungsNr, RechnungsJahr, Monat, AdressenID, KundenNr,
                           ZahlungsbedingungID, ZahlungsartID, Bemerkung, Kopftext, Fusstext,
                           FahrtkostenJN, TagespauschaleJN, MwStJN, GutschriftJN,
                           Verarbeitungsstatus, GedrucktJN, GebuchtJN, Buchungsdatum,
                           DatumAnlage, DatumAenderung, Anwender) VALUES
    (1, 2024, 2, 1, 1, 1, 1, '',
     'Sehr geehrter Herr Becker,' || char(10) || char(10) || 'vielen Dank für Ihren '
     || 'Auftrag. Für die ausgeführten Arbeiten erlauben wir uns, Ihnen folgende Leistungen '
     || 'in Rechnung zu stellen:',
     'Bitte überweisen Sie den Rechnungsbetrag unter Angabe der Rechnungsnummer auf unser '
     || 'unten genanntes Konto. Vielen Dank für Ihr Vertrauen!',
     0, 0, 1, 0, 50, 1, 1, '2024-03-04', '2024-02-12', NULL, 'Administrator'),
    (2, 2024, 3, 1, 3, 4, 1, '',
     'Sehr geehrte Damen und Herren,' || char(10) || char(10)
     || 'wie vereinbart berechnen wir Ihnen für die Arbeiten an Ihrem Objekt:',
     'Die Leistungen wurden im angegebenen Zeitraum erbracht. Es gelten unsere '
     || 'Allgemeinen Geschäftsbedingungen.',
     1, 0, 1, 0, 20, 1, 0, NULL, '2024-03-05', NULL, 'Administrator'),
    (3, 2024, 3, 1, 7, 1, 1, 'Termin für die Fertigstellung noch abstimmen.', ' ', ' ',
     0, 0, 1, 0, 10, 0, 0, NULL, '2024-03-18', NULL, 'Administrator'),
    (4, 2024, 3, 1, 1, 1, 1, '', 'Sehr geehrter Herr Becker,' || char(10) || char(10)
     || 'für die bei Ihnen verbliebenen Restmaterialien schreiben wir Ihnen gut:', ' ', 0, 0, 1, 1, 20, 1, 0, NULL, '2024-03-20', NULL,
     'Administrator');

INSERT INTO RechnungsPositionen (RechnungsNr, RechnungsJahr, Position, AnzahlStunden,
                                 Stundenlohn, Tagespauschale, Rabatt, Waehrung, Taetigkeit,
                                 MwSt) VALUES
    (1, 2024, 1, 1, 85.00, 0, 0, '€',
     'Abdecken und Abkleben von Böden, Fenstern und Möbeln (pauschal)', 19),
    (1, 2024, 2, 60, 4.50, 0, 0, '€', 'Unebenheiten spachteln und schleifen (je m²)', 19),
    (1, 2024, 3, 60, 2.20, 0, 0, '€', 'Grundierung mit Tiefengrund (je m²)', 19),
    (1, 2024, 4, 60, 7.80, 0, 0, '€',
     'Zweifacher Anstrich mit Dispersionsfarbe, weiß (je m²)', 19),
    (2, 2024, 1, 40, 5.50, 0, 0, '€', 'Alte Tapeten entfernen (je m²)', 19),
    (2, 2024, 2, 40, 6.80, 0, 0, '€', 'Raufasertapete kleben (je m²)', 19),
    (2, 2024, 3, 6, 48.50, 0, 10, '€', 'Malerstunde für Ausbesserungen an Türzargen', NULL),
    (3, 2024, 1, 3, 45.00, 0, 0, '€', 'Heizkörper schleifen und lackieren (je Stück)', 19),
    (3, 2024, 2, 1, 85.00, 0, 0, '€',
     'Abdecken und Abkleben von Böden, Fenstern und Möbeln (pauschal)', 19),
    (4, 2024, 1, 2, 38.90, 0, 0, '€', 'Dispersionsfarbe weiß, 12,5-l-Eimer, unbenutzt', NULL);

INSERT INTO Fahrkosten (RechnungsNr, RechnungsJahr, AnzahlFahrten, Kilometerbetrag,
                        GefahreneKilometer, Positionstext, Tag, Monat) VALUES
    (2, 2024, 3, 0.30, 24, 'Anfahrt zur Baustelle Bachstraße 22', 'Montag', 'März');

INSERT INTO Mahnvorschlag (RechnungsNr, RechnungsJahr, MahnstufenID, KundenNr, DatumFK, DatumBU,
                           GedrucktJN, DatumAnlage, Anwender) VALUES
    (2, 2024, 1, 3, '2024-04-08', '2024-04-18', 0, '2024-04-08', 'Administrator');

INSERT INTO Buchungsjournal (RechnungsNr, RechnungsJahr, ErloeskontoID, Monat,
                             Monatsanfangsbestand, BelegNr, BelegDatum, WertZustelldatum,
                             Verwendungszweck1, Verwendungszweck2, Bemerkungen, Betrag, MwSt,
                             SollHaben, TanNr, DatumAnlage, Anwender) VALUES
    (1, 2024, 1, 3, 12500.00, 'RE-2024-1', '2024-03-04', '2024-03-04',
     'Rechnung 2024-1 Becker', 'Innenanstrich Wohnräume', '', 1136.45, 19, 'H', '0',
     '2024-03-04', 'Administrator'),
    (2, 2024, 1, 3, 12500.00, 'ER-0815', '2024-03-06', '2024-03-07',
     'Farbengroßhandel Muster KG', 'Dispersionsfarbe, Tiefengrund', '', -612.80, 19, 'S',
     '0', '2024-03-06', 'Administrator');

INSERT INTO Termine (TerminID, Terminjahr, Monat, KundenNr, Grund, Ort, Ansprechpartner,
                     TelefonVorOrt, TelefaxVorOrt, Memo, DatumBeginn, DatumEnde, ZeitBeginn,
                     ZeitEnde, ErinnerungJN, Erinnerungsintervall, DatumAnlage, Anwender)
VALUES
    (1, 2024, 3, 7, 'Aufmaß Wohnzimmer und Flur', 'Kastanienweg 17, Köln', 'Sean O''Brien',
     '0221 4710-207', '', 'Farbmuster mitnehmen.', '2024-03-21', '2024-03-21', '09:00',
     '10:00', 1, 15, '2024-03-18', 'Administrator'),
    (2, 2024, 3, 0, 'Materialeinkauf Großhandel', 'Farbengroßhandel, Frechen', '', '', '',
     'Silikonharzfarbe für Auftrag Fassade bestellen.', '2024-03-22', '2024-03-22', '07:30',
     '08:30', 0, NULL, '2024-03-18', 'Administrator');

-- What a German invoice must carry: bank account, VAT ids, legal form, units,
-- dates of service and due dates. The bank account is the invented one above.
UPDATE Adressen SET IBAN = 'DE53990100001234567890', BIC = 'BSPKDEK1XXX',
    UStIdNr = 'DE123456789', Kontaktperson = 'Hans Beispiel', Rechtsform = 'GmbH',
    Geschaeftsfuehrer = 'Hans Beispiel', Sitz = 'Köln', Registergericht = 'Amtsgericht Köln',
    Registernummer = 'HRB 99999', KleinunternehmerJN = 0
WHERE AdressenID = 1;

UPDATE Zahlungsbedingungen SET Nettotage = 14 WHERE ZahlungsbedingungID = 1;
UPDATE Zahlungsbedingungen SET Nettotage = 30 WHERE ZahlungsbedingungID = 2;
UPDATE Zahlungsbedingungen SET Nettotage = 0 WHERE ZahlungsbedingungID = 3;
UPDATE Zahlungsbedingungen SET Skonto2Tage = 20, Nettotage = 30 WHERE ZahlungsbedingungID = 4;

UPDATE Kunden SET PrivatkundeJN = CASE WHEN KundenNr IN (3, 8, 11) THEN 0 ELSE 1 END;
UPDATE Kunden SET UStIdNr = 'DE811111111' WHERE KundenNr = 3;
UPDATE Kunden SET UStIdNr = 'DE822222222' WHERE KundenNr = 8;

UPDATE Hauptleistungen SET Einheit = 'pauschal', EinheitCode = 'LS';
UPDATE Teilleistungen SET Einheit = 'm²', EinheitCode = 'MTK'
WHERE TeilleistungsID IN ('1002', '1003', '1004', '2001', '2002', '2004', '4001', '4002', '4003');
UPDATE Teilleistungen SET Einheit = 'pauschal', EinheitCode = 'LS'
WHERE TeilleistungsID IN ('1001', '2003');
UPDATE Teilleistungen SET Einheit = 'Stück', EinheitCode = 'H87'
WHERE TeilleistungsID IN ('1005', '3003', '3004');
UPDATE Teilleistungen SET Einheit = 'm', EinheitCode = 'MTR' WHERE TeilleistungsID IN ('3001', '3002');
UPDATE Teilleistungen SET Einheit = 'Std.', EinheitCode = 'HUR' WHERE TeilleistungsID = '3005';
UPDATE Teilleistungen SET LohnJN = 1
WHERE TeilleistungsID IN ('1001', '1002', '1005', '2002', '2003', '3001', '3005', '4001', '4003');

UPDATE RechnungsPositionen SET Einheit = 'pauschal', EinheitCode = 'LS', LohnJN = 1
WHERE RechnungsJahr = 2024 AND ((RechnungsNr = 1 AND Position = 1)
                                OR (RechnungsNr = 3 AND Position = 2));
UPDATE RechnungsPositionen SET Einheit = 'm²', EinheitCode = 'MTK'
WHERE RechnungsJahr = 2024 AND ((RechnungsNr = 1 AND Position IN (2, 3, 4))
                                OR (RechnungsNr = 2 AND Position IN (1, 2)));
UPDATE RechnungsPositionen SET LohnJN = 1
WHERE RechnungsJahr = 2024 AND ((RechnungsNr = 1 AND Position = 2)
                                OR (RechnungsNr = 2 AND Position = 1));
UPDATE RechnungsPositionen SET Einheit = 'Std.', EinheitCode = 'HUR', LohnJN = 1
WHERE RechnungsJahr = 2024 AND RechnungsNr = 2 AND Position = 3;
UPDATE RechnungsPositionen SET Einheit = 'Stück', EinheitCode = 'H87', LohnJN = 1
WHERE RechnungsJahr = 2024 AND RechnungsNr = 3 AND Position = 1;
UPDATE RechnungsPositionen SET Einheit = 'Stück', EinheitCode = 'H87'
WHERE RechnungsJahr = 2024 AND RechnungsNr = 4;

UPDATE RechnungsKopf SET Leistungsdatum = '2024-02-05', LeistungBis = '2024-02-09',
    Rechnungsdatum = DatumAnlage, AufbewahrungJN = 1,
    BestellReferenz = 'Ihr Auftrag vom 29.01.2024'
WHERE RechnungsJahr = 2024 AND RechnungsNr = 1;
UPDATE RechnungsKopf SET Leistungsdatum = '2024-03-04', LeistungBis = '2024-03-05',
    Rechnungsdatum = DatumAnlage, BestellReferenz = 'Auftrag 2024/017 vom 26.02.2024'
WHERE RechnungsJahr = 2024 AND RechnungsNr = 2;
UPDATE RechnungsKopf SET Leistungsdatum = '2024-03-18', AufbewahrungJN = 1,
    BestellReferenz = 'Ihr Anruf vom 15.03.2024'
WHERE RechnungsJahr = 2024 AND RechnungsNr = 3;
UPDATE RechnungsKopf SET Leistungsdatum = '2024-03-20', Rechnungsdatum = DatumAnlage,
    BestellReferenz = 'Bestellung 4711 vom 18.03.2024'
WHERE RechnungsJahr = 2024 AND RechnungsNr = 4;

-- New rows must not collide with the demo ids.
UPDATE NummernKreise SET Wert = MAX(Wert, (SELECT IFNULL(MAX(KundenNr), 0) FROM Kunden))
WHERE Schluessel = 'Kunde';
UPDATE NummernKreise
SET Wert = MAX(Wert, (SELECT IFNULL(MAX(LieferadressenID), 0) FROM Lieferadressen))
WHERE Schluessel = 'Lieferadresse';
UPDATE NummernKreise
SET Wert = MAX(Wert, (SELECT IFNULL(MAX(AnsprechPartnerID), 0) FROM Ansprechpartner))
WHERE Schluessel = 'Ansprechpartner';
UPDATE NummernKreise SET Wert = MAX(Wert, (SELECT IFNULL(MAX(AdressenID), 0) FROM Adressen))
WHERE Schluessel = 'Mandant';
UPDATE NummernKreise
SET Wert = MAX(Wert, (SELECT IFNULL(MAX(ZahlungsbedingungID), 0) FROM Zahlungsbedingungen))
WHERE Schluessel = 'Zahlungsbedingung';
UPDATE NummernKreise SET Wert = MAX(Wert, (SELECT IFNULL(MAX(AnredeID), 0) FROM Anreden))
WHERE Schluessel = 'Anrede';
UPDATE NummernKreise SET Wert = MAX(Wert, (SELECT IFNULL(MAX(BranchenID), 0) FROM Branchen))
WHERE Schluessel = 'Branche';
UPDATE NummernKreise
SET Wert = MAX(Wert, (SELECT IFNULL(MAX(ZahlungsartID), 0) FROM Zahlungsarten))
WHERE Schluessel = 'ZahlArt';
UPDATE NummernKreise SET Wert = MAX(Wert, (SELECT IFNULL(MAX(MwStID), 0) FROM MwSt))
WHERE Schluessel = 'MwSt';
UPDATE NummernKreise
SET Wert = MAX(Wert, (SELECT IFNULL(MAX(RechnungsNr), 0) FROM RechnungsKopf))
WHERE Schluessel = 'ReAus';
UPDATE NummernKreise
SET Wert = MAX(Wert, (SELECT IFNULL(MAX(RechnungsNr), 0) FROM Buchungsjournal))
WHERE Schluessel = 'ReEin';
UPDATE NummernKreise SET Wert = MAX(Wert, (SELECT IFNULL(MAX(TerminID), 0) FROM Termine))
WHERE Schluessel = 'term';
