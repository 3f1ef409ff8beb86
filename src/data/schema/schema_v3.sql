-- What a German invoice must carry: date of service, date of issue, bank and
-- tax data of the company, the customer's VAT id, units of measure, due dates
-- and the notes for exempt and reverse-charge invoices. Existing rows keep
-- what they had; the new fields start empty unless an old field already says
-- the same.

-- Invoice header. Rechnungsdatum is the date of issue: set when the invoice is
-- issued, unless the user chose one; invoices issued before it existed print
-- their day of creation.
ALTER TABLE RechnungsKopf ADD COLUMN Leistungsdatum TEXT;
ALTER TABLE RechnungsKopf ADD COLUMN LeistungBis TEXT;
ALTER TABLE RechnungsKopf ADD COLUMN BestellReferenz TEXT;
ALTER TABLE RechnungsKopf ADD COLUMN Rechnungsdatum TEXT;
ALTER TABLE RechnungsKopf ADD COLUMN SteuerschuldnerJN INTEGER NOT NULL DEFAULT 0;
ALTER TABLE RechnungsKopf ADD COLUMN AufbewahrungJN INTEGER NOT NULL DEFAULT 0;

-- Positions and catalogue: unit as shown ("Std.") and its UN/ECE Rec 20 code
-- ("HUR"); LohnJN marks labour as against material and other costs.
ALTER TABLE RechnungsPositionen ADD COLUMN Einheit TEXT;
ALTER TABLE RechnungsPositionen ADD COLUMN EinheitCode TEXT;
ALTER TABLE RechnungsPositionen ADD COLUMN LohnJN INTEGER NOT NULL DEFAULT 0;
ALTER TABLE Hauptleistungen ADD COLUMN Einheit TEXT;
ALTER TABLE Hauptleistungen ADD COLUMN EinheitCode TEXT;
ALTER TABLE Hauptleistungen ADD COLUMN LohnJN INTEGER NOT NULL DEFAULT 0;
ALTER TABLE Teilleistungen ADD COLUMN Einheit TEXT;
ALTER TABLE Teilleistungen ADD COLUMN EinheitCode TEXT;
ALTER TABLE Teilleistungen ADD COLUMN LohnJN INTEGER NOT NULL DEFAULT 0;

-- The company. UStNr stays the tax number it has always been printed as.
ALTER TABLE Adressen ADD COLUMN IBAN TEXT COLLATE NOCASE;
ALTER TABLE Adressen ADD COLUMN BIC TEXT COLLATE NOCASE;
ALTER TABLE Adressen ADD COLUMN UStIdNr TEXT COLLATE NOCASE;
ALTER TABLE Adressen ADD COLUMN Kontaktperson TEXT COLLATE NOCASE;
ALTER TABLE Adressen ADD COLUMN Rechtsform TEXT COLLATE NOCASE;
ALTER TABLE Adressen ADD COLUMN Geschaeftsfuehrer TEXT COLLATE NOCASE;
ALTER TABLE Adressen ADD COLUMN Sitz TEXT COLLATE NOCASE;
ALTER TABLE Adressen ADD COLUMN Registergericht TEXT COLLATE NOCASE;
ALTER TABLE Adressen ADD COLUMN Registernummer TEXT COLLATE NOCASE;
ALTER TABLE Adressen ADD COLUMN KleinunternehmerJN INTEGER NOT NULL DEFAULT 0;

-- The customer. Without better knowledge a customer addressed as a company is
-- a business customer and everyone else a private one.
ALTER TABLE Kunden ADD COLUMN UStIdNr TEXT COLLATE NOCASE;
ALTER TABLE Kunden ADD COLUMN PrivatkundeJN INTEGER NOT NULL DEFAULT 1;
ALTER TABLE Kunden ADD COLUMN LeitwegID TEXT COLLATE NOCASE;
UPDATE Kunden SET PrivatkundeJN = 0
WHERE AnredeID IN (SELECT AnredeID FROM Anreden WHERE Anrede IN ('Firma', 'Gesellschaft'));

-- Payment terms: Skontotage stays the day count of the first rate; the second
-- rate had the same day count so far.
ALTER TABLE Zahlungsbedingungen ADD COLUMN Skonto2Tage INTEGER;
ALTER TABLE Zahlungsbedingungen ADD COLUMN Nettotage INTEGER;
UPDATE Zahlungsbedingungen SET Skonto2Tage = Skontotage WHERE IFNULL(Skonto2, 0) <> 0;
