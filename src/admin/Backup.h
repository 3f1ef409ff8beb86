#pragma once
#include <QString>
#include <functional>

namespace zrv {

// A consistent, compacted copy of an encrypted data file, keyed with the same
// pass phrase. Fails with 3261 (table locked) while another connection reads or
// writes the file. An existing target is replaced.
void compactDataFile(const QString& source, const QString& target, const QString& password);

struct BackupPlan {
    QString liveFile;   // the data file the program works on
    QString backupDir;  // receives Daten.mdb and Backup.txt
    QString copyFolder; // a further copy goes here; empty for none
    QString user;       // written into the backup record
};

struct BackupOutcome {
    enum Kind { Done, InUse, BadPath, Failed } kind = Done;
    QString description;
};

// Compacts the live file into the backup folder and puts the compacted file in
// its place; see frmDatensicherung for the order of steps. progress receives the
// texts the window shows meanwhile.
BackupOutcome runBackup(const BackupPlan& plan,
                        const std::function<void(const QString&)>& progress = {});

// The line appended to Backup.txt.
QString backupRecordLine(const QString& user);

} // namespace zrv
