#pragma once
#include <QDateTime>
#include <QString>

namespace zrv {

class Database;

// The office's backup settings, kept in the data file (table Einstellungen) so
// that every workstation sees the same values.
namespace BackupSettings {

constexpr int kDefaultGenerations = 10;
constexpr int kDefaultReminderDays = 7;

int keptGenerations(Database& db);
void setKeptGenerations(Database& db, int n);
int reminderDays(Database& db);
void setReminderDays(Database& db, int days);
// The moment of the last backup that passed its check; invalid when none.
QDateTime lastBackup(Database& db);
void setLastBackup(Database& db, const QDateTime& when);

// The reminder for the signed-in user: empty while the last good backup is
// recent enough; read from the data file the program works on.
QString reminderText();

} // namespace BackupSettings
} // namespace zrv
