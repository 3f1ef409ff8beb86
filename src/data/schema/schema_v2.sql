-- Incoming e-invoices read into the booking journal, and e-mail sending of invoices.

-- One row per incoming e-invoice that was booked. Seller and number identify it,
-- so the same invoice is never booked twice; the original file is kept in the
-- year's document archive (ArchivJahr, ArchivDokumentID), which deleting journal
-- entries never touches.
CREATE TABLE Eingangsrechnungen (
    EingangsrechnungID  INTEGER PRIMARY KEY AUTOINCREMENT,
    VerkaeuferSchluessel TEXT NOT NULL,
    RechnungsNummer     TEXT NOT NULL,
    Verkaeufer          TEXT,
    VerkaeuferUStIdNr   TEXT,
    Rechnungsdatum      TEXT,
    Faelligkeitsdatum   TEXT,
    Brutto              REAL,
    Zahlbetrag          REAL,
    IBAN                TEXT,
    Format              TEXT,
    Dateiname           TEXT,
    Sha256              TEXT NOT NULL,
    ArchivJahr          INTEGER NOT NULL,
    ArchivDokumentID    INTEGER NOT NULL,
    DatumAnlage         TEXT,
    Anwender            TEXT COLLATE NOCASE,
    UNIQUE (VerkaeuferSchluessel, RechnungsNummer)
);

CREATE INDEX Eingangsrechnungen_Sha256 ON Eingangsrechnungen (Sha256);

-- The journal entries an incoming invoice was booked as (one per VAT rate). No
-- foreign key: deleting a journal entry leaves the record of the invoice.
CREATE TABLE EingangsrechnungBuchungen (
    EingangsrechnungID  INTEGER NOT NULL REFERENCES Eingangsrechnungen (EingangsrechnungID),
    RechnungsJahr       INTEGER NOT NULL,
    RechnungsNr         INTEGER NOT NULL,
    MwSt                REAL,
    Betrag              REAL,
    PRIMARY KEY (RechnungsJahr, RechnungsNr)
);

CREATE INDEX EingangsrechnungBuchungen_ID ON EingangsrechnungBuchungen (EingangsrechnungID);

-- A company's (Mandant's) e-mail sending: its SMTP server and the subject and text
-- of invoice e-mails. The password is kept in the desktop's keyring, never here.
-- Placeholders in Betreff and Text: {Nummer} {Datum} {Betrag} {Faellig} {Firma} {Kunde}.
CREATE TABLE MandantEmail (
    AdressenID      INTEGER PRIMARY KEY REFERENCES Adressen (AdressenID) ON DELETE CASCADE,
    SmtpServer      TEXT,
    SmtpPort        INTEGER NOT NULL DEFAULT 587,
    SmtpBenutzer    TEXT,
    Absender        TEXT,
    AbsenderName    TEXT,
    CaDatei         TEXT,
    Betreff         TEXT,
    Text            TEXT,
    DatumAenderung  TEXT,
    Anwender        TEXT COLLATE NOCASE
);

-- Every sending of an invoice: sent through the SMTP server (Gesendet = 1) or only
-- handed to the desktop mail program (Gesendet = 0; whether the user then sent
-- it is unknown).
CREATE TABLE Rechnungsversand (
    VersandID       INTEGER PRIMARY KEY AUTOINCREMENT,
    RechnungsJahr   INTEGER NOT NULL,
    RechnungsNr     INTEGER NOT NULL,
    Zeitpunkt       TEXT NOT NULL,
    Empfaenger      TEXT NOT NULL,
    Betreff         TEXT,
    Dateien         TEXT NOT NULL,
    Weg             TEXT NOT NULL CHECK (Weg IN ('SMTP', 'Mailprogramm')),
    Gesendet        INTEGER NOT NULL CHECK (Gesendet IN (0, 1)),
    Anwender        TEXT COLLATE NOCASE,
    CHECK (Gesendet = 0 OR Weg = 'SMTP')
);

CREATE INDEX Rechnungsversand_Rechnung ON Rechnungsversand (RechnungsJahr, RechnungsNr);
