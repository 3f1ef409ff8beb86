/*
 * Turns a PDF/A-1b invoice and its CII XML into one Factur-X file. facturX loads the PDF and
 * replaces its XMP metadata with a packet declaring PDF/A-3B and describing the fx properties. It
 * rewrites the Info dictionary to carry the same title, author, tool and date, and embeds the XML
 * as an associated file. It then writes PDF 1.7 to memory. One moment feeds both date formats, so
 * XMP and Info agree. makeFacturX is the entry point: it returns the file, or an empty array with
 * the exception text in error.
 */
#include "PdfModuleParts.h"
#include "einvoice/FacturXPdf.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

namespace zrv::pdfmodule {

using einvoice::kFacturXFileName;
using einvoice::PdfMetadata;

namespace {

const char* const kProducer = "ZRV Tallmark";

std::string utf8(const QString& s) {
    // QString::toStdString yields UTF-8, which newUnicodeString expects.
    return s.toStdString();
}

// D:20260303101500+01'00'
std::string pdfDate(const QDateTime& t) {
    // offsetFromUtc is in seconds. An offset of 3600 gives 60 minutes and "+01'00'". An offset of
    // −16200 gives −270, so a is 270 and the suffix is "-04'30'".
    const int offset = t.offsetFromUtc() / 60;
    const QChar sign = offset < 0 ? u'-' : u'+';
    const int a = std::abs(offset);
    return utf8(QStringLiteral("D:%1%2%3'%4'")
                    .arg(t.toString(QStringLiteral("yyyyMMddHHmmss")))
                    .arg(sign)
                    .arg(a / 60, 2, 10, QLatin1Char('0'))
                    .arg(a % 60, 2, 10, QLatin1Char('0')));
}

// 2026-03-03T10:15:00+01:00
QString xmpDate(const QDateTime& t) {
    // The same offset in XMP form. An offset of 3600 gives "+01:00".
    const int offset = t.offsetFromUtc() / 60;
    const int a = std::abs(offset);
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(a / 60, 2, 10, QLatin1Char('0'))
               .arg(a % 60, 2, 10, QLatin1Char('0'));
}

QString esc(const QString& s) {
    // Title and author may contain < or &. Escaping keeps the XMP well-formed.
    return s.toHtmlEscaped();
}

QString extensionProperty(const char* name, const char* description) {
    // One property entry of the Factur-X extension schema; every property is declared as external
    // text.
    return QStringLiteral("<rdf:li rdf:parseType=\"Resource\">"
                          "<pdfaProperty:name>%1</pdfaProperty:name>"
                          "<pdfaProperty:valueType>Text</pdfaProperty:valueType>"
                          "<pdfaProperty:category>external</pdfaProperty:category>"
                          "<pdfaProperty:description>%2</pdfaProperty:description>"
                          "</rdf:li>\n")
        .arg(QLatin1String(name), QLatin1String(description));
}

QByteArray xmpPacket(const PdfMetadata& meta, const QDateTime& moment) {
    const QString date = xmpDate(moment);
    QString x;
    // The begin attribute carries U+FEFF, as the XMP packet header requires.
    x += QStringLiteral("<?xpacket begin=\"") + QChar(0xFEFF) +
         QStringLiteral("\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n");
    // Declares PDF/A part 3, conformance B.
    x += QStringLiteral("<rdf:Description rdf:about=\"\" "
                        "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
                        "<pdfaid:part>3</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n"
                        "</rdf:Description>\n");
    x += QStringLiteral("<rdf:Description rdf:about=\"\" "
                        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                        "<dc:format>application/pdf</dc:format>\n"
                        "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt>"
                        "</dc:title>\n")
             .arg(esc(meta.title));
    // The creator is written only for a non-empty author. setInfo makes the same choice, so the
    // two stay alike.
    if (!meta.author.isEmpty())
        x += QStringLiteral("<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n")
                 .arg(esc(meta.author));
    x += QStringLiteral("</rdf:Description>\n");
    x += QStringLiteral(
             "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
             "<pdf:Producer>%1</pdf:Producer>\n</rdf:Description>\n")
             .arg(QLatin1String(kProducer));
    // Creation, modification and metadata date are the same moment.
    x += QStringLiteral(
             "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
             "<xmp:CreatorTool>%1</xmp:CreatorTool>\n"
             "<xmp:CreateDate>%2</xmp:CreateDate>\n"
             "<xmp:ModifyDate>%2</xmp:ModifyDate>\n"
             "<xmp:MetadataDate>%2</xmp:MetadataDate>\n</rdf:Description>\n")
             .arg(QLatin1String(kProducer), date);
    // PDF/A allows properties outside its own schemas only when they are described.
    x += QStringLiteral(
        "<rdf:Description rdf:about=\"\" "
        "xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\" "
        "xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\" "
        "xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
        "<pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType=\"Resource\">\n"
        "<pdfaSchema:schema>Factur-X PDFA Extension Schema</pdfaSchema:schema>\n"
        "<pdfaSchema:namespaceURI>urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#"
        "</pdfaSchema:namespaceURI>\n"
        "<pdfaSchema:prefix>fx</pdfaSchema:prefix>\n"
        "<pdfaSchema:property><rdf:Seq>\n");
    // These four properties cover exactly the four fx values written below.
    x += extensionProperty("DocumentFileName", "The name of the embedded XML document");
    x += extensionProperty("DocumentType", "The type of the hybrid document in capital letters, "
                                           "e.g. INVOICE or ORDER");
    x += extensionProperty("Version", "The actual version of the standard applying to the "
                                      "embedded XML document");
    x += extensionProperty("ConformanceLevel", "The conformance level of the embedded XML "
                                               "document");
    x += QStringLiteral("</rdf:Seq></pdfaSchema:property>\n"
                        "</rdf:li></rdf:Bag></pdfaExtension:schemas>\n</rdf:Description>\n");
    x += QStringLiteral("<rdf:Description rdf:about=\"\" "
                        "xmlns:fx=\"urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#\">\n"
                        "<fx:DocumentType>INVOICE</fx:DocumentType>\n"
                        "<fx:DocumentFileName>%1</fx:DocumentFileName>\n"
                        "<fx:Version>1.0</fx:Version>\n"
                        "<fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>\n"
                        "</rdf:Description>\n")
             .arg(QLatin1String(kFacturXFileName));
    // A writable packet end.
    x += QStringLiteral("</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>");
    return x.toUtf8();
}

// The Info dictionary must say what the XMP says.
void setInfo(QPDF& pdf, const PdfMetadata& meta, const std::string& date) {
    // A fresh dictionary replaces any existing Info, so keys of the input file that are not set
    // here are dropped.
    QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
    info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(utf8(meta.title)));
    if (!meta.author.isEmpty())
        info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(utf8(meta.author)));
    info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(kProducer));
    info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(kProducer));
    // PDF date strings are plain strings, not Unicode text.
    info.replaceKey("/CreationDate", QPDFObjectHandle::newString(date));
    info.replaceKey("/ModDate", QPDFObjectHandle::newString(date));
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));
}

