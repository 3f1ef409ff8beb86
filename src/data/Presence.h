#pragma once
#include "Database.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace zrv {

// One running program that works on the data file, as its row in Anwesenheit says.
struct PresenceEntry {
    QString instance;
    QString user;
    QString workstation;
    QDateTime lastSign; // UTC
    bool answering = true;
};

// The presence record: every running program keeps a row in the data file while
// a user is signed in, so that an operation that replaces the file can tell
// whether anyone else works on it. SQLite cannot see another workstation's idle
// connection; this row can.
namespace Presence {

// Seconds between two signs of life, and the silence after which a program
// counts as no longer answering (a few missed beats, so a busy or slow
// workstation is not mistaken for a dead one).
constexpr int kBeatSeconds = 30;
constexpr int kSilentAfterSeconds = 150;

// This process's own key in the table.
QString instanceId();

// Writes (or renews) this program's row with the signed-in user.
void announce(Database& db, const QString& user);
// Removes this program's row.
void withdraw(Database& db);
// Every other program's row. Rows of programs on this machine whose process no
// longer runs are removed on the way: they cannot answer any more.
QList<PresenceEntry> others(Database& db);
// Removes the rows of programs an administrator has declared gone.
void forget(Database& db, const QList<PresenceEntry>& entries);

// The identity of the file's content: renewed when the file is replaced by a
// restore or a pass-phrase change, so programs still running notice that what
// they knew is gone. This process remembers the identity it works with.
QString readDataId(Database& db);
QString renewDataId(Database& db);
QString knownDataId();
void setKnownDataId(const QString& id);

// "Anwender MEIER an Arbeitsplatz buero-2 (zuletzt 14:02 Uhr)", one line per entry.
QString describe(const QList<PresenceEntry>& entries);

} // namespace Presence
} // namespace zrv
