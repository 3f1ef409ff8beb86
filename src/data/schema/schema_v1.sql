-- ZRV Tallmark data file, schema version 1.
--
-- Conventions: texts compare without regard to case (COLLATE NOCASE), long texts
-- are plain TEXT, yes/no fields are 0/1, dates are 'yyyy-MM-dd', moments
-- 'yyyy-MM-dd HH:mm:ss', times of day 'HH:mm[:ss]'. Money stays REAL; values the
-- documents show are rounded to cents in the views below.
--
-- Ids drawn from the number ranges start at 1, so 0 is free to mean "none" in
-- the referencing columns that use it (salutation, payment term, payment
-- method, customer of an appointment). Such columns cannot carry a declared
-- foreign key; where a row they refer to must not be deleted, a trigger refuses
-- the deletion instead (see Verweissperre).

-- Users and the sign-in log are needed before anything else works.

CREATE TABLE Anwender (
    Anwender                        TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    Passwort                        TEXT,
    AdminRechte                     INTEGER NOT NULL DEFAULT 0,
    ErstellenRechnungen             INTEGER NOT NULL DEFAULT 0,
    ErstellenRechnungBuchen         INTEGER NOT NULL DEFAULT 0,
    ErstellenMahnungen              INTEGER NOT NULL DEFAULT 0,
    ErstellenEingangsrechnungen     INTEGER NOT NULL DEFAULT 0,
    ErstellenTermine                INTEGER NOT NULL DEFAULT 0,
    ErstellenNummernkreise          INTEGER NOT NULL DEFAULT 0,
    NachdruckRechnungen             INTEGER NOT NULL DEFAULT 0,
    StammdatenFirmenstamm           INTEGER NOT NULL DEFAULT 0,
    StammdatenKunden                INTEGER NOT NULL DEFAULT 0,
    StammdatenKopfFusstexte         INTEGER NOT NULL DEFAULT 0,
    StammdatenMahntexte             INTEGER NOT NULL DEFAULT 0,
    StammdatenZahlungskonditionen   INTEGER NOT NULL DEFAULT 0,
    StammdatenErloeskonten          INTEGER NOT NULL DEFAULT 0,
    StammdatenBanken                INTEGER NOT NULL DEFAULT 0,
    StammdatenPostleitzahlen        INTEGER NOT NULL DEFAULT 0,
    StatistikRechnungen             INTEGER NOT NULL DEFAULT 0,
    DatumAnlage                     TEXT,
    DatumAenderung                  TEXT,
    AenderungsAnwender              TEXT COLLATE NOCASE
);

CREATE TABLE AnwenderLogin (
    AnwenderLoginID     INTEGER PRIMARY KEY AUTOINCREMENT,
    Anwender            TEXT COLLATE NOCASE,
    Datum               TEXT,
    UhrzeitEingeloggt   TEXT COLLATE NOCASE,
    Uhrzeitausgeloggt   TEXT COLLATE NOCASE
);

CREATE INDEX AnwenderLogin_Anwender ON AnwenderLogin (Anwender, Datum);

-- The error log only grows; its key is never read.
CREATE TABLE Logbuch (
    LogbuchID       INTEGER PRIMARY KEY AUTOINCREMENT,
    FehlerNr        INTEGER,
    Beschreibung    TEXT COLLATE NOCASE,
    Description     TEXT COLLATE NOCASE,
    Funktionsname   TEXT COLLATE NOCASE,
    Datum           TEXT,
    Anwender        TEXT COLLATE NOCASE
);

CREATE TABLE NummernKreise (
    Schluessel      TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    Bezeichnung     TEXT COLLATE NOCASE,
    -- the numbers drawn are 16-bit; a range that would pass 32767 refuses the draw
    Wert            INTEGER NOT NULL DEFAULT 0 CHECK (Wert BETWEEN -32768 AND 32767),
    DatumAenderung  TEXT
);

-- Small settings of the office, one value per key (for example 'StandardMwSt',
-- the VAT rate in percent of positions that carry no rate of their own).
CREATE TABLE Einstellungen (
    Schluessel  TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    Wert        TEXT
);

-- Rows are only ever inserted here by the reference guards below, and such an
-- insert breaks the row's own foreign key. The statement that caused it fails
-- with the engine's ordinary foreign-key error and is undone, so the program
-- sees a refused deletion exactly as with a declared key. With foreign keys
-- enforced, as the program always opens the file, the table stays empty.
CREATE TABLE Verweissperre (
    VerweissperreID INTEGER PRIMARY KEY,
    Verweis         INTEGER REFERENCES Verweissperre (VerweissperreID)
);

