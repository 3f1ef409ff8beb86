#include "Backup.h"

#include "data/Database.h"
#include "data/Session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <filesystem>
#include <sqlite3.h>

namespace zrv {

namespace {
QString errnoText(const std::error_code& ec) { return QString::fromLocal8Bit(ec.message()); }

std::filesystem::path fsPath(const QString& p) { return std::filesystem::path(p.toStdU16String()); }

// A missing file is no failure: QFile::remove reports both alike, so ask first.
void removeIfPresent(const QString& path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw DbError(Err::FileInUse, QStringLiteral("Die Datei '%1' kann nicht gelöscht werden.")
                                          .arg(QDir::toNativeSeparators(path)));
}

void copyFile(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::copy_file(fsPath(from), fsPath(to),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        throw DbError(Err::FileNotFound, QStringLiteral("%1 (%2)").arg(
                                             errnoText(ec), QDir::toNativeSeparators(to)));
}

// Copies next to the target first and renames over it, so that the live file
// is never missing, not even when the copy fails half-way.
void replaceFile(const QString& from, const QString& target)
{
    const QString fresh = target + QStringLiteral(".neu");
    copyFile(from, fresh);
    std::error_code ec;
    std::filesystem::rename(fsPath(fresh), fsPath(target), ec);
    if (ec) {
        QFile::remove(fresh);
        throw DbError(Err::FileInUse, errnoText(ec));
    }
}

// Holds the live file for itself: no waiting, another user means "in use".
void lockExclusive(Database& db)
{
    sqlite3_busy_timeout(db.handle(), 0);
    db.exec(QStringLiteral("BEGIN EXCLUSIVE"));
}

void exportInto(Database& db, const QString& target, const QString& password)
{
    removeIfPresent(target);
    // The connection may not create files; an empty file is taken as a new database.
    QFile empty(target);
    if (!empty.open(QIODevice::WriteOnly))
        throw DbError(Err::FileNotFound, empty.errorString());
    empty.close();
    db.exec(QStringLiteral("ATTACH DATABASE ? AS kompakt KEY ?"), {target, password});
    try {
        const int version = db.scalar(QStringLiteral("PRAGMA main.user_version")).toInt();
        lockExclusive(db);
        db.scalar(QStringLiteral("SELECT sqlcipher_export('kompakt')"));
        db.exec(QStringLiteral("PRAGMA kompakt.user_version = %1").arg(version));
        db.commit();
    } catch (...) {
        if (!sqlite3_get_autocommit(db.handle()))
            db.rollback();
        db.exec(QStringLiteral("DETACH DATABASE kompakt"));
        QFile::remove(target);
        throw;
    }
    db.exec(QStringLiteral("DETACH DATABASE kompakt"));
}
} // namespace

void compactDataFile(const QString& source, const QString& target, const QString& password)
{
    auto db = Database::open(source, password);
    exportInto(*db, target, password);
}

QString backupRecordLine(const QString& user)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    return QStringLiteral("Letzte Sicherung erfolgte am: ") +
           locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral(" um: ") +
           locale.toString(now.time(), QLocale::LongFormat) +
           QStringLiteral(" durch den Anwender: ") + user;
}

BackupOutcome runBackup(const BackupPlan& plan,
                        const std::function<void(const QString&)>& progress)
{
    const QDir backup(plan.backupDir);
    const QString tmp = QFileInfo(plan.liveFile).dir().filePath(QStringLiteral("Daten.tmp"));
    const QString copy = backup.filePath(QStringLiteral("Daten.mdb"));
    const QString password = Config::databasePassword();

    DatabasePtr live;
    qint64 versionAfterExport = 0;
    try {
        live = Database::open(plan.liveFile, password);
        exportInto(*live, tmp, password);
        versionAfterExport = live->scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
        // Kept until the compacted file is in place: a write by someone else in
        // between would be lost with the old file.
        lockExclusive(*live);
        if (live->scalar(QStringLiteral("PRAGMA data_version")).toLongLong() != versionAfterExport)
            throw DbError(Err::TableLocked, QStringLiteral("Die Datei wurde inzwischen geändert."));
    } catch (const DbError& e) {
        QFile::remove(tmp);
        if (e.number() == Err::TableLocked || e.number() == Err::FileInUse)
            return {BackupOutcome::InUse, e.text()};
        return {BackupOutcome::Failed, e.text()};
    }

    try {
        if (!backup.exists() && !QDir().mkpath(backup.path()))
            throw DbError(Err::FileNotFound,
                          QStringLiteral("Das Verzeichnis '%1' kann nicht angelegt werden.")
                              .arg(QDir::toNativeSeparators(backup.path())));
        removeIfPresent(copy);
        if (progress)
            progress(QStringLiteral("Daten in das Backup-Verzeichnis kopieren"));
        copyFile(tmp, copy);
        removeIfPresent(tmp);
        replaceFile(copy, plan.liveFile);
        live->rollback();
        live.reset();
    } catch (const DbError& e) {
        QFile::remove(tmp);
        return {BackupOutcome::Failed, e.text()};
    }

    if (!plan.copyFolder.isEmpty()) {
        try {
            copyFile(copy, QDir(plan.copyFolder).filePath(QStringLiteral("Daten.mdb")));
        } catch (const DbError& e) {
            return {BackupOutcome::BadPath, e.text()};
        }
    }

    QFile record(backup.filePath(QStringLiteral("Backup.txt")));
    if (!record.open(QIODevice::Append | QIODevice::Text))
        return {BackupOutcome::Failed, record.errorString()};
    QTextStream out(&record);
    out << backupRecordLine(plan.user) << "\n\n";
    return {};
}

} // namespace zrv
