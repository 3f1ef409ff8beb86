/*
 * Runs the program's executable as a child process with --datensicherung or --wiederherstellen
 * against the fixture's folder. run() feeds standard input and collects standard output, standard
 * error and the exit code. The rows show the code meanings: 2 for wrong usage, 3 for a refused
 * restore, 4 when the data file cannot be opened and 5 when the copy target or backup folder is
 * unusable.
 */
#include "Fixture.h"
#include "ShellTestHelpers.h"

#include "admin/Backup.h"
#include "admin/Generations.h"
#include "admin/Rekey.h"
#include "app/SignIn.h"
#include "data/Session.h"

#include <QProcess>

using namespace zrv;
using namespace zrv::test;

// --datensicherung and --wiederherstellen, run as the program itself.
class TestBackupCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // Created once for the whole test object, so every child process shares this home and
    // configuration folder.
    QTemporaryDir home;
    QString out, err;

    QString backupDir() const { return QDir(f->folder()).filePath("Backup"); }
    // Unreachable session bus, a private home and no ZRV_DB_KENNWORT leave the child only the pass
    // phrase the test hands it. Returns -1 after 60 seconds without an exit; out and err then keep
    // the previous run's text.
    int run(const QStringList& args, const QByteArray& input = {},
            const QStringList& extraEnv = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Settings and keyring of the test only: the pass phrase is the new file's.
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        env.remove("ZRV_DB_KENNWORT");
        // Each entry is split at its first '=', so "ZRV_DB_KENNWORT=a=b" sets the value "a=b".
        for (const QString& e : extraEnv)
            env.insert(e.section('=', 0, 0), e.section('=', 1));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZRV_EXE), QStringList{"--programmordner", f->folder()} + args);
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000))
            return -1;
        out = QString::fromUtf8(p.readAllStandardOutput());
        err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
    // The outcome's kind is not checked here; a failed backup only shows up later as an unusable
    // generation path.
    QString makeBackup() {
        return runBackup({f->dataFile(), backupDir(), {}, "Administrator"}).generation;
    }

  private slots:
    void init() { f = std::make_unique<Fixture>(true); }
    void cleanup() { f.reset(); }

    // Besides the generation in the backup folder, --ziel leaves a copy named Daten.mdb in the
    // target, and Backup.txt records the operating-system user.
    void backup() {
        QTemporaryDir copy;
        QCOMPARE(run({"--datensicherung", "--ziel", copy.path()}), 0);
        const QStringList generations = generationFiles(backupDir());
        QCOMPARE(generations.size(), 1);
        QVERIFY2(out.contains("Datensicherung angelegt: " + generations.first()), qPrintable(out));
        QVERIFY(QFileInfo::exists(QDir(copy.path()).filePath("Daten.mdb")));
        QFile record(QDir(backupDir()).filePath("Backup.txt"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        QVERIFY(record.readAll().contains("durch den Anwender: " + GetWindowsUserName().toUtf8()));
    }

    void backupExitCodes_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no data file") << "missing" << 4 << "gibt es nicht";
        QTest::newRow("wrong pass phrase") << "key" << 4 << "Datenbankkennwort nicht öffnen";
        QTest::newRow("copy target missing") << "target" << 5 << "gibt es nicht";
        QTest::newRow("backup folder is a file") << "folder" << 5 << "kein Verzeichnis";
        QTest::newRow("--ziel alone") << "usage" << 2 << "--ziel gilt nur mit --datensicherung";
    }
    // Each situation damages exactly one precondition before the run. Only a failing copy target
    // still leaves one generation behind, since the backup is made before the copy.
    void backupExitCodes() {
        QFETCH(QString, situation);
        QFETCH(int, code);
        QFETCH(QString, message);
        QStringList args = {"--datensicherung"};
        QStringList env;
        if (situation == "missing")
            QVERIFY(QFile::remove(f->dataFile()));
        if (situation == "key")
            env << "ZRV_DB_KENNWORT=ein-falsches-Kennwort";
        if (situation == "target")
            args << "--ziel" << QDir(f->folder()).filePath("fehlt/ganz");
        if (situation == "folder") {
            QVERIFY(QDir(backupDir()).removeRecursively());
            QFile file(backupDir());
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        if (situation == "usage")
            args = {"--ziel", f->folder()};
        QCOMPARE(run(args, {}, env), code);
        QVERIFY2(err.contains(message), qPrintable(err));
        // A target that fails leaves the backup itself standing.
        QCOMPARE(QFileInfo(backupDir()).isDir() ? generationFiles(backupDir()).size() : 0,
                 situation == "target" ? 1 : 0);
    }

    // The administrator's password arrives on standard input, and neither output stream may echo
    // it.
    void restore() {
        const QString generation = makeBackup();
        const int appointments = f->count("Termine");
        f->exec("DELETE FROM Termine");
        QCOMPARE(run({"--wiederherstellen", generation, "--anwender", "Administrator"},
                     kAdminPassword.toUtf8() + "\n"),
                 0);
        QVERIFY2(out.contains("wurde wiederhergestellt"), qPrintable(out + err));
        QCOMPARE(f->count("Termine"), appointments);
        QVERIFY(!out.contains(kAdminPassword) && !err.contains(kAdminPassword));
    }

    void restoreExitCodes_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no --anwender") << "usage" << 2 << "--anwender";
        QTest::newRow("no such backup") << "missing" << 3 << "gibt es nicht";
        QTest::newRow("wrong password") << "password" << 3 << "ungültiges Kennwort";
        QTest::newRow("no administrator") << "user" << 3 << "kein Administrator";
        QTest::newRow("another program present") << "present" << 3 << "exklusiv in Benutzung";
        QTest::newRow("damaged backup") << "damaged" << 3 << "kann nicht wiederhergestellt";
    }
    // Every case starts with the appointments deleted and requires them to stay deleted. "damaged"
    // halves the backup's size, and "missing" appends ".fehlt" to its path.
    void restoreExitCodes() {
        QFETCH(QString, situation);
        QFETCH(int, code);
        QFETCH(QString, message);
        QString generation = makeBackup();
        QString user = "Administrator";
        QByteArray input = kAdminPassword.toUtf8() + "\n";
        f->exec("DELETE FROM Termine");
        if (situation == "missing")
            generation += ".fehlt";
        if (situation == "password")
            input = "Falsch-1\n";
        if (situation == "user") {
            addUser(*f, "Meier", "Sommer7", {"StammdatenKunden"});
            user = "Meier";
            input = "Sommer7\n";
        }
        if (situation == "present")
            f->exec("INSERT INTO Anwesenheit (InstanzID, Anwender, Arbeitsplatz, RechnerID, "
                    "ProzessID, Lebenszeichen) VALUES ('x', 'Meier', 'buero-2', 'anderer', 1, ?)",
                    {toDbDateTime(QDateTime::currentDateTimeUtc())});
        if (situation == "damaged") {
            QFile file(generation);
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.resize(file.size() / 2);
        }
        QStringList args = {"--wiederherstellen", generation};
        if (situation != "usage")
            args << "--anwender" << user;
        QCOMPARE(run(args, input), code);
        QVERIFY2(err.contains(message), qPrintable(err));
        QCOMPARE(f->count("Termine"), 0);
    }

    // Standard input carries two lines: the administrator's password first, then the pass phrase
    // the backup was rekeyed with.
    void restoreAsksForTheBackupsPassPhrase() {
        const QString generation = makeBackup();
        rekeyLocalFile(generation, Config::databasePassword(), "Das-alte-Kennwort");
        f->exec("DELETE FROM Termine");
        QCOMPARE(run({"--wiederherstellen", generation, "--anwender", "Administrator"},
                     kAdminPassword.toUtf8() + "\nDas-alte-Kennwort\n"),
                 0);
        QVERIFY(f->count("Termine") > 0);
    }

    // With the data file gone, the password is checked against the backup. A wrong one exits with
    // 3 and creates no data file, and the right one brings back every customer.
    void restoreAfterTheDataFileIsLost() {
        const QString generation = makeBackup();
        const int customers = f->count("Kunden");
        QVERIFY(QFile::remove(f->dataFile()));
        // The administrator is checked against the backup.
        QCOMPARE(run({"--wiederherstellen", generation, "--anwender", "Administrator"}, "Falsch\n"),
                 3);
        QVERIFY(!QFileInfo::exists(f->dataFile()));
        QCOMPARE(run({"--wiederherstellen", generation, "--anwender", "Administrator"},
                     kAdminPassword.toUtf8() + "\n"),
                 0);
        QCOMPARE(f->count("Kunden"), customers);
    }
};

// No widgets are needed here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestBackupCommands)
#include "tst_backupcommands.moc"