-- Reference tables.

CREATE TABLE Anreden (
    AnredeID            INTEGER PRIMARY KEY CHECK (AnredeID BETWEEN -32768 AND 32767),
    Anrede              TEXT COLLATE NOCASE UNIQUE,
    DatumAnlage         TEXT,
    DatumAenderung      TEXT,
    Anwender            TEXT COLLATE NOCASE,
    AenderungsAnwender  TEXT COLLATE NOCASE
);

CREATE TABLE Branchen (
    BranchenID      INTEGER PRIMARY KEY CHECK (BranchenID BETWEEN 0 AND 255),
    Bezeichnung     TEXT COLLATE NOCASE UNIQUE,
    DatumAnlage     TEXT,
    DatumAenderung  TEXT,
    Anwender        TEXT COLLATE NOCASE
);

CREATE TABLE Zahlungsarten (
    ZahlungsartID   INTEGER PRIMARY KEY CHECK (ZahlungsartID BETWEEN -32768 AND 32767),
    Zahlungsart     TEXT COLLATE NOCASE UNIQUE,
    DatumAnlage     TEXT,
    DatumAenderung  TEXT,
    Anwender        TEXT COLLATE NOCASE
);

-- Rates are offered in stored order; the window refuses duplicates itself.
CREATE TABLE MwSt (
    MwStID          INTEGER PRIMARY KEY CHECK (MwStID BETWEEN -32768 AND 32767),
    MwSt            REAL,
    DatumAnlage     TEXT,
    DatumAenderung  TEXT,
    Anwender        TEXT COLLATE NOCASE
);

CREATE TABLE ErloesKonten (
    ErloeskontoID   INTEGER PRIMARY KEY CHECK (ErloeskontoID BETWEEN -32768 AND 32767),
    Erloeskonto     INTEGER,
    Bemerkung       TEXT,
    DatumAnlage     TEXT,
    DatumAenderung  TEXT,
    Anwender        TEXT COLLATE NOCASE
);

CREATE INDEX ErloesKonten_Erloeskonto ON ErloesKonten (Erloeskonto);

-- The stored order decides the default country of a new address (the third),
-- so no index on the code may offer the planner another order. The list is
-- fixed; the codes are unique by the rows the program ships.
CREATE TABLE Laender (
    LaenderID   INTEGER PRIMARY KEY,
    Laendercode TEXT COLLATE NOCASE NOT NULL,
    Land        TEXT COLLATE NOCASE
);

CREATE TABLE PLZ (
    PLZID               INTEGER PRIMARY KEY AUTOINCREMENT,
    plz                 TEXT COLLATE NOCASE NOT NULL,
    Ort                 TEXT COLLATE NOCASE NOT NULL,
    Vorwahl             TEXT COLLATE NOCASE,
    Anwender            TEXT COLLATE NOCASE,
    AenderungsAnwender  TEXT COLLATE NOCASE,
    DatumAnlage         TEXT,
    DatumAenderung      TEXT,
    UNIQUE (plz, Ort)
);

CREATE INDEX PLZ_Ort ON PLZ (Ort);

CREATE TABLE BLZ (
    BLZ                 INTEGER PRIMARY KEY,
    Name                TEXT COLLATE NOCASE,
    kuerzel             TEXT COLLATE NOCASE,
    Anwender            TEXT COLLATE NOCASE,
    AenderungsAnwender  TEXT COLLATE NOCASE,
    DatumAnlage         TEXT,
    DatumAenderung      TEXT
);

CREATE TABLE Zahlungsbedingungen (
    ZahlungsbedingungID INTEGER PRIMARY KEY
                        CHECK (ZahlungsbedingungID BETWEEN -32768 AND 32767),
    -- terms are found by their text, so two terms may not share one
    Zahlungsbedingung   TEXT COLLATE NOCASE UNIQUE,
    Skontotage          INTEGER,
    Skonto1             REAL DEFAULT 0,
    Skonto2             REAL DEFAULT 0,
    Bemerkung           TEXT,
    DatumAnlage         TEXT,
    DatumAenderung      TEXT,
    Anwender            TEXT COLLATE NOCASE
);

