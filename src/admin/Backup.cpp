/*
 * Makes a backup generation of the data file and its year archives, then optionally a further copy
 * elsewhere. runBackup checks that the live file exists and takes the backup folder's lock;
 * runBackupIn does the work while the caller holds that lock. The live file is exported to
 * `<generation>.tmp` and checked, the archives are copied (or reused), the archive list is
 * written, the tmp is renamed into place, Backup/Daten.mdb is placed and Backup.txt gets a line.
 * Only then does afterGoodBackup rotate old generations, store the backup time and maybe compact
 * the live file. Each failure maps to one BackupOutcome kind, with the German text for the user.
 */
#include "Backup.h"

#include "BackupFiles.h"
#include "BackupFolder.h"
#include "BackupSettings.h"
#include "Generations.h"

#include "data/Database.h"
#include "data/ErrorLog.h"
#include "data/FileSafety.h"
#include "data/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zrv {

namespace {
// Function name given to LogError for every failure logged from this file.
const QString kFunction = QStringLiteral("Datensicherung");

// The generation stays empty unless one is passed; only the NotWritable and CopyFailed paths name
// an existing generation.
BackupOutcome fail(BackupOutcome::Kind kind, const QString& text, const QString& generation = {}) {
    return {kind, text, generation};
}

// The German reading of an engine failure while the live file is read.
BackupOutcome dataFailure(const DbError& e, const QString& liveFile) {
    // Every engine failure is logged first. A table lock becomes InUse, a wrong password becomes
    // DataUnusable with its own text, and any other number becomes DataUnusable with the system's
    // text for that number.
    LogError(e, QStringLiteral("Fehler beim Sichern der Datendatei"), kFunction);
    if (e.number() == Err::TableLocked)
        return fail(BackupOutcome::InUse, systemErrorText(e.number()));
    if (e.number() == Err::WrongPassword)
        return fail(BackupOutcome::DataUnusable,
                    QStringLiteral("Die Datendatei '%1' lässt sich mit dem Datenbankkennwort "
                                   "nicht öffnen.")
                        .arg(QDir::toNativeSeparators(liveFile)));
    return fail(BackupOutcome::DataUnusable,
                QStringLiteral("Die Datendatei '%1' kann nicht gelesen werden: %2")
                    .arg(QDir::toNativeSeparators(liveFile), systemErrorText(e.number())));
}

// Moves a copy that failed its check out of the way, so it is never taken
// for a backup, but kept for whoever wants to look at it.
QString setAside(const QString& tmp, const QString& backupDir, const QString& name) {
    // The rejected copy goes into rejectedFolder(backupDir) under the name it would have had.
    // ::rename fails when that folder is on another file system; then the copy is deleted and an
    // empty path is returned, so the caller's message names no place.
    const QString folder = rejectedFolder(backupDir);
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(name);
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0) {
        removeDatabaseFile(tmp);
        return {};
    }
    // After a successful rename, any journal still next to the old path would be orphaned, so it
    // is removed.
    removeQuietly(tmp + QStringLiteral("-journal"));
    return target;
}

// A copy of a checked file under its final name, checked once more after writing.
void placeCopy(const QString& from, const QString& to) {
    // The copy is written under `<to>.tmp` first and renamed only after both hashes match, so
    // `<to>` never holds a partial file. Any stale tmp from an earlier run is cleared first.
    const QString tmp = to + QStringLiteral(".tmp");
    removeQuietly(tmp);
    try {
        const QByteArray written = copyFileDurably(from, tmp);
        // `written` is the digest copyFileDurably returns for what it wrote. The tmp is hashed to
        // catch a bad write, and the source is hashed again to catch a source that changed during
        // the copy. Either mismatch throws EIO.
        if (fileSha256(tmp) != written || fileSha256(from) != written)
            throw FileError(EIO, QStringLiteral("Die Kopie '%1' stimmt nicht mit der Sicherung "
                                                "überein: %2")
                                     .arg(QDir::toNativeSeparators(to), fileErrorReason(EIO)));
        renameDurably(tmp, to);
    } catch (...) {
        removeQuietly(tmp);
        throw;
    }
}

