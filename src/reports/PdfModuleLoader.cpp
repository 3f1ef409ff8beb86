#include "PdfModuleLoader.h"

#include "ReportError.h"
#include "data/DbError.h"
#include "data/ErrorLog.h"
#include "data/Session.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <atomic>
#include <mutex>

#ifndef ZRV_MODULE_DIR
#define ZRV_MODULE_DIR "../lib/zrv-tallmark"
#endif

namespace zrv {

namespace {

const char* const kFileName = "zrv-pdf.so";

std::mutex g_mutex;
std::atomic<const PdfModuleApi*> g_api{nullptr};

QString programDir() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

// Absolute paths only, so neither the working folder nor the loader's search path
// can bring in a library of the same name.
QStringList candidates() {
    const QString dir = programDir();
    return {dir + QLatin1Char('/') + QLatin1String(kFileName),
            QDir::cleanPath(dir + QLatin1Char('/') + QStringLiteral(ZRV_MODULE_DIR) +
                            QLatin1Char('/') + QLatin1String(kFileName))};
}

const PdfModuleApi* load(QString* reason) {
    for (const QString& path : candidates()) {
        if (!QFileInfo::exists(path))
            continue;
        // Never unloaded: the program keeps pointers into it until it ends.
        auto* lib = new QLibrary(path);
        using Entry = const PdfModuleApi* (*)();
        const auto entry = reinterpret_cast<Entry>(lib->resolve(kZrvPdfModuleSymbol));
        const PdfModuleApi* api = entry ? entry() : nullptr;
        if (api && api->version == PdfModuleApi::kVersion)
            return api;
        *reason += QStringLiteral("%1: %2; ").arg(
            path, !entry ? lib->errorString()
                         : QStringLiteral("version %1, expected %2")
                               .arg(api ? api->version : -1)
                               .arg(PdfModuleApi::kVersion));
        lib->unload();
        delete lib;
    }
    if (reason->isEmpty())
        *reason = QStringLiteral("not found: ") + candidates().join(QStringLiteral(", "));
    return nullptr;
}

} // namespace

const PdfModuleApi& pdfModule() {
    if (const PdfModuleApi* api = g_api.load(std::memory_order_acquire))
        return *api;
    std::lock_guard lock(g_mutex);
    if (const PdfModuleApi* api = g_api.load(std::memory_order_acquire))
        return *api;
    QString reason;
    const PdfModuleApi* api = load(&reason);
    if (!api) {
        const QString text = QStringLiteral(
            "Die PDF-Funktionen des Programms (%1) fehlen oder passen nicht zu dieser "
            "Programmversion. Bitte installieren Sie das Programm neu.")
                                 .arg(QLatin1String(kFileName));
        LogError(Err::General, reason, text, QStringLiteral("pdfModule"),
                 QDateTime::currentDateTime(), Session::CurrentUser);
        throw ReportError(RptErr::Unexpected, text);
    }
    g_api.store(api, std::memory_order_release);
    return *api;
}

bool pdfModuleLoaded() {
    return g_api.load(std::memory_order_acquire) != nullptr;
}

} // namespace zrv