-- The business's own companies ("Mandanten").
CREATE TABLE Adressen (
    AdressenID  INTEGER PRIMARY KEY CHECK (AdressenID BETWEEN -32768 AND 32767),
    AnredeID    INTEGER,
    BranchenID  INTEGER,
    Name        TEXT COLLATE NOCASE,
    Strasse     TEXT COLLATE NOCASE,
    Region      TEXT COLLATE NOCASE,
    plz         TEXT COLLATE NOCASE,
    Ort         TEXT COLLATE NOCASE,
    Ortsteil    TEXT COLLATE NOCASE,
    Postfach    TEXT COLLATE NOCASE,
    Telefon     TEXT COLLATE NOCASE,
    Telefax     TEXT COLLATE NOCASE,
    EMail       TEXT COLLATE NOCASE,
    Internet    TEXT COLLATE NOCASE,
    BLZ         TEXT COLLATE NOCASE,
    Konto       TEXT COLLATE NOCASE,
    UStNr       TEXT COLLATE NOCASE,
    Bemerkungen TEXT,
    logo        TEXT COLLATE NOCASE
);

CREATE INDEX Adressen_Name ON Adressen (Name);

-- Customers, their delivery addresses and contact persons.

CREATE TABLE Kunden (
    KundenNr            INTEGER PRIMARY KEY CHECK (KundenNr BETWEEN -32768 AND 32767),
    AnredeID            INTEGER DEFAULT 0,
    Name                TEXT COLLATE NOCASE,
    Vorname             TEXT COLLATE NOCASE,
    Strasse             TEXT COLLATE NOCASE,
    plz                 TEXT COLLATE NOCASE,
    Ort                 TEXT COLLATE NOCASE,
    LaenderID           INTEGER,
    Telefon             TEXT COLLATE NOCASE,
    Telefon2            TEXT COLLATE NOCASE,
    Telefax             TEXT COLLATE NOCASE,
    Mobil               TEXT COLLATE NOCASE,
    EMail               TEXT COLLATE NOCASE,
    Internet            TEXT COLLATE NOCASE,
    Bemerkung           TEXT,
    ZahlungsbedingungID INTEGER,
    ZahlungsartID       INTEGER,
    KategorieID         INTEGER,
    SperreJN            INTEGER NOT NULL DEFAULT 0,
    DatumSperre         TEXT,
    DatumAnlage         TEXT,
    DatumAenderung      TEXT,
    Anwender            TEXT COLLATE NOCASE
);

CREATE INDEX Kunden_Name ON Kunden (Name);
CREATE INDEX Kunden_AnredeID ON Kunden (AnredeID);
CREATE INDEX Kunden_ZahlungsbedingungID ON Kunden (ZahlungsbedingungID);
CREATE INDEX Kunden_ZahlungsartID ON Kunden (ZahlungsartID);

-- Addresses and contacts belong to their customer and go with it.
CREATE TABLE Lieferadressen (
    LieferadressenID    INTEGER PRIMARY KEY
                        CHECK (LieferadressenID BETWEEN -32768 AND 32767),
    KundenNr            INTEGER REFERENCES Kunden (KundenNr) ON DELETE CASCADE,
    Strasse             TEXT COLLATE NOCASE,
    Telefon             TEXT COLLATE NOCASE,
    Mobil               TEXT COLLATE NOCASE,
    plz                 TEXT COLLATE NOCASE,
    Ort                 TEXT COLLATE NOCASE,
    LaenderID           INTEGER,
    DatumAnlage         TEXT,
    DatumAenderung      TEXT,
    Anwender            TEXT COLLATE NOCASE
);

CREATE INDEX Lieferadressen_KundenNr ON Lieferadressen (KundenNr);

CREATE TABLE Ansprechpartner (
    AnsprechPartnerID   INTEGER PRIMARY KEY
                        CHECK (AnsprechPartnerID BETWEEN -32768 AND 32767),
    KundenNr            INTEGER REFERENCES Kunden (KundenNr) ON DELETE CASCADE,
    AnredeID            INTEGER DEFAULT 0,
    Name                TEXT COLLATE NOCASE,
    Vorname             TEXT COLLATE NOCASE,
    Telefon             TEXT COLLATE NOCASE,
    Mobil               TEXT COLLATE NOCASE,
    DatumAnlage         TEXT,
    DatumAenderung      TEXT,
    Anwender            TEXT COLLATE NOCASE
);

CREATE INDEX Ansprechpartner_KundenNr ON Ansprechpartner (KundenNr);
CREATE INDEX Ansprechpartner_AnredeID ON Ansprechpartner (AnredeID);

-- Service catalogue. Numbers are typed by the user and kept as text.

CREATE TABLE Hauptleistungen (
    VorgangsNr              TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    Hauptleistung           TEXT COLLATE NOCASE,
    HauptleistungsPreis     REAL,
    MwSt                    REAL,
    Menge                   REAL DEFAULT 1,
    HauptleistungsRabatt    REAL DEFAULT 0,
    Memo                    TEXT,
    SperreJN                INTEGER NOT NULL DEFAULT 0,
    DatumSperre             TEXT,
    DatumAnlage             TEXT,
    DatumAenderung          TEXT,
    Anwender                TEXT COLLATE NOCASE
);

