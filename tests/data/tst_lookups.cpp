/*
 * Tests the data layer's lookups and list queries against a fresh fixture whose reference rows
 * hold apostrophes, ampersands, empty and NULL values. Each lookup row names a function, and
 * lookup() dispatches it through a name-to-lambda table, returning the result as text. The test
 * then checks the Logbuch table for the error row that function must or must not write. Other
 * tests drop tables or views to force engine failures, remove or replace the data file to test
 * connection reuse and failure handling, and compare list queries and their number formatting.
 * Because init() and cleanup() wrap every test and every data row, each one starts with an empty
 * log.
 */
#include "Fixture.h"
#include "data/ErrorLog.h"
#include "data/Lookups.h"
#include "data/Session.h"

#include <QtTest>
#include <functional>

using namespace zrv;

namespace {
// Reference rows with the awkward values a business really has.
void addReferenceRows(test::Fixture& f)
{
    // Every insert runs on one connection inside one transaction, and commit happens only after
    // the last insert has succeeded.
    auto db = f.db();
    Transaction t(*db);
    // The tests own these tables, whatever a new data file starts with.
    db->exec("DELETE FROM Anreden");
    db->exec("DELETE FROM MwSt");
    db->exec("INSERT INTO MwSt (MwStID, MwSt) VALUES (1, 19), (2, 7), (3, 0)");
    // Values with apostrophes are passed as bound parameters, so the SQL here needs no quoting.
    // The lookups tested later must still find these texts, which exercises their own quoting.
    db->exec("INSERT INTO Anreden (AnredeID, Anrede) VALUES (1, 'Herr'), (2, 'Frau'), "
             "(7, ?)",
             {QStringLiteral("Herrn & Frau O'Brien")});
    db->exec("INSERT INTO Zahlungsbedingungen (ZahlungsbedingungID, Zahlungsbedingung) "
             "VALUES (1, '14 Tage netto'), (4, ?)",
             {QStringLiteral("30 Tage 'netto'")});
    db->exec("INSERT INTO Zahlungsarten (ZahlungsartID, Zahlungsart) VALUES (1, 'Bar'), (3, ?)",
             {QStringLiteral("Scheck 'Verrechnung'")});
    // Two postcodes share Dresden to test which one FindePLZ picks. 99998 has an empty Vorwahl and
    // 99999 a NULL one, so both empty cases can be compared.
    db->exec("INSERT INTO PLZ (plz, Ort, Vorwahl) VALUES ('01067', 'Dresden', '0351'), "
             "('01069', 'Dresden', '0351'), ('99998', 'Ohnevorwahl', ''), "
             "('99999', 'Nullvorwahl', NULL), ('12345', ?, '0123')",
             {QStringLiteral("Rock'n'Roll-Hausen")});
    db->exec("INSERT INTO Branchen (BranchenID, Bezeichnung) VALUES (3, 'Maler'), (9, ?)",
             {QStringLiteral("Rock'n'Roll Bühnenbau")});
    db->exec("INSERT INTO ErloesKonten (ErloeskontoID, Erloeskonto) VALUES (1, 8400), (2, 8300)");
    db->exec("INSERT INTO Adressen (AdressenID, Name) VALUES (1, 'Malerbetrieb Kunz'), (5, ?)",
             {QStringLiteral("Rock'n'Roll GmbH")});
    db->exec("INSERT INTO BLZ (BLZ, Name) VALUES (10000000, 'Bundesbank'), (37040044, ?)",
             {QStringLiteral("Bank O'Brien")});
    t.commit();
}

// Every single-value lookup by name, with its result as text.
QString lookup(const QString& op, const QString& arg)
{
    // The table is built once on first call. FindeZahlungsartID and FindeZahlungsArtID differ only
    // in case and are separate keys, because QHash compares keys exactly. Numeric results go
    // through QString::number, so every data row compares text, and toInt turns non-numeric
    // arguments into 0.
    static const QHash<QString, std::function<QString(const QString&)>> ops = {
        {"FindeAnredeID", [](const QString& a) { return QString::number(FindeAnredeID(a)); }},
        {"FindeAnredeText", [](const QString& a) { return FindeAnredeText(a.toInt()); }},
        {"FindeZahlungsbedingungID",
         [](const QString& a) { return FindeZahlungsbedingungID(a.toInt()); }},
        {"ZahlungsbedingungIDAusText",
         [](const QString& a) { return QString::number(ZahlungsbedingungIDAusText(a)); }},
        {"FindeZahlungsartID", [](const QString& a) { return FindeZahlungsartID(a.toInt()); }},
        {"FindeZahlungsArtID",
         [](const QString& a) { return QString::number(FindeZahlungsArtID(a)); }},
        {"FindePLZ", [](const QString& a) { return FindePLZ(a); }},
        {"FindeOrt", [](const QString& a) { return FindeOrt(a); }},
        {"FindeVorwahl", [](const QString& a) { return FindeVorwahl(a); }},
        {"FindeMandantID", [](const QString& a) { return QString::number(FindeMandantID(a)); }},
        {"ErloeskontoAusID",
         [](const QString& a) { return QString::number(ErloeskontoAusID(a.toInt())); }},
        {"BankNameAusBLZ", [](const QString& a) { return BankNameAusBLZ(a); }},
    };
    // An op missing from the table yields an empty std::function, and calling that throws
    // std::bad_function_call, so every data row must use a key listed above.
    return ops.value(op)(arg);
}
} // namespace

