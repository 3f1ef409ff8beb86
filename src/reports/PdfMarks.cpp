#include "PdfMarks.h"

#include "ReportError.h"
#include "ReportLayout.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace zrv {

const QString kCopyMark = QStringLiteral("Kopie");
const QString kCancelledMark = QStringLiteral("Rechnung storniert");

namespace {

constexpr int kDpi = 600;

double px(double mm) {
    return mm * kDpi / 25.4;
}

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

QByteArray overlay(const QByteArray& pdf, const QByteArray& marks) {
    QPDF doc;
    doc.processMemoryFile("Beleg.pdf", pdf.constData(), size_t(pdf.size()));
    QPDF stamp;
    stamp.processMemoryFile("Vermerk.pdf", marks.constData(), size_t(marks.size()));
    QPDFObjectHandle foreign =
        QPDFPageDocumentHelper(stamp).getAllPages().at(0).getFormXObjectForPage();
    QPDFObjectHandle fo = doc.copyForeignObject(foreign);
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(doc).getAllPages()) {
        QPDFObjectHandle resources = page.getAttribute("/Resources", true);
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            page.getObjectHandle().replaceKey("/Resources", resources);
        }
        int suffix = 1;
        const std::string name = resources.getUniqueResourceName("/ZrvVermerk", suffix);
        const std::string content =
            page.placeFormXObject(fo, name, page.getMediaBox().getArrayAsRectangle());
        if (content.empty())
            continue;
        resources.mergeResources(QPDFObjectHandle::parse("<< /XObject << >> >>"));
        resources.getKey("/XObject").replaceKey(name, fo);
        // The page's own drawing keeps its state to itself; the marks come last.
        page.addPageContents(QPDFObjectHandle::newStream(&doc, "q\n"), true);
        page.addPageContents(QPDFObjectHandle::newStream(&doc, "\nQ\n" + content), false);
    }
    QPDFWriter w(doc);
    w.setOutputMemory();
    w.write();
    std::shared_ptr<Buffer> out = w.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), qsizetype(out->getSize()));
}

} // namespace

QByteArray withReprintMarks(const QByteArray& pdf, bool kopie, bool storniert) {
    if (!kopie && !storniert)
        return pdf;
    try {
        return overlay(pdf, markPage(kopie, storniert));
    } catch (const ReportError&) {
        throw;
    } catch (const std::exception& e) {
        throw ReportError(RptErr::Unexpected,
                          QStringLiteral("Vermerk auf dem gespeicherten Beleg: ") +
                              QString::fromUtf8(e.what()));
    }
}

} // namespace zrv
