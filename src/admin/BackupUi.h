#pragma once
#include "Backup.h"

#include <QString>

class QWidget;

namespace zrv {

// Makes a backup for the signed-in user and tells how it went: the success
// message of the backup window, or the reason in German. The live file is
// compacted too when nobody else works on it.
BackupOutcome::Kind backupWithMessages(QWidget* window, const QString& copyFolder,
                                       const Progress& progress = {});

// The reminder in the main window's status bar: shown while the last good
// backup is older than the office's setting, hidden after a backup.
void showBackupReminder();
// Whether the exit window offers a backup: the reminder is due and this is the
// installation that keeps the data file.
bool backupOfferWanted();

} // namespace zrv
