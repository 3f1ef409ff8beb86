#include "Session.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace zrv {

namespace {
QString g_folder;

QString setting(const QString& key, const QString& fallback)
{
    QSettings s(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings"));
    return s.value(key, fallback).toString();
}
} // namespace

QString ProgramFolder::resolve(const QString& fromOption, const QString& executableDir)
{
    if (!fromOption.isEmpty())
        return QDir(fromOption).absolutePath();
    const QString env = qEnvironmentVariable("ZRV_PROGRAMMORDNER");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    if (!executableDir.isEmpty() && QDir(executableDir).exists(QStringLiteral("DB")))
        return QDir(executableDir).absolutePath();
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(QStringLiteral("zrv-tallmark"));
}

void ProgramFolder::set(const QString& folder) { g_folder = folder; }
QString ProgramFolder::path() { return g_folder; }
QString ProgramFolder::dataFile() { return QDir(g_folder).filePath(QStringLiteral("DB/Daten.mdb")); }
QString ProgramFolder::backupDir() { return QDir(g_folder).filePath(QStringLiteral("Backup")); }
QString ProgramFolder::helpDir() { return QDir(g_folder).filePath(QStringLiteral("Hilfe")); }

namespace Config {
QString databasePassword()
{
    const QString env = qEnvironmentVariable("ZRV_DB_KENNWORT");
    if (!env.isEmpty())
        return env;
    return setting(QStringLiteral("Datenbankkennwort"), QStringLiteral("plorvatken5831plor"));
}
QString makerWebAddress()
{
    return setting(QStringLiteral("Herstellerseite"), QStringLiteral("https://www.zrv-tallmark.de"));
}
QString makerSupportEmail()
{
    return setting(QStringLiteral("SupportEmail"), QStringLiteral("support@zrv-tallmark.de"));
}
} // namespace Config

} // namespace zrv
