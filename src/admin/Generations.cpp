/*
 * Names, lists, sorts and prunes the backup generations and the archive-copy lists beside them. A
 * generation name carries a stamp in kStampFormat with an optional running number;
 * generationPattern both recognises such names and extracts the parts used for sorting and
 * numbering. newGenerationPath picks the next free name, writeArchiveList records which archive
 * copies a generation uses, and rotateGenerations deletes old generations first and then every
 * archive copy that no remaining list names.
 */
#include "Generations.h"

#include "BackupFiles.h"

#include "data/Database.h"
#include "data/DocumentArchive.h"
#include "data/FileSafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

namespace zrv {

namespace {
// Fixed-width digits, so the stamp text sorts in time order; it matches group 1 of
// generationPattern.
const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HHmmss");
const QString kListHeader = QStringLiteral("ZRV Tallmark Archivliste 1");

const QRegularExpression& generationPattern() {
    // Group 1 is the stamp, group 2 the optional running number: Daten_<stamp>_3.mdb gives the
    // stamp and "3", Daten_<stamp>.mdb leaves group 2 empty.
    static const QRegularExpression re(
        QStringLiteral("^Daten_(\\d{4}-\\d\\d-\\d\\d_\\d{6})(?:_(\\d+))?\\.mdb$"));
    return re;
}
} // namespace

QList<ArchiveFile> archiveFiles(const QString& dataFolder) {
    QList<ArchiveFile> list;
    // Any name in the folder does: the archive lies beside the data file.
    const QString anyFile = QDir(dataFolder).filePath(QStringLiteral("Daten.mdb"));
    // The years are those DocumentArchive finds beside that path, each with its archive path.
    for (int year : DocumentArchive::years(anyFile))
        list.append({year, DocumentArchive::pathFor(anyFile, year)});
    return list;
}

QString archiveFileName(int year) {
    return QStringLiteral("Archiv-%1.mdb").arg(year);
}

QString archiveListPath(const QString& generation) {
    QString p = generation;
    // Only a four-character extension is removed, so X.mdb becomes X.archiv.
    p.chop(4); // ".mdb"
    return p + QStringLiteral(".archiv");
}

ArchiveList readArchiveList(const QString& generation) {
    ArchiveList list;
    QFile f(archiveListPath(generation));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return list;
    QTextStream in(&f);
    // A missing file or a different first line leaves present false and the list empty.
    if (in.readLine() != kListHeader)
        return list;
    list.present = true;
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(QLatin1Char('\t'));
        // Lines without exactly five tab-separated fields are skipped; non-numeric number fields
        // become 0.
        if (parts.size() != 5)
            continue;
        list.copies.append({parts[0].toInt(), parts[1], parts[2].toLongLong(),
                            parts[3].toLongLong(), QByteArray::fromHex(parts[4].toLatin1())});
    }
    return list;
}

void writeArchiveList(const QString& generation, const QList<ArchiveCopy>& copies) {
    const QString path = archiveListPath(generation);
    const QString tmp = path + QStringLiteral(".tmp");
    // A leftover temporary from an earlier attempt is removed before a new private file is
    // created.
    removeQuietly(tmp);
    createPrivateFile(tmp);
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        throwFileError(EACCES, QStringLiteral("Die Datei kann nicht geschrieben werden"), tmp);
    QTextStream out(&f);
    out << kListHeader << '\n';
    for (const ArchiveCopy& c : copies)
        out << c.year << '\t' << c.file << '\t' << c.sourceSize << '\t' << c.sourceModified << '\t'
            << QString::fromLatin1(c.sha256.toHex()) << '\n';
    out.flush();
    f.close();
    // Write errors surface only after the flush and close; then the temporary is removed and the
    // old list stays untouched.
    if (f.error() != QFileDevice::NoError) {
        removeQuietly(tmp);
        throwFileError(ENOSPC, QStringLiteral("Die Datei kann nicht geschrieben werden"), tmp);
    }
    // Readers see either the old list or the complete new one, never a partial file.
    renameDurably(tmp, path);
}

QStringList generationFiles(const QString& backupDir) {
    QStringList list;
    const QDir dir(backupDir);
    for (const QString& name : dir.entryList({QStringLiteral("Daten_*.mdb")}, QDir::Files))
        if (generationPattern().match(name).hasMatch())
            list.append(dir.filePath(name));
    // Two backups in one second carry a running number after the time.
    const auto order = [](const QString& path) {
        const auto m = generationPattern().match(QFileInfo(path).fileName());
        // A name without a running number yields 0, so for one stamp Daten_<stamp>.mdb sorts below
        // Daten_<stamp>_2.mdb; the descending sort puts the newest first.
        return std::make_pair(m.captured(1), m.captured(2).toInt());
    };
    std::sort(list.begin(), list.end(),
              [&](const QString& a, const QString& b) { return order(a) > order(b); });
    return list;
}