// Copies of the document archives for a new generation. A year whose file did
// not change since the last generation keeps that generation's copy.
QList<ArchiveCopy> backupArchives(const QString& liveFile, const QString& backupDir,
                                  const QString& stamp, const QString& key,
                                  QString* rejected) {
    // The archive list of the first entry generationFiles returns is the one compared against.
    // With no generation yet, every archive is copied afresh.
    const QStringList older = generationFiles(backupDir);
    const QList<ArchiveCopy> previous =
        older.isEmpty() ? QList<ArchiveCopy>() : readArchiveList(older.first()).copies;
    QList<ArchiveCopy> copies;
    const QDir dir(backupDir);
    for (const ArchiveFile& a : archiveFiles(QFileInfo(liveFile).absolutePath())) {
        const QFileInfo info(a.path);
        // The source's size and its modification time in milliseconds are recorded. The next
        // backup compares exactly these two values to decide whether a copy can be reused.
        ArchiveCopy copy{a.year, {}, info.size(), info.lastModified().toMSecsSinceEpoch(), {}};
        bool reused = false;
        // Reuse needs the same year, size and modification time, and the old copy file must still
        // exist in the backup folder. For example, an unchanged 2023 archive keeps the previous
        // entry, including its older stamp in the file name and its stored hash.
        for (const ArchiveCopy& p : previous)
            if (p.year == a.year && p.sourceSize == copy.sourceSize &&
                p.sourceModified == copy.sourceModified && QFileInfo::exists(dir.filePath(p.file))) {
                copies.append(p);
                reused = true;
                break;
            }
        if (reused)
            continue;
        dir.mkpath(QStringLiteral("Archiv"));
        // The file name is relative to backupDir and carries this generation's stamp, giving
        // `Archiv/Archiv-<year>_<stamp>.mdb`.
        copy.file = QStringLiteral("Archiv/Archiv-%1_%2.mdb").arg(a.year).arg(stamp);
        const QString target = dir.filePath(copy.file);
        const QString tmp = target + QStringLiteral(".tmp");
        exportEncrypted(a.path, key, tmp, key);
        const CopyCheck check = checkCopy(tmp, key, false);
        // The first failing archive ends the loop. Its copy is set aside and an empty list is
        // returned, with the reason in *rejected. Copies already renamed into Archiv earlier in
        // this call stay there.
        if (!check.ok) {
            setAside(tmp, backupDir, QFileInfo(target).fileName());
            *rejected = QStringLiteral("Die Archivdatei '%1': %2")
                            .arg(QDir::toNativeSeparators(a.path), check.problem);
            return {};
        }
        // The hash is taken from the checked tmp before the rename and goes into the archive list
        // with the entry.
        copy.sha256 = fileSha256(tmp);
        renameDurably(tmp, target);
        copies.append(copy);
    }
    return copies;
}

// Backup.txt is created through createPrivateFile when missing. Each record is the line plus a
// blank line. Both the stream's error state and fsync are checked, so a full disk raises ENOSPC
// instead of losing the record silently.
void appendRecord(const QString& backupDir, const QString& line) {
    const QString path = QDir(backupDir).filePath(QStringLiteral("Backup.txt"));
    if (!QFileInfo::exists(path))
        createPrivateFile(path);
    QFile record(path);
    if (!record.open(QIODevice::Append | QIODevice::Text))
        throwFileError(EACCES, QStringLiteral("Die Datei kann nicht geschrieben werden"), path);
    QTextStream out(&record);
    out << line << "\n\n";
    out.flush();
    if (record.error() != QFileDevice::NoError || ::fsync(record.handle()) != 0)
        throwFileError(ENOSPC, QStringLiteral("Die Datei kann nicht geschrieben werden"), path);
}

