#include "data/Database.h"
#include "data/Passwords.h"
#include "data/Session.h"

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
        p.start(QStringLiteral(ZRV_EXE), {"--programmordner", folder, "--neue-datenbank"});
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000))
            return -1;
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

private slots:
    void createsFileWithTypedPassword()
    {
        QTemporaryDir dir;
        QString err;
        QCOMPARE(run(dir.path(), "Meister'Pw\nMeister'Pw\n", &err), 0);
        auto db = Database::open(dir.filePath("DB/Daten.mdb"), Config::databasePassword());
        const QString hash =
            db->scalar("SELECT Passwort FROM Anwender WHERE Anwender = 'Administrator'").toString();
        QVERIFY(verifyPassword(hash, "MEISTER'PW"));
        QVERIFY(!err.contains("Meister'Pw")); // the password is never echoed

        // a second run never overwrites the file
        QCOMPARE(run(dir.path(), "anders\nanders\n", &err), 2);
        QVERIFY(err.contains("besteht bereits"));
        auto again = Database::open(dir.filePath("DB/Daten.mdb"), Config::databasePassword());
        QVERIFY(verifyPassword(
            again->scalar("SELECT Passwort FROM Anwender WHERE Anwender = 'Administrator'").toString(),
            "Meister'Pw"));
    }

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
        QCOMPARE(run(dir.path(), input, &err), 2);
        QVERIFY2(err.contains(message), qPrintable(err));
        QVERIFY(!QFile::exists(dir.filePath("DB/Daten.mdb")));
    }
};

QTEST_GUILESS_MAIN(TestCreateCommand)
#include "tst_createcommand.moc"
