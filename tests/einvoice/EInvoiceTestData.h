#pragma once
// An office whose invoices cover every case an e-invoice must carry, with an
// umlaut and an apostrophe in every name.
#include "Fixture.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace zrv::test {

// The legal invoice data (service dates, IBAN, VAT ids, § 13b/§ 19, Leitweg-ID,
// net and discount days) come with a schema step of their own; a data file that
// does not have them yet gets them here, under the same names, so the reading is
// tested either way.
inline void ensureLegalColumns(const DatabasePtr& db) {
    const QList<QPair<QString, QString>> columns = {
        {"RechnungsKopf", "Leistungsdatum TEXT"},
        {"RechnungsKopf", "LeistungBis TEXT"},
        {"RechnungsKopf", "BestellReferenz TEXT"},
        {"RechnungsKopf", "Rechnungsdatum TEXT"},
        {"RechnungsKopf", "SteuerschuldnerJN INTEGER NOT NULL DEFAULT 0"},
        {"RechnungsKopf", "AufbewahrungJN INTEGER NOT NULL DEFAULT 0"},
        {"RechnungsPositionen", "Einheit TEXT"},
        {"RechnungsPositionen", "EinheitCode TEXT"},
        {"Adressen", "IBAN TEXT"},
        {"Adressen", "BIC TEXT"},
        {"Adressen", "UStIdNr TEXT"},
        {"Adressen", "Kontaktperson TEXT"},
        {"Adressen", "KleinunternehmerJN INTEGER NOT NULL DEFAULT 0"},
        {"Kunden", "UStIdNr TEXT"},
        {"Kunden", "LeitwegID TEXT"},
        {"Zahlungsbedingungen", "Skonto2Tage INTEGER"},
        {"Zahlungsbedingungen", "Nettotage INTEGER"},
    };
    for (const auto& [table, column] : columns) {
        const QString name = column.section(u' ', 0, 0);
        if (!db->tableColumns(table).contains(name, Qt::CaseInsensitive))
            db->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, column));
    }
}

// Company 1 charges VAT; company 2 is a small business under § 19 UStG.
// Customers: 1 a business with VAT id, 2 a public buyer with Leitweg-ID, 3 a
// building business for § 13b, 4 a private person without e-mail.
inline void addEInvoiceOffice(const DatabasePtr& db) {
    ensureLegalColumns(db);
    db->exec(QStringLiteral(
        "INSERT OR IGNORE INTO BLZ (BLZ, Name) VALUES (37040044, 'Commerzbank Köln')"));
    db->exec(QStringLiteral(
        "INSERT INTO Adressen (AdressenID, Name, Strasse, plz, Ort, Telefon, EMail, BLZ, Konto, "
        "UStNr, IBAN, BIC, UStIdNr, Kontaktperson, KleinunternehmerJN) VALUES "
        "(1, 'Schreinerei Jürgens & O''Neill GmbH', 'Sägewerkstraße 3', '50667', 'Köln', "
        "'0221 12345', 'buero@juergens-oneill.example', '37040044', '532013000', "
        "'214/5555/0815', 'DE89 3704 0044 0532 0130 00', 'COBADEFFXXX', 'DE123456789', "
        "'Jörg O''Neill', 0), "
        "(2, 'Malerin Zoë D''Souza', 'Gärtnerweg 1', '50733', 'Köln', '0221 98765', "
        "'zoe@dsouza.example', NULL, NULL, '215/1234/5678', 'DE02120300000000202051', NULL, "
        "NULL, 'Zoë D''Souza', 1)"));
    db->exec(QStringLiteral(
        "INSERT INTO Kunden (KundenNr, AnredeID, Name, Vorname, Strasse, plz, Ort, LaenderID, "
        "EMail, UStIdNr, LeitwegID) VALUES "
        "(1, 3, 'Bäckerei Müller''s Backstube GmbH', '', 'Hauptstraße 7', '52349', 'Düren', 3, "
        "'einkauf@mueller-backstube.example', 'DE987654321', NULL), "
        "(2, 3, 'Stadt Düren – Amt für Gebäude''management', '', 'Kaiserplatz 2', '52349', "
        "'Düren', 3, NULL, NULL, '04011000-12345-34'), "
        "(3, 3, 'Hochbau Öztürk & D''Amato KG', '', 'Baustraße 12', '50825', 'Köln', 3, "
        "'rechnung@oeztuerk-damato.example', 'DE111222333', NULL), "
        "(4, 1, 'O''Brien-Schäfer', 'Jürgen', 'Lindenstraße 8', '50733', 'Köln', 3, NULL, "
        "NULL, NULL)"));
    db->exec(QStringLiteral(
        "INSERT INTO Zahlungsbedingungen (ZahlungsbedingungID, Zahlungsbedingung, Skontotage, "
        "Skonto1, Skonto2, Skonto2Tage, Nettotage) VALUES "
        "(1, '30 Tage netto, 10 Tage 3 % und 20 Tage 2 % Skonto – „Müller''s Regel“', 10, 3, 2, "
        "20, 30), (2, 'Sofort ohne Abzug', 0, 0, 0, NULL, 0)"));
}

