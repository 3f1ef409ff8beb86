// The XML inside a ZUGFeRD / Factur-X PDF, read by the PDF module.
#include "IncomingReader.h"

#include "reports/PdfModuleLoader.h"
#include "reports/ReportError.h"

namespace zrv {

QByteArray extractInvoiceXmlFromPdf(const QByteArray& pdf, QString* attachmentName, QString* error,
                                    QString* detail) {
    try {
        return pdfModule().extractInvoiceXml(pdf, attachmentName, error, detail);
    } catch (const ReportError& e) {
        *error = e.text();
        *detail = QStringLiteral("PDF module not loaded");
    }
    return {};
}

} // namespace zrv