CREATE INDEX Hauptleistungen_Hauptleistung ON Hauptleistungen (Hauptleistung);

CREATE TABLE Teilleistungen (
    TeilleistungsID     TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    VorgangsNr          TEXT COLLATE NOCASE
                        REFERENCES Hauptleistungen (VorgangsNr) ON DELETE CASCADE,
    Teilleistung        TEXT,
    TeilleistungsPreis  REAL,
    Menge               REAL DEFAULT 1,
    TeilleistungsRabatt REAL DEFAULT 0,
    SperreJN            INTEGER NOT NULL DEFAULT 0,
    DatumSperre         TEXT,
    DatumAnlage         TEXT,
    DatumAenderung      TEXT,
    Anwender            TEXT COLLATE NOCASE
);

CREATE INDEX Teilleistungen_VorgangsNr ON Teilleistungen (VorgangsNr);

-- Letter texts; the text is the second column, which is read by position.

CREATE TABLE Kopftexte (
    KopftextID      INTEGER PRIMARY KEY AUTOINCREMENT,
    Kopftext        TEXT,
    DatumAnlage     TEXT,
    DatumAenderung  TEXT,
    Anwender        TEXT COLLATE NOCASE
);

CREATE TABLE Fusstexte (
    FusstextID      INTEGER PRIMARY KEY AUTOINCREMENT,
    Fusstext        TEXT,
    DatumAnlage     TEXT,
    DatumAenderung  TEXT,
    Anwender        TEXT COLLATE NOCASE
);

-- Outgoing invoices and credit notes. Headers are never deleted, so positions
-- and travel costs need no cascade; their keys only keep them from existing
-- without a header.

CREATE TABLE RechnungsKopf (
    RechnungsNr         INTEGER NOT NULL CHECK (RechnungsNr BETWEEN -32768 AND 32767),
    RechnungsJahr       INTEGER NOT NULL CHECK (RechnungsJahr BETWEEN -32768 AND 32767),
    Monat               INTEGER,
    AdressenID          INTEGER,
    KundenNr            INTEGER REFERENCES Kunden (KundenNr),
    ZahlungsbedingungID INTEGER,
    ZahlungsartID       INTEGER,
    Bemerkung           TEXT,
    Kopftext            TEXT,
    Fusstext            TEXT,
    FahrtkostenJN       INTEGER NOT NULL DEFAULT 0,
    TagespauschaleJN    INTEGER NOT NULL DEFAULT 0,
    MwStJN              INTEGER NOT NULL DEFAULT 0,
    GutschriftJN        INTEGER NOT NULL DEFAULT 0,
    Verarbeitungsstatus INTEGER NOT NULL DEFAULT 10
                        CHECK (Verarbeitungsstatus IN (10, 20, 50, 200)),
    GedrucktJN          INTEGER NOT NULL DEFAULT 0,
    GebuchtJN           INTEGER NOT NULL DEFAULT 0,
    Buchungsdatum       TEXT,
    DatumAnlage         TEXT,
    DatumAenderung      TEXT,
    Anwender            TEXT COLLATE NOCASE,
    PRIMARY KEY (RechnungsNr, RechnungsJahr)
);

CREATE INDEX RechnungsKopf_KundenNr ON RechnungsKopf (KundenNr);
CREATE INDEX RechnungsKopf_Jahr ON RechnungsKopf (RechnungsJahr, AdressenID, Monat);
CREATE INDEX RechnungsKopf_Status ON RechnungsKopf (Verarbeitungsstatus);
CREATE INDEX RechnungsKopf_ZahlungsbedingungID ON RechnungsKopf (ZahlungsbedingungID);
CREATE INDEX RechnungsKopf_ZahlungsartID ON RechnungsKopf (ZahlungsartID);

CREATE TABLE RechnungsPositionen (
    RechnungsNr     INTEGER NOT NULL,
    RechnungsJahr   INTEGER NOT NULL,
    Position        INTEGER NOT NULL,
    AnzahlStunden   REAL DEFAULT 0,
    Stundenlohn     REAL DEFAULT 0,
    Tagespauschale  REAL DEFAULT 0,
    Rabatt          REAL DEFAULT 0,
    Waehrung        TEXT COLLATE NOCASE DEFAULT '€',
    Taetigkeit      TEXT,
    -- NULL for a line typed by hand: it is taxed at the standard rate
    MwSt            REAL,
    PRIMARY KEY (RechnungsNr, RechnungsJahr, Position),
    FOREIGN KEY (RechnungsNr, RechnungsJahr)
        REFERENCES RechnungsKopf (RechnungsNr, RechnungsJahr)
);

