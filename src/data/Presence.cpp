/*
 * Keeps this program's row in Anwesenheit, reads the other programs' rows and stores a content
 * identity in Einstellungen. Rows are keyed by instanceId, a random UUID made once per process.
 * announce writes or refreshes the row with a UTC time stamp, and withdraw and forget delete rows.
 * others judges each foreign row by its last sign and, on this machine, by its process.
 * renewDataId stores a new identity, while knownDataId and setKnownDataId hold the one this
 * process works with.
 */
#include "Presence.h"

#include <QSysInfo>
#include <QUuid>

#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace zrv::Presence {

namespace {
QString nowUtc() {
    return toDbDateTime(QDateTime::currentDateTimeUtc());
}

QString machineId() {
    return QString::fromLatin1(QSysInfo::machineUniqueId().toHex());
}

// A process on this machine that no longer exists can be told for certain.
bool processGone(qint64 pid) {
    // kill with signal 0 sends nothing and only checks the process. ESRCH means no such process; a
    // refusal such as EPERM means it still exists, and the row is kept.
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}
} // namespace

QString instanceId() {
    // Made on the first call and the same for the rest of the process.
    static const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return id;
}

void announce(Database& db, const QString& user) {
    const QString now = nowUtc();
    db.exec(QStringLiteral("UPDATE Anwesenheit SET Anwender = ?, Lebenszeichen = ? "
                           "WHERE InstanzID = ?"),
            {user, now, instanceId()});
    // The row is inserted only when the update changed none, so repeated calls keep one row per
    // instance and leave its Angemeldet time as first written.
    if (db.changes() > 0)
        return;
    db.exec(QStringLiteral("INSERT INTO Anwesenheit (InstanzID, Anwender, Arbeitsplatz, "
                           "RechnerID, ProzessID, Angemeldet, Lebenszeichen) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {instanceId(), user, QSysInfo::machineHostName(), machineId(), qint64(::getpid()), now,
             now});
}

void withdraw(Database& db) {
    db.exec(QStringLiteral("DELETE FROM Anwesenheit WHERE InstanzID = ?"), {instanceId()});
}

QList<PresenceEntry> others(Database& db) {
    const QueryResult r =
        db.query(QStringLiteral("SELECT InstanzID, Anwender, Arbeitsplatz, RechnerID, ProzessID, "
                                "Lebenszeichen FROM Anwesenheit WHERE InstanzID <> ? "
                                "ORDER BY Lebenszeichen DESC"),
                 {instanceId()});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString here = machineId();
    QList<PresenceEntry> list;
    QList<PresenceEntry> gone;
    for (int i = 0; i < r.size(); ++i) {
        PresenceEntry e;
        e.instance = r.value(i, QStringLiteral("InstanzID")).toString();
        e.user = r.value(i, QStringLiteral("Anwender")).toString();
        e.workstation = r.value(i, QStringLiteral("Arbeitsplatz")).toString();
        e.lastSign = dateTimeFromDb(r.value(i, QStringLiteral("Lebenszeichen")));
        // nowUtc writes the stored times as UTC, so the spec is set before the time is compared
        // with now.
        e.lastSign.setTimeSpec(Qt::UTC);
        e.answering = e.lastSign.isValid() && e.lastSign.secsTo(now) <= kSilentAfterSeconds;
        // A process ID means something only on the machine that wrote it, so rows of other
        // machines are never removed here, only reported.
        if (r.value(i, QStringLiteral("RechnerID")).toString() == here &&
            processGone(r.value(i, QStringLiteral("ProzessID")).toLongLong()))
            gone.append(e);
        else
            list.append(e);
    }
    // The removed rows are left out of the returned list.
    if (!gone.isEmpty())
        forget(db, gone);
    return list;
}

void forget(Database& db, const QList<PresenceEntry>& entries) {
    for (const PresenceEntry& e : entries)
        db.exec(QStringLiteral("DELETE FROM Anwesenheit WHERE InstanzID = ?"), {e.instance});
}

QString readDataId(Database& db) {
    return db
        .scalar(QStringLiteral("SELECT Wert FROM Einstellungen WHERE Schluessel = ?"),
                {QStringLiteral("DatenbestandID")})
        .toString();
}

QString renewDataId(Database& db) {
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Delete and insert rather than update, so the key is written whether or not a row for it
    // existed.
    db.exec(QStringLiteral("DELETE FROM Einstellungen WHERE Schluessel = ?"),
            {QStringLiteral("DatenbestandID")});
    db.exec(QStringLiteral("INSERT INTO Einstellungen (Schluessel, Wert) VALUES (?, ?)"),
            {QStringLiteral("DatenbestandID"), id});
    return id;
}

namespace {
// Process-wide; only the two functions below read and write it.
QString g_knownDataId;
}

QString knownDataId() {
    return g_knownDataId;
}
void setKnownDataId(const QString& id) {
    g_knownDataId = id;
}

QString describe(const QList<PresenceEntry>& entries) {
    QStringList lines;
    for (const PresenceEntry& e : entries)
        lines << QStringLiteral("Anwender %1 an Arbeitsplatz %2 (zuletzt %3 Uhr)")
                     .arg(e.user.toUpper(), e.workstation,
                          e.lastSign.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace zrv::Presence
