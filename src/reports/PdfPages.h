#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace zrv {

// A finished PDF (an issued document kept in the archive) put out like a report
// run. Printers and the preview get its pages as images, rendered from the PDF at
// up to 300 dpi, so the paper shows what was stored.
class PdfPages {
  public:
    // Throws ReportError when the bytes are no readable PDF.
    explicit PdfPages(const QByteArray& pdf);
    ~PdfPages();
    int count() const;
    // Paints every page onto the device; the painter is active on it. Page count.
    int paint(QPainter& painter, QPagedPaintDevice& device) const;

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

// One complete print job. Page count. Throws ReportError.
int printPdf(const QByteArray& pdf, QPrinter& printer, const QString& title);

} // namespace zrv
