/*
 * Keeps the backup settings as text values in Einstellungen, keyed by Schluessel: the number of
 * generations to keep, the reminder interval in days, and the time of the last backup. Number
 * reads fall back to defaults, setters store at least 1, and reminderText combines the last backup
 * time with the interval for the user.
 */
#include "BackupSettings.h"

#include "data/Database.h"
#include "data/ErrorLog.h"

namespace zrv::BackupSettings {

namespace {
const QString kGenerations = QStringLiteral("SicherungGenerationen");
const QString kReminderDays = QStringLiteral("SicherungErinnerungTage");
const QString kLastBackup = QStringLiteral("LetzteSicherung");

QVariant read(Database& db, const QString& key) {
    return db.scalar(QStringLiteral("SELECT Wert FROM Einstellungen WHERE Schluessel = ?"), {key});
}

// changes() is 0 only when no row has this key, and only then is a row inserted; each key
// therefore gets at most one row from this function.
void write(Database& db, const QString& key, const QString& value) {
    db.exec(QStringLiteral("UPDATE Einstellungen SET Wert = ? WHERE Schluessel = ?"), {value, key});
    if (db.changes() == 0)
        db.exec(QStringLiteral("INSERT INTO Einstellungen (Schluessel, Wert) VALUES (?, ?)"),
                {key, value});
}

// A missing value, "abc", "0" or "-3" yields the fallback, while "7" yields 7.
int readNumber(Database& db, const QString& key, int fallback) {
    bool ok = false;
    const int n = read(db, key).toString().toInt(&ok);
    return ok && n > 0 ? n : fallback;
}
} // namespace

int keptGenerations(Database& db) {
    return readNumber(db, kGenerations, kDefaultGenerations);
}

void setKeptGenerations(Database& db, int n) {
    write(db, kGenerations, QString::number(qMax(1, n)));
}

int reminderDays(Database& db) {
    return readNumber(db, kReminderDays, kDefaultReminderDays);
}

void setReminderDays(Database& db, int days) {
    write(db, kReminderDays, QString::number(qMax(1, days)));
}

QDateTime lastBackup(Database& db) {
    return dateTimeFromDb(read(db, kLastBackup));
}

void setLastBackup(Database& db, const QDateTime& when) {
    write(db, kLastBackup, toDbDateTime(when));
}

// Returns an empty text when a backup is not yet due or the data file cannot be read. For example,
// with 14 days set, a backup 10 days old gives no text, and one 20 days old gives the message.
QString reminderText() {
    try {
        auto db = OpenDataFile();
        const QDateTime last = lastBackup(*db);
        const int days = reminderDays(*db);
        if (!last.isValid())
            return QStringLiteral("Es wurde noch keine Datensicherung durchgeführt.");
        if (last.addDays(days) > QDateTime::currentDateTime())
            return {};
        return QStringLiteral("Die letzte Datensicherung ist älter als %1 Tage (%2).")
            .arg(days)
            .arg(last.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    } catch (const DbError&) {
        return {};
    }
}

} // namespace zrv::BackupSettings
