-- Rows every new data file starts with.

INSERT INTO NummernKreise (Schluessel, Bezeichnung, Wert) VALUES
    ('ReAus',             'Rechnungsausgang (Rechnungs- und Gutschrift-Nr.)', 0),
    ('ReEin',             'Rechnungseingang (Buchungsjournal)',               0),
    ('Kunde',             'Kunden-Nr.',                                       0),
    ('Lieferadresse',     'Lieferadressen der Kunden',                        0),
    ('Ansprechpartner',   'Ansprechpartner der Kunden',                       0),
    ('Mandant',           'Mandanten (Firmenstamm)',                          0),
    ('Zahlungsbedingung', 'Zahlungsbedingungen',                              0),
    ('Anrede',            'Anreden',                                          0),
    ('Branche',           'Branchen',                                         0),
    ('ZahlArt',           'Zahlungsarten',                                    0),
    ('MwSt',              'Mehrwertsteuersätze',                              0),
    ('term',              'Termine',                                          0);

INSERT INTO Einstellungen (Schluessel, Wert) VALUES ('StandardMwSt', '19');

-- The salutations every office writes with; more are added in the salutations window.
INSERT INTO Anreden (AnredeID, Anrede, DatumAnlage, Anwender) VALUES
    (1, 'Herr',    datetime('now', 'localtime'), 'Administrator'),
    (2, 'Frau',    datetime('now', 'localtime'), 'Administrator'),
    (3, 'Firma',   datetime('now', 'localtime'), 'Administrator'),
    (4, 'Familie', datetime('now', 'localtime'), 'Administrator');

UPDATE NummernKreise SET Wert = (SELECT MAX(AnredeID) FROM Anreden) WHERE Schluessel = 'Anrede';

INSERT INTO MwSt (MwStID, MwSt, DatumAnlage) VALUES
    (1, 19, date('now', 'localtime')),
    (2, 7,  date('now', 'localtime')),
    (3, 0,  date('now', 'localtime'));

UPDATE NummernKreise SET Wert = (SELECT MAX(MwStID) FROM MwSt) WHERE Schluessel = 'MwSt';

INSERT INTO Mahnstufen (MahnstufenID, Bezeichnung, Mahntage, Mahngebuehr, Nachfrist,
                        Kopftext, Fusstext, DatumAnlage) VALUES
    (1, 'Zahlungserinnerung', 14, 0, 10,
     'Sehr geehrte Damen und Herren,' || char(10) || char(10) || 'sicher ist es Ihrer Aufmerksamkeit entgangen, dass die unten genannte Rechnung noch nicht beglichen ist. Wir bitten Sie, den offenen Betrag innerhalb der angegebenen Nachfrist zu überweisen.',
     'Sollten Sie die Zahlung inzwischen veranlasst haben, betrachten Sie dieses Schreiben bitte als gegenstandslos.' || char(10) || 'Mit freundlichen Grüßen',
     date('now', 'localtime')),
    (2, '1. Mahnung', 14, 5, 7,
     'Sehr geehrte Damen und Herren,' || char(10) || char(10) || 'leider konnten wir zu der unten genannten Rechnung trotz unserer Zahlungserinnerung noch keinen Zahlungseingang feststellen. Wir bitten Sie, den offenen Betrag zuzüglich der Mahngebühr innerhalb der Nachfrist zu begleichen.',
     'Bei Fragen zu dieser Rechnung stehen wir Ihnen gerne zur Verfügung.' || char(10) || 'Mit freundlichen Grüßen',
     date('now', 'localtime')),
    (3, 'Letzte Mahnung', 14, 10, 5,
     'Sehr geehrte Damen und Herren,' || char(10) || char(10) || 'trotz unserer Erinnerung und Mahnung ist die unten genannte Rechnung noch immer offen. Wir fordern Sie hiermit letztmalig auf, den Betrag zuzüglich der Mahngebühren innerhalb der Nachfrist zu zahlen.',
     'Geht die Zahlung nicht fristgerecht ein, werden wir die Forderung ohne weitere Ankündigung gerichtlich geltend machen.' || char(10) || 'Mit freundlichen Grüßen',
     date('now', 'localtime'));

-- Country codes as on vehicle plates. The first three come first on purpose:
-- a new address starts with the third country of the list, Germany.
INSERT INTO Laender (LaenderID, Laendercode, Land) VALUES
    (1,  'A',   'Österreich'),
    (2,  'CH',  'Schweiz'),
    (3,  'D',   'Deutschland'),
    (4,  'B',   'Belgien'),
    (5,  'BG',  'Bulgarien'),
    (6,  'CY',  'Zypern'),
    (7,  'CZ',  'Tschechien'),
    (8,  'DK',  'Dänemark'),
    (9,  'E',   'Spanien'),
    (10, 'EST', 'Estland'),
    (11, 'F',   'Frankreich'),
    (12, 'FIN', 'Finnland'),
    (13, 'FL',  'Liechtenstein'),
    (14, 'GB',  'Vereinigtes Königreich'),
    (15, 'GR',  'Griechenland'),
    (16, 'H',   'Ungarn'),
    (17, 'HR',  'Kroatien'),
    (18, 'I',   'Italien'),
    (19, 'IRL', 'Irland'),
    (20, 'L',   'Luxemburg'),
    (21, 'LT',  'Litauen'),
    (22, 'LV',  'Lettland'),
    (23, 'M',   'Malta'),
    (24, 'N',   'Norwegen'),
    (25, 'NL',  'Niederlande'),
    (26, 'P',   'Portugal'),
    (27, 'PL',  'Polen'),
    (28, 'RO',  'Rumänien'),
    (29, 'S',   'Schweden'),
    (30, 'SK',  'Slowakei'),
    (31, 'SLO', 'Slowenien');
