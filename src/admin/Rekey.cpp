/*
 * Re-encrypts the data file and its document archives under a new pass phrase. changeDataFileKey
 * locks the backup folder, makes a backup in the old key and then runs prepare for each file.
 * prepare holds the live file against writers, exports it into a staging copy under the new key
 * and checks that copy. Only when every copy is ready are they renamed over the live files, data
 * file first, before the new key is stored and reports are reconnected. rekeyLocalFile uses the
 * same prepare with a staging file beside the target.
 */
#include "Rekey.h"

#include "BackupFiles.h"
#include "BackupFolder.h"
#include "Generations.h"

#include "data/DataFile.h"
#include "data/Database.h"
#include "data/ErrorLog.h"
#include "data/FileSafety.h"
#include "data/Presence.h"
#include "data/Session.h"

#include <QDir>
#include <QFileInfo>

namespace zrv {

namespace {
// Used both as the staging purpose in the backup folder and inside the name of the local staging
// file.
const QString kPurpose = QStringLiteral("Kennwortwechsel");

// One file being re-encrypted: its live path, its staging copy, the hold that keeps writers off
// the live file, and the renewed data id (set only for the data file).
struct Prepared {
    QString live;
    QString staging;
    DatabasePtr hold;
    QString dataId;
};

// Only kind and description are set; backup stays empty and kept stays true.
RekeyOutcome failure(RekeyOutcome::Kind kind, const QString& text) {
    RekeyOutcome o;
    o.kind = kind;
    o.description = text;
    return o;
}

// Throws DbError or FileError; the caller removes the staging copy.
Prepared prepare(const QString& live, const QString& staging, const QString& oldKey,
                 const QString& newKey, bool isDataFile) {
    // The hold is taken before the export, so nothing is written to the live file while it is
    // being copied.
    Prepared p{live, staging, holdAgainstWriters(live, oldKey), {}};
    // A staging copy left over from an earlier attempt is removed so the export starts from
    // nothing.
    removeDatabaseFile(staging);
    exportEncrypted(live, oldKey, staging, newKey);
    if (isDataFile) // programs that still run see that the file they knew is gone
        p.dataId = Presence::renewDataId(*Database::open(staging, newKey));
    // A copy that fails the check becomes a FileError naming the live file, e.g. "Daten.mdb
    // <problem>".
    const CopyCheck check = checkCopy(staging, newKey, isDataFile);
    if (!check.ok)
        throw FileError(EIO,
                        QStringLiteral("%1 %2").arg(QFileInfo(live).fileName(), check.problem));
    adoptOwnerAndMode(staging, live);
    return p;
}
} // namespace

RekeyOutcome changeDataFileKey(const QString& liveFile, const QString& backupDir,
                               const QString& user, const QString& newKey,
                               const Progress& progress) {
    const auto say = [&](const QString& text) {
        if (progress)
            progress(text);
    };
    const QString oldKey = Config::databasePassword();
    std::unique_ptr<BackupFolder> folder;
    try {
        // Constructing the folder can throw, for example when the backup directory cannot be used;
        // that is reported as BackupFailed before anything changes.
        folder = std::make_unique<BackupFolder>(backupDir, liveFile, oldKey);
    } catch (const FileError& e) {
        return failure(RekeyOutcome::BackupFailed, e.text());
    }
    // A folder that could not be locked means another backup or restore is working there.
    if (!folder->locked())
        return failure(RekeyOutcome::Busy, kBusyText);

    RekeyOutcome out;
    // The backup runs under the same folder lock and must succeed before any file is touched; its
    // generation stays readable with the old key.
    const BackupOutcome before = runBackupIn(*folder, {liveFile, backupDir, {}, user}, progress);
    if (before.kind != BackupOutcome::Done)
        return failure(RekeyOutcome::BackupFailed,
                       QStringLiteral("Die Datensicherung vor dem Kennwortwechsel ist "
                                      "fehlgeschlagen; das Kennwort wurde nicht geändert.\r\n") +
                           before.description);
    out.backup = before.generation;

    say(QStringLiteral("Daten werden neu verschlüsselt ..."));
    QList<Prepared> files;
    try {
        // The data file is always element 0; the rename loop depends on that position.
        files << prepare(liveFile, folder->stagingPath(kPurpose, QFileInfo(liveFile).fileName()),
                         oldKey, newKey, true);
        // Archives are looked for in the folder that holds the data file.
        for (const ArchiveFile& a : archiveFiles(QFileInfo(liveFile).absolutePath()))
            files << prepare(a.path, folder->stagingPath(kPurpose, QFileInfo(a.path).fileName()),
                             oldKey, newKey, false);
    } catch (const DbError& e) {
        // Every staging copy made so far is removed; the live files have not been touched yet.
        for (const Prepared& p : files)
            removeDatabaseFile(p.staging);
        LogError(e, QStringLiteral("Fehler beim Ändern des Datenbankkennworts"),
                 QStringLiteral("Datenbankkennwort"));
        // A locked table means another program is writing, reported as InUse; every other database
        // error becomes Failed.
        return failure(e.number() == Err::TableLocked ? RekeyOutcome::InUse : RekeyOutcome::Failed,
                       systemErrorText(e.number()));
    } catch (const FileError& e) {
        for (const Prepared& p : files)
            removeDatabaseFile(p.staging);
        return failure(RekeyOutcome::Failed, e.text());
    }

    // The data file first: cut off after it, the archives' prepared copies are
    // put in place by the next backup once the program runs with the new key.
    for (int i = 0; i < files.size(); ++i) {
        try {
            // Index 0 is the data file; once it is renamed, its renewed data id is made the known
            // one.
            renameDurably(files[i].staging, files[i].live);
            if (i == 0)
                Presence::setKnownDataId(files[0].dataId);
        } catch (const FileError& e) {
            // If the data file itself cannot be renamed, nothing has changed yet, so all copies
            // are dropped and the change fails.
            if (i == 0) {
                for (const Prepared& p : files)
                    removeDatabaseFile(p.staging);
                return failure(RekeyOutcome::Failed, e.text());
            }
            // A failed archive rename does not undo the data file; the outcome stays Done and each
            // failure adds one line to the description.
            out.description += e.text() + QStringLiteral("\r\n");
        }
    }
    // Clearing the list ends the holds the prepared entries keep on the live files.
    files.clear();
    // kept reports whether the new pass phrase could be stored for the next start.
    out.kept = Config::keepDatabasePassword(newKey);
    SetReportConnection(); // reports open the file with the new key from now on
    return out;
}

void rekeyLocalFile(const QString& path, const QString& oldKey, const QString& newKey) {
    // The staging file sits in the same folder as the target, so the rename does not leave that
    // folder.
    const QString staging =
        QDir(QFileInfo(path).absolutePath())
            .filePath(
                QStringLiteral("Arbeitsdatei-%1-%2.tmp").arg(kPurpose, QFileInfo(path).fileName()));
    try {
        // The returned Prepared is discarded at once, so its hold on the file ends before the
        // rename.
        prepare(path, staging, oldKey, newKey, false);
        renameDurably(staging, path);
    } catch (...) {
        removeDatabaseFile(staging);
        throw;
    }
}

} // namespace zrv