CREATE TABLE Fahrkosten (
    RechnungsNr         INTEGER NOT NULL,
    RechnungsJahr       INTEGER NOT NULL,
    AnzahlFahrten       INTEGER DEFAULT 1,
    Kilometerbetrag     REAL DEFAULT 0,
    GefahreneKilometer  REAL DEFAULT 0,
    Positionstext       TEXT COLLATE NOCASE,
    Tag                 TEXT COLLATE NOCASE,
    Monat               TEXT COLLATE NOCASE,
    PRIMARY KEY (RechnungsNr, RechnungsJahr),
    FOREIGN KEY (RechnungsNr, RechnungsJahr)
        REFERENCES RechnungsKopf (RechnungsNr, RechnungsJahr)
);

-- Dunning.

CREATE TABLE Mahnstufen (
    MahnstufenID    INTEGER PRIMARY KEY CHECK (MahnstufenID BETWEEN 1 AND 3),
    Bezeichnung     TEXT COLLATE NOCASE,
    Mahntage        INTEGER,
    Mahngebuehr     REAL DEFAULT 0,
    Nachfrist       INTEGER,
    Kopftext        TEXT,
    Fusstext        TEXT,
    DatumAnlage     TEXT,
    DatumAenderung  TEXT,
    Anwender        TEXT COLLATE NOCASE
);

-- One letter per invoice and level: a second one is a duplicate key.
CREATE TABLE Mahnvorschlag (
    RechnungsNr     INTEGER NOT NULL,
    RechnungsJahr   INTEGER NOT NULL,
    MahnstufenID    INTEGER NOT NULL REFERENCES Mahnstufen (MahnstufenID),
    KundenNr        INTEGER,
    DatumFK         TEXT,
    DatumBU         TEXT,
    GedrucktJN      INTEGER NOT NULL DEFAULT 0,
    DatumAnlage     TEXT,
    Anwender        TEXT COLLATE NOCASE,
    PRIMARY KEY (RechnungsNr, RechnungsJahr, MahnstufenID),
    FOREIGN KEY (RechnungsNr, RechnungsJahr)
        REFERENCES RechnungsKopf (RechnungsNr, RechnungsJahr)
);

-- Incoming invoices and bank movements. Shown as year-number like outgoing
-- invoices, so a range reset by hand at the turn of a year does not collide.
-- The revenue account is deliberately not a foreign key: accounts may be
-- deleted while entries still name them.
CREATE TABLE Buchungsjournal (
    RechnungsNr             INTEGER NOT NULL CHECK (RechnungsNr BETWEEN -32768 AND 32767),
    RechnungsJahr           INTEGER NOT NULL CHECK (RechnungsJahr BETWEEN -32768 AND 32767),
    ErloeskontoID           INTEGER,
    Monat                   INTEGER,
    Monatsanfangsbestand    REAL,
    BelegNr                 TEXT COLLATE NOCASE,
    BelegDatum              TEXT,
    WertZustelldatum        TEXT,
    Verwendungszweck1       TEXT COLLATE NOCASE,
    Verwendungszweck2       TEXT COLLATE NOCASE,
    Bemerkungen             TEXT,
    Betrag                  REAL,
    MwSt                    REAL,
    SollHaben               TEXT COLLATE NOCASE,
    TanNr                   TEXT COLLATE NOCASE,
    DatumAnlage             TEXT,
    DatumAenderung          TEXT,
    Anwender                TEXT COLLATE NOCASE,
    PRIMARY KEY (RechnungsNr, RechnungsJahr)
);

CREATE INDEX Buchungsjournal_Monat ON Buchungsjournal (RechnungsJahr, Monat);

-- Appointments; KundenNr 0 is an appointment without customer.
CREATE TABLE Termine (
    TerminID                INTEGER PRIMARY KEY CHECK (TerminID BETWEEN -32768 AND 32767),
    Terminjahr              INTEGER,
    Monat                   INTEGER,
    KundenNr                INTEGER DEFAULT 0,
    Grund                   TEXT COLLATE NOCASE,
    Ort                     TEXT COLLATE NOCASE,
    Ansprechpartner         TEXT COLLATE NOCASE,
    TelefonVorOrt           TEXT COLLATE NOCASE,
    TelefaxVorOrt           TEXT COLLATE NOCASE,
    Memo                    TEXT,
    DatumBeginn             TEXT,
    DatumEnde               TEXT,
    ZeitBeginn              TEXT,
    ZeitEnde                TEXT,
    ErinnerungJN            INTEGER NOT NULL DEFAULT 0,
    Erinnerungsintervall    INTEGER,
    DatumAnlage             TEXT,
    DatumAenderung          TEXT,
    Anwender                TEXT COLLATE NOCASE
);

