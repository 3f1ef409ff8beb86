/*
 * Finds a shared module in two fixed folders relative to the program's own location, loads it and
 * resolves one symbol from it.
 */
#include "ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#ifndef ZRV_MODULE_DIR
#define ZRV_MODULE_DIR "../lib/zrv-tallmark"
#endif

namespace zrv {

namespace {
QString programDir() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object, the executable's folder is taken from /proc/self/exe, a Linux
    // link to the running program.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}
} // namespace

QStringList programModulePaths(const QString& fileName) {
    const QString dir = programDir();
    return {dir + QLatin1Char('/') + fileName,
            QDir::cleanPath(dir + QLatin1Char('/') + QStringLiteral(ZRV_MODULE_DIR) +
                            QLatin1Char('/') + fileName)};
}

void* loadProgramModule(const QString& fileName, const char* symbol, QString* reason) {
    for (const QString& path : programModulePaths(fileName)) {
        if (!QFileInfo::exists(path))
            continue;
        // Never unloaded: the program keeps pointers into it until it ends.
        auto* lib = new QLibrary(path);
        if (QFunctionPointer f = lib->resolve(symbol))
            return reinterpret_cast<void*>(f);
        *reason += QStringLiteral("%1: %2; ").arg(path, lib->errorString());
        // A file that exists but fails to load or lacks the symbol is unloaded, and its reason is
        // added before the next path is tried.
        lib->unload();
        delete lib;
    }
    // The not-found text is used only when nothing was appended to reason, that is, when no path
    // existed.
    if (reason->isEmpty())
        *reason = QStringLiteral("not found: ") +
                  programModulePaths(fileName).join(QStringLiteral(", "));
    return nullptr;
}

} // namespace zrv
