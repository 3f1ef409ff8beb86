/*
 * Paints a paginated report onto a PDF file, in-memory PDF bytes or a printer. The constructor
 * groups the query rows by the layout's groupBy. paint asks ReportPaginator for the whole page
 * plan first, so every page knows the total page count. It then draws each page's band slices with
 * a SlicePainter, followed by the optional watermark. prepareDevice must run before painting
 * starts, because it sets the paper size with the zero margins that all millimetre positions
 * assume. writePdf, pdf and print wrap paint with device setup and turn failures into ReportError.
 */
#include "ReportEngine.h"

#include "ReportError.h"
#include "ReportPaginator.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace zrv {

namespace {

constexpr double kEps = 1e-6;

// Decoded images are cached per path for the life of the process. A changed modification time
// reloads the file, while Qt resource paths starting with ':' get a null stamp and so load once.
QImage pictureOf(const QString& path) {
    static QHash<QString, QPair<QDateTime, QImage>> cache;
    const QFileInfo fi(path);
    const QDateTime stamp = path.startsWith(u':') ? QDateTime() : fi.lastModified();
    auto it = cache.find(path);
    if (it == cache.end() || it->first != stamp)
        it = cache.insert(path, {stamp, QImage(path)});
    return it->second;
}

class SlicePainter {
  public:
    SlicePainter(QPainter& p, const BandMeasurer& m, int page, int pages)
        : m_p(p), m_m(m), m_s(m.scale()), m_page(page), m_pages(pages) {}

    void paint(const BandSlice& slice) {
        const Band& band = *slice.band;
        const bool whole = slice.whole();
        // For a partial slice the visible strip is the slice's page position and height, made 1000
        // mm wide so nothing is cut horizontally. A whole band leaves it null, which drawText
        // reads as "draw all lines".
        m_visible =
            whole ? QRectF() : QRectF(0, m_s.y(slice.y), m_s.x(1000), m_s.y(slice.to - slice.from));
        if (!whole) {
            m_p.save();
            m_p.setClipRect(QRectF(0, m_s.y(slice.y), m_s.x(1000), m_s.y(slice.to - slice.from)));
        }
        // Shifts band coordinates to page coordinates. A slice showing band mm 40 to 100 placed at
        // page mm 20 moves an item at band mm 50 to page mm 30.
        const double dy = slice.y - slice.from;
        // Four passes fix the stacking order: boxes, then pictures, then lines, then text,
        // whatever order the items have in the band.
        for (ControlKind pass :
             {ControlKind::Box, ControlKind::Picture, ControlKind::Line, ControlKind::Label}) {
            for (const PlacedControl& item : band.items) {
                ControlKind kind = item.control->kind;
                // Text boxes are drawn in the label pass.
                if (kind == ControlKind::TextBox)
                    kind = ControlKind::Label;
                if (kind != pass)
                    continue;
                QRectF r = item.rect;
                // Page-anchored items are drawn only with the first piece of a band (from 0), with
                // their rect unshifted, so a split band does not repeat them.
                if (item.control->pageAnchored) {
                    if (slice.from > kEps)
                        continue;
                } else {
                    // An item whose top lies at the slice end, within kEps, belongs to the next
                    // piece. Items ending exactly at the slice start are still drawn.
                    if (!whole && (r.bottom() < slice.from - kEps || r.top() >= slice.to - kEps))
                        continue;
                    r.translate(0, dy);
                }
                draw(item, px(r));
            }
        }
        if (!whole)
            m_p.restore();
    }

  private:
    // Converts each corner separately, so widths and heights scale with the device's own x and y
    // resolutions.
    QRectF px(const QRectF& mm) const {
        return QRectF(QPointF(m_s.x(mm.left()), m_s.y(mm.top())),
                      QPointF(m_s.x(mm.right()), m_s.y(mm.bottom())));
    }

    QPen pen(const ReportControl& c) const {
        QPen pen(c.color);
        // Line widths are at least one device pixel, so hairlines still print. Flat caps end lines
        // exactly at their endpoints.
        pen.setWidthF(std::max(1.0, m_s.x(c.lineWidth)));
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    }