void embedInvoice(QPDF& pdf, const QByteArray& xml, const std::string& date) {
    // Stores the XML bytes unchanged as an embedded-file stream marked text/xml.
    QPDFEFStreamObjectHelper ef =
        QPDFEFStreamObjectHelper::createEFStream(pdf, std::string(xml.constData(), xml.size()));
    ef.setSubtype("text/xml").setCreationDate(date).setModDate(date);
    QPDFFileSpecObjectHelper spec =
        QPDFFileSpecObjectHelper::createFileSpec(pdf, kFacturXFileName, ef);
    spec.setDescription("Factur-X/ZUGFeRD-Rechnung");
    QPDFObjectHandle fs = spec.getObjectHandle();
    // Marks the XML as an alternative form of the invoice content.
    fs.replaceKey("/AFRelationship", QPDFObjectHandle::newName("/Alternative"));
    // The file spec must be indirect so that the embedded-files name tree and /AF refer to one
    // shared object.
    if (!fs.isIndirect())
        fs = pdf.makeIndirectObject(fs);
    QPDFEmbeddedFileDocumentHelper(pdf).replaceEmbeddedFile(kFacturXFileName,
                                                            QPDFFileSpecObjectHelper(fs));
    // /AF on the catalog is replaced with this single entry; any earlier associated files drop out
    // of the array.
    QPDFObjectHandle af = QPDFObjectHandle::newArray();
    af.appendItem(fs);
    pdf.getRoot().replaceKey("/AF", af);
}

} // namespace

namespace {

QByteArray facturX(const QByteArray& pdfA1b, const QByteArray& ciiXml, const PdfMetadata& meta) {
    // An invalid moment in meta falls back to the current time.
    const QDateTime moment = meta.moment.isValid() ? meta.moment : QDateTime::currentDateTime();
    const std::string date = pdfDate(moment);
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("Rechnung.pdf", pdfA1b.constData(), size_t(pdfA1b.size()));

    const QByteArray xmp = xmpPacket(meta, moment);
    QPDFObjectHandle metadata =
        QPDFObjectHandle::newStream(&pdf, std::string(xmp.constData(), xmp.size()));
    metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    // Replaces any /Metadata stream the input carried.
    pdf.getRoot().replaceKey("/Metadata", metadata);
    setInfo(pdf, meta, date);
    embedInvoice(pdf, ciiXml, date);

    QPDFWriter w(pdf);
    w.setOutputMemory();
    w.forcePDFVersion("1.7");
    // The output is written without encryption even when the input was encrypted.
    w.setPreserveEncryption(false);
    // The file identifier from the content, not the clock: the same input makes
    // the same file.
    w.setDeterministicID(true);
    w.write();
    std::shared_ptr<Buffer> out = w.getBufferSharedPointer();
    // The writer's buffer is copied into the returned array.
    return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), qsizetype(out->getSize()));
}

} // namespace

// Any std::exception, including one from qpdf, becomes the text in error, which must point to a
// string.
QByteArray makeFacturX(const QByteArray& pdfA1b, const QByteArray& ciiXml,
                       const PdfMetadata& meta, QString* error) {
    try {
        return facturX(pdfA1b, ciiXml, meta);
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace zrv::pdfmodule
