#pragma once
// What the PDF module (zrv-pdf.so) offers the program. Reading and rewriting PDFs
// needs libqpdf and Qt PDF, two large libraries with a long tail of their own; the
// program loads the module the first time it needs one of them, so a start never
// waits for them. Only this header is shared between the program and the module.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace zrv {

namespace einvoice {
struct PdfMetadata;
}

struct PdfDocumentHandle;

struct PdfModuleApi {
    // Raised whenever an entry below changes its meaning or signature.
    static constexpr int kVersion = 1;
    int version;

    // The Factur-X hybrid (see einvoice/FacturXPdf.h). Empty with the PDF
    // library's English text in *error when the input cannot be read.
    QByteArray (*makeFacturX)(const QByteArray& pdfA1b, const QByteArray& ciiXml,
                              const einvoice::PdfMetadata& meta, QString* error);
    // The invoice XML embedded in a ZUGFeRD / Factur-X PDF. Empty with the German
    // reason in *error and the library's text in *detail when there is none.
    QByteArray (*extractInvoiceXml)(const QByteArray& pdf, QString* attachmentName,
                                    QString* error, QString* detail);
    // `pdf` with the first page of `stamp` laid over each of its pages. Empty with
    // the library's text in *error when either cannot be read.
    QByteArray (*overlayPages)(const QByteArray& pdf, const QByteArray& stamp, QString* error);

    // A PDF file opened for rendering; nullptr when it is no readable PDF.
    PdfDocumentHandle* (*openDocument)(const QString& path);
    int (*pageCount)(const PdfDocumentHandle* doc);
    QSizeF (*pagePointSize)(const PdfDocumentHandle* doc, int page);
    QImage (*renderPage)(PdfDocumentHandle* doc, int page, QSize size);
    void (*closeDocument)(PdfDocumentHandle* doc);
};

} // namespace zrv

// The one symbol the module exports.
extern "C" const zrv::PdfModuleApi* zrvPdfModule();
inline constexpr const char* kZrvPdfModuleSymbol = "zrvPdfModule";