class TestLookups : public QObject {
    Q_OBJECT
    std::unique_ptr<test::Fixture> f;

  private slots:
    void init()
    {
        // A new fixture per test and per data row means the Logbuch count checked in lookups()
        // only sees what the current call wrote.
        f = std::make_unique<test::Fixture>();
        addReferenceRows(*f);
    }
    void cleanup() { f.reset(); }

    // Result and error-log row of every lookup: found, not found, refused.
    void lookups_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("fehlerNr"); // 0: nothing logged
        QTest::addColumn<QString>("funktionsname");
        QTest::addColumn<QString>("beschreibung");

        QTest::newRow("Anrede gefunden") << "FindeAnredeID"
                                         << "Frau"
                                         << "2" << 0 << ""
                                         << "";
        QTest::newRow("Anrede Groß/klein") << "FindeAnredeID"
                                           << "HERR"
                                           << "1" << 0 << ""
                                           << "";
        QTest::newRow("Anrede Apostroph") << "FindeAnredeID"
                                          << "Herrn & Frau O'Brien"
                                          << "7" << 0 << ""
                                          << "";
        QTest::newRow("Anrede unbekannt") << "FindeAnredeID"
                                          << "Dr."
                                          << "0" << 0 << ""
                                          << "";
        QTest::newRow("Anredetext") << "FindeAnredeText"
                                    << "7"
                                    << "Herrn & Frau O'Brien" << 0 << ""
                                    << "";
        QTest::newRow("Anredetext unbekannt") << "FindeAnredeText"
                                              << "99"
                                              << "" << 0 << ""
                                              << "";

        // Kept in a variable because the refused row below compares against this exact text,
        // including its capital Ü.
        const QString zbFehler = "Keine ZahlungsbedingungID konnte Übergeben werden";
        QTest::newRow("Zahlungsbedingung") << "FindeZahlungsbedingungID"
                                           << "4"
                                           << "30 Tage 'netto'" << 0 << ""
                                           << "";
        QTest::newRow("Zahlungsbedingung unbekannt") << "FindeZahlungsbedingungID"
                                                     << "8"
                                                     << "" << 0 << ""
                                                     << "";
        // An ID of 0 is refused and logged with number 5. An unknown ID such as 8 just returns an
        // empty text and logs nothing.
        QTest::newRow("Zahlungsbedingung 0 verweigert")
            << "FindeZahlungsbedingungID"
            << "0"
            << "" << 5 << "FindeZahlungsbedingungID" << zbFehler;
        QTest::newRow("Zahlungsbedingung aus Text") << "ZahlungsbedingungIDAusText"
                                                    << "30 Tage 'netto'"
                                                    << "4" << 0 << ""
                                                    << "";
        QTest::newRow("Zahlungsbedingung aus unbekanntem Text") << "ZahlungsbedingungIDAusText"
                                                                << "sofort"
                                                                << "0" << 0 << ""
                                                                << "";

