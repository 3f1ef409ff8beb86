/*
 * Checks the upgrade of a data file from the first schema version. A file is built from the
 * schema_v1 and seed_v1 resources and filled with a sample office. It is then opened again and
 * passed through migrateDataFile. One test compares the answers of views and stored statements
 * before and after the upgrade, and another reads SQLite's EXPLAIN QUERY PLAN to catch full scans
 * of large tables. The rest check that number columns are widened, that foreign columns and data
 * survive, and that later steps in the same transaction see the widened tables.
 */
#include "Fixture.h"
#include "data/DataFile.h"
#include "data/SchemaWidening.h"
#include "data/Session.h"
#include "data/StoredQueries.h"

#include <QFile>
#include <QtTest>
#include <cmath>

using namespace zrv;

namespace {

// Reads a script from the Qt resources; if the resource cannot be opened, the result is an empty
// string, not an error.
QString resource(const QString& name) {
    QFile f(QStringLiteral(":/schema/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A data file as the first program version wrote it.
DatabasePtr firstVersionFile(const QString& path) {
    // Uses the same pass phrase as the program, so the later Database::open calls on the same path
    // can read the file.
    auto db = Database::open(path, Config::databasePassword(), true);
    db->execScript(resource(QStringLiteral("schema_v1.sql")));
    db->execScript(resource(QStringLiteral("seed_v1.sql")));
    // Marks the file as version 1, so the upgrade starts from the first version.
    db->exec(QStringLiteral("PRAGMA user_version = 1"));
    return db;
}

// Invoices that touch every branch of the sums: four rates and the standard rate,
// discounts, travel costs (also with empty fields), billing by the day, an
// invoice without VAT, a credit note, a negative line, an invoice with travel
// costs only; a dunning letter; appointments with and without a first day.
void addOffice(Database& db) {
    // Points worth knowing: the two invoices numbered 1 differ only by year (2025, 2026), so
    // lookups need both keys. Invoice 4 of 2025 was booked in 2026. Position lines carry NULL VAT
    // rates. Travel costs hold a NULL trip count (invoice 3) and a NULL amount and distance
    // (invoice 6). Appointment 2 has NULL days, 3 has empty strings, 4 is filed under February but
    // begins on 31 March, 5 belongs to another user, and 7 lies in the year before. The 11
    // position lines are counted again after the upgrade.
    db.execScript(QStringLiteral(R"(
INSERT INTO Adressen (AdressenID, Name) VALUES (1, 'Maler GmbH');
INSERT INTO Kunden (KundenNr, AnredeID, Name, Vorname, Strasse, plz, Ort)
VALUES (1, 1, 'Becker', 'Jan', 'Weg 1', '50667', 'Köln'), (2, 2, 'O''Brien', 'Sean', 'Gasse 2', '53111', 'Bonn');
INSERT INTO RechnungsKopf (RechnungsNr, RechnungsJahr, Monat, AdressenID, KundenNr, FahrtkostenJN,
    TagespauschaleJN, MwStJN, GutschriftJN, Verarbeitungsstatus, GedrucktJN, GebuchtJN,
    Buchungsdatum, DatumAnlage, Anwender) VALUES
 (1, 2025, 3, 1, 1, 1, 0, 1, 0, 20, 1, 0, NULL, '2025-03-04', 'Administrator'),
 (2, 2025, 3, 1, 2, 0, 1, 1, 0, 50, 1, 1, '2025-04-10', '2025-03-05', 'Administrator'),
 (3, 2025, 4, 1, 1, 1, 0, 0, 0, 20, 1, 0, NULL, '2025-04-02', 'Meister'),
 (4, 2025, 4, 1, 2, 0, 0, 1, 1, 50, 1, 1, '2026-01-03', '2025-04-20', 'Meister'),
 (5, 2025, 12, 1, 1, 1, 0, 1, 0, 10, 0, 0, NULL, '2025-12-01', 'Administrator'),
 (6, 2025, 12, 1, 2, 1, 0, 1, 0, 200, 1, 0, NULL, '2025-12-02', 'Administrator'),
 (1, 2026, 1, 1, 2, 0, 0, 1, 0, 20, 1, 0, NULL, '2026-01-02', 'Administrator');
INSERT INTO RechnungsPositionen (RechnungsNr, RechnungsJahr, Position, AnzahlStunden,
    Stundenlohn, Tagespauschale, Rabatt, Taetigkeit, MwSt) VALUES
 (1, 2025, 1, 3, 45.5, 0, 0, 'Malerstunde', 19),
 (1, 2025, 2, 12.5, 7.8, 0, 10, 'Anstrich je m²', 7),
 (1, 2025, 3, 1, 85, 0, 0, 'von Hand', NULL),
 (1, 2025, 4, 2, 2.675, 0, 0, 'steuerfrei', 0),
 (2, 2025, 1, 2, 45, 310, 0, 'Tagessatz', 19),
 (2, 2025, 2, 1.5, 50, 280.5, 5, 'Tagessatz', NULL),
 (3, 2025, 1, 4, 38.9, 0, 0, 'ohne MwSt', 19),
 (4, 2025, 1, 2, 38.9, 0, 0, 'Gutschrift Material', NULL),
 (6, 2025, 1, 1, -20, 0, 0, 'Nachlass', 19),
 (6, 2025, 2, 3, 33.33, 0, 0, 'Arbeit', 19),
 (1, 2026, 1, 1, 99.99, 0, 0, 'Neues Jahr', 7);
INSERT INTO Fahrkosten (RechnungsNr, RechnungsJahr, AnzahlFahrten, Kilometerbetrag,
    GefahreneKilometer, Positionstext, Tag, Monat) VALUES
 (1, 2025, 3, 0.3, 24, 'Anfahrt', 'Montag', 'März'),
 (3, 2025, NULL, 0.3, 10, 'Anfahrt', 'Mittwoch', 'April'),
 (5, 2025, 2, 0.35, 17.5, 'Anfahrt', 'Montag', 'Dezember'),
 (6, 2025, 1, NULL, NULL, 'Anfahrt', 'Dienstag', 'Dezember');
INSERT INTO Mahnvorschlag (RechnungsNr, RechnungsJahr, MahnstufenID, KundenNr, DatumFK, DatumBU,
    DatumAnlage) VALUES (1, 2025, 1, 1, '2025-04-08', '2025-04-18', '2025-04-08'),
    (3, 2025, 2, 1, '2025-05-08', '2025-05-18', '2025-05-08');
INSERT INTO Termine (TerminID, Terminjahr, Monat, KundenNr, Grund, DatumBeginn, DatumEnde,
    ZeitBeginn, ZeitEnde, ErinnerungJN, Erinnerungsintervall, Anwender) VALUES
 (1, 2025, 3, 1, 'Aufmaß', '2025-03-10', '2025-03-10', '09:00', '10:00', 1, 15, 'Meister'),
 (2, 2025, 3, 0, 'ohne Tag', NULL, NULL, NULL, NULL, 0, 0, 'Meister'),
 (3, 2025, 3, 2, 'leerer Tag', '', '', '08:00', '09:00', 0, 0, 'Meister'),
 (4, 2025, 2, 2, 'im März begonnen', '2025-03-31', '2025-04-02', '16:00', '17:00', 0, 0, 'Meister'),
 (5, 2025, 3, 1, 'anderer Anwender', '2025-03-11', '2025-03-11', '10:00', '11:00', 0, 0, 'Buero'),
 (6, 2025, 4, 1, 'April', '2025-04-01', '2025-04-01', '07:00', '08:00', 0, 0, 'Meister'),
 (7, 2024, 12, 1, 'Dezember davor', '2024-12-31', '2024-12-31', '07:00', '08:00', 0, 0, 'Meister');
)"));
}

using Rows = QVector<QVector<QVariant>>;

// Every column of the first answer, in its place, with the same values in the
// second (which may carry further columns that later upgrades added).
bool sameRows(const QueryResult& a, const QueryResult& b, QString* why) {
    // The second answer may only add columns at the end: a=[A,B] against b=[A,B,C] passes, while
    // b=[B,A] or b=[A] fails.
    if (b.columns.mid(0, a.columns.size()) != a.columns) {
        *why = QStringLiteral("columns %1 / %2").arg(a.columns.join(','), b.columns.join(','));
        return false;
    }
    if (a.size() != b.size()) {
        *why = QStringLiteral("%1 rows / %2 rows").arg(a.size()).arg(b.size());
        return false;
    }
    // Only the first answer's columns are walked, so columns added by the upgrade are never
    // compared.
    for (int r = 0; r < a.size(); ++r)
        for (int c = 0; c < a.columns.size(); ++c) {
            const QVariant& x = a.rows[r][c];
            const QVariant& y = b.rows[r][c];
            // If either side is a double and both are non-null, the values are compared with a
            // tolerance of 1e-9. So 0.1+0.2 equals 0.3, and an integer 7 equals a double 7.0. A
            // null value against a number falls back to ==.
            const bool numbers = x.typeId() == QMetaType::Double || y.typeId() == QMetaType::Double;
            const bool equal = numbers && !x.isNull() && !y.isNull()
                                   ? std::abs(x.toDouble() - y.toDouble()) < 1e-9
                                   : x == y;
            if (!equal) {
                *why = QStringLiteral("row %1 %2: %3 / %4")
                           .arg(r)
                           .arg(a.columns[c], x.toString(), y.toString());
                return false;
            }
        }
    return true;
}

struct Probe {
    // SQL run on the first-version file, written against that version's views.
    QString before; // on the first version's views
    // Read at the comparison: an empty after reuses before on the upgraded file.
    QString after;  // as the program asks now; empty: the same text
    // Bound by name in both queries.
    QVariantMap params;
    // Both answers go through sortRows before they are compared.
    bool anyOrder = false; // rows compared as a set
};

void sortRows(QueryResult& r) {
    // Turns each value into text and joins them with the 0x1f separator. A null becomes "\x01", so
    // that null and an empty string sort apart.
    auto key = [](const QVector<QVariant>& row) {
        QStringList parts;
        for (const QVariant& v : row)
            parts << (v.isNull() ? QStringLiteral("\x01") : v.toString());
        return parts.join(QChar(0x1f));
    };
    // Text order ("10" before "9") is enough here, because both sides are sorted the same way.
    std::sort(r.rows.begin(), r.rows.end(),
              [&](const auto& a, const auto& b) { return key(a) < key(b); });
}

QMap<QString, Probe> probes() {
    // Gives the SQL text of a named stored query as the program holds it now.
    auto stored = [](const char* n) { return findStoredQuery(QString::fromLatin1(n))->sql; };
    QMap<QString, Probe> p;
    // Whole views without an ORDER BY, so their rows are compared as a set.
    for (const char* view :
         {"qryRechnungsKopf", "qryRechnungsPositionenAnzeigen", "qryRechnungsMwSt",
          "qryRechnungsDaten", "qryRechnungsSummen", "qryTerminUebersicht"}) {
        p.insert(QString::fromLatin1(view),
                 {QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(view)), {}, {}, true});
    }
    p.insert(QStringLiteral("qryrptRechnungAnzeigen"),
             {QStringLiteral("SELECT * FROM qryRechnungsDaten WHERE RechnungsNr = :prmRechnungsNr "
                             "AND RechnungsJahr = :prmRechnungsJahr ORDER BY Position"),
              stored("qryrptRechnungAnzeigen"),
              {{"prmRechnungsNr", 1}, {"prmRechnungsJahr", 2025}}});
    // The stored statement is wrapped in an outer SELECT that keeps only the two columns the
    // first-version text names. It picks dunning level 2 of invoice 3/2025, whose travel costs
    // have a NULL trip count and which has no VAT.
    p.insert(QStringLiteral("qryrptMahnungen"),
             {QStringLiteral(
                  "SELECT v.RechnungsNr, r.Brutto AS Rechnungsbetrag FROM Mahnvorschlag v "
                  "LEFT JOIN qryRechnungsSummen r ON r.RechnungsNr = v.RechnungsNr AND "
                  "r.RechnungsJahr = v.RechnungsJahr WHERE v.RechnungsNr = :prmRechnungsNr "
                  "AND v.RechnungsJahr = :prmRechnungsJahr AND v.MahnstufenID = :prmMahnstufeID"),
              QStringLiteral("SELECT RechnungsNr, Rechnungsbetrag FROM (%1)")
                  .arg(stored("qryrptMahnungen")),
              {{"prmRechnungsNr", 3}, {"prmRechnungsJahr", 2025}, {"prmMahnstufeID", 2}}});
    p.insert(
        QStringLiteral("qryrptMonatsStatistikRechnungen"),
        {QStringLiteral("SELECT Monat, AnzahlStunden, Vorsteuer, Fahrkosten, Verarbeitungsstatus, "
                        "RechnungsNr, RechnungsJahr, KundenNr, GutschriftJN, MwStBetrag, Brutto "
                        "FROM qryRechnungsSummen WHERE RechnungsJahr = :prmJahr AND AdressenID = "
                        ":prmMandant ORDER BY Monat, RechnungsNr"),
         stored("qryrptMonatsStatistikRechnungen"),
         {{"prmJahr", 2025}, {"prmMandant", 1}}});
    // Booking year 2026 only finds invoice 4 of 2025, booked on 2026-01-03. Invoice 2 was booked
    // in 2025 and falls out, so booking year and invoice year must be told apart.
    p.insert(
        QStringLiteral("qryrptMonatsStatistikRechnungenBuchung"),
        {QStringLiteral("SELECT BuchungsMonat AS Monat, AnzahlStunden, Vorsteuer, Fahrkosten, "
                        "Verarbeitungsstatus, RechnungsNr, RechnungsJahr, KundenNr, GutschriftJN, "
                        "MwStBetrag, Brutto FROM qryRechnungsSummen WHERE GebuchtJN <> 0 AND "
                        "BuchungsJahr = CAST(:prmJahr AS INTEGER) AND AdressenID = :prmMandant "
                        "ORDER BY BuchungsMonat, RechnungsNr"),
         stored("qryrptMonatsStatistikRechnungenBuchung"),
         {{"prmJahr", 2026}, {"prmMandant", 1}}});
    // Shared first-version text for both appointment probes. The CASTs let year and month arrive
    // as text or as numbers.
    const QString termine = QStringLiteral(
        "SELECT TerminID, KundenNr, Grund, Memo, Ort, DatumBeginn, DatumEnde, ZeitBeginn, "
        "ZeitEnde, "
        "ErinnerungJN, Erinnerungsintervall, Anwender FROM qryTerminUebersicht WHERE Jahr = "
        "CAST(:prmJahr AS INTEGER) AND Monat = CAST(:prmMonat AS INTEGER) AND Anwender = "
        ":prmAnwender ORDER BY DatumBeginn, ZeitBeginn, TerminID");
    // The user is given in lower case here, yet the probe must find rows: an empty first answer
    // fails the test.
    p.insert(QStringLiteral("qryprmTermine März"),
             {termine,
              stored("qryprmTermine"),
              {{"prmJahr", 2025}, {"prmMonat", 3}, {"prmAnwender", "meister"}}});
    // Year and month come as strings ("2024", "12") and must still find appointment 7 from 31
    // December 2024.
    p.insert(QStringLiteral("qryprmTermine Dezember"),
             {termine,
              stored("qryprmTermine"),
              {{"prmJahr", "2024"}, {"prmMonat", "12"}, {"prmAnwender", "Meister"}}});
    p.insert(QStringLiteral("qryrptTermineAnzeigen"),
             {QStringLiteral(
                  "SELECT Anwender, KundenNr, Name, Strasse, KundeOrt, DatumBeginn, DatumEnde, "
                  "ZeitBeginn, ZeitEnde, Grund, Memo, Monat, Jahr, TerminID, Ort FROM "
                  "qryTerminUebersicht WHERE Jahr = CAST(:prmTerminJahr AS INTEGER) AND "
                  "Monat = CAST(:prmMonat AS INTEGER) AND Anwender = :prmAnwender ORDER BY "
                  "Anwender, Name, KundenNr, DatumBeginn, ZeitBeginn, TerminID"),
              stored("qryrptTermineAnzeigen"),
              {{"prmTerminJahr", 2025}, {"prmMonat", 3}, {"prmAnwender", "Meister"}}});
    return p;
}

} // namespace

class TestSchemaUpgrade : public QObject {
    Q_OBJECT
    std::unique_ptr<test::Fixture> f;
    // Path of the first-version file inside the fixture's folder, set fresh in init.
    QString path;

  private slots:
    void init() {
        f = std::make_unique<test::Fixture>();
        path = f->folder() + QStringLiteral("/DB/Erste.mdb");
    }
    void cleanup() { f.reset(); }

    // The views and statements answer as before, with the same columns.
    void sameAnswersAfterTheUpgrade_data() {
        QTest::addColumn<QString>("name");
        // One data row per probe name; the test slot rebuilds probes() and fetches its probe by
        // that name.
        for (const QString& n : probes().keys())
            QTest::newRow(qPrintable(n)) << n;
    }
    void sameAnswersAfterTheUpgrade() {
        QFETCH(QString, name);
        const Probe p = probes().value(name);
        QueryResult before;
        {
            auto db = firstVersionFile(path);
            addOffice(*db);
            before = db->query(p.before, p.params);
        }
        // Opened without the third argument, unlike firstVersionFile.
        auto db = Database::open(path, Config::databasePassword());
        migrateDataFile(*db);
        QueryResult after = db->query(p.after.isEmpty() ? p.before : p.after, p.params);
        // Two empty answers would always match and prove nothing, so the first one must hold rows.
        QVERIFY2(!before.isEmpty(), "the probe must find rows");
        if (p.anyOrder) {
            sortRows(before);
            sortRows(after);
        }
        QString why;
        QVERIFY2(sameRows(before, after, &why), qPrintable(why));
    }

    // A file opened as the program opens it answers from the rows it asks
    // for: no statement of a window or document reads a whole table of
    // invoices, positions, appointments or journal entries.
    void lookupsFilterBeforeTheySortOrSum_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("params");
        // Each stored statement is tested as the program holds it, with parameters that match rows
        // in the office data.
        auto stored = [](const char* n) { return findStoredQuery(QString::fromLatin1(n))->sql; };
        const QVariantMap invoice{{"prmRechnungsNr", 1}, {"prmRechnungsJahr", 2025}};
        QTest::newRow("document") << stored("qryrptRechnungAnzeigen") << invoice;
        QTest::newRow("positions of one invoice")
            << QStringLiteral(
                   "SELECT * FROM qryRechnungsPositionenAnzeigen WHERE RechnungsNr = "
                   ":prmRechnungsNr AND RechnungsJahr = :prmRechnungsJahr ORDER BY Position")
            << invoice;
        QTest::newRow("VAT of one invoice")
            << QStringLiteral("SELECT * FROM qryRechnungsMwSt WHERE RechnungsNr = :prmRechnungsNr "
                              "AND RechnungsJahr = :prmRechnungsJahr ORDER BY MwStSatz DESC")
            << invoice;
        QTest::newRow("sums of one invoice")
            << QStringLiteral(
                   "SELECT * FROM qryRechnungsSummen WHERE RechnungsNr = :prmRechnungsNr "
                   "AND RechnungsJahr = :prmRechnungsJahr")
            << invoice;
        QTest::newRow("header of one invoice")
            << QStringLiteral("SELECT * FROM qryRechnungsKopf WHERE RechnungsNr = :prmRechnungsNr "
                              "AND RechnungsJahr = :prmRechnungsJahr")
            << invoice;
        QTest::newRow("dunning letter")
            << stored("qryrptMahnungen")
            << QVariantMap{
                   {"prmRechnungsNr", 1}, {"prmRechnungsJahr", 2025}, {"prmMahnstufeID", 1}};
        const QVariantMap year{{"prmJahr", 2025}, {"prmMandant", 1}};
        QTest::newRow("statistics") << stored("qryrptMonatsStatistikRechnungen") << year;
        QTest::newRow("statistics by booking")
            << stored("qryrptMonatsStatistikRechnungenBuchung") << year;
        QTest::newRow("reprint list")
            << stored("qryprmRechnungsUebersicht")
            << QVariantMap{
                   {"prmJahr", 2025}, {"prmMonat", 3}, {"prmMandant", 1}, {"prmGutschriftJN", 0}};
        QTest::newRow("journal month")
            << stored("qryrptBuchungsjournal") << QVariantMap{{"prmJahr", 2025}, {"prmMonat", 3}};
        const QVariantMap month{{"prmJahr", 2025}, {"prmMonat", 3}, {"prmAnwender", "Meister"}};
        QTest::newRow("appointments") << stored("qryprmTermine") << month;
        QTest::newRow("appointment list")
            << stored("qryrptTermineAnzeigen")
            << QVariantMap{{"prmTerminJahr", 2025}, {"prmMonat", 3}, {"prmAnwender", "Meister"}};
        // No parameters: a fixed filter on the processing status must not read the whole invoice
        // table.
        QTest::newRow("open invoices of the editor")
            << QStringLiteral("SELECT * FROM qryRechnungsKopf WHERE Verarbeitungsstatus < 20")
            << QVariantMap{};
        QTest::newRow("invoices not booked")
            << QStringLiteral("SELECT RechnungsJahr, RechnungsNr FROM RechnungsKopf "
                              "WHERE GebuchtJN = 0 ORDER BY RechnungsNr, RechnungsJahr")
            << QVariantMap{};
        QTest::newRow("cancellable invoices of a year")
            << QStringLiteral("SELECT RechnungsNr, Verarbeitungsstatus FROM RechnungsKopf "
                              "WHERE Verarbeitungsstatus = :s AND RechnungsJahr = :j")
            << QVariantMap{{"s", 20}, {"j", 2025}};
        QTest::newRow("printed invoices")
            << QStringLiteral("SELECT RechnungsJahr, RechnungsNr FROM RechnungsKopf "
                              "WHERE Verarbeitungsstatus = :s")
            << QVariantMap{{"s", 20}};
    }
    void lookupsFilterBeforeTheySortOrSum() {
        QFETCH(QString, sql);
        QFETCH(QVariantMap, params);
        // The fixture's own file, opened as the program opens it, not the first-version file.
        auto db = f->db();
        // Asks SQLite for the plan only, with the same parameters, so the statement itself never
        // runs.
        const QueryResult plan = db->query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
        const QStringList bigTables = {"RechnungsKopf", "RechnungsPositionen", "Fahrkosten",
                                       "Mahnvorschlag", "Buchungsjournal",     "Termine"};
        for (int i = 0; i < plan.size(); ++i) {
            // The last column of each plan row holds the step's text. A step that starts with
            // "SCAN TABLE " and one of the listed names fails the row, while any other step
            // passes.
            const QString step = plan.rows[i].last().toString();
            for (const QString& t : bigTables)
                QVERIFY2(!step.startsWith(QStringLiteral("SCAN TABLE ") + t),
                         qPrintable(step + " in\n" + sql));
        }
    }

    // Numbers beyond 16 bits; everything the file held stays, including
    // columns that other upgrades added before this one.
    void upgradeWidensNumbersAndKeepsEverything() {
        {
            auto db = firstVersionFile(path);
            addOffice(*db);
            // A column of its own that no upgrade step knows.
            db->exec("ALTER TABLE RechnungsKopf ADD COLUMN EigeneNotiz TEXT");
            db->exec("UPDATE RechnungsKopf SET EigeneNotiz = '2025-03-01' WHERE RechnungsNr = 1");
            // 32767 is the largest 16-bit value; the widening must keep it and allow more.
            db->exec("UPDATE NummernKreise SET Wert = 32767 WHERE Schluessel = 'ReAus'");
        }
        // Column list taken before the upgrade, through a short-lived connection of its own.
        const QStringList headerColumns =
            Database::open(path, Config::databasePassword())->tableColumns("RechnungsKopf");
        auto db = Database::open(path, Config::databasePassword());
        migrateDataFile(*db);
        // user_version shows that every step ran: after the upgrade it must equal
        // currentSchemaVersion().
        QCOMPARE(db->scalar("PRAGMA user_version").toInt(), currentSchemaVersion());
        QCOMPARE(db->scalar("PRAGMA integrity_check").toString(), QString("ok"));
        // Every column stays where it was; later steps only add after them.
        QCOMPARE(db->tableColumns("RechnungsKopf").mid(0, headerColumns.size()), headerColumns);
        QCOMPARE(db->scalar("SELECT EigeneNotiz FROM RechnungsKopf WHERE RechnungsNr = 1 "
                            "AND RechnungsJahr = 2025")
                     .toString(),
                 QString("2025-03-01"));
        // All 11 position lines from addOffice must survive.
        QCOMPARE(db->scalar("SELECT count(*) FROM RechnungsPositionen").toInt(), 11);
        // No stored definition may still hold the old 16-bit range check.
        QCOMPARE(db->scalar("SELECT count(*) FROM sqlite_master WHERE sql LIKE "
                            "'%BETWEEN -32768 AND 32767%'")
                     .toInt(),
                 0);

        // 2147483647 is the largest 32-bit value; 50000 and 40000 lie beyond 16 bits.
        db->exec("INSERT INTO RechnungsKopf (RechnungsNr, RechnungsJahr, KundenNr) "
                 "VALUES (2147483647, 2026, 1)");
        db->exec("INSERT INTO Buchungsjournal (RechnungsNr, RechnungsJahr) VALUES (50000, 2026)");
        db->exec("INSERT INTO Kunden (KundenNr, Name) VALUES (40000, 'Neu')");
        db->exec("UPDATE NummernKreise SET Wert = 2147483647 WHERE Schluessel = 'ReAus'");
        // One past the 32-bit limit must be refused by the widened tables.
        QVERIFY_THROWS_EXCEPTION(
            DbError,
            db->exec("UPDATE NummernKreise SET Wert = 2147483648 WHERE Schluessel = 'ReAus'"));
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 db->exec("INSERT INTO Termine (TerminID) VALUES (2147483648)"));
    }

    // Upgrades after this one may alter the widened tables in the same
    // connection and transaction: they see the new definitions, not the old.
    void laterStepsSeeTheWidenedTables() {
        // The handle returned here is a temporary, so this connection closes at the end of the
        // statement.
        firstVersionFile(path);
        {
            auto db = Database::open(path, Config::databasePassword());
            // The widening and the later changes run in one transaction, committed only after the
            // last ALTER.
            Transaction t(*db, true);
            widenNumberColumns(*db);
            // AnredeID 40000 is accepted in the same transaction, so the widened definition is
            // already in force.
            db->exec("INSERT INTO Anreden (AnredeID, Anrede) VALUES (40000, 'Exzellenz')");
            db->exec("ALTER TABLE NummernKreise ADD COLUMN Notiz TEXT");
            db->exec("ALTER TABLE Kunden ADD COLUMN LeitwegID TEXT");
            t.commit();
        }
        auto db = Database::open(path, Config::databasePassword());
        QCOMPARE(db->scalar("PRAGMA integrity_check").toString(), QString("ok"));
        // The added column lands after the four columns of the widened table.
        QCOMPARE(db->tableColumns("NummernKreise"),
                 QStringList({"Schluessel", "Bezeichnung", "Wert", "DatumAenderung", "Notiz"}));
        QCOMPARE(db->tableColumns("Kunden").last(), QString("LeitwegID"));
        QVERIFY(db->tableColumns("Kunden").contains("Anwender"));
        // After reopening, a value of 100000 beyond 16 bits is stored and read back, next to the
        // new column.
        db->exec("UPDATE NummernKreise SET Wert = 100000, Notiz = 'x' WHERE Schluessel = 'Kunde'");
        QCOMPARE(db->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'Kunde'").toInt(),
                 100000);
        QCOMPARE(db->scalar("SELECT Anrede FROM Anreden WHERE AnredeID = 40000").toString(),
                 QString("Exzellenz"));
    }
};

QTEST_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
