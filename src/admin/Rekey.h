#pragma once
#include "Backup.h"

#include <QString>

namespace zrv {

struct RekeyOutcome {
    enum Kind {
        Done,
        Busy,         // another backup or restore works with the backup folder
        BackupFailed, // the backup made first failed; nothing changed
        InUse,        // another program writes to the file
        Failed,       // nothing changed
    } kind = Done;
    QString description; // German
    QString backup;      // the generation made before, in the old key
    bool kept = true;    // the new pass phrase was stored for the next start
};

// Encrypts the data file and its document archives with a new pass phrase:
// a backup first (it keeps the old pass phrase), then each file is copied into
// the new key beside it and renamed over it, the data file first. The new pass
// phrase is then the program's (Config::keepDatabasePassword). The caller makes
// sure nobody else works on the file.
RekeyOutcome changeDataFileKey(const QString& liveFile, const QString& backupDir,
                               const QString& user, const QString& newKey,
                               const Progress& progress = {});

// Encrypts one file that only this installation uses (a client's local data
// file) with a new pass phrase, in the same safe way.
void rekeyLocalFile(const QString& path, const QString& oldKey, const QString& newKey);

} // namespace zrv
