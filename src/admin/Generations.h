#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace zrv {

// The backup folder holds one file per backup (a generation), named with the
// moment it was made: Backup/Daten_2026-05-01_143012.mdb. Beside each one a
// list Daten_2026-05-01_143012.archiv names the copies of the document archives
// (Archiv-YYYY.mdb beside the data file) that belong to it; a copy of a year
// that did not change is shared by several generations, in Backup/Archiv/.
// A generation file appears only once it is complete and checked, so every
// generation listed can be restored completely.

// Archive files beside the data file: Archiv-YYYY.mdb.
struct ArchiveFile {
    int year = 0;
    QString path;
};
QList<ArchiveFile> archiveFiles(const QString& dataFolder);
QString archiveFileName(int year);

// One archive copy a generation relies on.
struct ArchiveCopy {
    int year = 0;
    QString file;              // relative to the backup folder
    qint64 sourceSize = 0;     // the live archive as it was copied,
    qint64 sourceModified = 0; // so an unchanged year is not copied again
    QByteArray sha256;         // of the copy, checked before it is restored
};
struct ArchiveList {
    bool present = false; // false: the list file is missing
    QList<ArchiveCopy> copies;
};
QString archiveListPath(const QString& generation);
ArchiveList readArchiveList(const QString& generation);
// Writes the list durably (a new file renamed into place).
void writeArchiveList(const QString& generation, const QList<ArchiveCopy>& copies);

// Generation files of the folder, newest first.
QStringList generationFiles(const QString& backupDir);
// The moment in a generation's name; invalid for other files.
QDateTime generationTime(const QString& path);
// A free name for a generation made at that moment.
QString newGenerationPath(const QString& backupDir, const QDateTime& made);

// What the restore window shows of a generation.
struct GenerationInfo {
    QString path;
    QDateTime made;
    qint64 size = 0;
    bool readable = false;
    bool wrongKey = false;
    QString problem;
    int customers = 0;
    int invoices = 0;
    QString newestInvoice; // "2026-17"
};
GenerationInfo describeGeneration(const QString& path, const QString& key);

// Keeps the newest `keep` generations; removes older ones with their lists and
// the archive copies no remaining generation names.
void rotateGenerations(const QString& backupDir, int keep);

// Backups that failed their check are kept aside here, never rotated in.
QString rejectedFolder(const QString& backupDir);

} // namespace zrv
