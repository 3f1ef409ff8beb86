/*
 * Tests backup, restore and pass-phrase change on real encrypted data files in the fixture's
 * temporary folder. The helpers wrap runBackup, restoreGeneration and changeDataFileKey with the
 * fixture's live file, its DB folder, its Backup folder and the user "Administrator". Each test
 * starts from a fresh Fixture. cleanup clears the configured database password and its stored
 * setting, so a key change in one test does not reach the next. The checks cover encryption of
 * every copy, consistency while another writer is busy, complete round trips, number ranges after
 * restore, refusal of damaged or foreign-keyed files, owner and mode preservation, generation
 * rotation, reuse of archive copies, removal of leftovers, file permissions and presence rows.
 */
#include "BackupTestHelpers.h"

#include "admin/Backup.h"
#include "admin/BackupSettings.h"
#include "admin/Generations.h"
#include "admin/Rekey.h"
#include "admin/Restore.h"
#include "data/DataFile.h"
#include "data/ErrorLog.h"
#include "data/NumberRanges.h"
#include "data/Presence.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QThread>
#include <atomic>

using namespace zrv;
using namespace zrv::test;

// Backup, restore and the pass-phrase change on the files themselves.
class TestSicherung : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

    QString live() const { return f->dataFile(); }
    QString dataFolder() const { return QDir(f->folder()).filePath("DB"); }
    QString backupDir() const { return QDir(f->folder()).filePath("Backup"); }
    // Read anew on every call, so after a key change it returns the new pass phrase.
    QString key() const { return Config::databasePassword(); }
    // The optional folder is an extra copy destination, and everyeveryBackupFileIsEncrypted passes
    // one.
    BackupOutcome backup(const QString& copyFolder = {}) {
        return runBackup({live(), backupDir(), copyFolder, "Administrator", false});
    }
    RestoreOutcome restore(const QString& generation, const QString& generationKey = {}) {
        return restoreGeneration({generation, generationKey, live(), backupDir(), "Administrator"});
    }
    // Hidden files are included so that no leftover escapes, and sorting by name makes the lists
    // comparable.
    QStringList filesIn(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // What a restore leaves differently on purpose: the presence record, the
    // moment of the last backup and the content's identity.
    static QStringList volatileTables() {
        return {"Anwesenheit", "Einstellungen", "NummernKreise"};
    }

  private slots:
    void init() { f = std::make_unique<Fixture>(true); }
    // The password is cleared in the configuration and in the saved settings before the fixture
    // goes.
    void cleanup() {
        Config::setDatabasePassword({});
        QSettings("ZRV Tallmark", "Settings").remove("Datenbankkennwort");
        f.reset();
    }

    // The backup folder, its Archiv subfolder and the copy folder must hold five .mdb files
    // together. Each must lack the plain SQLite header and any customer name in clear text, must
    // fail to read when opened without a key, and must open with the key.
    void everyBackupFileIsEncrypted() {
        writeArchive(dataFolder(), 2025, {"Rechnung 2025-1 Müller"});
        QTemporaryDir copy;
        const BackupOutcome out = backup(copy.path());
        QCOMPARE(out.kind, BackupOutcome::Done);
        QStringList files;
        for (const QString& folder : {backupDir(), backupDir() + "/Archiv", copy.path()})
            for (const QString& name : filesIn(folder))
                if (name.endsWith(".mdb", Qt::CaseInsensitive))
                    files << QDir(folder).filePath(name);
        QCOMPARE(files.size(), 5); // generation, Daten.mdb, archive copy, two further copies
        const QString customer = f->scalar("SELECT Name FROM Kunden LIMIT 1").toString();
        QVERIFY(!customer.isEmpty());
        for (const QString& path : files) {
            const QByteArray raw = fileBytes(path);
            QVERIFY2(!raw.startsWith("SQLite format 3"), qPrintable(path));
            QVERIFY2(!raw.contains(customer.toUtf8()), qPrintable(path));
            auto plain = Database::openPlain(path);
            QVERIFY_THROWS_EXCEPTION(DbError, plain->scalar("SELECT count(*) FROM sqlite_master"));
            QVERIFY(
                Database::open(path, key())->scalar("SELECT count(*) FROM sqlite_master").toInt() >
                0);
        }
    }

    // Comparing inodes shows the live file was never swapped for a new one. The row written in the
    // open transaction must be absent from the generation, and no tmp file may stay in the data
    // folder.
    void backupNeverReplacesTheLiveFile() {
        // Another connection holds an unfinished write: the backup takes the last
        // committed state, and the other connection saves afterwards as before.
        const auto inode = statOf(live()).st_ino;
        auto other = f->db();
        other->begin(true);
        other->exec("INSERT INTO Logbuch (FehlerNr, Beschreibung) VALUES (1, 'offen')");
        const BackupOutcome out = backup();
        QCOMPARE(out.kind, BackupOutcome::Done);
        other->commit();
        other->exec("INSERT INTO Logbuch (FehlerNr, Beschreibung) VALUES (2, 'danach')");
        QCOMPARE(statOf(live()).st_ino, inode);
        QCOMPARE(f->count("Logbuch", "Beschreibung IN ('offen', 'danach')"), 2);
        QCOMPARE(Database::open(out.generation, key())
                     ->scalar("SELECT count(*) FROM Logbuch WHERE Beschreibung = 'offen'")
                     .toInt(),
                 0);
        QVERIFY(!filesIn(dataFolder()).join(',').contains("tmp"));
    }

    // The writer thread opens its own connection. stop and commits are atomics because both
    // threads use them. A transaction that throws DbError is dropped and the loop simply tries
    // again. Twenty commits are awaited before three backups are taken.
    void backupWhileAnotherProgramWritesIsNeverTorn() {
        // Each transaction of the writer adds one row to two tables; every
        // committed state holds as many of the one as of the other.
        std::atomic<bool> stop{false};
        std::atomic<int> commits{0};
        const QString path = live(), pw = key();
        QThread* writer = QThread::create([&] {
            auto db = Database::open(path, pw);
            while (!stop) {
                try {
                    Transaction t(*db, true);
                    db->exec("INSERT INTO Logbuch (FehlerNr, Beschreibung) VALUES (7, 'paar')");
                    db->exec("INSERT INTO AnwenderLogin (Anwender, Datum) VALUES ('paar', "
                             "'2026-01-01')");
                    t.commit();
                    ++commits;
                } catch (const DbError&) {
                }
                QThread::msleep(2); // a busy office, not a machine gun
            }
        });
        writer->start();
        while (commits < 20)
            QThread::msleep(1);
        QList<BackupOutcome> outs;
        for (int i = 0; i < 3; ++i)
            outs << backup();
        stop = true;
        writer->wait();
        delete writer;
        for (const BackupOutcome& out : outs) {
            QCOMPARE(out.kind, BackupOutcome::Done);
            auto db = Database::open(out.generation, key());
            QCOMPARE(db->scalar("PRAGMA integrity_check").toString(), QString("ok"));
            QCOMPARE(
                db->scalar("SELECT count(*) FROM Logbuch WHERE Beschreibung = 'paar'").toInt(),
                db->scalar("SELECT count(*) FROM AnwenderLogin WHERE Anwender = 'paar'").toInt());
        }
    }

    // Dumps leave out the volatile tables. The data is changed after the backup and must come back
    // identical. previousState keeps the pre-restore file, including the inserted salutation, and
    // the presence table is empty afterwards.
    void roundTripRestoresEveryRow() {
        writeArchive(dataFolder(), 2025, {"A"});
        const TableDump before = dumpTables(live(), key(), volatileTables());
        const BackupOutcome out = backup();
        QCOMPARE(out.kind, BackupOutcome::Done);
        f->exec("UPDATE Kunden SET Name = 'Überschrieben', Bemerkung = 'x'");
        f->exec("DELETE FROM Termine");
        f->exec("INSERT INTO Logbuch (FehlerNr, Beschreibung) VALUES (9, 'nach der Sicherung')");
        f->exec("INSERT INTO Anreden (AnredeID, Anrede) VALUES (99, 'Testanrede')");
        QVERIFY(dumpTables(live(), key(), volatileTables()) != before);

        const RestoreOutcome r = restore(out.generation);
        QCOMPARE(r.kind, RestoreOutcome::Done);
        const TableDump after = dumpTables(live(), key(), volatileTables());
        QCOMPARE(after.keys(), before.keys());
        for (const QString& table : before.keys())
            QVERIFY2(after[table] == before[table], qPrintable(table));
        QVERIFY(QFileInfo::exists(r.previousState));
        QCOMPARE(Database::open(r.previousState, key())
                     ->scalar("SELECT count(*) FROM Anreden WHERE Anrede = 'Testanrede'")
                     .toInt(),
                 1);
        QCOMPARE(f->scalar("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(f->count("Anwesenheit"), 0);
        QStringList left = filesIn(dataFolder());
        QCOMPARE(left, QStringList({"Archiv-2025.mdb", "Daten.mdb"}));
        QVERIFY(!filesIn(backupDir()).join(',').contains(".tmp"));
        QCOMPARE(r.notes, QStringList{"Archiv-2025.mdb ist in Ordnung und bleibt erhalten."});
    }

    // Three invoice numbers are drawn after the backup. The restore keeps ReAus at the highest
    // number given rather than the backup's value. For example, reAus 100 hands out 101 to 103,
    // the restore leaves 103 and the next number is 104. The two issuedAfter entries come from
    // ReAus and from the Kunde number drawn above.
    void numbersGivenAfterTheBackupAreNeverGivenAgain() {
        const int reAus =
            f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'ReAus'").toInt();
        const BackupOutcome out = backup();
        const int customer = f->scalar("SELECT MIN(KundenNr) FROM Kunden").toInt();
        for (int i = 1; i <= 3; ++i) {
            const int nr = NextNumber("ReAus");
            QCOMPARE(nr, reAus + i);
            f->exec("INSERT INTO RechnungsKopf (RechnungsNr, RechnungsJahr, KundenNr) "
                    "VALUES (?, 2026, ?)",
                    {nr, customer});
        }
        NextNumber("Kunde");
        const RestoreOutcome r = restore(out.generation);
        QCOMPARE(r.kind, RestoreOutcome::Done);
        QCOMPARE(f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'ReAus'").toInt(),
                 reAus + 3);
        QCOMPARE(NextNumber("ReAus"), reAus + 4);
        QCOMPARE(r.missingInvoices,
                 QStringList({QString("2026-%1").arg(reAus + 1), QString("2026-%1").arg(reAus + 2),
                              QString("2026-%1").arg(reAus + 3)}));
        QCOMPARE(r.issuedAfter.size(), 2);
        QVERIFY2(r.issuedAfter.contains(QString("Rechnungsausgang (Rechnungs- und Gutschrift-Nr.): "
                                                "%1 bis %2")
                                            .arg(reAus + 1)
                                            .arg(reAus + 3)),
                 qPrintable(r.issuedAfter.join('|')));
        QVERIFY(issuedAfterText(r).contains(QString("2026-%1").arg(reAus + 2)));
    }

    void damagedBackupIsRefused_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("kind");
        QTest::newRow("cut in half") << "half" << int(RestoreOutcome::Refused);
        QTest::newRow("cut to a few bytes") << "bytes" << int(RestoreOutcome::Refused);
        QTest::newRow("pages overwritten") << "overwrite" << int(RestoreOutcome::Refused);
        QTest::newRow("another pass phrase") << "key" << int(RestoreOutcome::WrongKey);
        QTest::newRow("no data file") << "archive" << int(RestoreOutcome::Refused);
    }
    // "half" cuts to half the size, rounded down to whole KiB, so 10000 bytes become 4096.
    // "overwrite" fills a 4096-byte block from the middle, and "key" re-encrypts before the bytes
    // are read. Each variant must leave the live file, the generation count and the data folder
    // unchanged, and the description must contain no raw database error wording.
    void damagedBackupIsRefused() {
        QFETCH(QString, damage);
        QFETCH(int, kind);
        const QString damaged = QDir(f->folder()).filePath("beschaedigt.mdb");
        const BackupOutcome out = backup();
        QCOMPARE(out.kind, BackupOutcome::Done);
        if (damage == "key")
            rekeyLocalFile(out.generation, key(), "ein ganz anderes Kennwort");
        QByteArray raw = fileBytes(out.generation);
        if (damage == "half")
            raw.truncate(raw.size() / 2 / 1024 * 1024);
        else if (damage == "bytes")
            raw.truncate(100);
        else if (damage == "overwrite")
            raw.replace(raw.size() / 2, 4096, QByteArray(4096, '\x5a'));
        if (damage == "archive") {
            writeArchive(f->folder(), 2024, {"kein Datenbestand"});
            QVERIFY(QFile::rename(QDir(f->folder()).filePath("Archiv-2024.mdb"), damaged));
        } else {
            QFile out2(damaged);
            QVERIFY(out2.open(QIODevice::WriteOnly));
            out2.write(raw);
        }
        const QByteArray liveBefore = fileBytes(live());
        const int generations = generationFiles(backupDir()).size();
        const RestoreOutcome r = restore(damaged);
        QCOMPARE(int(r.kind), kind);
        QVERIFY(!r.description.isEmpty());
        QVERIFY2(!r.description.contains(QRegularExpression("[Dd]atabase|malformed|file is")),
                 qPrintable(r.description));
        QCOMPARE(fileBytes(live()), liveBefore);
        QCOMPARE(generationFiles(backupDir()).size(), generations);
        QCOMPARE(filesIn(dataFolder()), QStringList{"Daten.mdb"});
    }

    void stateOfTheLiveFileDecidesTheRestore_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("kind");
        QTest::newRow("damaged") << "damaged" << int(RestoreOutcome::Done);
        QTest::newRow("lost") << "lost" << int(RestoreOutcome::Done);
        QTest::newRow("another pass phrase") << "key" << int(RestoreOutcome::DataUnusable);
    }
    // A damaged live file is cut to half its size plus 100 bytes. A damaged or missing live file
    // must not stop the restore. A live file with a foreign key gives DataUnusable and stays byte
    // for byte as it was.
    void stateOfTheLiveFileDecidesTheRestore() {
        QFETCH(QString, state);
        QFETCH(int, kind);
        const BackupOutcome out = backup();
        const int customers = f->count("Kunden");
        if (state == "damaged") {
            QFile file(live());
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.resize(file.size() / 2 + 100);
        } else if (state == "lost") {
            QVERIFY(QFile::remove(live()));
        } else {
            rekeyLocalFile(live(), key(), "Ein-fremdes-Kennwort");
        }
        const QByteArray before = fileBytes(live());
        const RestoreOutcome r = restore(out.generation);
        QCOMPARE(int(r.kind), kind);
        if (kind != RestoreOutcome::Done) {
            QVERIFY2(r.description.contains("passt nicht zu diesem Arbeitsplatz"),
                     qPrintable(r.description));
            QCOMPARE(fileBytes(live()), before);
            return;
        }
        QCOMPARE(f->count("Kunden"), customers);
        QVERIFY(r.previousState.isEmpty());
        // A damaged file is kept aside as it was.
        const QStringList aside = filesIn(rejectedFolder(backupDir()));
        QCOMPARE(aside.size(), state == "damaged" ? 1 : 0);
        if (state == "damaged")
            QCOMPARE(fileBytes(QDir(rejectedFolder(backupDir())).filePath(aside.first())), before);
    }

    // After the key change, restoring the old generation without a key, or with a wrong one, gives
    // WrongKey. Only the old pass phrase succeeds, and the restored file then opens with the
    // current key only.
    void backupWithAnotherKeyAsksForIt() {
        const BackupOutcome old = backup();
        Config::setDatabasePassword({});
        QCOMPARE(
            changeDataFileKey(live(), backupDir(), "Administrator", "Neues-Kennwort-2026").kind,
            RekeyOutcome::Done);
        QCOMPARE(key(), QString("Neues-Kennwort-2026"));
        QCOMPARE(restore(old.generation).kind, RestoreOutcome::WrongKey);
        QCOMPARE(restore(old.generation, "falsch").kind, RestoreOutcome::WrongKey);
        const RestoreOutcome r = restore(old.generation, "plorvatken5831plor");
        QCOMPARE(r.kind, RestoreOutcome::Done);
        // The restored file has the key the program works with now.
        QCOMPARE(Database::open(live(), "Neues-Kennwort-2026")
                     ->scalar("PRAGMA integrity_check")
                     .toString(),
                 QString("ok"));
        QVERIFY_THROWS_EXCEPTION(DbError, Database::open(live(), "plorvatken5831plor"));
    }

    // Both the live file and the 2025 archive must be re-encrypted, and the new phrase is saved in
    // the settings. out.backup is the copy made before the change. The data folder holds no
    // leftover afterwards.
    void changingTheKeyReencryptsEverything() {
        writeArchive(dataFolder(), 2025, {"A", "B"});
        const int customers = f->count("Kunden");
        const RekeyOutcome out =
            changeDataFileKey(live(), backupDir(), "Administrator", "Ein-neues-Kennwort");
        QCOMPARE(out.kind, RekeyOutcome::Done);
        QVERIFY(out.kept);
        QCOMPARE(QSettings("ZRV Tallmark", "Settings").value("Datenbankkennwort").toString(),
                 QString("Ein-neues-Kennwort"));
        for (const QString& file : {live(), QDir(dataFolder()).filePath("Archiv-2025.mdb")}) {
            QVERIFY_THROWS_EXCEPTION(DbError, Database::open(file, "plorvatken5831plor"));
            QCOMPARE(Database::open(file, "Ein-neues-Kennwort")
                         ->scalar("PRAGMA integrity_check")
                         .toString(),
                     QString("ok"));
        }
        QCOMPARE(f->count("Kunden"), customers);
        // The backup made first keeps the old pass phrase.
        QCOMPARE(Database::open(out.backup, "plorvatken5831plor")
                     ->scalar("SELECT count(*) FROM Kunden")
                     .toInt(),
                 customers);
        QCOMPARE(filesIn(dataFolder()), QStringList({"Archiv-2025.mdb", "Daten.mdb"}));
    }

    void ownerGroupAndModeAreKept_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("restore") << "restore";
        QTest::newRow("pass phrase") << "rekey";
    }
    // Only root can change the owner, so the chown runs only then. The mask 07777 compares
    // permission bits together with setuid, setgid and sticky bits. A new inode with the same
    // owner, group and mode shows the file was replaced but its attributes copied.
    void ownerGroupAndModeAreKept() {
        QFETCH(QString, operation);
        const QByteArray path = QFile::encodeName(live());
        const bool root = ::geteuid() == 0;
        if (root)
            QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(path.constData(), 0660), 0);
        const struct stat before = statOf(live());
        if (operation == "restore") {
            const BackupOutcome out = backup();
            QCOMPARE(restore(out.generation).kind, RestoreOutcome::Done);
        } else {
            QCOMPARE(
                changeDataFileKey(live(), backupDir(), "Administrator", "Noch-ein-Kennwort").kind,
                RekeyOutcome::Done);
        }
        const struct stat after = statOf(live());
        QVERIFY(after.st_ino != before.st_ino);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
    }

    // UnwritableFolder keeps the data folder unwritable only within this block. The restore must
    // fail with a German permission message and leave the live bytes and the folder listing
    // unchanged.
    void failingReplacementLeavesTheLiveFile() {
        const BackupOutcome out = backup();
        f->exec("INSERT INTO Logbuch (FehlerNr, Beschreibung) VALUES (3, 'bleibt')");
        const QByteArray before = fileBytes(live());
        RestoreOutcome r;
        {
            UnwritableFolder lock(dataFolder(), {f->folder()});
            r = restore(out.generation);
        }
        QCOMPARE(r.kind, RestoreOutcome::NotWritable);
        QVERIFY2(r.description.contains("Keine Berechtigung"), qPrintable(r.description));
        QCOMPARE(fileBytes(live()), before);
        QCOMPARE(filesIn(dataFolder()), QStringList{"Daten.mdb"});
        QVERIFY(!filesIn(backupDir()).join(',').contains(".tmp"));
    }

    void unwritableBackupFolderIsReportedInGerman() {
        BackupOutcome out;
        {
            UnwritableFolder lock(backupDir(), {f->folder()});
            out = backup();
        }
        QCOMPARE(out.kind, BackupOutcome::NotWritable);
        QVERIFY2(out.description.contains("Keine Berechtigung"), qPrintable(out.description));
        QCOMPARE(filesIn(dataFolder()), QStringList{"Daten.mdb"});
    }

    // With three generations configured, five backups leave the newest three, newest first, each
    // with its archive list, while the oldest loses its list. Daten.mdb in the backup folder
    // matches the newest generation, the first line of Backup.txt records this run, and lastBackup
    // is under a minute old.
    void generationsRotate() {
        f->exec("UPDATE Einstellungen SET Wert = '3' WHERE Schluessel = 'SicherungGenerationen'");
        QStringList made;
        for (int i = 0; i < 5; ++i) {
            const BackupOutcome out = backup();
            QCOMPARE(out.kind, BackupOutcome::Done);
            made << out.generation;
        }
        const QStringList kept = generationFiles(backupDir());
        QCOMPARE(kept, QStringList({made[4], made[3], made[2]}));
        for (const QString& g : kept)
            QVERIFY(QFileInfo::exists(archiveListPath(g)));
        QVERIFY(!QFileInfo::exists(archiveListPath(made[0])));
        QCOMPARE(fileBytes(QDir(backupDir()).filePath("Daten.mdb")), fileBytes(made[4]));
        QFile record(QDir(backupDir()).filePath("Backup.txt"));
        QVERIFY(record.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(record.readAll()).split('\n');
        QCOMPARE(lines.size(), 11);
        static const QRegularExpression entry(
            "^Letzte Sicherung erfolgte am: \\d\\d\\.\\d\\d\\.\\d{4} um: \\d\\d:\\d\\d:\\d\\d "
            "durch den Anwender: Administrator$");
        QVERIFY2(entry.match(lines[0]).hasMatch(), qPrintable(lines[0]));
        auto db = f->db();
        QVERIFY(BackupSettings::lastBackup(*db).secsTo(QDateTime::currentDateTime()) < 60);
    }

    // Raising user_version above the current schema makes the new copy fail its check. It is put
    // aside in the rejected folder, and only the earlier generation remains, with Daten.mdb still
    // equal to it. The version is restored before the asserts, so a failed compare cannot leave it
    // raised.
    void backupThatFailsItsCheckIsKeptAside() {
        const BackupOutcome good = backup();
        // A file of a newer program version: its copy cannot count as a backup here.
        f->exec(QString("PRAGMA user_version = %1").arg(currentSchemaVersion() + 1));
        const BackupOutcome out = backup();
        f->exec(QString("PRAGMA user_version = %1").arg(currentSchemaVersion()));
        QCOMPARE(out.kind, BackupOutcome::CheckFailed);
        QVERIFY(out.description.contains("Prüfung nicht bestanden"));
        QCOMPARE(generationFiles(backupDir()), QStringList{good.generation});
        QCOMPARE(filesIn(rejectedFolder(backupDir())).size(), 1);
        QCOMPARE(fileBytes(QDir(backupDir()).filePath("Daten.mdb")), fileBytes(good.generation));
    }

    // After the change, the unchanged 2025 archive reuses its existing copy while 2026 gets a new
    // one, so Archiv holds three files.
    void unchangedArchivesAreNotCopiedAgain() {
        writeArchive(dataFolder(), 2025, {"A"});
        writeArchive(dataFolder(), 2026, {"B"});
        const BackupOutcome first = backup();
        QCOMPARE(readArchiveList(first.generation).copies.size(), 2);
        QTest::qWait(20); // a later modification time for the changed year
        writeArchive(dataFolder(), 2026, {"C"});
        const BackupOutcome second = backup();
        const QList<ArchiveCopy> a = readArchiveList(first.generation).copies;
        const QList<ArchiveCopy> b = readArchiveList(second.generation).copies;
        QCOMPARE(b.size(), 2);
        QCOMPARE(b[0].file, a[0].file);
        QVERIFY(b[1].file != a[1].file);
        QCOMPARE(filesIn(backupDir() + "/Archiv").size(), 3);

        // Each generation restores completely: the lost 2026 file comes back as
        // that generation knew it.
        QVERIFY(QFile::remove(QDir(dataFolder()).filePath("Archiv-2026.mdb")));
        const RestoreOutcome r = restore(first.generation);
        QCOMPARE(r.kind, RestoreOutcome::Done);
        QVERIFY(r.notes.contains("Archiv-2026.mdb wurde aus der Sicherung wiederhergestellt."));
        QCOMPARE(Database::open(QDir(dataFolder()).filePath("Archiv-2026.mdb"), key())
                     ->scalar("SELECT group_concat(Name) FROM Dokumente")
                     .toString(),
                 QString("B"));

        // Keeping one generation prunes archive copies down to those the remaining generation
        // lists.
        f->exec("UPDATE Einstellungen SET Wert = '1' WHERE Schluessel = 'SicherungGenerationen'");
        const BackupOutcome third = backup();
        QCOMPARE(generationFiles(backupDir()), QStringList{third.generation});
        QCOMPARE(filesIn(backupDir() + "/Archiv").size(),
                 readArchiveList(third.generation).copies.size());
    }

    // Each name is a tmp file in the Backup or DB folder, and one successful backup must remove
    // all of them.
    void leftoversOfAnInterruptedRunAreRemoved() {
        const QStringList left = {"Backup/Daten_2026-01-01_120000.mdb.tmp",
                                  "Backup/Daten_2026-01-01_120000.mdb.tmp-journal",
                                  "Backup/Arbeitsdatei-Wiederherstellung-Daten.mdb.tmp",
                                  "DB/Arbeitsdatei-Kennwortwechsel-Daten.mdb.tmp"};
        for (const QString& name : left) {
            QFile file(QDir(f->folder()).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("abgebrochen");
        }
        QCOMPARE(backup().kind, BackupOutcome::Done);
        for (const QString& name : left)
            QVERIFY2(!QFileInfo::exists(QDir(f->folder()).filePath(name)), qPrintable(name));
    }

    // This simulates a key change that stopped after the live file: a prepared archive copy in the
    // new key lies in the backup folder and the program already uses the new key. The backup puts
    // the copy in place, removes it, and the archive then opens with the new key.
    void interruptedKeyChangeIsCompletedForArchives() {
        // Cut off after the data file: the archive's prepared copy in the new key
        // is put in place once the program runs with the new key.
        writeArchive(dataFolder(), 2025, {"A"});
        const QString archive = QDir(dataFolder()).filePath("Archiv-2025.mdb");
        const QString prepared =
            QDir(backupDir()).filePath("Arbeitsdatei-Kennwortwechsel-Archiv-2025.mdb.tmp");
        rekeyLocalFile(live(), key(), "Neu-und-lang-genug");
        QVERIFY(QFile::copy(archive, prepared));
        rekeyLocalFile(prepared, key(), "Neu-und-lang-genug");
        Config::setDatabasePassword("Neu-und-lang-genug");
        QCOMPARE(backup().kind, BackupOutcome::Done);
        QVERIFY(!QFileInfo::exists(prepared));
        QCOMPARE(Database::open(archive, "Neu-und-lang-genug")
                     ->scalar("SELECT Name FROM Dokumente")
                     .toString(),
                 QString("A"));
    }

    void backupFilesAreNotReadableByEveryone_data() {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("fileMode");
        QTest::newRow("private folder") << 0700 << 0600;
        QTest::newRow("folder shared by group") << 02770 << 0660;
    }
    // The umask 022 would allow group read only, yet the group-shared folder expects 0660, so file
    // modes come from the program. The old umask is restored right after the backup.
    void backupFilesAreNotReadableByEveryone() {
        QFETCH(int, folderMode);
        QFETCH(int, fileMode);
        QCOMPARE(::chmod(QFile::encodeName(backupDir()).constData(), mode_t(folderMode)), 0);
        const mode_t old = ::umask(022);
        const BackupOutcome out = backup();
        ::umask(old);
        QCOMPARE(out.kind, BackupOutcome::Done);
        for (const QString& name :
             {QFileInfo(out.generation).fileName(), QString("Daten.mdb"), QString("Backup.txt")})
            QCOMPARE(int(statOf(QDir(backupDir()).filePath(name)).st_mode & 0777), fileMode);
    }

    // Three rows are inserted: another machine with a fresh heartbeat, another machine ten minutes
    // stale, and this machine with a process ID that cannot exist. others lists the first two in
    // that order, marks only the fresh one as answering, and deletes the dead row of this machine.
    // describe shows the user name in capitals.
    void presenceTellsWhoIsThere() {
        auto db = f->db();
        Presence::announce(*db, "Administrator");
        QVERIFY(Presence::others(*db).isEmpty());
        const QString now = toDbDateTime(QDateTime::currentDateTimeUtc());
        const QString old = toDbDateTime(QDateTime::currentDateTimeUtc().addSecs(-600));
        const QString here = QString::fromLatin1(QSysInfo::machineUniqueId().toHex());
        const QString sql = "INSERT INTO Anwesenheit (InstanzID, Anwender, Arbeitsplatz, "
                            "RechnerID, ProzessID, Lebenszeichen) VALUES (?, ?, ?, ?, ?, ?)";
        db->exec(sql, {"a", "Meier", "buero-2", "anderer-rechner", 1, now});
        db->exec(sql, {"b", "Kunz", "buero-3", "anderer-rechner", 1, old});
        // A process of this machine that ended without removing its row.
        db->exec(sql, {"c", "Lang", "hier", here, 999999999, now});
        const QList<PresenceEntry> others = Presence::others(*db);
        QCOMPARE(others.size(), 2);
        QCOMPARE(others[0].user, QString("Meier"));
        QVERIFY(others[0].answering);
        QCOMPARE(others[1].user, QString("Kunz"));
        QVERIFY(!others[1].answering);
        QCOMPARE(f->count("Anwesenheit", "InstanzID = 'c'"), 0);
        QVERIFY(Presence::describe(others).contains("Anwender MEIER an Arbeitsplatz buero-2"));
        Presence::withdraw(*db);
        // withdraw removes only this instance's own row.
        QCOMPARE(f->count("Anwesenheit", "InstanzID = ?", {Presence::instanceId()}), 0);
    }
};

// The GUI-less main is enough because no widget is created here.
QTEST_GUILESS_MAIN(TestSicherung)
#include "tst_sicherung.moc"
