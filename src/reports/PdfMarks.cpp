/*
 * Lays reprint marks over a stored PDF without drawing its pages again. markPage draws the chosen
 * marks on an otherwise empty A4 page. withReprintMarks hands the stored PDF and that page to the
 * PDF module's overlayPages. When no mark is asked for, it returns the pdf argument as it came,
 * and the module is never loaded.
 */
#include "PdfMarks.h"

#include "PdfModuleLoader.h"
#include "ReportError.h"
#include "ReportLayout.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>

namespace zrv {

const QString kCopyMark = QStringLiteral("Kopie");
const QString kCancelledMark = QStringLiteral("Rechnung storniert");

namespace {

// The drawing resolution; px turns millimetres into device pixels, e.g. 25.4 mm becomes 600.
constexpr int kDpi = 600;

double px(double mm) {
    return mm * kDpi / 25.4;
}

// The rectangle is in millimetres from the page's top-left corner, which holds because the page
// layout below has no margins.
void drawMark(QPainter& p, const QString& text, const QRectF& mm, double points,
              const QColor& color, Qt::Alignment align) {
    QFont font(substituteFontFamily(QStringLiteral("Trebuchet MS")));
    font.setBold(true);
    font.setPointSizeF(points);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(px(mm.left()), px(mm.top()), px(mm.width()), px(mm.height())),
               int(align | Qt::AlignVCenter), text);
}

// One A4 page with nothing but the marks, in the ten millimetres above the
// letterhead and the page header, left and right where the text column starts and
// ends.
QByteArray markPage(bool kopie, bool storniert) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("ZRV Tallmark"));
        writer.setResolution(kDpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(), QPageLayout::Millimeter));
        QPainter p;
        if (!p.begin(&writer))
            throw ReportError(RptErr::Unexpected, QStringLiteral("Vermerkseite nicht erzeugt"));
        // The cancellation mark spans 25 to 135 mm and the copy mark 135 to 190 mm, so the two
        // never overlap.
        if (storniert)
            drawMark(p, kCancelledMark, QRectF(25, 3, 110, 6.5), 12, QColor(0xb0, 0, 0),
                     Qt::AlignLeft);
        if (kopie)
            drawMark(p, kCopyMark, QRectF(135, 2.5, 55, 7), 15, QColor(0x8a, 0x8a, 0x8a),
                     Qt::AlignRight);
        p.end();
    }
    return bytes;
}

} // namespace

QByteArray withReprintMarks(const QByteArray& pdf, bool kopie, bool storniert) {
    if (!kopie && !storniert)
        return pdf;
    const PdfModuleApi& module = pdfModule();
    QString error;
    QByteArray marked = module.overlayPages(pdf, markPage(kopie, storniert), &error);
    // An empty result counts as failure and is reported with the module's error text.
    if (marked.isEmpty())
        throw ReportError(RptErr::Unexpected,
                          QStringLiteral("Vermerk auf dem gespeicherten Beleg: ") + error);
    return marked;
}

} // namespace zrv
