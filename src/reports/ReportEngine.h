#pragma once
#include "ReportLayout.h"
#include "ReportRows.h"

#include <functional>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace zrv {

// One print job on the printer: begins it, lets `paint` draw every page (it
// answers the page count), ends it. Throws ReportError in German when the
// printer refuses the job, fails or the job is cancelled.
int runPrintJob(QPrinter& printer, const std::function<int(QPainter&)>& paint);

// Renders a layout against its rows onto a paged device (PDF writer, printer,
// preview). Two passes: the bands are measured and paginated first, so that
// "%P" prints the real page count.
class ReportEngine {
  public:
    ReportEngine(ReportLayout layout, QueryResult data);

    const ReportLayout& layout() const { return m_layout; }
    const ReportRows& rows() const { return m_rows; }

    // A4 portrait, measured from the paper's edge.
    void prepareDevice(QPagedPaintDevice& device) const;
    // Paints every page; the painter is active on the device. Returns the page count.
    int paint(QPainter& painter, QPagedPaintDevice& device) const;

    // Writes a PDF file atomically (nothing is left behind on failure). Page count.
    // archival: PDF/A-1b, with the sRGB output intent and XMP metadata.
    int writePdf(const QString& fileName, bool archival = false) const;
    // The same PDF in memory.
    QByteArray pdf(bool archival = false, int* pages = nullptr) const;
    // One complete print job on the given printer. Page count.
    int print(QPrinter& printer) const;

  private:
    ReportLayout m_layout;
    ReportRows m_rows;
};

} // namespace zrv