    void draw(const PlacedControl& item, const QRectF& r) {
        const ReportControl& c = *item.control;
        switch (c.kind) {
        case ControlKind::Line:
            m_p.setPen(pen(c));
            m_p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ControlKind::Box:
            // Boxes are filled only with a valid colour and outlined only with a positive line
            // width, so a box may be fill-only or outline-only.
            if (c.fill.isValid())
                m_p.fillRect(r, c.fill);
            if (c.lineWidth > 0) {
                m_p.setPen(pen(c));
                m_p.setBrush(Qt::NoBrush);
                m_p.drawRect(r);
            }
            break;
        case ControlKind::Picture:
            drawPicture(c, r);
            break;
        case ControlKind::Label:
        case ControlKind::TextBox:
            drawText(item, r);
            break;
        }
    }

    void drawPicture(const ReportControl& c, const QRectF& r) {
        // An in-memory image takes precedence over the picture path. A file that cannot be loaded
        // draws nothing.
        if (c.picture.isEmpty() && c.image.isNull())
            return;
        const QImage img = c.image.isNull() ? pictureOf(c.picture) : c.image;
        if (img.isNull())
            return;
        // The picture is scaled to fit the rect, keeping its aspect ratio, and anchored at the
        // top. Horizontal placement follows AlignRight, else AlignHCenter, else the left edge.
        QSizeF size = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
        QPointF at = r.topLeft();
        if (c.align & Qt::AlignRight)
            at.rx() = r.right() - size.width();
        else if (c.align & Qt::AlignHCenter)
            at.rx() = r.center().x() - size.width() / 2;
        // Codes made at run time (QR) must keep their sharp module edges.
        m_p.setRenderHint(QPainter::SmoothPixmapTransform, c.image.isNull());
        m_p.drawImage(QRectF(at, size), img);
    }

    void drawText(const PlacedControl& item, const QRectF& r) {
        std::shared_ptr<QTextLayout> layout = item.layout;
        // Texts with page placeholders carry no layout from measuring. %p and %P become this
        // page's number and the total, so "%p/%P" on page 2 of 5 gives "2/5", and the text is laid
        // out now.
        if (!layout && hasPagePlaceholder(item.text)) {
            QString t = item.text;
            t.replace(QLatin1String("%p"), QString::number(m_page));
            t.replace(QLatin1String("%P"), QString::number(m_pages));
            layout = m_m.layoutText(*item.control, t, nullptr, nullptr);
        }
        if (!layout)
            return;
        m_p.setPen(item.control->color);
        if (!m_visible.isNull()) {
            // Only the lines of this piece: clipped text would still be in the file.
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const double top = r.top() + line.y();
                // A line prints only if it lies wholly inside the visible strip, with half a pixel
                // of slack. A line cut by a slice boundary therefore appears only in the piece
                // that holds it entirely.
                if (top >= m_visible.top() - 0.5 && top + line.height() <= m_visible.bottom() + 0.5)
                    line.draw(&m_p, r.topLeft());
            }
            return;
        }
        // Overflowing text is clipped to its own rect, intersected with any clip already set.
        if (item.overflows) {
            m_p.save();
            m_p.setClipRect(r, Qt::IntersectClip);
            layout->draw(&m_p, r.topLeft());
            m_p.restore();
        } else {
            layout->draw(&m_p, r.topLeft());
        }
    }

    QPainter& m_p;
    const BandMeasurer& m_m;
    const DeviceScale& m_s;
    int m_page, m_pages;
    QRectF m_visible; // null for a whole band
};

// Diagonally across the page, translucent, over everything printed.
void paintWatermark(QPainter& p, const QPagedPaintDevice& device, const QString& text) {
    const QRectF page(0, 0, device.width(), device.height());
    p.save();
    QFont font(substituteFontFamily(QStringLiteral("Trebuchet MS")));
    font.setBold(true);
    // The font size is a fifth of the page width in device pixels. The text is rotated -55 degrees
    // about the page centre and centred by half its advance and the ascent/descent difference.
    font.setPixelSize(int(page.width() / 5));
    p.setFont(font);
    p.setPen(QColor(150, 150, 150, 80));
    p.translate(page.center());
    p.rotate(-55);
    const QFontMetricsF fm(font, &device);
    const double w = fm.horizontalAdvance(text);
    p.drawText(QPointF(-w / 2, fm.ascent() / 2 - fm.descent() / 2), text);
    p.restore();
}

