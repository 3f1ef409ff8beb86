/*
 * Wraps the PDF module's Factur-X conversion and turns its empty-result failure into a
 * std::runtime_error carrying the module's error text.
 */
#include "FacturXPdf.h"

#include "reports/PdfModuleLoader.h"

#include <stdexcept>

namespace zrv::einvoice {

QByteArray makeFacturX(const QByteArray& pdfA1b, const QByteArray& ciiXml,
                       const PdfMetadata& meta) {
    QString error;
    QByteArray hybrid = pdfModule().makeFacturX(pdfA1b, ciiXml, meta, &error);
    if (hybrid.isEmpty())
        throw std::runtime_error(error.toStdString());
    return hybrid;
}

} // namespace zrv::einvoice