        QTest::newRow("Zahlungsart") << "FindeZahlungsartID"
                                     << "3"
                                     << "Scheck 'Verrechnung'" << 0 << ""
                                     << "";
        QTest::newRow("Zahlungsart 0 verweigert") << "FindeZahlungsartID"
                                                  << "0"
                                                  << "" << 5 << "FindeZahlungsartID"
                                                  << "Keine ZahlungsartID konnte Übergeben werden";
        QTest::newRow("Zahlungsart aus Text") << "FindeZahlungsArtID"
                                              << "Scheck 'Verrechnung'"
                                              << "3" << 0 << ""
                                              << "";
        QTest::newRow("Zahlungsart aus unbekanntem Text") << "FindeZahlungsArtID"
                                                          << "Karte"
                                                          << "0" << 0 << ""
                                                          << "";
        // An empty text for FindeZahlungsArtID is refused the same way as ID 0, with number 5 and
        // its own description, while an unknown text returns 0 unlogged.
        QTest::newRow("Zahlungsart leerer Text verweigert")
            << "FindeZahlungsArtID"
            << ""
            << "0" << 5 << "FindeZahlungsArtID"
            << "Keine Zahlungsarttext konnte Übergeben werden";

        // Dresden has 01067 and 01069, and the expected answer is 01067, the first of the two.
        QTest::newRow("PLZ erste des Ortes") << "FindePLZ"
                                             << "Dresden"
                                             << "01067" << 0 << ""
                                             << "";
        QTest::newRow("PLZ Apostroph") << "FindePLZ"
                                       << "Rock'n'Roll-Hausen"
                                       << "12345" << 0 << ""
                                       << "";
        QTest::newRow("PLZ unbekannt") << "FindePLZ"
                                       << "Atlantis"
                                       << "" << 0 << ""
                                       << "";
        QTest::newRow("Ort") << "FindeOrt"
                             << "01069"
                             << "Dresden" << 0 << ""
                             << "";
        QTest::newRow("Ort unbekannt") << "FindeOrt"
                                       << "00000"
                                       << "" << 0 << ""
                                       << "";
        // A stored Vorwahl comes back with a slash appended, so 0123 becomes 0123/. Empty, NULL
        // and unknown all give an empty text with no slash and no log row.
        QTest::newRow("Vorwahl") << "FindeVorwahl"
                                 << "12345"
                                 << "0123/" << 0 << ""
                                 << "";
        QTest::newRow("Vorwahl leer") << "FindeVorwahl"
                                      << "99998"
                                      << "" << 0 << ""
                                      << "";
        QTest::newRow("Vorwahl NULL") << "FindeVorwahl"
                                      << "99999"
                                      << "" << 0 << ""
                                      << "";
        QTest::newRow("Vorwahl unbekannt") << "FindeVorwahl"
                                           << "00000"
                                           << "" << 0 << ""
                                           << "";

        QTest::newRow("Mandant") << "FindeMandantID"
                                 << "Rock'n'Roll GmbH"
                                 << "5" << 0 << ""
                                 << "";
        QTest::newRow("Mandant unbekannt") << "FindeMandantID"
                                           << "Niemand"
                                           << "0" << 0 << ""
                                           << "";

