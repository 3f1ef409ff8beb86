#pragma once
#include "Fixture.h"

#include "data/Database.h"
#include "data/Session.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QtTest>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zrv::test {

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every table of a data file, row by row, in a fixed order.
using TableDump = QMap<QString, QVector<QVector<QVariant>>>;
inline TableDump dumpTables(const QString& path, const QString& key, const QStringList& skip = {}) {
    auto db = Database::open(path, key);
    TableDump dump;
    const QueryResult tables =
        db->query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    for (const auto& row : tables.rows) {
        const QString t = row[0].toString();
        if (skip.contains(t))
            continue;
        dump[t] = db->query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t)).rows;
    }
    return dump;
}

// An archive file beside the data file, as the document archive keeps it.
inline void writeArchive(const QString& dataFolder, int year, const QStringList& documents) {
    auto db = Database::open(QDir(dataFolder).filePath(QStringLiteral("Archiv-%1.mdb").arg(year)),
                             Config::databasePassword(), true);
    db->exec("CREATE TABLE IF NOT EXISTS Dokumente (DokumentID INTEGER PRIMARY KEY, Name TEXT)");
    for (const QString& d : documents)
        db->exec("INSERT INTO Dokumente (Name) VALUES (?)", {d});
}

// Makes a folder unwritable for this process. Root ignores folder rights, so
// for root the tree is handed to an ordinary user whose file-system rights the
// process takes on meanwhile.
class UnwritableFolder {
  public:
    UnwritableFolder(const QString& folder, const QStringList& trees) : m_folder(folder) {
        m_root = ::geteuid() == 0;
        if (m_root) {
            for (const QString& tree : trees)
                chownTree(tree, 65534, 65534);
            ::setfsuid(65534);
        }
        ::chmod(QFile::encodeName(folder).constData(), 0555);
    }
    ~UnwritableFolder() {
        ::chmod(QFile::encodeName(m_folder).constData(), 0755);
        if (m_root)
            ::setfsuid(0);
    }

  private:
    static void chownTree(const QString& path, uid_t uid, gid_t gid) {
        ::chown(QFile::encodeName(path).constData(), uid, gid);
        for (const QFileInfo& e :
             QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (e.isDir())
                chownTree(e.filePath(), uid, gid);
            else
                ::chown(QFile::encodeName(e.filePath()).constData(), uid, gid);
        }
    }
    QString m_folder;
    bool m_root = false;
};

inline struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

} // namespace zrv::test