// Writes the document with QPdfWriter onto an open device. Page count.
int writePdfTo(const ReportEngine& engine, QIODevice& out, bool archival, const QString& target) {
    QPdfWriter writer(&out);
    writer.setTitle(engine.layout().title);
    writer.setCreator(QStringLiteral("ZRV Tallmark"));
    writer.setResolution(600);
    // Archival output asks QPdfWriter for PDF/A-1b.
    if (archival)
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    // The page size must be set before QPainter::begin, which starts the first page.
    engine.prepareDevice(writer);
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(RptErr::AccessDenied,
                          QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(target));
    const int pages = engine.paint(painter, writer);
    painter.end();
    return pages;
}

} // namespace

// m_rows reads m_layout.groupBy, so it relies on m_layout being initialised first, which follows
// from the members' declaration order.
ReportEngine::ReportEngine(ReportLayout layout, QueryResult data)
    : m_layout(std::move(layout)), m_rows(ReportRows::grouped(std::move(data), m_layout.groupBy)) {}

void ReportEngine::prepareDevice(QPagedPaintDevice& device) const {
    // Printers are switched to full-page mode so the origin is the paper corner, as in PDF output.
    // Pages are portrait with zero margins in millimetres.
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
    device.setPageLayout(QPageLayout(m_layout.pageSize, QPageLayout::Portrait, QMarginsF(),
                                     QPageLayout::Millimeter));
}

int ReportEngine::paint(QPainter& painter, QPagedPaintDevice& device) const {
    // Pagination runs for the whole document first, so the total page count is known before page 1
    // is drawn.
    ReportPaginator paginator(m_layout, m_rows, &device);
    const QVector<PagePlan> pages = paginator.paginate();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < pages.size(); ++i) {
        // The device starts on a page after begin, so newPage is called only between pages. A
        // refusal aborts the job.
        if (i > 0 && !device.newPage())
            throw ReportError(RptErr::PrintFailed, QStringLiteral("Neue Seite nicht möglich"));
        SlicePainter sp(painter, paginator.measurer(), i + 1, pages.size());
        for (const BandSlice& s : pages.at(i).slices)
            sp.paint(s);
        // The watermark is painted after the page's slices, so it lies over everything.
        if (!m_layout.watermark.isEmpty())
            paintWatermark(painter, device, m_layout.watermark);
    }
    return pages.size();
}

int ReportEngine::writePdf(const QString& fileName, bool archival) const {
    // QSaveFile writes to a temporary file and replaces the target only on commit. An exception
    // thrown before commit leaves any existing file untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(RptErr::AccessDenied,
                          QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                              .arg(fileName, file.errorString()));
    const int pages = writePdfTo(*this, file, archival, fileName);
    if (!file.commit())
        throw ReportError(RptErr::AccessDenied,
                          QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                              .arg(fileName, file.errorString()));
    return pages;
}

QByteArray ReportEngine::pdf(bool archival, int* pages) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The layout title names the target in any error message.
    const int n = writePdfTo(*this, buffer, archival, m_layout.title);
    if (pages)
        *pages = n;
    return bytes;
}

int runPrintJob(QPrinter& printer, const std::function<int(QPainter&)>& paint) {
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(
            RptErr::PrintFailed,
            QStringLiteral("Der Drucker %1 nimmt keinen Auftrag an.").arg(printer.printerName()));
    const int pages = paint(painter);
    // A failed end or an error state raises PrinterError. An aborted job raises PrintFailed and is
    // checked after the error case.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw ReportError(RptErr::PrinterError,
                          QStringLiteral("Der Druckauftrag an %1 ist fehlgeschlagen.")
                              .arg(printer.printerName()));
    if (printer.printerState() == QPrinter::Aborted)
        throw ReportError(RptErr::PrintFailed,
                          QStringLiteral("Der Druckauftrag wurde abgebrochen."));
    return pages;
}

int ReportEngine::print(QPrinter& printer) const {
    // An invalid printer is refused before any setup.
    if (!printer.isValid())
        throw ReportError(RptErr::PrinterInit, QStringLiteral("Kein Drucker verfügbar."));
    printer.setDocName(m_layout.title);
    prepareDevice(printer);
    return runPrintJob(printer, [&](QPainter& painter) { return paint(painter, printer); });
}

} // namespace zrv
