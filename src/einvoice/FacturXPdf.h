#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace zrv::einvoice {

struct PdfMetadata {
    QString title;    // "Rechnung 2026-17"
    QString author;   // the issuing company
    QDateTime moment; // creation and modification time of the hybrid file
};

// Turns a PDF/A-1b as the report engine writes it into a ZUGFeRD/Factur-X hybrid:
// PDF/A-3b (version 1.7, XMP with pdfaid part 3 and the Factur-X extension schema,
// Info dictionary matching the XMP), the CII XML embedded as "factur-x.xml" with
// relationship Alternative and referenced from the catalog's /AF. The page content,
// its embedded fonts and the sRGB output intent stay as they are. Throws
// std::exception with the PDF library's (English) text when the input cannot be read.
QByteArray makeFacturX(const QByteArray& pdfA1b, const QByteArray& ciiXml, const PdfMetadata& meta);

inline constexpr const char* kFacturXFileName = "factur-x.xml";

} // namespace zrv::einvoice
