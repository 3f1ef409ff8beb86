#include "Session.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <optional>
#include <QStandardPaths>

namespace zrv {

namespace {
QString g_folder;
QString g_linked; // read once per program folder: dataFile() is asked for every operation

QString linkFile() { return QDir(g_folder).filePath(QStringLiteral("DB/Verknuepfung.ini")); }
constexpr auto kServerKey = "Serverdatenbank";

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

void ProgramFolder::set(const QString& folder)
{
    g_folder = folder;
    g_linked.clear();
    if (QFileInfo::exists(linkFile()))
        g_linked = QSettings(linkFile(), QSettings::IniFormat).value(kServerKey).toString();
}
QString ProgramFolder::path() { return g_folder; }
QString ProgramFolder::dataFile() { return g_linked.isEmpty() ? localDataFile() : g_linked; }
QString ProgramFolder::localDataFile()
{
    return QDir(g_folder).filePath(QStringLiteral("DB/Daten.mdb"));
}
QString ProgramFolder::linkedDataFile() { return g_linked; }
void ProgramFolder::setLinkedDataFile(const QString& path)
{
    const QString file = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    const bool local = !file.isEmpty() && QFileInfo(file) == QFileInfo(localDataFile());
    QSettings s(linkFile(), QSettings::IniFormat);
    if (file.isEmpty() || local)
        s.remove(kServerKey);
    else
        s.setValue(kServerKey, file);
    s.sync();
    g_linked = (file.isEmpty() || local) ? QString() : file;
}
QString ProgramFolder::backupDir() { return QDir(g_folder).filePath(QStringLiteral("Backup")); }
QString ProgramFolder::helpDir() { return QDir(g_folder).filePath(QStringLiteral("Hilfe")); }

namespace Config {
namespace {
constexpr auto kPasswordKey = "Datenbankkennwort";
// Asked from the start-up's key derivation thread as well.
QMutex g_passwordMutex;
std::optional<QString> g_password;
} // namespace

QString databasePassword()
{
    QMutexLocker lock(&g_passwordMutex);
    if (!g_password) {
        const QString env = qEnvironmentVariable("ZRV_DB_KENNWORT");
        g_password = !env.isEmpty() ? env
                                    : setting(QString::fromLatin1(kPasswordKey),
                                              QStringLiteral("plorvatken5831plor"));
    }
    return *g_password;
}

void setDatabasePassword(const QString& password)
{
    QMutexLocker lock(&g_passwordMutex);
    QSettings s(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings"));
    s.setValue(QString::fromLatin1(kPasswordKey), password);
    s.sync();
    g_password.reset(); // the environment still overrides, as at the first read
}

void forgetDatabasePassword()
{
    QMutexLocker lock(&g_passwordMutex);
    g_password.reset();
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
