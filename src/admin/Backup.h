#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

namespace zrv {

struct BackupPlan {
    QString liveFile;    // the data file the program works on
    QString backupDir;   // receives the generations, Daten.mdb and Backup.txt
    QString copyFolder;  // a further copy goes here; empty for none
    QString user;        // written into the backup record
    // Compacts the live file afterwards; only when nobody else works on it.
    bool compactLive = false;
};

struct BackupOutcome {
    enum Kind {
        Done,
        InUse,           // another program held the data file locked too long
        Busy,            // another backup or restore works with the backup folder
        DataUnusable,    // the data file cannot be opened or read
        NotWritable,     // the backup folder cannot be written
        CheckFailed,     // the new backup failed its check; kept aside
        CopyFailed,      // the backup is done; the further copy failed
    } kind = Done;
    QString description; // German
    QString generation;  // the new generation (also with CopyFailed)
};

using Progress = std::function<void(const QString&)>;

// A new generation of the data file and its archives in the backup folder:
// a consistent encrypted copy, checked before it counts, kept as a new file
// named with date and time and as Backup/Daten.mdb; older generations beyond
// the office's setting are removed afterwards. The live file is never replaced.
BackupOutcome runBackup(const BackupPlan& plan, const Progress& progress = {});
// The same inside a backup folder the caller already holds (a restore or a
// pass-phrase change backs up first).
class BackupFolder;
BackupOutcome runBackupIn(BackupFolder& folder, const BackupPlan& plan,
                          const Progress& progress = {});

inline const QString kBusyText =
    QStringLiteral("Eine andere Datensicherung oder Wiederherstellung läuft gerade. Bitte "
                   "versuchen Sie es danach noch einmal.");

// The copy "Erzeuge MDB - Struktur" makes: Backup/ZRV.MDB. Throws FileError or DbError.
void makeStructureCopy(const QString& liveFile, const QString& backupDir);

// The line appended to Backup.txt.
QString backupRecordLine(const QString& user, const QDateTime& when);

} // namespace zrv
