/*
 * Runs the program's "--neue-datenbank" command as a child process in a fresh temporary folder,
 * types the password lines on its standard input, and then checks the exit code, the standard
 * error text and the DB/Daten.mdb file it leaves behind. The static run helper starts the process,
 * feeds it input, waits for it and returns the exit code. A good run yields 0 and an administrator
 * whose stored hash verifies. A repeated run, two differing lines or a missing password yield 2
 * and leave any existing file as it was. A run killed while writing may leave no file or a
 * complete one, and the next run must then succeed.
 */
#include "data/DataFile.h"
#include "data/Database.h"
#include "data/Passwords.h"
#include "data/Session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace zrv;

// The command line that creates a new data file.
class TestCreateCommand : public QObject {
    Q_OBJECT

    static int run(const QString& folder, const QByteArray& input, QString* err = nullptr)
    {
        QProcess p;
        // ZRV_EXE must expand to a string literal naming the program, because QStringLiteral
        // accepts only a literal.
        p.start(QStringLiteral(ZRV_EXE), {"--programmordner", folder, "--neue-datenbank"});
        p.write(input);
        // Closing standard input gives the child end-of-file, so a prompt that gets no line sees
        // end of input instead of waiting; the "no input" row relies on this.
        p.closeWriteChannel();
        // A child that hangs for 60 seconds makes run return -1, which matches neither 0 nor 2, so
        // the compare fails instead of blocking the test.
        if (!p.waitForFinished(60000))
            return -1;
        // Standard error is read only after the child has exited, so it holds everything the child
        // wrote.
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

private slots:
    void createsFileWithTypedPassword()
    {
        QTemporaryDir dir;
        QString err;
        // Both lines must be identical for the command to accept the password; exit code 0 means
        // the file was created.
        QCOMPARE(run(dir.path(), "Meister'Pw\nMeister'Pw\n", &err), 0);
        // The file is expected at DB/Daten.mdb under the folder passed with --programmordner.
        auto db = Database::open(dir.filePath("DB/Daten.mdb"), Config::databasePassword());
        const QString hash =
            db->scalar("SELECT Passwort FROM Anwender WHERE Anwender = 'Administrator'").toString();
        // The check passes for the upper-cased text, so the test expects password verification to
        // ignore letter case.
        QVERIFY(verifyPassword(hash, "MEISTER'PW"));
        QVERIFY(!err.contains("Meister'Pw")); // the password is never echoed

        // a second run never overwrites the file
        QCOMPARE(run(dir.path(), "anders\nanders\n", &err), 2);
        // The refusal must name the existing file ("besteht bereits") as its reason.
        QVERIFY(err.contains("besteht bereits"));
        // Reopening and checking the first password shows that the second run did not replace the
        // administrator.
        auto again = Database::open(dir.filePath("DB/Daten.mdb"), Config::databasePassword());
        QVERIFY(verifyPassword(
            again->scalar("SELECT Passwort FROM Anwender WHERE Anwender = 'Administrator'").toString(),
            "Meister'Pw"));
    }

    // Each row gives the standard input and a fragment the error text must contain. "no input"
    // sends no bytes at all and must be refused like an empty line.
    void refusesMismatchOrEmptyPassword_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        QTest::newRow("mismatch") << QByteArray("eins\nzwei\n") << "stimmen nicht überein";
        QTest::newRow("empty") << QByteArray("\n\n") << "kein Kennwort";
        QTest::newRow("no input") << QByteArray() << "kein Kennwort";
    }
    void refusesMismatchOrEmptyPassword()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString err;
        // A refusal exits with 2, the same code as for an existing file.
        QCOMPARE(run(dir.path(), input, &err), 2);
        QVERIFY2(err.contains(message), qPrintable(err));
        // A refused run must not leave a data file behind.
        QVERIFY(!QFile::exists(dir.filePath("DB/Daten.mdb")));
    }

    // A run killed at any moment leaves either no data file or a whole one, never
    // a file without its administrator; the next run then just works.
    void interruptedRunLeavesNoHalfFile_data()
    {
        // Each delay is counted from the moment a file first appears, so the kill lands at
        // different stages of the creation, from at once up to 80 ms later.
        QTest::addColumn<int>("delayMs");
        for (int ms : {0, 1, 3, 6, 10, 20, 40, 80})
            QTest::newRow(qPrintable(QString::number(ms) + " ms")) << ms;
    }
    void interruptedRunLeavesNoHalfFile()
    {
        QFETCH(int, delayMs);
        QTemporaryDir dir;
        const QString data = dir.filePath("DB/Daten.mdb");
        QProcess p;
        p.start(QStringLiteral(ZRV_EXE), {"--programmordner", dir.path(), "--neue-datenbank"});
        p.write("Geheim-1\nGeheim-1\n");
        p.closeWriteChannel();
        // Wait until the run has begun writing, whatever name it writes under.
        QElapsedTimer clock;
        clock.start();
        const auto writing = [&] {
            // The pattern Daten.mdb* matches the final name and also any side file whose name
            // starts with it, so writing is noticed under either.
            return !QDir(dir.filePath("DB")).entryList({"Daten.mdb*"}, QDir::Files).isEmpty();
        };
        // Polls in 1 ms steps until a matching file appears, the child exits on its own, or 30
        // seconds pass.
        while (!writing() && p.state() != QProcess::NotRunning && clock.elapsed() < 30000)
            p.waitForFinished(1);
        // waitForFinished returns early if the child has already finished, so the kill may hit a
        // process that has ended.
        p.waitForFinished(delayMs);
        p.kill();
        // Waits for the kill to take effect so that the file checks below see a stopped process.
        p.waitForFinished(10000);

        // A file under its final name must be complete: the current schema version and exactly one
        // administrator.
        if (QFile::exists(data)) {
            auto db = Database::open(data, Config::databasePassword());
            QCOMPARE(db->scalar("PRAGMA user_version").toInt(), currentSchemaVersion());
            QCOMPARE(db->scalar("SELECT count(*) FROM Anwender WHERE Anwender = 'Administrator'")
                         .toInt(),
                     1);
            return;
        }
        // With no final file, a new run in the same folder must succeed despite whatever the
        // killed run left.
        QString err;
        QCOMPARE(run(dir.path(), "Geheim-1\nGeheim-1\n", &err), 0);
        auto db = Database::open(data, Config::databasePassword());
        // Exactly one user row shows that the new file was built fresh.
        QCOMPARE(db->scalar("SELECT count(*) FROM Anwender").toInt(), 1);
        // What the killed run left behind is cleared away.
        QCOMPARE(QDir(dir.filePath("DB")).entryList(QDir::Files), QStringList{"Daten.mdb"});
    }
};

// QTEST_GUILESS_MAIN builds main around a QCoreApplication, which is enough for a test that only
// starts processes and opens files.
QTEST_GUILESS_MAIN(TestCreateCommand)
#include "tst_createcommand.moc"
