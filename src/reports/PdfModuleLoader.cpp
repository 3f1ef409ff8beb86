/*
 * Loads the PDF module once per process and hands out its function table. pdfModule uses
 * double-checked locking: a lock-free acquire load serves every call after the first, and the
 * mutex serialises the first load. The table is published with a release store only after it
 * passed the version check. A failed load is logged and thrown but not stored, so the next call
 * tries again.
 */
#include "PdfModuleLoader.h"

#include "ReportError.h"
#include "data/DbError.h"
#include "data/ErrorLog.h"
#include "data/ProgramModule.h"
#include "data/Session.h"

#include <QDateTime>
#include <atomic>
#include <mutex>

namespace zrv {

namespace {

const char* const kFileName = "zrv-pdf.so";

std::mutex g_mutex;
std::atomic<const PdfModuleApi*> g_api{nullptr};

const PdfModuleApi* load(QString* reason) {
    using Entry = const PdfModuleApi* (*)();
    const auto entry = reinterpret_cast<Entry>(
        loadProgramModule(QLatin1String(kFileName), kZrvPdfModuleSymbol, reason));
    // A null entry leaves reason as loadProgramModule set it.
    const PdfModuleApi* api = entry ? entry() : nullptr;
    // A module built for another interface version is refused, with both numbers in the reason.
    if (api && api->version != PdfModuleApi::kVersion) {
        *reason = QStringLiteral("version %1, expected %2")
                      .arg(api->version)
                      .arg(PdfModuleApi::kVersion);
        return nullptr;
    }
    return api;
}

} // namespace

const PdfModuleApi& pdfModule() {
    if (const PdfModuleApi* api = g_api.load(std::memory_order_acquire))
        return *api;
    std::lock_guard lock(g_mutex);
    // Checked again under the lock, because another thread may have finished loading while this
    // one waited.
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

} // namespace zrv
