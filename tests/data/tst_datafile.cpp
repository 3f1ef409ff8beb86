// Opening a data file: the schema is brought up to date first, a newer file is
// refused, an unusable file is told apart, and a failure nobody can log in the
// file still lands where it can be read.
#include "Fixture.h"

#include "data/DataFile.h"
#include "data/ErrorLog.h"
#include "data/Session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

namespace {
// Returns the SHA-256 of the whole file, so a single changed byte gives a different digest.
QByteArray digest(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

// Each test gets a fresh Fixture. Tests that point ProgramFolder elsewhere set it back to the
// fixture's folder at their end.
class TestDataFile : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

  private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void newerFileIsRefusedUntouched() {
        // Sets user_version one above the version this build knows, which marks the file as
        // written by a newer program.
        f->exec(QString("PRAGMA user_version = %1").arg(currentSchemaVersion() + 1));
        const QByteArray before = digest(f->dataFile());
        try {
            // OpenDataFile must refuse with NewerVersion, and its text must mention the newer
            // program version.
            OpenDataFile();
            QFAIL("a file of a newer program was opened");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), Err::NewerVersion);
            QVERIFY2(e.text().contains("neueren Programmversion"), qPrintable(e.text()));
        }
        QVERIFY(!CheckDataConnection());
        // Not even the failure is written into it.
        QVERIFY(!LogError(Err::General, "x", "y", "z", QDateTime::currentDateTime(), "Test"));
        QCOMPARE(digest(f->dataFile()), before);
    }

    void olderFileIsUpgradedWhenOpened() {
        // With a single schema version there is no older layout to build, so the test is skipped.
        if (currentSchemaVersion() < 2)
            QSKIP("no upgrade step yet: the schema has one version");
        // A file as the previous program version left it.
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("DB");
        const QString path = dir.filePath("DB/Daten.mdb");
        {
            // The true argument lets open create the file, which a plain open refuses for a
            // missing path. migrateDataFile then builds the layout of the previous version, and
            // one administrator is added with a placeholder hash.
            auto db = Database::open(path, Config::databasePassword(), true);
            migrateDataFile(*db, currentSchemaVersion() - 1);
            db->exec("INSERT INTO Anwender (Anwender, Passwort, AdminRechte) "
                     "VALUES ('Administrator', 'x', 1)");
        }
        ProgramFolder::set(dir.path());
        // OpenDataFile must bring the file up to the current version and keep its one user row.
        auto db = OpenDataFile();
        QCOMPARE(db->scalar("PRAGMA user_version").toInt(), currentSchemaVersion());
        QCOMPARE(db->scalar("SELECT count(*) FROM Anwender").toInt(), 1);
        ProgramFolder::set(f->folder());
    }

    void fileNeverWrittenByTheProgramIsNotFilled() {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("DB");
        // The file is encrypted with the right pass phrase but holds only a foreign table.
        Database::open(dir.filePath("DB/Daten.mdb"), Config::databasePassword(), true)
            ->exec("CREATE TABLE Fremd (x)");
        ProgramFolder::set(dir.path());
        // OpenDataFile must refuse such a file, and afterwards Anwender must still be missing, so
        // nothing was added to it.
        QVERIFY_THROWS_EXCEPTION(DbError, OpenDataFile());
        QVERIFY(!Database::open(dir.filePath("DB/Daten.mdb"), Config::databasePassword())
                     ->tableExists("Anwender"));
        ProgramFolder::set(f->folder());
    }

    // Each row names how the file is prepared and the problem that checkDataFile must report for
    // it.
    void problems_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("problem");
        QTest::newRow("a data file") << "good" << int(DataFileProblem::None);
        QTest::newRow("no file") << "missing" << int(DataFileProblem::Missing);
        QTest::newRow("empty file") << "empty" << int(DataFileProblem::NotADataFile);
        QTest::newRow("text file") << "text" << int(DataFileProblem::NotADataFile);
        QTest::newRow("plain SQLite file") << "plain" << int(DataFileProblem::NotADataFile);
        QTest::newRow("encrypted, no tables of ours") << "foreign" << int(DataFileProblem::NotADataFile);
        QTest::newRow("other pass phrase") << "otherkey" << int(DataFileProblem::WrongKey);
        QTest::newRow("damaged inside") << "damaged" << int(DataFileProblem::Damaged);
        QTest::newRow("newer program") << "newer" << int(DataFileProblem::Newer);
        QTest::newRow("a folder") << "folder" << int(DataFileProblem::Unreadable);
    }
    void problems() {
        QFETCH(QString, kind);
        QFETCH(int, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath("Daten.mdb");
        const QString pw = Config::databasePassword();
        if (kind == "good" || kind == "damaged" || kind == "newer") {
            QVERIFY(QFile::copy(f->dataFile(), path));
            // The copy is set to owner read and write so that the damaged and newer steps can
            // write to it.
            QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        if (kind == "empty" || kind == "text") {
            QFile t(path);
            QVERIFY(t.open(QIODevice::WriteOnly));
            // The text case writes "keine Datenbank", 15 characters, 200 times, which makes 3000
            // bytes. The empty case writes nothing.
            t.write(kind == "text" ? QByteArray("keine Datenbank").repeated(200) : QByteArray());
        } else if (kind == "plain") {
            // An unencrypted SQLite file holding a table with one of our names must still count as
            // not a data file.
            Database::openPlain(path)->exec("CREATE TABLE Anwender (Anwender TEXT)");
        } else if (kind == "foreign") {
            Database::open(path, pw, true)->exec("CREATE TABLE Fremd (x)");
        } else if (kind == "otherkey") {
            // A valid encrypted file under another pass phrase must be reported as WrongKey, not
            // as NotADataFile.
            Database::open(path, "ein-anderes-Kennwort", true)->exec("CREATE TABLE Anwender (x)");
        } else if (kind == "newer") {
            // Same as the newer test above: one version above the current marks a newer program.
            Database::open(path, pw)->exec(
                QString("PRAGMA user_version = %1").arg(currentSchemaVersion() + 1));
        } else if (kind == "damaged") {
            QFile d(path);
            QVERIFY(d.open(QIODevice::ReadWrite));
            // The copy must exceed 20 KiB, so that 4096 bytes written from the middle land inside
            // the database and leave the header alone. The result must be Damaged, not WrongKey.
            QVERIFY(d.size() > 20 * 1024);
            d.seek(d.size() / 2);
            d.write(QByteArray(4096, '\x5a'));
        } else if (kind == "folder") {
            // A folder at the file's path must be reported as Unreadable.
            QVERIFY(QDir().mkpath(path));
        }
        const DataFileCheck c = checkDataFile(path, pw, true);
        QCOMPARE(int(c.problem), problem);
        // Only the None case has no problem text.
        QCOMPARE(dataFileProblemText(c.problem).isEmpty(), problem == int(DataFileProblem::None));
        // Every problem also carries the engine's own message.
        if (c.problem != DataFileProblem::None)
            QVERIFY(!c.engineText.isEmpty());
    }

    void logWithoutDataFileGoesToTextFile() {
        // The fallback log is removed first so that the compare sees only this one line.
        QFile::remove(fallbackLogFile());
        // Moving the data file away leaves LogError nowhere to write in the database.
        QVERIFY(QFile::rename(f->dataFile(), f->dataFile() + ".weg"));
        // LogError reports false but writes one tab-separated line to the text file. The line
        // holds the time as yyyy-MM-dd HH:mm:ss, the error number (FileNotFound appears as 3024),
        // then the fourth, third and second arguments, then the user.
        QVERIFY(!LogError(Err::FileNotFound, "file not found", "Fehler beim Verknüpfen",
                          "DatenTabellenVerknuepfen;", QDateTime(QDate(2026, 5, 4), QTime(8, 9, 10)),
                          "Meier"));
        QFile log(fallbackLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()),
                 QString("2026-05-04 08:09:10\t3024\tDatenTabellenVerknuepfen;\tFehler beim "
                         "Verknüpfen\tfile not found\tMeier\n"));
        // The text log lies directly in the program folder.
        QCOMPARE(QFileInfo(log).absolutePath(), QFileInfo(f->folder()).absoluteFilePath());
    }
};

// A custom main makes sure initTestEnvironment runs after the QCoreApplication exists and before
// the first test.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    zrv::test::initTestEnvironment();
    TestDataFile t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_datafile.moc"