// The backup counts already; what follows must not hold it up for long, so a
// file another program keeps busy is simply left as it is this time.
void afterGoodBackup(const BackupPlan& plan, const QDateTime& made) {
    // The live file is opened again with a 2-second busy timeout. Any engine error ends this step
    // quietly, and a table lock is not even logged, because the backup itself already stands.
    DatabasePtr db;
    try {
        db = Database::open(plan.liveFile, Config::databasePassword());
        sqlite3_busy_timeout(db->handle(), 2000);
        // Rotation uses the office's kept-generations setting read from the live file, then the
        // new backup time is stored there.
        rotateGenerations(plan.backupDir, BackupSettings::keptGenerations(*db));
        BackupSettings::setLastBackup(*db, made);
    } catch (const DbError& e) {
        if (e.number() != Err::TableLocked)
            LogError(e, QStringLiteral("Fehler nach der Datensicherung"), kFunction);
        return;
    }
    if (!plan.compactLive)
        return;
    try {
        // Nobody else works on the file: compacting it in place keeps the file
        // itself (owner, mode, other connections' view of it) as it is.
        sqlite3_busy_timeout(db->handle(), 0);
        db->exec(QStringLiteral("VACUUM"));
    } catch (const DbError&) {
        // someone came after all; the file stays as it is
    }
}

void copyGeneration(const QString& generation, const QList<ArchiveCopy>& archives,
                    const QString& backupDir, const QString& folder) {
    // stat separates "not reachable" (errno as reported) from "not a folder" (ENOTDIR).
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        throwFileError(errno, QStringLiteral("Das Zielverzeichnis ist nicht erreichbar"), folder);
    if (!S_ISDIR(st.st_mode))
        throwFileError(ENOTDIR, QStringLiteral("Das Zielverzeichnis ist nicht erreichbar"), folder);
    // Canonical paths are compared, so a symlink or a relative path to the backup folder is
    // refused too. The stat above ensures the folder exists, so its canonical path is not empty.
    if (QFileInfo(folder).canonicalFilePath() == QFileInfo(backupDir).canonicalFilePath())
        throw FileError(EEXIST, QStringLiteral("Das Zielverzeichnis ist das Backup-Verzeichnis "
                                               "selbst."));
    const QDir dir(folder);
    placeCopy(generation, dir.filePath(QStringLiteral("Daten.mdb")));
    for (const ArchiveCopy& a : archives)
        placeCopy(QDir(backupDir).filePath(a.file), dir.filePath(archiveFileName(a.year)));
}
} // namespace

// Date as dd.MM.yyyy and time as HH:mm:ss, followed by the user name exactly as given in the plan.
QString backupRecordLine(const QString& user, const QDateTime& when) {
    return QStringLiteral("Letzte Sicherung erfolgte am: ") +
           when.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" um: ") +
           when.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" durch den Anwender: ") +
           user;
}

// The existence check comes before the folder is created or locked, so a missing data file leaves
// the backup location untouched. The unique_ptr keeps the lock held until runBackupIn returns, and
// it is released when this function returns.
BackupOutcome runBackup(const BackupPlan& plan, const Progress& progress) {
    const QString key = Config::databasePassword();
    if (!QFileInfo::exists(plan.liveFile))
        return fail(BackupOutcome::DataUnusable,
                    QStringLiteral("Die Datendatei '%1' gibt es nicht.")
                        .arg(QDir::toNativeSeparators(plan.liveFile)));
    std::unique_ptr<BackupFolder> folder;
    try {
        folder = std::make_unique<BackupFolder>(plan.backupDir, plan.liveFile, key);
    } catch (const FileError& e) {
        return fail(BackupOutcome::NotWritable, e.text());
    }
    if (!folder->locked())
        return fail(BackupOutcome::Busy, kBusyText);
    return runBackupIn(*folder, plan, progress);
}

