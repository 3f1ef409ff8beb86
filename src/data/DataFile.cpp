#include "DataFile.h"

#include "ErrorLog.h"
#include "FileSafety.h"
#include "Passwords.h"
#include "SchemaWidening.h"
#include "UserRights.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <unistd.h>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this file-level wrapper, which
// runs before each schema read.
static void initDataResources() { Q_INIT_RESOURCE(data); }

namespace zrv {

namespace {
// A missing script throws Err::FileNotFound; inside a migration step this leaves the transaction
// uncommitted, so the step rolls back.
QString resourceText(const QString& name)
{
    initDataResources();
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(Err::FileNotFound, QStringLiteral("Schema %1 fehlt").arg(name));
    return QString::fromUtf8(f.readAll());
}

// version is what user_version becomes once the step is done. The list must stay ascending:
// migrateDataFile stops at the first version above upTo, and currentSchemaVersion takes the last
// entry.
struct Migration {
    int version;
    QStringList scripts;
    // What SQL alone cannot do, run before the scripts in the same transaction.
    void (*code)(Database&) = nullptr;
};

const QList<Migration>& migrations()
{
    static const QList<Migration> list = {
        {1, {QStringLiteral("schema_v1.sql"), QStringLiteral("seed_v1.sql")}},
        {2, {QStringLiteral("schema_v2.sql")}},
        {3, {QStringLiteral("schema_v3.sql")}},
        {4, {QStringLiteral("schema_v4.sql")}},
        {5, {QStringLiteral("schema_v5.sql")}, widenNumberColumns},
        {6, {QStringLiteral("schema_v6.sql")}},
        {7, {QStringLiteral("schema_v7.sql")}},
    };
    return list;
}

ReportConnection g_reportConnection;
} // namespace

// The last list entry, 7 with the list as it stands.
int currentSchemaVersion() { return migrations().last().version; }

void migrateDataFile(Database& db, int upTo)
{
    // With upTo 3 on a file at version 1, step 1 is skipped, steps 2 and 3 run, and the loop stops
    // at 4.
    for (const Migration& m : migrations()) {
        if (m.version > upTo)
            break;
        // Read inside the step's transaction: two programs opening an old file at
        // once must not both run a step.
        Transaction t(db, true);
        // The version is read again for each step, so after step 2 commits, the next pass sees 2.
        const int have = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
        // A file newer than the whole list is refused even when upTo is lower.
        if (have > currentSchemaVersion())
            throw DbError(Err::NewerVersion, systemErrorText(Err::NewerVersion));
        if (m.version <= have)
            continue;
        // The code runs first, then the scripts, then the new version. A throw in any of them
        // leaves t uncommitted, its destructor rolls back, and user_version keeps its old value.
        if (m.code)
            m.code(db);
        for (const QString& script : m.scripts)
            db.execScript(resourceText(script));
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(m.version));
        t.commit();
    }
}

