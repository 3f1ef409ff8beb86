// The XML inside a ZUGFeRD / Factur-X PDF.
#include "PdfModuleParts.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>

#include <exception>

namespace zrv::pdfmodule {

namespace {
// The names the standards give the invoice attachment, best first.
const char* const kKnownNames[] = {"factur-x.xml", "zugferd-invoice.xml", "ZUGFeRD-invoice.xml",
                                   "xrechnung.xml"};
// 10 × 1024 × 1024 = 10,485,760 bytes. This cap applies both to the size declared in the PDF and
// to the decoded data.
constexpr size_t kMaxAttachment = 10 * 1024 * 1024;
} // namespace

// Returns the XML bytes, or an empty array with error set to a user message and detail set to a
// technical note. attachmentName is set only on success. All three pointers are written without a
// null check.
QByteArray extractInvoiceXml(const QByteArray& pdf, QString* attachmentName, QString* error,
                             QString* detail) {
    const QString noInvoice = QStringLiteral(
        "Die PDF-Datei enthält keine E-Rechnung: Es ist keine XML-Rechnung (ZUGFeRD / "
        "Factur-X) eingebettet. Eine reine PDF-Rechnung kann nicht eingelesen werden.");
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        // Damaged or encrypted files throw here and end in the QPDFExc handler.
        q.processMemoryFile("Eingangsrechnung.pdf", pdf.constData(), size_t(pdf.size()));
        QPDFEmbeddedFileDocumentHelper files(q);
        if (!files.hasEmbeddedFiles()) {
            *error = noInvoice;
            *detail = QStringLiteral("no embedded files");
            return {};
        }
        const auto all = files.getEmbeddedFiles();
        std::shared_ptr<QPDFFileSpecObjectHelper> chosen;
        std::string chosenName;
        // The known names form the outer loop, so "factur-x.xml" wins over "zugferd-invoice.xml"
        // wherever the two sit among the attachments. Names are compared case-insensitively, and
        // !chosen keeps the first match.
        for (const char* wanted : kKnownNames)
            for (const auto& [key, spec] : all)
                if (!chosen && QString::fromStdString(spec->getFilename())
                                       .compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0) {
                    chosen = spec;
                    chosenName = spec->getFilename();
                }
        if (!chosen)
            for (const auto& [key, spec] : all)
                if (!chosen && QString::fromStdString(spec->getFilename())
                                   .endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) {
                    chosen = spec;
                    chosenName = spec->getFilename();
                }
        if (!chosen) {
            *error = noInvoice;
            *detail = QStringLiteral("%1 embedded file(s), none XML").arg(all.size());
            return {};
        }
        QPDFObjectHandle stream = chosen->getEmbeddedFileStream();
        if (!stream.isStream()) {
            *error = noInvoice;
            *detail = QStringLiteral("file spec without stream");
            return {};
        }
        // Refuse a bomb before inflating it where the dictionary says how big it is.
        QPDFObjectHandle params = stream.getDict().getKey("/Params");
        // The declared size is used only when /Params holds an integer /Size. Without one, only
        // the decoded size below limits the data.
        if (params.isDictionary() && params.getKey("/Size").isInteger() &&
            params.getKey("/Size").getIntValue() > qint64(kMaxAttachment)) {
            *error = QStringLiteral("Die in der PDF-Datei eingebettete Rechnung ist zu groß.");
            *detail = QStringLiteral("attachment /Size too large");
            return {};
        }
        // Decodes the general stream filters, so the size below is the inflated size.
        std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
        // An empty attachment is refused just like an oversized one. The detail reports 0 when no
        // buffer came back.
        if (!data || data->getSize() == 0 || data->getSize() > kMaxAttachment) {
            *error = QStringLiteral("Die in der PDF-Datei eingebettete Rechnung ist leer oder zu "
                                    "groß.");
            *detail = QStringLiteral("attachment size %1").arg(data ? data->getSize() : 0);
            return {};
        }
        *attachmentName = QString::fromStdString(chosenName);
        return QByteArray(reinterpret_cast<const char*>(data->getBuffer()),
                          qsizetype(data->getSize()));
    } catch (const QPDFExc& e) {
        *error = QStringLiteral("Die PDF-Datei ist beschädigt oder verschlüsselt und kann nicht "
                                "gelesen werden.");
        *detail = QString::fromStdString(e.what());
    } catch (const std::exception& e) {
        *error = QStringLiteral("Die PDF-Datei kann nicht gelesen werden.");
        *detail = QString::fromStdString(e.what());
    }
    return {};
}

} // namespace zrv::pdfmodule
