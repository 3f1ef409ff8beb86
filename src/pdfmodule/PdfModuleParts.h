/*
 * Declares the three entries implemented in their own sources so that PdfModule.cpp can put them
 * into the exported table; each signature must match its function-pointer field in PdfModuleApi
 * exactly.
 */
#pragma once
// The module's entries, one source file each.
#include "PdfModule.h"

namespace zrv::pdfmodule {

QByteArray makeFacturX(const QByteArray& pdfA1b, const QByteArray& ciiXml,
                       const einvoice::PdfMetadata& meta, QString* error);
QByteArray extractInvoiceXml(const QByteArray& pdf, QString* attachmentName, QString* error,
                             QString* detail);
QByteArray overlayPages(const QByteArray& pdf, const QByteArray& stamp, QString* error);

} // namespace zrv::pdfmodule
