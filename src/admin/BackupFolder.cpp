/*
 * Guards the backup folder for one backup, restore or pass-phrase change at a time. The
 * constructor creates the folder and tries the lock file once, without waiting. Only when the lock
 * is held does cleanUp sweep leftover tmp files from the backup folder, its Archiv subfolder and
 * the data folder. A leftover archive replacement is moved into place instead of deleted when the
 * live archive fails the key check and the replacement passes it.
 */
#include "BackupFolder.h"

#include "BackupFiles.h"
#include "Generations.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

namespace zrv {

namespace {
const QString kStagingPrefix = QStringLiteral("Arbeitsdatei-");

void cleanFolder(const QString& folder, const QString& dataFolder, const QString& key,
                 const QStringList& patterns) {
    // Matches staging archive names such as `Arbeitsdatei-Abc-Archiv-2024.mdb.tmp`, capturing the
    // year (here 2024) so that the live archive it would replace can be found.
    static const QRegularExpression archive(
        QStringLiteral("^Arbeitsdatei-[A-Za-z]+-Archiv-(\\d{4})\\.mdb\\.tmp$"));
    const QDir dir(folder);
    for (const QString& name : dir.entryList(patterns, QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString path = dir.filePath(name);
        const auto m = archive.match(name);
        // A copy whose journal is still there was cut off while being written.
        if (m.hasMatch() && !QFileInfo::exists(path + QStringLiteral("-journal"))) {
            const QString live = QDir(dataFolder).filePath(archiveFileName(m.captured(1).toInt()));
            try {
                if (!checkCopy(live, key, false).ok && checkCopy(path, key, false).ok) {
                    adoptOwnerAndMode(path, live);
                    renameDurably(path, live);
                    continue;
                }
            } catch (const FileError&) {
                continue; // left for the next attempt
            }
        }
        removeQuietly(path);
    }
}
} // namespace

BackupFolder::BackupFolder(const QString& backupDir, const QString& liveFile, const QString& key)
    : m_dir(backupDir), m_liveFolder(QFileInfo(liveFile).absolutePath()),
      m_lock(QDir(backupDir).filePath(QStringLiteral("Sicherung.lock"))) {
    makeFolder(backupDir);
    // Cleanup runs only under the lock, so files of an operation still running elsewhere are never
    // touched.
    m_locked = m_lock.tryLock();
    if (m_locked)
        cleanUp(backupDir, liveFile, key);
}

QString BackupFolder::stagingPath(const QString& purpose, const QString& fileName) const {
    // A rename works only within one file system, so staging is done in the backup folder only
    // when it shares the data folder's file system.
    const QString folder = sameFileSystem(m_dir, m_liveFolder) ? m_dir : m_liveFolder;
    return QDir(folder).filePath(kStagingPrefix + purpose + QLatin1Char('-') + fileName +
                                 QStringLiteral(".tmp"));
}

void BackupFolder::cleanUp(const QString& backupDir, const QString& liveFile, const QString& key) {
    const QString dataFolder = QFileInfo(liveFile).absolutePath();
    const QStringList tmp = {QStringLiteral("*.tmp"), QStringLiteral("*.tmp-journal")};
    // The backup folder and Archiv lose all tmp files and tmp journals. In the data folder, only
    // staging-prefixed files and Daten.tmp are removed.
    cleanFolder(backupDir, dataFolder, key, tmp);
    cleanFolder(QDir(backupDir).filePath(QStringLiteral("Archiv")), dataFolder, key, tmp);
    // Daten.tmp is what the backup of earlier versions compacted into.
    cleanFolder(dataFolder, dataFolder, key,
                {kStagingPrefix + QStringLiteral("*.tmp"),
                 kStagingPrefix + QStringLiteral("*.tmp-journal"), QStringLiteral("Daten.tmp")});
}

} // namespace zrv