CREATE INDEX Termine_Anwender ON Termine (Anwender, DatumBeginn);

-- Reference guards for the columns in which 0 means "none". A guard fires only
-- while the row is still referenced; key changes are guarded like deletions.

CREATE TRIGGER Anreden_Verweis_Loeschen BEFORE DELETE ON Anreden
WHEN EXISTS (SELECT 1 FROM Kunden WHERE AnredeID = OLD.AnredeID)
  OR EXISTS (SELECT 1 FROM Ansprechpartner WHERE AnredeID = OLD.AnredeID)
BEGIN
    INSERT INTO Verweissperre (Verweis) VALUES (-1);
END;

CREATE TRIGGER Anreden_Verweis_Aendern BEFORE UPDATE OF AnredeID ON Anreden
WHEN NEW.AnredeID IS NOT OLD.AnredeID
 AND (EXISTS (SELECT 1 FROM Kunden WHERE AnredeID = OLD.AnredeID)
   OR EXISTS (SELECT 1 FROM Ansprechpartner WHERE AnredeID = OLD.AnredeID))
BEGIN
    INSERT INTO Verweissperre (Verweis) VALUES (-1);
END;

CREATE TRIGGER Zahlungsbedingungen_Verweis_Loeschen BEFORE DELETE ON Zahlungsbedingungen
WHEN EXISTS (SELECT 1 FROM Kunden WHERE ZahlungsbedingungID = OLD.ZahlungsbedingungID)
  OR EXISTS (SELECT 1 FROM RechnungsKopf WHERE ZahlungsbedingungID = OLD.ZahlungsbedingungID)
BEGIN
    INSERT INTO Verweissperre (Verweis) VALUES (-1);
END;

CREATE TRIGGER Zahlungsbedingungen_Verweis_Aendern
BEFORE UPDATE OF ZahlungsbedingungID ON Zahlungsbedingungen
WHEN NEW.ZahlungsbedingungID IS NOT OLD.ZahlungsbedingungID
 AND (EXISTS (SELECT 1 FROM Kunden WHERE ZahlungsbedingungID = OLD.ZahlungsbedingungID)
   OR EXISTS (SELECT 1 FROM RechnungsKopf
              WHERE ZahlungsbedingungID = OLD.ZahlungsbedingungID))
BEGIN
    INSERT INTO Verweissperre (Verweis) VALUES (-1);
END;

CREATE TRIGGER Zahlungsarten_Verweis_Loeschen BEFORE DELETE ON Zahlungsarten
WHEN EXISTS (SELECT 1 FROM Kunden WHERE ZahlungsartID = OLD.ZahlungsartID)
  OR EXISTS (SELECT 1 FROM RechnungsKopf WHERE ZahlungsartID = OLD.ZahlungsartID)
BEGIN
    INSERT INTO Verweissperre (Verweis) VALUES (-1);
END;

CREATE TRIGGER Zahlungsarten_Verweis_Aendern BEFORE UPDATE OF ZahlungsartID ON Zahlungsarten
WHEN NEW.ZahlungsartID IS NOT OLD.ZahlungsartID
 AND (EXISTS (SELECT 1 FROM Kunden WHERE ZahlungsartID = OLD.ZahlungsartID)
   OR EXISTS (SELECT 1 FROM RechnungsKopf WHERE ZahlungsartID = OLD.ZahlungsartID))
BEGIN
    INSERT INTO Verweissperre (Verweis) VALUES (-1);
END;

-- Stored queries without parameters. Callers add their own WHERE clause.
--
-- Cent rounding: half away from zero on the decimal value. The tiny nudge lifts
-- values such as 2.675, whose binary double lies just below the half, onto the
-- side a person computing by hand expects.

CREATE VIEW qryPLZOrt AS
SELECT plz AS PLZ, Ort, Vorwahl
FROM PLZ;

CREATE VIEW qryKundenAnzeigen AS
SELECT k.KundenNr, a.Anrede, k.Name, k.Vorname, k.Strasse, k.plz, k.Ort,
       zb.Zahlungsbedingung, za.Zahlungsart,
       k.AnredeID, k.ZahlungsbedingungID, k.ZahlungsartID, k.LaenderID, k.SperreJN
