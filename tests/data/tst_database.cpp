/*
 * Checks the encrypted data file and the helpers that read and write it. Each test starts from a
 * fresh test::Fixture, which init builds and cleanup drops. Tests that need sample rows build a
 * second Fixture with true and expect it to hold customers, services and possibly invoices. The
 * tests cover encryption on disk, telling a wrong key from a missing file, the reference rows of a
 * new file, values bound with apostrophes, engine failures mapped to Err numbers, foreign-key
 * behaviour, transactions, RecordSet navigation, error logging, header and footer text, and the
 * stored queries. A test that points ProgramFolder at a missing folder sets it back to the
 * fixture's folder before it returns.
 */
#include "Fixture.h"
#include "data/DataFile.h"
#include "data/ErrorLog.h"
#include "data/Passwords.h"
#include "data/RecordSet.h"
#include "data/SharedOps.h"
#include "data/StoredQueries.h"
#include "data/UserRights.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace zrv;

class TestDatabase : public QObject {
    Q_OBJECT
    std::unique_ptr<test::Fixture> f;

private slots:
    // Qt Test calls init before every test function and every data row, so rows that reuse fixed
    // ids such as 777 never see each other's rows.
    void init() { f = std::make_unique<test::Fixture>(); }
    void cleanup() { f.reset(); }

    void fileIsEncrypted()
    {
        QFile file(f->dataFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Each of these texts would appear as plain bytes in an unencrypted SQLite file: the
        // format header, table names, the user name and schema SQL.
        for (const char* word : {"SQLite format", "Anreden", "Kunden", "NummernKreise",
                                 "Administrator", "CREATE TABLE"})
            QVERIFY2(!bytes.contains(word), word);
        // The plain engine sees no database.
        auto plain = Database::openPlain(f->dataFile());
        // The test expects openPlain itself not to throw; the first query must throw, because
        // without the key the engine cannot read the file.
        QVERIFY_THROWS_EXCEPTION(DbError, plain->scalar("SELECT count(*) FROM sqlite_master"));
    }

    void standardShellOpensWithPassPhrase()
    {
        // The test runs only when a sqlcipher shell is on the PATH, and it is skipped otherwise.
        const QString shell = QStandardPaths::findExecutable("sqlcipher");
        if (shell.isEmpty())
            QSKIP("sqlcipher shell not installed");
        QProcess p;
        p.start(shell, {f->dataFile()});
        QVERIFY(p.waitForStarted());
        p.write(QStringLiteral("PRAGMA key='%1';\nSELECT Anwender FROM Anwender;\n")
                    .arg(Config::databasePassword())
                    .toUtf8());
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished());
        // On failure, the shell's error output is shown as the message.
        QVERIFY2(p.readAllStandardOutput().contains("Administrator"), p.readAllStandardError());
    }

