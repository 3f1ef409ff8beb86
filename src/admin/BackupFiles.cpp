/*
 * Low-level file work for backups: exportEncrypted builds one consistent encrypted copy by
 * attaching a keyed target and running SQLCipher's sqlcipher_export inside one transaction.
 * checkCopy decides whether a copy counts, from its size, the engine's integrity check and, for
 * data files, the schema version. holdAgainstWriters returns a connection with an open
 * transaction. removeDatabaseFile deletes a file together with its journal.
 */
#include "BackupFiles.h"

#include "data/DataFile.h"
#include "data/Database.h"
#include "data/FileSafety.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace zrv {

namespace {
// Pages of the encrypted format; a file that is no whole number of them was cut off.
constexpr qint64 kPageSize = 1024;

// The result is ignored so that this can also run on failure paths without replacing the original
// error.
void detach(Database& db) {
    sqlite3_exec(db.handle(), "DETACH DATABASE kopie", nullptr, nullptr, nullptr);
}
} // namespace

void removeDatabaseFile(const QString& path) {
    removeQuietly(path + QStringLiteral("-journal"));
    removeQuietly(path);
}

void exportEncrypted(const QString& source, const QString& sourceKey, const QString& target,
                     const QString& targetKey) {
    // The target is created before the attach, so the engine attaches to that newly created file.
    createPrivateFile(target);
    try {
        auto db = Database::open(source, sourceKey);
        db->exec(QStringLiteral("ATTACH DATABASE ? AS kopie KEY ?"), {target, targetKey});
        try {
            // The first read takes the shared lock that holds this state until commit.
            db->begin();
            db->scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master"));
            // The source's user_version is read inside the same transaction and then set on the
            // copy, so the copy carries the schema version its content belongs to.
            const int version = db->scalar(QStringLiteral("PRAGMA main.user_version")).toInt();
            db->scalar(QStringLiteral("SELECT sqlcipher_export('kopie')"));
            db->exec(QStringLiteral("PRAGMA kopie.user_version = %1").arg(version));
            // Presence rows are emptied only in the copy, and only when that table exists there;
            // the source is not touched.
            if (db->scalar(QStringLiteral("SELECT count(*) FROM kopie.sqlite_master "
                                          "WHERE type = 'table' AND name = 'Anwesenheit'"))
                    .toInt() > 0)
                db->exec(QStringLiteral("DELETE FROM kopie.Anwesenheit"));
            db->commit();
        } catch (...) {
            // On failure, the transaction is rolled back and the copy detached; the outer catch
            // then deletes the target and its journal.
            db->rollback();
            detach(*db);
            throw;
        }
        detach(*db);
    } catch (...) {
        removeDatabaseFile(target);
        throw;
    }
}

DatabasePtr holdAgainstWriters(const QString& path, const QString& key) {
    auto db = Database::open(path, key);
    sqlite3_busy_timeout(db->handle(), 2000);
    // begin(true) with a 2-second busy timeout; the returned connection keeps this transaction
    // open for as long as the caller holds it.
    db->begin(true);
    return db;
}

CopyCheck checkCopy(const QString& path, const QString& key, bool isDataFile) {
    CopyCheck c;
    const QFileInfo info(path);
    if (!info.exists()) {
        c.problem = QStringLiteral("Die Datei gibt es nicht.");
        return c;
    }
    // For example, 3,072 bytes (three pages) passes on to the checks below, while 3,000 bytes, or
    // anything under 1,024 including an empty file, counts as cut off.
    if (info.size() < kPageSize || info.size() % kPageSize != 0) {
        c.problem = QStringLiteral("Die Datei ist unvollständig (abgeschnitten).");
        c.damaged = true;
        return c;
    }
    try {
        auto db = Database::open(path, key);
        const QVariant result = db->scalar(QStringLiteral("PRAGMA integrity_check"));
        // Only the first value of the integrity check is compared; anything but "ok" marks the
        // copy damaged, and that text goes into detail.
        if (result.toString() != QLatin1String("ok")) {
            c.problem = QStringLiteral("Die Datei ist beschädigt.");
            c.detail = result.toString();
            c.damaged = true;
            return c;
        }
        c.schemaVersion = db->scalar(QStringLiteral("PRAGMA user_version")).toInt();
        // For a data file, version 0 or a version newer than this program knows fails, as does a
        // missing Anwender table. Such a copy is neither damaged nor wrongKey, only not ok.
        if (isDataFile && (c.schemaVersion < 1 || c.schemaVersion > currentSchemaVersion() ||
                           !db->tableExists(QStringLiteral("Anwender")))) {
            c.problem = QStringLiteral("Die Datei ist keine Datendatei dieser Programmversion "
                                       "(Stand %1).")
                            .arg(c.schemaVersion);
            return c;
        }
    } catch (const DbError& e) {
        // A wrong password sets wrongKey; any other engine error counts as damage. FileError is
        // not caught here.
        if (e.number() == Err::WrongPassword) {
            c.wrongKey = true;
            c.problem = QStringLiteral("Die Datei lässt sich mit dem Datenbankkennwort nicht "
                                       "öffnen (anderes Kennwort oder keine Datendatei).");
        } else {
            c.problem = QStringLiteral("Die Datei ist beschädigt.");
            c.damaged = true;
        }
        c.detail = e.text();
        return c;
    }
    c.ok = true;
    return c;
}

} // namespace zrv
