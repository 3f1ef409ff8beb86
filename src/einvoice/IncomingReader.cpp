/*
 * Turns a file or a byte buffer into an IncomingInvoice and says why when it cannot.
 * readIncomingFile limits the size and reads the bytes, then hands them to readIncomingBytes. That
 * function finds an embedded PDF attachment, parses the XML and picks the CII or UBL mapping from
 * the root element. The helpers below turn XML nodes into amounts and dates for those mappings. A
 * result has ok set only when all of these steps pass; otherwise message and detail explain the
 * refusal.
 */
#include "IncomingReader.h"

#include "IncomingXml.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace zrv {

namespace {
const QString kCiiNs =
    QStringLiteral("urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100");
const QString kUblInvoiceNs =
    QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:Invoice-2");
const QString kUblCreditNoteNs =
    QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2");

// Formats with a German decimal comma and one decimal place; for the 20 MiB limit this gives
// "20,0".
QString megabytes(qint64 bytes) {
    return QLocale(QLocale::German).toString(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// The partly filled result is kept, so a refusal still carries the file name and any bytes already
// read.
IncomingReadResult refused(IncomingReadResult r, const QString& message, const QString& detail) {
    r.ok = false;
    r.message = message;
    r.detail = detail;
    return r;
}
} // namespace

// llround rounds halves away from zero, so 2.345 would give 235 if it were stored exactly, and
// -2.345 would give -235.
qint64 XAmount::cents() const {
    return static_cast<qint64>(std::llround(value * 100.0));
}

QString IncomingInvoice::syntaxName() const {
    QString s;
    switch (syntax) {
    case Syntax::Cii:
        s = QStringLiteral("UN/CEFACT CII");
        break;
    case Syntax::UblInvoice:
        s = QStringLiteral("UBL Invoice");
        break;
    case Syntax::UblCreditNote:
        s = QStringLiteral("UBL CreditNote");
        break;
    }
    // An XRechnung customization wins over the PDF origin, so an XRechnung embedded in a PDF is
    // named XRechnung.
    if (customizationId.contains(QLatin1String("xrechnung"), Qt::CaseInsensitive))
        s = QStringLiteral("XRechnung (") + s + u')';
    else if (fromPdf)
        s = QStringLiteral("ZUGFeRD/Factur-X (") + s + u')';
    return s;
}

bool IncomingInvoice::isCreditNote() const {
    static const QStringList kCreditTypes = {
        QStringLiteral("381"), QStringLiteral("261"), QStringLiteral("262"),
        QStringLiteral("296"), QStringLiteral("308"), QStringLiteral("396"),
        QStringLiteral("420"), QStringLiteral("458"), QStringLiteral("532")};
    // A UBL CreditNote counts as a credit note whatever its type code; a CII or UBL Invoice counts
    // only by one of these codes.
    return syntax == Syntax::UblCreditNote || kCreditTypes.contains(typeCode);
}

QString IncomingFile::mimeType() const {
    return isPdf ? QStringLiteral("application/pdf") : QStringLiteral("application/xml");
}

// A missing node gives present=false. A node with text always gives present=true; valid is true
// only for a plain decimal. "+12.50" becomes 12.5. "1e3", "12,50", an empty text or an infinite
// value are kept as text but give valid=false and value 0.
XAmount amountOf(const XNode* n) {
    XAmount a;
    if (!n)
        return a;
    a.present = true;
    a.text = n->text;
    bool ok = false;
    QString t = n->text;
    if (t.startsWith(u'+'))
        t.remove(0, 1);
    a.value = t.toDouble(&ok);
    a.valid =
        ok && !t.isEmpty() && std::isfinite(a.value) && !t.contains(u'e', Qt::CaseInsensitive);
    if (!a.valid)
        a.value = 0;
    return a;
}

// Only a 10-character text is parsed as an ISO date. Any other text keeps an invalid date, which
// XDate treats as malformed.
XDate isoDate(const QString& text) {
    XDate d;
    d.text = text;
    if (text.size() == 10)
        d.date = QDate::fromString(text, Qt::ISODate);
    return d;
}

// DateTimeString is preferred over DateString. Only format 102 (or no format) with exactly 8
// characters is parsed, as yyyyMMdd. Other texts are kept with an invalid date.
XDate ciiDate(const XNode* parent) {
    XDate d;
    if (!parent)
        return d;
    const XNode* s = parent->child(u"DateTimeString");
    if (!s)
        s = parent->child(u"DateString");
    if (!s)
        return d;
    d.text = s->text;
    const QString format = s->attribute(u"format");
    if ((format.isEmpty() || format == QLatin1String("102")) && d.text.size() == 8)
        d.date = QDate::fromString(d.text, QStringLiteral("yyyyMMdd"));
    return d;
}

IncomingReadResult readIncomingFile(const QString& path) {
    IncomingReadResult r;
    // The file name is set before the checks, so every refusal below still names the file.
    r.file.fileName = QFileInfo(path).fileName();
    QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return refused(r, QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(path),
                       QStringLiteral("no such file"));
    // The size is checked before opening, so an oversized file is never read. The limit in the
    // message is cut to its whole part, "20".
    if (info.size() > kMaxIncomingFileSize)
        return refused(r,
                       QStringLiteral("Die Datei \"%1\" ist mit %2 MB zu groß für eine "
                                      "E-Rechnung (höchstens %3 MB). Sie wurde nicht gelesen.")
                           .arg(r.file.fileName, megabytes(info.size()),
                                megabytes(kMaxIncomingFileSize).section(u',', 0, 0)),
                       QStringLiteral("file of %1 bytes").arg(info.size()));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return refused(r, QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(path),
                       f.errorString());
    // Read one byte past the limit, in case the file grew since it was measured.
    const QByteArray bytes = f.read(kMaxIncomingFileSize + 1);
    if (bytes.size() > kMaxIncomingFileSize)
        return refused(r,
                       QStringLiteral("Die Datei \"%1\" ist zu groß für eine E-Rechnung.")
                           .arg(r.file.fileName),
                       QStringLiteral("file grew while reading"));
    // readIncomingBytes checks the size again, because it can also be called directly with bytes
    // that did not pass through here.
    return readIncomingBytes(r.file.fileName, bytes);
}

IncomingReadResult readIncomingBytes(const QString& fileName, const QByteArray& bytes) {
    IncomingReadResult r;
    r.file.fileName = fileName;
    // The original bytes are stored unchanged, even for a PDF, while the parsed XML may come from
    // inside it.
    r.file.bytes = bytes;
    if (bytes.size() > kMaxIncomingFileSize)
        return refused(
            r, QStringLiteral("Die Datei \"%1\" ist zu groß für eine E-Rechnung.").arg(fileName),
            QStringLiteral("%1 bytes").arg(bytes.size()));
    // A file holding only whitespace is refused as empty.
    if (bytes.trimmed().isEmpty())
        return refused(r, QStringLiteral("Die Datei \"%1\" ist leer.").arg(fileName),
                       QStringLiteral("empty"));

    QByteArray xml = bytes;
    // A PDF may carry a few bytes of junk before its header; readers allow 1024.
    const qsizetype pdfAt = bytes.left(1024).indexOf("%PDF-");
    if (pdfAt >= 0) {
        r.file.isPdf = true;
        QString error, detail;
        // Only when the extraction returns bytes is the invoice marked fromPdf. An empty result is
        // refused with the extractor's own error and detail.
        xml = extractInvoiceXmlFromPdf(bytes, &r.invoice.embeddedName, &error, &detail);
        if (xml.isEmpty())
            return refused(r, error, detail);
        r.invoice.fromPdf = true;
    }

    XmlParseResult parsed = parseIncomingXml(xml);
    if (!parsed.root)
        return refused(r,
                       r.file.isPdf ? QStringLiteral("Die in der PDF-Datei eingebettete Rechnung "
                                                     "ist nicht lesbar: ") +
                                          parsed.error
                                    : parsed.error,
                       parsed.detail);
    const XNode& root = *parsed.root;
    // The root is matched on both local name and namespace, so an element with the right name in
    // another namespace is refused.
    if (root.name == QLatin1String("CrossIndustryInvoice") && root.ns == kCiiNs) {
        r.invoice.syntax = IncomingInvoice::Syntax::Cii;
        readCiiInvoice(root, r.invoice);
    } else if (root.name == QLatin1String("Invoice") && root.ns == kUblInvoiceNs) {
        r.invoice.syntax = IncomingInvoice::Syntax::UblInvoice;
        readUblInvoice(root, r.invoice);
    } else if (root.name == QLatin1String("CreditNote") && root.ns == kUblCreditNoteNs) {
        r.invoice.syntax = IncomingInvoice::Syntax::UblCreditNote;
        readUblInvoice(root, r.invoice);
    } else {
        return refused(r,
                       QStringLiteral("Die Datei \"%1\" ist keine E-Rechnung: Sie ist XML, aber "
                                      "weder eine XRechnung/ZUGFeRD-Rechnung im Format UN/CEFACT "
                                      "CII noch eine UBL-Rechnung oder -Gutschrift (gefunden: "
                                      "\"%2\").")
                           .arg(fileName, root.name),
                       QStringLiteral("root {%1}%2").arg(root.ns, root.name));
    }
    // Only here does the result become ok; every earlier return carries ok=false.
    r.ok = true;
    return r;
}

} // namespace zrv
