/*
 * Puts a finished PDF out through the printing path by turning its pages into images. The
 * constructor writes the bytes to a temporary file and opens that file with the PDF module.
 * Private keeps the file, the module and the document handle together and closes the document when
 * destroyed. paint renders each page and stretches it over the device page; printPdf sets up a
 * margin-free A4 printer and runs paint as one print job.
 */
#include "PdfPages.h"
#include "ReportEngine.h"

#include "PdfModuleLoader.h"
#include "ReportError.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <algorithm>

namespace zrv {

namespace {
constexpr double kMaxDpi = 300;
}

struct PdfPages::Private {
    QTemporaryFile file;
    const PdfModuleApi* module = nullptr;
    PdfDocumentHandle* doc = nullptr;
    // The document is closed only when one was opened; module is always set before doc.
    ~Private() {
        if (doc)
            module->closeDocument(doc);
    }
};

PdfPages::PdfPages(const QByteArray& pdf) : d(std::make_unique<Private>()) {
    // A short write or a failed flush counts as failure: the module opens the file by name, so
    // every byte must be written first.
    if (!d->file.open() || d->file.write(pdf) != pdf.size() || !d->file.flush())
        throw ReportError(RptErr::AccessDenied,
                          QStringLiteral("Zwischendatei für den Beleg nicht schreibbar: ") +
                              d->file.errorString());
    d->module = &pdfModule();
    d->doc = d->module->openDocument(d->file.fileName());
    if (!d->doc)
        throw ReportError(RptErr::Unexpected,
                          QStringLiteral("Der gespeicherte Beleg ist kein lesbares PDF."));
}

PdfPages::~PdfPages() = default;

int PdfPages::count() const {
    return d->module->pageCount(d->doc);
}

int PdfPages::paint(QPainter& painter, QPagedPaintDevice& device) const {
    const int pages = count();
    // The device's resolution, capped at 300 dpi.
    const double dpi = std::min<double>(kMaxDpi, device.logicalDpiX());
    for (int i = 0; i < pages; ++i) {
        // The first page is already open; each later page needs newPage.
        if (i > 0 && !device.newPage())
            throw ReportError(RptErr::PrintFailed, QStringLiteral("Neue Seite nicht möglich"));
        const QSizeF points = d->module->pagePointSize(d->doc, i);
        // PDF sizes are in points of 1/72 inch, e.g. a width of 595 points at 300 dpi gives
        // int(595 / 72 × 300 + 0.5) = 2479 pixels.
        const QSize size(int(points.width() / 72.0 * dpi + 0.5),
                         int(points.height() / 72.0 * dpi + 0.5));
        QImage image = d->module->renderPage(d->doc, i, size);
        if (image.isNull())
            throw ReportError(RptErr::OutOfMemory,
                              QStringLiteral("Seite %1 des Belegs nicht darstellbar.").arg(i + 1));
        // Pages with transparency stay white on paper.
        if (image.hasAlphaChannel()) {
            QImage white(image.size(), QImage::Format_RGB32);
            white.fill(Qt::white);
            QPainter(&white).drawImage(0, 0, image);
            image = std::move(white);
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The image fills the whole device page whatever its aspect ratio, which is why printPdf
        // sets A4, full page and no margins.
        painter.drawImage(QRectF(0, 0, device.width(), device.height()), image);
    }
    return pages;
}

int printPdf(const QByteArray& pdf, QPrinter& printer, const QString& title) {
    if (!printer.isValid())
        throw ReportError(RptErr::PrinterInit, QStringLiteral("Kein Drucker verfügbar."));
    // The PDF is opened before any printer setting changes, so an unreadable PDF throws with the
    // printer as it was.
    const PdfPages pages(pdf);
    printer.setDocName(title);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                      QPageLayout::Millimeter));
    return runPrintJob(printer, [&](QPainter& painter) { return pages.paint(painter, printer); });
}

} // namespace zrv