        QTest::newRow("Erlöskonto") << "ErloeskontoAusID"
                                    << "2"
                                    << "8300" << 0 << ""
                                    << "";
        // Unlike the other not-found rows, an unknown revenue account ID is logged with number
        // 3021 while the call still returns 0.
        QTest::newRow("Erlöskonto unbekannt") << "ErloeskontoAusID"
                                              << "9"
                                              << "0" << 3021 << "ErloeskontoAusID"
                                              << "Fehler beim Ermitteln des Erlöskontos.";

        const QString blzFehler = "Fehler beim BLZ Anzeigen";
        QTest::newRow("Bank") << "BankNameAusBLZ"
                              << "37040044"
                              << "Bank O'Brien" << 0 << ""
                              << "";
        // Bank lookups log under the name modFunktion.BLZAnzeigen. A numeric code not found gives
        // 3021. Text that is not a number gives 3075 and still an empty name, whatever quotes it
        // contains.
        QTest::newRow("Bank unbekannt") << "BankNameAusBLZ"
                                        << "12345678"
                                        << "" << 3021 << "modFunktion.BLZAnzeigen" << blzFehler;
        QTest::newRow("Bank Text statt Zahl")
            << "BankNameAusBLZ"
            << "1' OR '1'='1"
            << "" << 3075 << "modFunktion.BLZAnzeigen" << blzFehler;
    }

    void lookups()
    {
        QFETCH(QString, op);
        QFETCH(QString, arg);
        QFETCH(QString, expected);
        QFETCH(int, fehlerNr);
        QFETCH(QString, funktionsname);
        QFETCH(QString, beschreibung);

        // The lower bound is one second early, so a Datum stored in whole seconds is not judged
        // earlier than the call.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QCOMPARE(lookup(op, arg), expected);
        // Exactly one log row when an error is expected and none otherwise. This shows a lookup
        // logs at most once per call.
        QCOMPARE(f->count("Logbuch"), fehlerNr ? 1 : 0);
        if (!fehlerNr)
            return;
        const auto row = f->db()->query("SELECT * FROM Logbuch");
        QCOMPARE(row.value(0, "FehlerNr").toInt(), fehlerNr);
        QCOMPARE(row.value(0, "Funktionsname").toString(), funktionsname);
        QCOMPARE(row.value(0, "Beschreibung").toString(), beschreibung);
        // Description must be filled in addition to the German Beschreibung compared above.
        QVERIFY(!row.value(0, "Description").toString().isEmpty());
        QCOMPARE(row.value(0, "Anwender").toString(), QStringLiteral("Administrator"));
        // The stored Datum goes through dateTimeFromDb and must fall between one second before the
        // call and one second after it returns.
        const QDateTime logged = dateTimeFromDb(row.value(0, "Datum"));
        QVERIFY2(logged >= before && logged <= QDateTime::currentDateTime().addSecs(1),
                 qPrintable(logged.toString()));
    }

    // A failure of the engine itself is logged under the lookup's own name.
    void engineFailuresAreLogged_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("sabotage");
        QTest::addColumn<QString>("funktionsname");
        QTest::addColumn<QString>("beschreibung");
        QTest::newRow("FindeAnredeID") << "FindeAnredeID"
                                       << "Herr"
                                       << "DROP TABLE Anreden"
                                       << "FindeAnredeID"
                                       << "Fehler beim ermitteln der AnredeID.";
        // The text lookup is expected to log under FindeAnredeID and with that function's
        // description, not under its own name.
        QTest::newRow("FindeAnredeText") << "FindeAnredeText"
                                         << "1"
                                         << "DROP TABLE Anreden"
                                         << "FindeAnredeID"
                                         << "Fehler beim ermitteln der AnredeID.";
        // Dropping the view qryPLZOrt breaks FindePLZ, FindeOrt and FindeVorwahl, so all three
        // read through that view, and each logs its own description.
        QTest::newRow("FindePLZ") << "FindePLZ"
                                  << "Dresden"
                                  << "DROP VIEW qryPLZOrt"
                                  << "FindePLZ"
                                  << "Fehler beim Ermitteln der PLZ.";
        QTest::newRow("FindeOrt") << "FindeOrt"
                                  << "01067"
                                  << "DROP VIEW qryPLZOrt"
                                  << "FindeOrt"
                                  << "Fehler beim Ermitteln des Ortes.";
        QTest::newRow("FindeVorwahl") << "FindeVorwahl"
                                      << "01067"
                                      << "DROP VIEW qryPLZOrt"
                                      << "FindeVorwahl"
                                      << "Fehler beim Ermitteln der Vorwahl.";
    }

    void engineFailuresAreLogged()
    {
        QFETCH(QString, op);
        QFETCH(QString, arg);
        QFETCH(QString, sabotage);
        QFETCH(QString, funktionsname);
        QFETCH(QString, beschreibung);
        // With foreign keys on, dropping Anreden could fail on rows that reference it. Switching
        // them off lets the sabotage go through, so the lookup itself meets the engine error.
        f->exec("PRAGMA foreign_keys = OFF");
        f->db()->execScript(sabotage);
        const QString result = lookup(op, arg);
        // An empty text covers the text lookups and 0 covers the ID lookups. Neither may throw.
        QVERIFY(result.isEmpty() || result == "0");
        const auto row = f->db()->query("SELECT * FROM Logbuch");
        QCOMPARE(row.size(), 1);
        QCOMPARE(row.value(0, "Funktionsname").toString(), funktionsname);
        QCOMPARE(row.value(0, "Beschreibung").toString(), beschreibung);
        // The engine's own message goes into Description and must name the missing object, while
        // Beschreibung keeps the German text compared above.
        QVERIFY(row.value(0, "Description").toString().contains("no such"));
    }

    // Where an unknown value is a failure, the caller gets it and nothing is logged.
    void unknownValueIsFailureForCaller()
    {
        // Found names match without regard to case, as maler finding Maler with ID 3 shows.
        QCOMPARE(BranchenIDAusText("Rock'n'Roll Bühnenbau"), 9);
        QCOMPARE(BranchenIDAusText("maler"), 3);
        QCOMPARE(ErloeskontoIDAusKonto(8400), 1);
        // Each unknown value must throw DbError with NoCurrentRecord. The Logbuch check after the
        // loop shows these functions leave logging to their callers.
        for (const auto& call : {std::function<void()>([] { BranchenIDAusText("Schreiner"); }),
                                 std::function<void()>([] { ErloeskontoIDAusKonto(4711); })}) {
            try {
                call();
                QFAIL("an unknown value was answered");
            } catch (const DbError& e) {
                QCOMPARE(e.number(), Err::NoCurrentRecord);
            }
        }
        QCOMPARE(f->count("Logbuch"), 0);
    }

    // An idle connection is handed out again, one in a transaction never; a data
    // file that was replaced or removed is opened anew.
    void connectionReuse()
    {
        // An idle connection is returned again, so both calls yield the same pointer.
        DatabasePtr a = OpenDataFile();
        QCOMPARE(OpenDataFile().get(), a.get());
        {
            // While a transaction is open on a, OpenDataFile must hand out a different connection.
            // Once the block ends the transaction is gone without a commit.
            Transaction t(*a);
            QVERIFY(OpenDataFile().get() != a.get());
        }
        const QString copy = f->dataFile() + ".neu";
        QVERIFY(QFile::copy(f->dataFile(), copy));
        // The copy is changed through its own connection. Until the copy replaces the data file,
        // FindeAnredeID still reads the original and answers 0.
        Database::open(copy, Config::databasePassword())
            ->exec("INSERT INTO Anreden (AnredeID, Anrede) VALUES (9, 'Divers')");
        QCOMPARE(FindeAnredeID("Divers"), 0);
        QVERIFY(QFile::remove(f->dataFile()));
        QVERIFY(QFile::rename(copy, f->dataFile()));
        // After the data file is removed and the copy renamed in its place, the same lookup finds
        // ID 9. The lookups therefore notice the replaced file instead of reusing the old
        // connection.
        QCOMPARE(FindeAnredeID("Divers"), 9);
    }

    // Lookups without failure handling pass a missing data file on.
    void unloggedLookupsPassFailuresOn()
    {
        // This first call succeeds while the data file still exists, so the failure below comes
        // only from removing it.
        QCOMPARE(FindeMandantID("Rock'n'Roll GmbH"), 5);
        QVERIFY(QFile::remove(f->dataFile()));
        try {
            ZahlungsbedingungIDAusText("14 Tage netto");
            QFAIL("no failure without a data file");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), Err::FileNotFound);
        }
        // The logged ones answer their empty result even when the log cannot be written.
        QCOMPARE(FindeAnredeID("Herr"), 0);
        QCOMPARE(FindePLZ("Dresden"), QString());
    }

    void listQueries()
    {
        // Lists follow the order in which the reference rows were inserted, while the grouped
        // postcode list is sorted.
        QCOMPARE(Listen::anreden(), QStringList({"Herr", "Frau", "Herrn & Frau O'Brien"}));
        QCOMPARE(Listen::zahlungsarten(), QStringList({"Bar", "Scheck 'Verrechnung'"}));
        QCOMPARE(Listen::plz(), QStringList({"01067", "01069", "99998", "99999", "12345"}));
        QCOMPARE(Listen::plzGruppiert(),
                 QStringList({"01067", "01069", "12345", "99998", "99999"}));
        const auto both = Listen::plzUndOrteGruppiert();
        QCOMPARE(both.plz, Listen::plzGruppiert());
        // The place list holds each place once, so Dresden appears once for its two postcodes,
        // sorted by name.
        QCOMPARE(both.orte,
                 QStringList({"Dresden", "Nullvorwahl", "Ohnevorwahl", "Rock'n'Roll-Hausen"}));
        QCOMPARE(Listen::blz(), QStringList({"10000000", "37040044"}));
        // Stored order, whatever index the engine could use instead.
        QCOMPARE(Listen::laendercodes().mid(0, 3), QStringList({"A", "CH", "D"}));
        f->exec("INSERT INTO Adressen (AdressenID, Name) VALUES (3, 'Aachener Bau')");
        // Aachener Bau was inserted last with ID 3 yet comes second, so the list follows the IDs
        // 1, 3, 5 rather than the insertion order or the alphabet.
        QCOMPARE(Listen::mandanten(),
                 QStringList({"Malerbetrieb Kunz", "Aachener Bau", "Rock'n'Roll GmbH"}));
        QCOMPARE(Listen::mandantenIDs(), QStringList({"1", "3", "5"}));
        f->exec("INSERT INTO MwSt (MwStID, MwSt) VALUES (4, 7.5)");
        // A stored 7.5 is listed as 7,5, while whole rates show without decimals.
        QCOMPARE(Listen::mwst(), QStringList({"19", "7", "0", "7,5"}));
    }

    void listTextOfStoredValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // NULL gives an empty text. A double with no fraction such as 19.0 prints as 19, fractions
        // use a decimal comma, and 12345.25 gets no thousands dot.
        QTest::newRow("NULL") << QVariant() << "";
        QTest::newRow("ganze Zahl") << QVariant(qlonglong(8400)) << "8400";
        QTest::newRow("ganzzahliger Wert") << QVariant(19.0) << "19";
        QTest::newRow("Dezimalkomma") << QVariant(7.5) << "7,5";
        QTest::newRow("ohne Tausenderpunkt") << QVariant(12345.25) << "12345,25";
        QTest::newRow("Text") << QVariant(QStringLiteral("O'Brien")) << "O'Brien";
    }

    void listTextOfStoredValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(listText(value), expected);
    }
};

// QTEST_MAIN creates the application object before running the slots.
QTEST_MAIN(TestLookups)
#include "tst_lookups.moc"