    void wrongPasswordAndMissingFileAreDistinguished()
    {
        try {
            // The same file with a wrong key must give WrongPassword, while a path that does not
            // exist must give FileNotFound, so a caller can tell the two cases apart.
            Database::open(f->dataFile(), QStringLiteral("falsch"));
            QFAIL("opened with a wrong key");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), Err::WrongPassword);
        }
        try {
            Database::open(f->folder() + "/DB/fehlt.mdb", Config::databasePassword());
            QFAIL("opened a missing file");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), Err::FileNotFound);
        }
    }

    void journalModeStaysRollback()
    {
        // "delete" is SQLite's rollback journal mode, so the test expects the file not to be
        // switched to WAL.
        QCOMPARE(f->scalar("PRAGMA journal_mode").toString().toLower(), QStringLiteral("delete"));
    }

    void newFileHasReferenceRows()
    {
        // A new file holds 12 number ranges, all at 0 except the MwSt and Anrede counters.
        QCOMPARE(f->count("NummernKreise"), 12);
        QCOMPARE(f->count("NummernKreise", "Wert <> 0 AND Schluessel NOT IN ('MwSt', 'Anrede')"), 0);
        QCOMPARE(f->count("Anreden"), 4);
        // The Anrede counter stands at 4, matching the 4 salutations seeded with it, and the
        // invoice counter ReAus starts at 0.
        QCOMPARE(f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'Anrede'").toInt(), 4);
        QCOMPARE(f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'ReAus'").toInt(), 0);
        QCOMPARE(f->count("Mahnstufen"), 3);
        QCOMPARE(f->count("Laender", "Laendercode = 'D'"), 1);
        QCOMPARE(f->count("MwSt", "MwSt IN (19, 7, 0)"), 3);
        QCOMPARE(f->scalar("PRAGMA user_version").toInt(), currentSchemaVersion());
        // the administrator holds every right; the password is kept only as a hash
        QString rights = userRightFields().join(" = 1 AND ");
        QCOMPARE(f->count("Anwender", "Anwender = 'Administrator' AND AdminRechte = 1 AND " +
                                          rights + " = 1"),
                 1);
        const QString stored =
            f->scalar("SELECT Passwort FROM Anwender WHERE Anwender = 'Administrator'").toString();
        // The stored text must not contain the password itself, the lower-cased password must
        // verify, and a different password must not.
        QVERIFY(!stored.contains(test::kAdminPassword));
        QVERIFY(verifyPassword(stored, test::kAdminPassword.toLower()));
        QVERIFY(!verifyPassword(stored, "Geheim-2"));
    }

    void createRefusesExistingFile()
    {
        // Creating over an existing path must throw, and the row count shows that nothing was
        // written.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 createDataFile(f->dataFile(), Config::databasePassword(), "x", false));
        QCOMPARE(f->count("Anwender"), 1); // untouched
    }

    void migrationLeavesCurrentFileAlone()
    {
        auto db = f->db();
        // A row is added before migrating; a file already at the current version must come through
        // migrateDataFile with that row intact.
        db->exec("INSERT INTO Anreden (AnredeID, Anrede) VALUES (?, ?)", {900, "Bleibt"});
        migrateDataFile(*db);
        QCOMPARE(f->count("Anreden", "Anrede = ?", {"Bleibt"}), 1);
    }

    // Each value is written through RecordSet and found again through bound parameters. The
    // "sql-looking" row would drop Anreden if it were pasted into SQL text, and the final count
    // checks that the table is still there.
    void apostrophesAreStoredAndFound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("name") << "O'Brien";
        QTest::newRow("company") << "Rock'n'Roll GmbH";
        QTest::newRow("quote only") << "'";
        QTest::newRow("sql-looking") << "x'); DROP TABLE Anreden; --";
        QTest::newRow("long") << QString(5000, QChar('a')) + "'";
    }
    void apostrophesAreStoredAndFound()
    {
        QFETCH(QString, text);
        // OpenDataFile reaches the same file as the fixture, so the fixture's count below sees the
        // new row.
        auto rs = RecordSet::openTable(OpenDataFile(), "Anreden");
        rs.addNew();
        rs.setField("AnredeID", 777);
        rs.setField("Anrede", text);
        rs.update();
        // The value read back from the set must equal the input exactly, apostrophes included.
        QCOMPARE(rs.field("Anrede").toString(), text);
        QCOMPARE(f->count("Anreden", "Anrede = ?", {text}), 1);
        QVERIFY(valueExistsQuery("Anreden", "AnredeID", "Anrede", text, false));
        QVERIFY(f->count("Anreden") > 0);
    }

    // A repeated primary key and a repeated postal code in PLZ must both come back as
    // DuplicateKey, not as a generic engine error.
    void engineFailuresMapToErrorNumbers()
    {
        auto db = f->db();
        db->exec("INSERT INTO Anreden (AnredeID, Anrede) VALUES (1001, 'Herr X')");
        try {
            db->exec("INSERT INTO Anreden (AnredeID, Anrede) VALUES (1001, 'Frau X')");
            QFAIL("duplicate key accepted");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), Err::DuplicateKey);
        }
        try {
            db->exec("INSERT INTO PLZ (plz, Ort) VALUES (?, ?)", {"nope", "Nirgendwo"});
            db->exec("INSERT INTO PLZ (plz, Ort) VALUES (?, ?)", {"nope", "Nirgendwo"});
            QFAIL("duplicate postal code accepted");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), Err::DuplicateKey);
        }
    }

    void referencedRowsCannotBeDeleted()
    {
        test::Fixture demo(true);
        auto db = demo.db();
        // Picks a salutation that a customer uses; deleting it must fail with RowReferenced, and
        // the row must still exist afterwards.
        const QVariant anrede = db->scalar("SELECT AnredeID FROM Kunden WHERE AnredeID IS NOT NULL "
                                           "LIMIT 1");
        QVERIFY(anrede.isValid());
        try {
            db->exec("DELETE FROM Anreden WHERE AnredeID = ?", {anrede});
            QFAIL("referenced salutation deleted");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), Err::RowReferenced);
        }
        QVERIFY(demo.count("Anreden", "AnredeID = ?", {anrede}) == 1);
    }

    void deletingMainServiceDeletesSubServices()
    {
        test::Fixture demo(true);
        auto db = demo.db();
        // Picks a main service that has sub-services; deleting the main row must remove its
        // Teilleistungen rows through a cascade.
        const QVariant main = db->scalar("SELECT VorgangsNr FROM Teilleistungen LIMIT 1");
        QVERIFY(main.isValid());
        QVERIFY(demo.count("Teilleistungen", "VorgangsNr = ?", {main}) > 0);
        db->exec("DELETE FROM Hauptleistungen WHERE VorgangsNr = ?", {main});
        QCOMPARE(demo.count("Teilleistungen", "VorgangsNr = ?", {main}), 0);
    }

    void transactionRollsBackUnlessCommitted()
    {
        {
            auto db = f->db();
            // No commit is made. QVERIFY_THROWS_EXCEPTION catches the duplicate-key error, so it
            // is the end of this scope that must roll back the first insert as well.
            Transaction t(*db);
            db->exec("INSERT INTO Anreden (AnredeID, Anrede) VALUES (2001, 'Eins')");
            QVERIFY_THROWS_EXCEPTION(
                DbError, db->exec("INSERT INTO Anreden (AnredeID, Anrede) VALUES (2001, 'Zwei')"));
        }
        QCOMPARE(f->count("Anreden", "AnredeID = 2001"), 0);
    }

    void recordSetNavigationAndWrites()
    {
        auto db = OpenDataFile();
        // Adds ids 3001 to 3003 with the names A1 to A3.
        for (int i = 1; i <= 3; ++i)
            db->exec("INSERT INTO Anreden (AnredeID, Anrede) VALUES (?, ?)",
                     {3000 + i, QString("A%1").arg(i)});
        // The filter AnredeID > 3000 with ordering by AnredeID gives exactly these 3 rows, and the
        // set starts on 3001.
        auto rs = RecordSet::openTable(db, "Anreden", "AnredeID > ?", {3000}, "AnredeID");
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(rs.field("anrede").toString(), QStringLiteral("A1")); // any letter case
        // Moving before the first row sets bof, and reading a field there throws.
        rs.movePrevious();
        QVERIFY(rs.bof());
        QVERIFY_THROWS_EXCEPTION(DbError, rs.field("Anrede"));
        rs.moveLast();
        QCOMPARE(rs.field("AnredeID").toInt(), 3003);
        // Moving past the last row sets eof.
        rs.moveNext();
        QVERIFY(rs.eof());
        rs.moveFirst();
        rs.edit();
        rs.setField("Anrede", "Geändert");
        rs.update();
        QCOMPARE(f->scalar("SELECT Anrede FROM Anreden WHERE AnredeID = 3001").toString(),
                 QStringLiteral("Geändert"));
        // Deleting 3001 leaves 2 rows and moves the set to the next row, 3002, and the table loses
        // the row as well.
        rs.deleteCurrent();
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.field("AnredeID").toInt(), 3002);
        QCOMPARE(f->count("Anreden", "AnredeID > 3000"), 2);
        // a read-only set refuses writes
        auto ro = RecordSet::open(db, "SELECT * FROM Anreden");
        QVERIFY_THROWS_EXCEPTION(DbError, ro.addNew());
    }

    void logErrorWritesOneRow()
    {
        // The user name holds an apostrophe so that the log must store it exactly as given.
        Session::CurrentUser = "Meister O'Neil";
        // The query on a missing table throws inside the lambda. runLogged then returns the
        // fallback -1 and writes one Logbuch row with the function name, the description, the user
        // and the engine message.
        const int r = runLogged(QStringLiteral("FindeTest"), QStringLiteral("Fehler beim Test"), -1,
                                [] {
                                    OpenDataFile()->exec("SELECT * FROM GibtEsNicht");
                                    return 1;
                                });
        QCOMPARE(r, -1);
        auto row = f->db()->query("SELECT * FROM Logbuch");
        QCOMPARE(row.size(), 1);
        QCOMPARE(row.value(0, "Funktionsname").toString(), QStringLiteral("FindeTest"));
        QCOMPARE(row.value(0, "Beschreibung").toString(), QStringLiteral("Fehler beim Test"));
        QCOMPARE(row.value(0, "Anwender").toString(), QStringLiteral("Meister O'Neil"));
        QVERIFY(row.value(0, "Description").toString().contains("GibtEsNicht"));
        const QDateTime at = dateTimeFromDb(row.value(0, "Datum"));
        // The logged time must lie within 60 seconds of now.
        QVERIFY(qAbs(at.secsTo(QDateTime::currentDateTime())) < 60);
    }

    void logErrorWithoutFileAnswersFalse()
    {
        // No data file exists in that folder, so LogError reports false. The folder is reset
        // afterwards so the fixture's cleanup finds its own file again.
        ProgramFolder::set(f->folder() + "/gibt-es-nicht");
        QVERIFY(!LogError(1, "a", "b", "c", QDateTime::currentDateTime(), "d"));
        ProgramFolder::set(f->folder());
    }

    void headerFooterText()
    {
        auto db = f->db();
        test::Fixture demo(true);
        auto d = demo.db();
        const auto inv = d->query("SELECT RechnungsNr, RechnungsJahr FROM RechnungsKopf LIMIT 1");
        if (inv.isEmpty())
            QSKIP("demo data holds no invoice");
        const int nr = inv.value(0, "RechnungsNr").toInt();
        const int jahr = inv.value(0, "RechnungsJahr").toInt();
        // With an empty header, the compare below expects a single space to be stored, while the
        // footer keeps its apostrophe. The table and key column names are passed as arguments.
        SaveHeaderFooterText("RechnungsKopf", nr, "", "Danke für's Vertrauen", "RechnungsNr",
                             "RechnungsJahr", jahr);
        auto row = d->query("SELECT Kopftext, Fusstext FROM RechnungsKopf WHERE RechnungsNr = ? "
                            "AND RechnungsJahr = ?",
                            {nr, jahr});
        QCOMPARE(row.value(0, "Kopftext").toString(), QStringLiteral(" "));
        QCOMPARE(row.value(0, "Fusstext").toString(), QStringLiteral("Danke für's Vertrauen"));
        // identifiers never come from outside text
        QVERIFY_THROWS_EXCEPTION(DbError, SaveHeaderFooterText("RechnungsKopf; DROP", 1, "", "",
                                                               "RechnungsNr", "RechnungsJahr", 1));
    }

    // Every query the windows and reports call by name exists and runs on the
    // demo office, whatever its parameters hold.
    void storedQueriesRun_data()
    {
        // Each row names one query that a window or report calls.
        QTest::addColumn<QString>("name");
        for (const char* n :
             {"qryAdressenAnzeigen", "qryKundenAnzeigen", "qryPLZOrt", "qryRechnungsKopf",
              "qryRechnungsPositionenAnzeigen", "qryPrmLaenderLieferadressen",
              "qryprmAnsprechPartner", "qryprmHauptleistungenInt", "qryprmHauptleistungenStr",
              "qryprmLaenderCode", "qryprmLand", "qryprmLeistungen", "qryprmLieferadresse",
              "qryprmRechnungsUebersicht", "qryprmTeilleistungFindenInt",
              "qryprmTeilleistungFindenStr", "qryprmTermineIntervall", "qryprmTermine",
              "qryrptBuchungsjournal", "qryrptMahnungen", "qryrptMonatsStatistikRechnungenBuchung",
              "qryrptMonatsStatistikRechnungen", "qryrptRechnungAnzeigen", "qryrptTermineAnzeigen"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void storedQueriesRun()
    {
        QFETCH(QString, name);
        test::Fixture demo(true);
        auto db = demo.db();
        // A name known to findStoredQuery must have parameters and must run with every parameter
        // set in turn to 1, to a text with an apostrophe, and to null. Any other name must be an
        // existing table or view with at least one demo row.
        if (const StoredQuery* q = findStoredQuery(name)) {
            QVERIFY(!q->parameters.isEmpty());
            for (const QVariant& value : {QVariant(1), QVariant("O'Brien"), QVariant()}) {
                QVariantMap params;
                for (const QString& p : q->parameters)
                    params.insert(p, value);
                db->query(q->sql, params); // throws on any fault
            }
        } else {
            QVERIFY2(db->tableExists(name), qPrintable(name));
            QVERIFY(db->query("SELECT * FROM " + name).size() > 0);
        }
    }

    void dataConnectionNeedsAUser()
    {
        // CheckDataConnection is true for the fixture, false once no user remains, and false when
        // the program folder has no data file.
        QVERIFY(CheckDataConnection());
        f->exec("DELETE FROM AnwenderLogin");
        f->exec("DELETE FROM Anwender");
        QVERIFY(!CheckDataConnection());
        ProgramFolder::set(f->folder() + "/fehlt");
        QVERIFY(!CheckDataConnection());
        ProgramFolder::set(f->folder());
    }
};

// QTEST_MAIN builds main with the application object that suits the linked Qt modules and runs
// every slot of TestDatabase.
QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
