#include "DataFile.h"

#include "ErrorLog.h"
#include "Passwords.h"
#include "SchemaWidening.h"
#include "UserRights.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

static void initDataResources() { Q_INIT_RESOURCE(data); }

namespace zrv {

namespace {
QString resourceText(const QString& name)
{
    initDataResources();
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(Err::FileNotFound, QStringLiteral("Schema %1 fehlt").arg(name));
    return QString::fromUtf8(f.readAll());
}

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
        {5, {QStringLiteral("schema_v5.sql")}, widenNumberColumns},
    };
    return list;
}

ReportConnection g_reportConnection;
} // namespace

int currentSchemaVersion() { return migrations().last().version; }

void migrateDataFile(Database& db)
{
    const int have = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
    if (have > currentSchemaVersion())
        throw DbError(Err::General,
                      QStringLiteral("Die Datendatei stammt von einer neueren Programmversion."));
    for (const Migration& m : migrations()) {
        if (m.version <= have)
            continue;
        Transaction t(db, true);
        if (m.code)
            m.code(db);
        for (const QString& script : m.scripts)
            db.execScript(resourceText(script));
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(m.version));
        t.commit();
    }
}

void createDataFile(const QString& path, const QString& password,
                    const QString& administratorPassword, bool withDemoData)
{
    if (QFileInfo::exists(path))
        throw DbError(Err::FileInUse,
                      QStringLiteral("Die Datendatei '%1' besteht bereits.").arg(path));
    if (administratorPassword.isEmpty())
        throw DbError(Err::InvalidCall, QStringLiteral("Kein Kennwort für den Administrator."));
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        auto db = Database::open(path, password, true);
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
        values += {QDate::currentDate(), QDate::currentDate(), QStringLiteral("Administrator")};
        db->exec(QStringLiteral("INSERT INTO Anwender (%1) VALUES (%2)")
                     .arg(cols.join(','), QStringList(cols.size(), QStringLiteral("?")).join(',')),
                 values);
        t.commit();
        if (withDemoData)
            addDemoData(*db);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

void addDemoData(Database& db)
{
    Transaction t(db, true);
    db.execScript(resourceText(QStringLiteral("demo.sql")));
    t.commit();
}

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
    g_reportConnection = {ProgramFolder::dataFile(), Config::databasePassword()};
}

ReportConnection reportConnection()
{
    if (g_reportConnection.dataFile.isEmpty())
        SetReportConnection();
    return g_reportConnection;
}

} // namespace zrv
