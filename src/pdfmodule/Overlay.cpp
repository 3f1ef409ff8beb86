/*
 * Lays the first page of one PDF over every page of another with qpdf, entirely in memory. overlay
 * parses both inputs and turns the stamp's first page into a form XObject. It copies that XObject
 * into the document once, then for each page registers it under an unused resource name and
 * appends a drawing command after the page's own content, which is wrapped in q/Q. The result is
 * serialised back into a QByteArray. overlayPages turns any std::exception from this path into an
 * empty result with the exception text in *error.
 */
#include "PdfModuleParts.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace zrv::pdfmodule {

namespace {

QByteArray overlay(const QByteArray& pdf, const QByteArray& marks) {
    QPDF doc;
    doc.processMemoryFile("Beleg.pdf", pdf.constData(), size_t(pdf.size()));
    QPDF stamp;
    stamp.processMemoryFile("Vermerk.pdf", marks.constData(), size_t(marks.size()));
    // at(0) throws std::out_of_range when the stamp has no pages; overlayPages reports that like
    // any other qpdf failure.
    QPDFObjectHandle foreign =
        QPDFPageDocumentHelper(stamp).getAllPages().at(0).getFormXObjectForPage();
    // The copy is made once and the same object is referenced from every page's resources, so the
    // output holds the mark only once.
    QPDFObjectHandle fo = doc.copyForeignObject(foreign);
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(doc).getAllPages()) {
        // With true, qpdf hands back a page-local copy when the dictionary is inherited or shared,
        // so adding the mark's name does not touch other pages.
        QPDFObjectHandle resources = page.getAttribute("/Resources", true);
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            page.getObjectHandle().replaceKey("/Resources", resources);
        }
        int suffix = 1;
        // Picks a name the page's resources do not use yet, starting from /ZrvVermerk and counting
        // with suffix, so an existing XObject of that name is never replaced.
        const std::string name = resources.getUniqueResourceName("/ZrvVermerk", suffix);
        // Returns the content-stream fragment that draws fo scaled into the page's media box; an
        // empty string means nothing can be placed, and the page is left exactly as it was.
        const std::string content =
            page.placeFormXObject(fo, name, page.getMediaBox().getArrayAsRectangle());
        if (content.empty())
            continue;
        // Merging an empty /XObject dictionary creates one where none exists and keeps existing
        // entries, so the getKey on the next line always finds a dictionary.
        resources.mergeResources(QPDFObjectHandle::parse("<< /XObject << >> >>"));
        resources.getKey("/XObject").replaceKey(name, fo);
        // The page's own drawing keeps its state to itself; the marks come last.
        page.addPageContents(QPDFObjectHandle::newStream(&doc, "q\n"), true);
        page.addPageContents(QPDFObjectHandle::newStream(&doc, "\nQ\n" + content), false);
    }
    QPDFWriter w(doc);
    w.setOutputMemory();
    w.write();
    // The buffer is copied into the QByteArray, so the result does not depend on the writer or its
    // buffer.
    std::shared_ptr<Buffer> out = w.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), qsizetype(out->getSize()));
}

} // namespace

// error is dereferenced only on failure, so it must be non-null whenever qpdf can fail; exceptions
// not derived from std::exception are not caught here.
QByteArray overlayPages(const QByteArray& pdf, const QByteArray& stamp, QString* error) {
    try {
        return overlay(pdf, stamp);
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace zrv::pdfmodule