struct EInvoiceRow {
    int nr = 1;
    int mandant = 1;
    int kunde = 1;
    int term = 1;
    bool mwst = true;
    bool credit = false;
    bool reverseCharge = false;
    bool travel = false;
    QDate date = QDate(2026, 3, 3);
    QDate serviceFrom = QDate(2026, 2, 24);
    QDate serviceTo;
    QString order;
};

inline void addEInvoice(const DatabasePtr& db, const EInvoiceRow& r) {
    db->exec(QStringLiteral(
                 "INSERT INTO RechnungsKopf (RechnungsNr, RechnungsJahr, Monat, AdressenID, "
                 "KundenNr, ZahlungsbedingungID, ZahlungsartID, Kopftext, Fusstext, "
                 "FahrtkostenJN, MwStJN, GutschriftJN, Verarbeitungsstatus, DatumAnlage, "
                 "Anwender, Leistungsdatum, LeistungBis, BestellReferenz, SteuerschuldnerJN) "
                 "VALUES (?, 2026, ?, ?, ?, ?, 0, 'Sehr geehrte Damen und Herren,', "
                 "'Vielen Dank für Ihren Auftrag.', ?, ?, ?, 20, ?, 'Administrator', ?, ?, ?, ?)"),
             {r.nr, r.date.month(), r.mandant, r.kunde, r.term, r.travel, r.mwst, r.credit,
              toDbDate(r.date),
              r.serviceFrom.isValid() ? QVariant(toDbDate(r.serviceFrom)) : QVariant(),
              r.serviceTo.isValid() ? QVariant(toDbDate(r.serviceTo)) : QVariant(),
              r.order.isEmpty() ? QVariant() : QVariant(r.order), r.reverseCharge});
}

// rate: the position's own VAT rate, or invalid for a line typed by hand.
inline void addEPosition(const DatabasePtr& db, int nr, int pos, double qty, double price,
                         double discount, const QString& text, const QVariant& rate = {},
                         const QString& unit = {}, const QString& currency = QStringLiteral("€")) {
    db->exec(QStringLiteral("INSERT INTO RechnungsPositionen (RechnungsNr, RechnungsJahr, "
                            "Position, AnzahlStunden, Stundenlohn, Rabatt, Waehrung, Taetigkeit, "
                            "MwSt, EinheitCode) VALUES (?, 2026, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {nr, pos, qty, price, discount, currency, text, rate,
              unit.isEmpty() ? QVariant() : QVariant(unit)});
}

inline void addETravel(const DatabasePtr& db, int nr, int trips, double perKm, double km,
                       const QString& text) {
    db->exec(QStringLiteral("INSERT INTO Fahrkosten (RechnungsNr, RechnungsJahr, AnzahlFahrten, "
                            "Kilometerbetrag, GefahreneKilometer, Positionstext) VALUES "
                            "(?, 2026, ?, ?, ?, ?)"),
             {nr, trips, perKm, km, text});
}

// Invoice 1: three rates (19 %, 7 %, 0 %), a line typed by hand, a discount,
// travel costs and two Skonto rates, to a business customer with an order
// reference.
inline void addMixedInvoice(const DatabasePtr& db, int nr = 1) {
    EInvoiceRow r;
    r.nr = nr;
    r.travel = true;
    r.order = QStringLiteral("Bestellung „Ofen'26“ Nr. 4711");
    addEInvoice(db, r);
    addEPosition(db, nr, 1, 2.5, 48.5, 0,
                 QStringLiteral("Fenster einbauen\nnach Kunde's Wunsch: Eiche geölt, „Größe L“"),
                 19.0, QStringLiteral("HUR"));
    addEPosition(db, nr, 2, 3, 12.99, 10, QStringLiteral("Fachbuch „Holzbau“ – Müller's Ausgabe"),
                 7.0, QStringLiteral("H87"));
    addEPosition(db, nr, 3, 1, 250, 0, QStringLiteral("Photovoltaik-Modul (0 %)"), 0.0,
                 QStringLiteral("H87"));
    addEPosition(db, nr, 4, 12.5, 3.33, 7.5, QStringLiteral("Kleinmaterial Schrauben, Dübel"));
    addETravel(db, nr, 2, 0.3, 40, QStringLiteral("Anfahrt Köln–Düren"));
}

// With ZRV_KEEP_DIR set, a copy of the file stays there to be looked at.
inline void keepCopy(const QString& file, const QString& name) {
    const QString dir = qEnvironmentVariable("ZRV_KEEP_DIR");
    if (dir.isEmpty())
        return;
    QFile::remove(dir + u'/' + name);
    QFile::copy(file, dir + u'/' + name);
}

// The validator of the shared folder beside the project (CI clones both side by side).
inline QString validatorPath() {
    const QString here = QFileInfo(QStringLiteral(__FILE__)).absolutePath();
    return QDir(here + QStringLiteral("/../../../shared/tools/einvoice"))
        .absoluteFilePath(QStringLiteral("validate"));
}

} // namespace zrv::test
