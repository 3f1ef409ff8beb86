#include "ErrorLog.h"

#include <QFile>
#include <QThread>
#include <sqlite3.h>
#include <sys/stat.h>

namespace zrv {

namespace {
// Opening the file parses its whole schema (about 1 ms), a hundred times what a
// lookup costs, so the last connection is handed out again while it is idle. An
// idle connection holds no lock: other programs on the file see no difference.
struct IdleConnection {
    DatabasePtr db;
    QString path, password;
    dev_t device = 0;
    ino_t inode = 0;
};

bool fileIdentity(const QString& path, dev_t& device, ino_t& inode)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}
} // namespace

DatabasePtr OpenDataFile()
{
    // Never destroyed: a connection closed during static destruction could
    // outlive the crypto library it uses.
    static auto* idle = new IdleConnection;
    // Connections are not handed between threads; only the first caller's is kept.
    static const Qt::HANDLE owner = QThread::currentThreadId();
    if (QThread::currentThreadId() != owner)
        return Database::open(ProgramFolder::dataFile(), Config::databasePassword());
    const QString path = ProgramFolder::dataFile();
    const QString password = Config::databasePassword();
    dev_t device = 0;
    ino_t inode = 0;
    const bool exists = fileIdentity(path, device, inode);
    // A connection inside a transaction belongs to its caller; a file that was
    // replaced or removed is opened anew.
    if (exists && idle->db && idle->path == path && idle->password == password &&
        idle->device == device && idle->inode == inode &&
        sqlite3_get_autocommit(idle->db->handle()))
        return idle->db;
    DatabasePtr db = Database::open(path, password);
    if (fileIdentity(path, device, inode))
        *idle = {db, path, password, device, inode};
    return db;
}

bool LogError(int FehlerNr, const QString& Description, const QString& Beschreibung,
              const QString& Funktionsname, const QDateTime& Datum, const QString& Anwender)
{
    try {
        auto db = OpenDataFile();
        db->exec(QStringLiteral("INSERT INTO Logbuch (FehlerNr, Description, Beschreibung, "
                                "Funktionsname, Datum, Anwender) VALUES (?, ?, ?, ?, ?, ?)"),
                 {qBound(-32768, FehlerNr, 32767), Description, Beschreibung, Funktionsname, Datum,
                  Anwender});
        return true;
    } catch (...) {
        // A log that cannot be written is never logged again nor shown.
        return false;
    }
}

bool LogError(const DbError& e, const QString& Beschreibung, const QString& Funktionsname)
{
    return LogError(e.number(), e.text(), Beschreibung, Funktionsname,
                    QDateTime::currentDateTime(), Session::CurrentUser);
}

} // namespace zrv
