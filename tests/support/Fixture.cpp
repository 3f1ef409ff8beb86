/*
 * Sets up a test: each Fixture copies a data file, built once per process, into a fresh temporary
 * program folder. It signs in Administrator with admin rights and installs a DialogRecorder, and
 * its destructor removes the recorder again. The check helpers open a new connection per call
 * through db().
 */
#include "Fixture.h"

#include "data/DataFile.h"
#include "data/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>

namespace zrv::test {

namespace {
// Building a data file costs a key derivation and a password hash; every test
// starts from a copy of one built per process.
QString templateFile(bool demo)
{
    // These are static, so each template, plain or with demo data, is built on first request and
    // kept until the process ends.
    static QTemporaryDir dir;
    static QString plain, withDemo;
    QString& path = demo ? withDemo : plain;
    if (path.isEmpty()) {
        path = dir.filePath(demo ? QStringLiteral("demo.mdb") : QStringLiteral("plain.mdb"));
        createDataFile(path, Config::databasePassword(), kAdminPassword, demo);
    }
    return path;
}
} // namespace

void initTestEnvironment()
{
    // Sets a German locale and keeps INI and native settings in a temporary folder, away from the
    // user's real settings.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("ZRV Tallmark Test"));
    QCoreApplication::setApplicationName(QStringLiteral("ZRV Tallmark Test"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    static QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
}

Fixture::Fixture(bool withDemoData)
{
    initTestEnvironment();
    QDir(m_dir.path()).mkpath(QStringLiteral("DB"));
    QDir(m_dir.path()).mkpath(QStringLiteral("Backup"));
    ProgramFolder::set(m_dir.path());
    QFile::copy(templateFile(withDemoData), dataFile());
    // Gives the owner read and write on the copy, whatever the template's permissions.
    QFile(dataFile()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Session::CurrentUser = QStringLiteral("Administrator");
    Session::CurrentPassword = kAdminPassword;
    Session::IsAdmin = true;
    Session::LoginSucceeded = true;
    Session::ActiveDocument.clear();
    SetReportConnection();
    m_dialogs = DialogRecorder::install();
}

// Installing nullptr drops the recorder, which the service owns, so the pointer from dialogs() is
// invalid afterwards.
Fixture::~Fixture() { DialogService::install(nullptr); }

QString Fixture::dataFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("DB/Daten.mdb")); }

DatabasePtr Fixture::db() const { return Database::open(dataFile(), Config::databasePassword()); }

QVariant Fixture::scalar(const QString& sql, const QVariantList& params) const
{
    return db()->scalar(sql, params);
}

void Fixture::exec(const QString& sql, const QVariantList& params) const { db()->exec(sql, params); }

int Fixture::count(const QString& table, const QString& where, const QVariantList& params) const
{
    // where is appended verbatim and params are bound to its placeholders, e.g. count("Logbuch",
    // "FehlerNr = ?", {n}).
    QString sql = QStringLiteral("SELECT count(*) FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return db()->scalar(sql, params).toInt();
}

} // namespace zrv::test
