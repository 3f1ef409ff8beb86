-- Which programs work on this file right now. Every running program keeps its
-- own row while a user is signed in and renews its sign of life every half
-- minute; a clean exit removes the row. Replacing the file (restoring a backup,
-- changing its pass phrase) is refused while another program is present, since
-- the engine cannot see another workstation's idle connection. Times are UTC.
CREATE TABLE Anwesenheit (
    InstanzID       TEXT NOT NULL PRIMARY KEY,
    Anwender        TEXT COLLATE NOCASE,
    Arbeitsplatz    TEXT COLLATE NOCASE,
    RechnerID       TEXT,
    ProzessID       INTEGER,
    Angemeldet      TEXT,
    Lebenszeichen   TEXT
);

-- How many backups are kept, and after how many days without one the program
-- reminds of it.
INSERT OR IGNORE INTO Einstellungen (Schluessel, Wert) VALUES ('SicherungGenerationen', '10');
INSERT OR IGNORE INTO Einstellungen (Schluessel, Wert) VALUES ('SicherungErinnerungTage', '7');
