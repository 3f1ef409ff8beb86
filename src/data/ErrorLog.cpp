#include "ErrorLog.h"

#include "DataFile.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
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
    if (QThread::currentThreadId() != owner) {
        DatabasePtr db = Database::open(ProgramFolder::dataFile(), Config::databasePassword());
        ensureCurrentSchema(*db);
        return db;
    }
    const QString path = ProgramFolder::dataFile();
    const QString password = Config::databasePassword();
    dev_t device = 0;
    ino_t inode = 0;
    const bool exists = fileIdentity(path, device, inode);
    // A connection inside a transaction belongs to its caller; a file that was
    // replaced or removed is opened anew.
    // While the lock question is open the idle connection may be the one waiting.
    if (exists && !lockQuestionOpen() && idle->db && idle->path == path &&
        idle->password == password &&
        idle->device == device && idle->inode == inode &&
        sqlite3_get_autocommit(idle->db->handle()))
        return idle->db;
    DatabasePtr db = Database::open(path, password);
    // Before anything else reads or writes it, the file is brought to this
    // program's schema (or refused when a newer program wrote it).
    ensureCurrentSchema(*db);
    if (!lockQuestionOpen() && fileIdentity(path, device, inode))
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
        // A log that cannot be written is never logged again nor shown; the row
        // goes to the text file so that the cause can still be read.
        if (ProgramFolder::path().isEmpty())
            return false;
        QFile f(fallbackLogFile());
        if (!f.open(QIODevice::Append | QIODevice::Text))
            return false;
        const auto flat = [](QString t) {
            return t.replace(QLatin1Char('\t'), QLatin1Char(' '))
                .replace(QLatin1Char('\r'), QLatin1Char(' '))
                .replace(QLatin1Char('\n'), QLatin1Char(' '));
        };
        QTextStream(&f) << Datum.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t'
                        << FehlerNr << '\t' << flat(Funktionsname) << '\t' << flat(Beschreibung)
                        << '\t' << flat(Description) << '\t' << flat(Anwender) << '\n';
        return false;
    }
}

QString fallbackLogFile()
{
    return QDir(ProgramFolder::path()).filePath(QStringLiteral("Fehlerprotokoll.txt"));
}

bool LogError(const DbError& e, const QString& Beschreibung, const QString& Funktionsname)
{
    return LogError(e.number(), e.engineText(), Beschreibung, Funktionsname,
                    QDateTime::currentDateTime(), Session::CurrentUser);
}

} // namespace zrv