// The caller must hold a locked BackupFolder for the whole call; nothing here takes the lock.
BackupOutcome runBackupIn(BackupFolder&, const BackupPlan& plan, const Progress& progress) {
    const auto say = [&](const QString& text) {
        if (progress)
            progress(text);
    };
    const QString key = Config::databasePassword();
    const QDateTime made = QDateTime::currentDateTime();
    const QString generation = newGenerationPath(plan.backupDir, made);
    const QString tmp = generation + QStringLiteral(".tmp");
    // The first six characters of the generation's base name are dropped; the rest is the stamp
    // that names this generation's archive copies.
    const QString stamp = QFileInfo(generation).completeBaseName().mid(6);
    QList<ArchiveCopy> archives;
    say(QStringLiteral("Datensicherung wird angelegt ..."));
    try {
        exportEncrypted(plan.liveFile, key, tmp, key);
        say(QStringLiteral("Datensicherung wird geprüft ..."));
        // `true` adds the data-file checks: the schema version must be in range and the Anwender
        // table must exist.
        const CopyCheck check = checkCopy(tmp, key, true);
        if (!check.ok) {
            // The engine's detail goes to the error log with the user, while the user sees only
            // the short problem and where the copy was put.
            LogError(Err::General, check.detail, QStringLiteral("Datensicherung fehlerhaft"),
                     kFunction, QDateTime::currentDateTime(), plan.user);
            const QString aside = setAside(tmp, plan.backupDir, QFileInfo(generation).fileName());
            return fail(BackupOutcome::CheckFailed,
                        QStringLiteral("Die neue Datensicherung hat die Prüfung nicht bestanden: "
                                       "%1\r\nSie wurde beiseitegelegt: %2")
                            .arg(check.problem, QDir::toNativeSeparators(aside)));
        }
        QString rejected;
        archives = backupArchives(plan.liveFile, plan.backupDir, stamp, key, &rejected);
        // When an archive fails, the data tmp is deleted. No archive list has been written yet, so
        // nothing else for this generation remains.
        if (!rejected.isEmpty()) {
            removeDatabaseFile(tmp);
            return fail(BackupOutcome::CheckFailed,
                        QStringLiteral("Die neue Datensicherung hat die Prüfung nicht bestanden: ") +
                            rejected);
        }
        // The list is written before the tmp becomes the generation, so a generation file never
        // exists without its archive list.
        writeArchiveList(generation, archives);
        renameDurably(tmp, generation);
        say(QStringLiteral("Daten in das Backup-Verzeichnis kopieren"));
        placeCopy(generation, QDir(plan.backupDir).filePath(QStringLiteral("Daten.mdb")));
        // The record is appended last. If it fails, the generation already exists and the
        // FileError path below returns it.
        appendRecord(plan.backupDir, backupRecordLine(plan.user, made));
    } catch (const DbError& e) {
        removeDatabaseFile(tmp);
        removeQuietly(archiveListPath(generation));
        return dataFailure(e, plan.liveFile);
    } catch (const FileError& e) {
        // A generation that was already renamed in keeps its list. Only an unfinished generation's
        // list is removed, and the outcome then names the generation only if it exists.
        removeDatabaseFile(tmp);
        if (!QFileInfo::exists(generation))
            removeQuietly(archiveListPath(generation));
        return fail(BackupOutcome::NotWritable, e.text(),
                    QFileInfo::exists(generation) ? generation : QString());
    }
    // This runs only after all the steps above succeeded. Its own engine errors never change the
    // outcome.
    afterGoodBackup(plan, made);

    if (!plan.copyFolder.isEmpty()) {
        say(QStringLiteral("Daten in das Zielverzeichnis kopieren ..."));
        try {
            copyGeneration(generation, archives, plan.backupDir, plan.copyFolder);
        } catch (const FileError& e) {
            // The backup is complete at this point, so a failed further copy is reported as
            // CopyFailed together with the generation.
            return fail(BackupOutcome::CopyFailed, e.text(), generation);
        }
    }
    return {BackupOutcome::Done, {}, generation};
}

// Takes its own lock on the backup folder for the whole call, and throws EBUSY if another
// operation holds it. Unlike runBackup, a copy that fails its check is deleted, not set aside, and
// its problem is thrown as EIO.
void makeStructureCopy(const QString& liveFile, const QString& backupDir) {
    const QString key = Config::databasePassword();
    BackupFolder folder(backupDir, liveFile, key);
    if (!folder.locked())
        throw FileError(EBUSY, kBusyText);
    const QString target = QDir(backupDir).filePath(QStringLiteral("ZRV.MDB"));
    const QString tmp = target + QStringLiteral(".tmp");
    exportEncrypted(liveFile, key, tmp, key);
    const CopyCheck check = checkCopy(tmp, key, true);
    if (!check.ok) {
        removeDatabaseFile(tmp);
        throw FileError(EIO, check.problem);
    }
    renameDurably(tmp, target);
}

} // namespace zrv