FROM Kunden k
LEFT JOIN Anreden a ON a.AnredeID = k.AnredeID
LEFT JOIN Zahlungsbedingungen zb ON zb.ZahlungsbedingungID = k.ZahlungsbedingungID
LEFT JOIN Zahlungsarten za ON za.ZahlungsartID = k.ZahlungsartID
ORDER BY k.KundenNr;

-- Companies carry no payment term of their own; the column is kept for callers
-- that read it and is always empty.
CREATE VIEW qryAdressenAnzeigen AS
SELECT m.AdressenID, a.Anrede, b.Bezeichnung, m.Name, m.Strasse, m.Region, m.plz, m.Ort,
       m.Ortsteil, m.Postfach, m.Telefon, m.Telefax, m.EMail, m.Internet, m.BLZ,
       bl.Name AS Bank, m.Konto, m.UStNr, CAST(NULL AS TEXT) AS Zahlungsbedingung,
       m.Bemerkungen, m.logo, m.AnredeID, m.BranchenID, bl.kuerzel AS BankKuerzel
FROM Adressen m
LEFT JOIN Anreden a ON a.AnredeID = m.AnredeID
LEFT JOIN Branchen b ON b.BranchenID = m.BranchenID
LEFT JOIN BLZ bl ON bl.BLZ = m.BLZ
ORDER BY m.AdressenID;

-- Travel costs with their amount: trips x kilometres per trip x amount per km.
CREATE VIEW qryFahrkosten AS
SELECT RechnungsNr, RechnungsJahr, AnzahlFahrten, Kilometerbetrag, GefahreneKilometer,
       Positionstext, Tag, Monat,
       ROUND(Roh + (CASE WHEN Roh < 0 THEN -1e-9 ELSE 1e-9 END), 2) AS Fahrpreis
FROM (SELECT f.*,
             IFNULL(f.AnzahlFahrten, 1) * IFNULL(f.Kilometerbetrag, 0)
                 * IFNULL(f.GefahreneKilometer, 0) AS Roh
      FROM Fahrkosten f);

-- Monat is the travel-cost month name; the header's month of creation is not
-- part of this view.
CREATE VIEW qryRechnungsKopf AS
SELECT k.RechnungsNr, k.RechnungsJahr, k.KundenNr, k.AdressenID, k.ZahlungsbedingungID,
       k.FahrtkostenJN, k.TagespauschaleJN, k.GutschriftJN, k.MwStJN, k.Bemerkung,
       k.Kopftext, k.Fusstext, k.Verarbeitungsstatus, k.Anwender,
       a.Anrede, c.Name, c.Vorname, c.Strasse, c.plz, c.Ort, c.SperreJN,
       f.AnzahlFahrten, f.Kilometerbetrag, f.GefahreneKilometer, f.Tag, f.Monat,
       f.Positionstext,
       k.ZahlungsartID, k.GedrucktJN, k.GebuchtJN, k.Buchungsdatum, k.DatumAnlage,
       k.DatumAenderung, f.Fahrpreis
FROM RechnungsKopf k
LEFT JOIN Kunden c ON c.KundenNr = k.KundenNr
LEFT JOIN Anreden a ON a.AnredeID = c.AnredeID
LEFT JOIN qryFahrkosten f ON f.RechnungsNr = k.RechnungsNr
                         AND f.RechnungsJahr = k.RechnungsJahr
ORDER BY k.RechnungsJahr, k.RechnungsNr;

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
                          AND k.RechnungsJahr = p.RechnungsJahr)
ORDER BY RechnungsJahr, RechnungsNr, Position;

-- Net amount and VAT of each invoice per rate: one row per invoice and rate.
-- Travel costs of an invoice that charges them are taxed at the standard rate.
-- The VAT is computed on the net sum of the rate and rounded once per rate, as
-- the document prints it.
CREATE VIEW qryRechnungsMwSt AS
SELECT RechnungsNr, RechnungsJahr, MwStSatz, Netto,
       ROUND(Steuer + (CASE WHEN Steuer < 0 THEN -1e-9 ELSE 1e-9 END), 2) AS MwStBetrag
