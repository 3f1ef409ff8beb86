/*
 * Implements the rendering entries over QPdfDocument and exports the table through which the
 * program reaches every entry of the module. A PdfDocumentHandle owns one QPdfDocument:
 * openDocument allocates it, closeDocument deletes it, and the other calls need a handle from
 * openDocument that has not been closed yet. zrvPdfModule returns the address of one
 * function-local static table, so every call yields the same pointer.
 */
#include "PdfModule.h"
#include "PdfModuleParts.h"

#include <QPdfDocument>

namespace zrv {

struct PdfDocumentHandle {
    QPdfDocument doc;
};

namespace pdfmodule {
namespace {

PdfDocumentHandle* openDocument(const QString& path) {
    auto* h = new PdfDocumentHandle;
    // A file that loads but has no pages counts as unreadable, so any non-null handle has at least
    // one page.
    if (h->doc.load(path) != QPdfDocument::Error::None || h->doc.pageCount() < 1) {
        delete h;
        return nullptr;
    }
    return h;
}

int pageCount(const PdfDocumentHandle* h) {
    return h->doc.pageCount();
}

QSizeF pagePointSize(const PdfDocumentHandle* h, int page) {
    return h->doc.pagePointSize(page);
}

QImage renderPage(PdfDocumentHandle* h, int page, QSize size) {
    return h->doc.render(page, size);
}

void closeDocument(PdfDocumentHandle* h) {
    delete h;
}

} // namespace
} // namespace pdfmodule
} // namespace zrv

// extern "C" keeps the name unmangled so it matches kZrvPdfModuleSymbol, and default visibility
// keeps it exported even when the module is built with hidden symbols.
extern "C" __attribute__((visibility("default"))) const zrv::PdfModuleApi* zrvPdfModule() {
    using namespace zrv::pdfmodule;
    // Aggregate initialisation is positional, so the entries must stay in the order of the fields
    // of PdfModuleApi, with the version first.
    static const zrv::PdfModuleApi api{zrv::PdfModuleApi::kVersion,
                                       makeFacturX,
                                       extractInvoiceXml,
                                       overlayPages,
                                       openDocument,
                                       pageCount,
                                       pagePointSize,
                                       renderPage,
                                       closeDocument};
    return &api;
}
