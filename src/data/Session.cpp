/*
 * Locates the program folder and the data file, and holds the data file's pass phrase for the run.
 * set() fixes the folder and reads the stored link once, so dataFile() and linkedDataFile() answer
 * from memory, while setLinkedDataFile() changes only the ini file for the next start. Per-user
 * values go through QSettings under one organisation and application name. The link lives in an
 * ini file inside the program folder. The pass phrase state sits behind a mutex.
 */
#include "Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <optional>
#include <QStandardPaths>

namespace zrv {

namespace {
// Empty until set() is called; every path below is built from it.
QString g_folder;
QString g_linked; // read once per program folder: dataFile() is asked for every operation

QString linkFile() { return QDir(g_folder).filePath(QStringLiteral("DB/Verknuepfung.ini")); }
constexpr auto kServerKey = "Serverdatenbank";

// Opens the per-user store on each call and returns fallback when the key is absent.
QString setting(const QString& key, const QString& fallback)
{
    QSettings s(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings"));
    return s.value(key, fallback).toString();
}
} // namespace

// Each candidate is made absolute. The executable's folder counts only when it already has a DB
// subfolder. The last choice is a zrv-tallmark folder under the generic data location, which need
// not exist yet.
QString ProgramFolder::resolve(const QString& fromOption, const QString& executableDir)
{
    if (!fromOption.isEmpty())
        return QDir(fromOption).absolutePath();
    const QString env = qEnvironmentVariable("ZRV_PROGRAMMORDNER");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    if (!executableDir.isEmpty() && QDir(executableDir).exists(QStringLiteral("DB")))
        return QDir(executableDir).absolutePath();
    const QString chosen = chosenFolder();
    if (!chosen.isEmpty())
        return QDir(chosen).absolutePath();
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(QStringLiteral("zrv-tallmark"));
}

// The link is read only here, so dataFile() and linkedDataFile() reflect the folder given to the
// latest call.
void ProgramFolder::set(const QString& folder)
{
    g_folder = folder;
    g_linked = storedLinkedDataFile();
}
QString ProgramFolder::path() { return g_folder; }
// An empty link means the program works on the local file.
QString ProgramFolder::dataFile() { return g_linked.isEmpty() ? localDataFile() : g_linked; }
QString ProgramFolder::localDataFile()
{
    return QDir(g_folder).filePath(QStringLiteral("DB/Daten.mdb"));
}
QString ProgramFolder::linkedDataFile() { return g_linked; }
// Reads the ini file on each call, so it shows a link stored after start, unlike linkedDataFile().
QString ProgramFolder::storedLinkedDataFile()
{
    if (!QFileInfo::exists(linkFile()))
        return {};
    return QSettings(linkFile(), QSettings::IniFormat).value(kServerKey).toString();
}
void ProgramFolder::setLinkedDataFile(const QString& path)
{
    // The path is made absolute before the comparison, and QFileInfo equality compares the
    // resolved files. This way a relative path to the local file is recognised as the local file
    // and removes the link.
    const QString file = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    const bool local = !file.isEmpty() && QFileInfo(file) == QFileInfo(localDataFile());
    QSettings s(linkFile(), QSettings::IniFormat);
    if (file.isEmpty() || local)
        s.remove(kServerKey);
    else
        s.setValue(kServerKey, file);
    s.sync();
}
QString ProgramFolder::backupDir() { return QDir(g_folder).filePath(QStringLiteral("Backup")); }
// A folder counts only when it contains index.html. When neither candidate does, the program
// folder's Hilfe path is returned anyway.
QString ProgramFolder::helpDir()
{
    const QString own = QDir(g_folder).filePath(QStringLiteral("Hilfe"));
    if (QFileInfo::exists(QDir(own).filePath(QStringLiteral("index.html"))))
        return own;
    // An installed program brings its help beside its other shared files.
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .absoluteFilePath(QStringLiteral("../share/zrv-tallmark/hilfe"));
    if (QFileInfo::exists(QDir(installed).filePath(QStringLiteral("index.html"))))
        return QDir::cleanPath(installed);
    return own;
}
QString ProgramFolder::chosenFolder()
{
    return setting(QStringLiteral("Programmordner"), QString());
}
// An empty folder removes the key, so chosenFolder() then returns empty.
void ProgramFolder::setChosenFolder(const QString& folder)
{
    QSettings s(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings"));
    if (folder.isEmpty())
        s.remove(QStringLiteral("Programmordner"));
    else
        s.setValue(QStringLiteral("Programmordner"), QDir(folder).absolutePath());
    s.sync();
}

namespace Config {
namespace {
// Asked from the start-up's key derivation thread as well.
QMutex g_passwordMutex;
QString g_password;             // set for this run; empty: not set
std::optional<QString> g_read;  // read from the environment or the settings
// Empty until setDatabasePasswordKeeper is called; keepDatabasePassword then falls back to
// QSettings.
PasswordKeeper g_keeper;
} // namespace

// A pass phrase set for the run always wins. Otherwise the first call reads the environment or the
// settings, and later calls reuse that result until g_read is reset.
QString databasePassword()
{
    QMutexLocker lock(&g_passwordMutex);
    if (!g_password.isEmpty())
        return g_password;
    if (!g_read) {
        const QString env = qEnvironmentVariable("ZRV_DB_KENNWORT");
        // An empty environment variable counts as unset.
        g_read = !env.isEmpty() ? env
                                : setting(QStringLiteral("Datenbankkennwort"),
                                          QStringLiteral("plorvatken5831plor"));
    }
    return *g_read;
}

// Resetting g_read means that after an empty password, the next call reads the sources again.
void setDatabasePassword(const QString& password)
{
    QMutexLocker lock(&g_passwordMutex);
    g_password = password;
    g_read.reset();
}

void forgetDatabasePassword()
{
    QMutexLocker lock(&g_passwordMutex);
    g_password.clear();
    g_read.reset();
}

// Replaces any earlier keeper; an empty function brings back the settings fallback.
void setDatabasePasswordKeeper(PasswordKeeper keeper) { g_keeper = std::move(keeper); }

// The pass phrase is set for the run even when keeping it fails. The return value tells only
// whether it outlasts the run.
bool keepDatabasePassword(const QString& password)
{
    bool kept = false;
    if (g_keeper) {
        kept = g_keeper(password);
    } else {
        QSettings s(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings"));
        s.setValue(QStringLiteral("Datenbankkennwort"), password);
        s.sync();
        // Success is judged by the store's status after sync.
        kept = s.status() == QSettings::NoError;
    }
    setDatabasePassword(password);
    return kept;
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
