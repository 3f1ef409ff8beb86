#pragma once
#include "Backup.h"

#include <QString>
#include <QStringList>

namespace zrv {

struct RestoreRequest {
    QString generation;    // the backup file to restore
    QString generationKey; // its pass phrase where it differs; empty: the data file's
    QString liveFile;
    QString backupDir;
    QString user;
};

struct RestoreOutcome {
    enum Kind {
        Done,
        WrongKey,     // the backup does not open with the key given
        Refused,      // the backup (or an archive copy it needs) failed its check
        Busy,         // another backup or restore works with the backup folder
        InUse,        // another program holds the data file
        DataUnusable, // the data file opens with another key or is of a newer version
        BackupFailed, // the backup of the current state failed; nothing replaced
        NotWritable,  // the data folder cannot be written; nothing replaced
    } kind = Done;
    QString description;         // German
    QString previousState;       // the generation made of the replaced file
    QStringList issuedAfter;     // number ranges that had moved on since the backup
    QStringList missingInvoices; // invoices of the replaced file the backup lacks, "2026-18"
    QStringList notes;           // what happened to the document archives
};

// Puts a backup in place of the live file: checks it first, backs up the
// current state, prepares the replacement in the data file's own key beside
// the live file and renames it over the live file. Number ranges stand at the
// higher of their values in the backup and in the replaced file, so no number
// is given twice. Document archives that are sound are kept (they hold
// everything the older copy holds, and documents issued since); missing or
// damaged ones are restored. The caller makes sure nobody else works on the file.
RestoreOutcome restoreGeneration(const RestoreRequest& request, const Progress& progress = {});

// The restore's report of numbers given after the backup, for a message.
QString issuedAfterText(const RestoreOutcome& outcome);

} // namespace zrv