QDateTime generationTime(const QString& path) {
    const auto m = generationPattern().match(QFileInfo(path).fileName());
    // Only matching names give a valid time.
    return m.hasMatch() ? QDateTime::fromString(m.captured(1), kStampFormat) : QDateTime();
}

QString newGenerationPath(const QString& backupDir, const QDateTime& made) {
    const QDir dir(backupDir);
    const QString stamp = made.toString(kStampFormat);
    // Several backups in one second take running numbers above every one that
    // second has had, even when rotation has removed the first ones meanwhile:
    // the newest must always sort as the newest.
    int highest = 0;
    const QStringList names =
        dir.entryList({QStringLiteral("Daten_%1*").arg(stamp)}, QDir::Files);
    // Temporaries of backups still being written count too, so a name in use is not handed out
    // twice; the glob may catch other names, and only those whose stamp group equals this stamp
    // count.
    for (QString name : names) {
        if (name.endsWith(QLatin1String(".tmp")))
            name.chop(4);
        const auto m = generationPattern().match(name);
        if (m.hasMatch() && m.captured(1) == stamp)
            highest = qMax(highest, m.captured(2).isEmpty() ? 1 : m.captured(2).toInt());
    }
    if (highest == 0)
        return dir.filePath(QStringLiteral("Daten_%1.mdb").arg(stamp));
    return dir.filePath(QStringLiteral("Daten_%1_%2.mdb").arg(stamp).arg(highest + 1));
}

GenerationInfo describeGeneration(const QString& path, const QString& key) {
    GenerationInfo g;
    g.path = path;
    g.made = generationTime(path);
    g.size = QFileInfo(path).size();
    // Opening with the key doubles as the check: on a database error readable stays false and
    // problem tells a wrong key from damage; other exceptions are not caught here.
    try {
        auto db = Database::open(path, key);
        g.customers = db->scalar(QStringLiteral("SELECT count(*) FROM Kunden")).toInt();
        g.invoices = db->scalar(QStringLiteral("SELECT count(*) FROM RechnungsKopf")).toInt();
        const QueryResult r =
            db->query(QStringLiteral("SELECT RechnungsJahr, RechnungsNr FROM RechnungsKopf "
                                     "ORDER BY RechnungsJahr DESC, RechnungsNr DESC LIMIT 1"));
        if (!r.isEmpty())
            g.newestInvoice =
                QStringLiteral("%1-%2").arg(r.rows[0][0].toInt()).arg(r.rows[0][1].toInt());
        g.readable = true;
    } catch (const DbError& e) {
        g.wrongKey = e.number() == Err::WrongPassword;
        g.problem = g.wrongKey ? QStringLiteral("anderes Kennwort") : QStringLiteral("beschädigt");
    }
    return g;
}

void rotateGenerations(const QString& backupDir, int keep) {
    const QStringList all = generationFiles(backupDir);
    // At least the newest generation stays even when keep is 0 or below; each removed generation
    // takes its archive list along.
    for (int i = qMax(1, keep); i < all.size(); ++i) {
        removeQuietly(all[i]);
        removeQuietly(archiveListPath(all[i]));
    }
    QSet<QString> used;
    // Listed again after deleting, so only the surviving generations' lists count; a generation
    // whose list is missing claims no copy.
    for (const QString& g : generationFiles(backupDir))
        for (const ArchiveCopy& c : readArchiveList(g).copies)
            used.insert(QDir::cleanPath(QDir(backupDir).filePath(c.file)));
    const QDir archive(QDir(backupDir).filePath(QStringLiteral("Archiv")));
    // List entries are relative to the backup folder, so both sides are compared after cleanPath;
    // only .mdb files in Archiv are candidates.
    for (const QString& name : archive.entryList({QStringLiteral("*.mdb")}, QDir::Files))
        if (!used.contains(QDir::cleanPath(archive.filePath(name))))
            removeQuietly(archive.filePath(name));
}

QString rejectedFolder(const QString& backupDir) {
    return QDir(backupDir).filePath(QStringLiteral("Fehlerhaft"));
}

} // namespace zrv