namespace {
// The file is built under a name of its own beside the target and renamed into
// place once complete: the data file either does not exist or is whole.
QString buildingName(const QString& path)
{
    // The process id in the suffix, as in "data.zrv.neu-1234", keeps two programs from building
    // into the same file and lets removeStaleBuildings tell whose file it is.
    return path + QStringLiteral(".neu-%1").arg(QCoreApplication::applicationPid());
}

void removeBuilding(const QString& file)
{
    QFile::remove(file);
    // The SQLite rollback journal that sits beside a database under the "-journal" name.
    QFile::remove(file + QStringLiteral("-journal"));
}

// Leftovers of runs that were killed while building.
void removeStaleBuildings(const QString& path)
{
    const QFileInfo target(path);
    const QString prefix = target.fileName() + QStringLiteral(".neu-");
    const auto entries = target.dir().entryInfoList({prefix + u'*'}, QDir::Files);
    for (const QFileInfo& e : entries) {
        // The journal suffix is stripped, so "x.neu-1234-journal" yields 1234 as well.
        QString pid = e.fileName().mid(prefix.size());
        pid.remove(QStringLiteral("-journal"));
        bool ok = false;
        const qint64 n = pid.toLongLong(&ok);
        // Signal 0 only tests whether the process exists. Only ESRCH (no such process) removes the
        // file; files of a running process, or of one that cannot be signalled, stay.
        if (ok && n > 0 && ::kill(pid_t(n), 0) != 0 && errno == ESRCH)
            QFile::remove(e.filePath());
    }
}

// Renames without ever replacing a file that appeared meanwhile.
bool renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    // link fails with EEXIST when the target exists, so the test and the placement happen in one
    // step. The building name is unlinked only after the link succeeded.
    if (::link(f.constData(), t.constData()) == 0) {
        ::unlink(f.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    // File systems without hard links (some network shares).
    return !QFileInfo::exists(to) && ::rename(f.constData(), t.constData()) == 0;
}
} // namespace

void createDataFile(const QString& path, const QString& password,
                    const QString& administratorPassword, bool withDemoData)
{
    // The early test avoids building a whole file for nothing. renameNoReplace repeats it for a
    // file that appears meanwhile.
    if (QFileInfo::exists(path))
        throw DbError(Err::FileInUse,
                      QStringLiteral("Die Datendatei '%1' besteht bereits.").arg(path));
    if (administratorPassword.isEmpty())
        throw DbError(Err::InvalidCall, QStringLiteral("Kein Kennwort für den Administrator."));
    QDir().mkpath(QFileInfo(path).absolutePath());
    removeStaleBuildings(path);
    const QString building = buildingName(path);
    // Clears what an earlier call of this same process may have left under the building name.
    removeBuilding(building);
    try {
        createPrivateFile(building);
        {
            // The connection lives only in this block, so the file is no longer held by it when it
            // is renamed.
            auto db = Database::open(building, password, true);
            migrateDataFile(*db);
            Transaction t(*db);
            QStringList cols = {QStringLiteral("Anwender"), QStringLiteral("Passwort"),
                                QStringLiteral("AdminRechte")};
            cols += userRightFields();
            cols += {QStringLiteral("DatumAnlage"), QStringLiteral("DatumAenderung"),
                     QStringLiteral("AenderungsAnwender")};
            QVariantList values = {QStringLiteral("Administrator"),
                                   hashPassword(administratorPassword), true};
            for (int i = 0; i < userRightFields().size(); ++i)
                values.append(true);
            values += {QDate::currentDate(), QDate::currentDate(),
                       QStringLiteral("Administrator")};
            db->exec(
                QStringLiteral("INSERT INTO Anwender (%1) VALUES (%2)")
                    .arg(cols.join(','), QStringList(cols.size(), QStringLiteral("?")).join(',')),
                values);
            t.commit();
            // Demo data goes in after the administrator's commit. A failure there still reaches
            // the catch below and discards the whole building file.
            if (withDemoData)
                addDemoData(*db);
        }
        if (!renameNoReplace(building, path))
            throw DbError(Err::FileInUse,
                          QStringLiteral("Die Datendatei '%1' besteht bereits.").arg(path));
    } catch (const FileError& e) {
        // File errors are rethrown as Err::FileNotFound with the file error's own text.
        removeBuilding(building);
        throw DbError(Err::FileNotFound, e.text());
    } catch (...) {
        removeBuilding(building);
        throw;
    }
}

void addDemoData(Database& db)
{
    // An immediate transaction, so the whole script goes in or nothing does.
    Transaction t(db, true);
    db.execScript(resourceText(QStringLiteral("demo.sql")));
    t.commit();
}

// Any DbError, including a failed open, counts as no connection. So does a user table with no row
// or only empty names.
bool CheckDataConnection()
{
    try {
        auto db = OpenDataFile();
        return !db->query(QStringLiteral("SELECT Anwender FROM Anwender WHERE Anwender <> '' "
                                         "LIMIT 1"))
                    .isEmpty();
    } catch (const DbError&) {
        return false;
    }
}

void SetReportConnection()
{
    // Reads the configured path and pass phrase at the time of the call; later changes are seen
    // only after another call.
    g_reportConnection = {ProgramFolder::dataFile(), Config::databasePassword()};
}

ReportConnection reportConnection()
{
    // Filled on the first call while the path is still empty.
    if (g_reportConnection.dataFile.isEmpty())
        SetReportConnection();
    return g_reportConnection;
}

} // namespace zrv