FROM (SELECT RechnungsNr, RechnungsJahr, MwStSatz, SUM(Betrag) AS Netto,
             SUM(Betrag) * MwStSatz / 100.0 AS Steuer
      FROM (SELECT RechnungsNr, RechnungsJahr, IFNULL(MwStSatz, 0) AS MwStSatz,
                   Gesamt AS Betrag
            FROM qryRechnungsPositionenAnzeigen
            UNION ALL
            SELECT k.RechnungsNr, k.RechnungsJahr,
                   CASE WHEN k.MwStJN = 0 THEN 0.0
                        ELSE IFNULL((SELECT CAST(Wert AS REAL) FROM Einstellungen
                                     WHERE Schluessel = 'StandardMwSt'), 0) END,
                   f.Fahrpreis
            FROM RechnungsKopf k
            JOIN qryFahrkosten f ON f.RechnungsNr = k.RechnungsNr
                                AND f.RechnungsJahr = k.RechnungsJahr
            WHERE k.FahrtkostenJN <> 0)
      GROUP BY RechnungsNr, RechnungsJahr, MwStSatz)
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
       IFNULL(f.Fahrpreis, 0) AS Fahrpreis,
       CASE WHEN k.MwStJN = 0 THEN 0.0
            ELSE IFNULL((SELECT CAST(Wert AS REAL) FROM Einstellungen
                         WHERE Schluessel = 'StandardMwSt'), 0) / 100.0 END AS FahrpreisMwSt
FROM qryRechnungsPositionenAnzeigen p
JOIN RechnungsKopf k ON k.RechnungsNr = p.RechnungsNr AND k.RechnungsJahr = p.RechnungsJahr
LEFT JOIN Kunden c ON c.KundenNr = k.KundenNr
LEFT JOIN Anreden a ON a.AnredeID = c.AnredeID
LEFT JOIN Zahlungsbedingungen zb ON zb.ZahlungsbedingungID = k.ZahlungsbedingungID
LEFT JOIN Zahlungsarten za ON za.ZahlungsartID = k.ZahlungsartID
LEFT JOIN qryFahrkosten f ON f.RechnungsNr = k.RechnungsNr
                         AND f.RechnungsJahr = k.RechnungsJahr
ORDER BY k.RechnungsJahr, k.RechnungsNr, p.Position;

-- One row per invoice and credit note with its sums, for the statistics.
-- Vorsteuer is the net amount of the positions, Fahrkosten the travel-cost
-- amount (empty unless the invoice charges travel costs), MwStBetrag the VAT of
-- both and Brutto their gross amount.
CREATE VIEW qryRechnungsSummen AS
SELECT k.RechnungsNr, k.RechnungsJahr, k.AdressenID, k.KundenNr, k.Monat,
       k.GutschriftJN, k.MwStJN, k.GebuchtJN, k.Buchungsdatum,
       CAST(strftime('%Y', k.Buchungsdatum) AS INTEGER) AS BuchungsJahr,
       CAST(strftime('%m', k.Buchungsdatum) AS INTEGER) AS BuchungsMonat,
       IFNULL(s.AnzahlStunden, 0) AS AnzahlStunden,
       IFNULL(s.Vorsteuer, 0) AS Vorsteuer,
       CASE WHEN k.FahrtkostenJN <> 0 THEN f.Fahrpreis END AS Fahrkosten,
       IFNULL(m.MwStBetrag, 0) AS MwStBetrag,
       IFNULL(s.Vorsteuer, 0)
           + IFNULL(CASE WHEN k.FahrtkostenJN <> 0 THEN f.Fahrpreis END, 0)
           + IFNULL(m.MwStBetrag, 0) AS Brutto,
       k.Verarbeitungsstatus
FROM RechnungsKopf k
LEFT JOIN (SELECT RechnungsNr, RechnungsJahr, SUM(AnzahlStunden) AS AnzahlStunden,
                  SUM(Gesamt) AS Vorsteuer
           FROM qryRechnungsPositionenAnzeigen
           GROUP BY RechnungsNr, RechnungsJahr) s
       ON s.RechnungsNr = k.RechnungsNr AND s.RechnungsJahr = k.RechnungsJahr
LEFT JOIN qryFahrkosten f ON f.RechnungsNr = k.RechnungsNr
                         AND f.RechnungsJahr = k.RechnungsJahr
LEFT JOIN (SELECT RechnungsNr, RechnungsJahr, SUM(MwStBetrag) AS MwStBetrag
           FROM qryRechnungsMwSt
           GROUP BY RechnungsNr, RechnungsJahr) m
       ON m.RechnungsNr = k.RechnungsNr AND m.RechnungsJahr = k.RechnungsJahr
ORDER BY k.RechnungsJahr, k.RechnungsNr;

-- Appointments with their customer's address. Jahr and Monat are those of the
-- first day of the appointment, or of its creation when it has no first day.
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
LEFT JOIN Kunden c ON c.KundenNr = t.KundenNr AND t.KundenNr <> 0
ORDER BY t.Anwender, t.DatumBeginn, t.ZeitBeginn, t.TerminID;
