// The ZUGFeRD/Factur-X hybrid: the printed invoice as PDF/A-3b with the CII file
// embedded. No PDF/A validator exists here, so each part the standard asks for is
// checked in the file itself.
#define POINTERHOLDER_TRANSITION 4
#include "EInvoiceTestData.h"
#include "XmlPaths.h"
#include "einvoice/DocumentSource.h"
#include "einvoice/EInvoiceExport.h"

#include <QtTest>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

using namespace zrv;
using namespace zrv::einvoice;
using namespace zrv::test;

namespace {

// qpdf_dl_all undoes every filter on the stream, so callers get the decoded bytes (XMP, embedded
// XML, ICC profile).
QByteArray streamData(QPDFObjectHandle stream) {
    std::shared_ptr<Buffer> b = stream.getStreamData(qpdf_dl_all);
    return QByteArray(reinterpret_cast<const char*>(b->getBuffer()), qsizetype(b->getSize()));
}

// Decodes a PDF string object to UTF-8, whether it is stored as PDFDocEncoding or UTF-16.
QString utf8(QPDFObjectHandle o) {
    return QString::fromStdString(o.getUTF8Value());
}

// Every font a page uses has its program in the file (Type 3 glyphs are drawn in
// the page itself). Returns the names of fonts without one.
QStringList fontsNotEmbedded(QPDF& pdf, int* fontCount) {
    QStringList missing;
    // The page walk counts font entries through the caller's fontCount, which must point to an
    // initialised int.
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle fonts = page.getAttribute("/Resources", false).getKey("/Font");
        // A page without a /Font dictionary adds nothing, neither to the count nor to the result.
        if (!fonts.isDictionary())
            continue;
        for (const std::string& key : fonts.getKeys()) {
            QPDFObjectHandle font = fonts.getKey(key);
            // Counted before the Type 3 test, so Type 3 fonts and fonts used on more than one page
            // are counted as well.
            ++*fontCount;
            const std::string subtype = font.getKey("/Subtype").getName();
            if (subtype == "/Type3")
                continue;
            // A Type0 composite font keeps its descriptor on its first descendant font; every
            // other font keeps it directly.
            QPDFObjectHandle descriptor =
                subtype == "/Type0"
                    ? font.getKey("/DescendantFonts").getArrayItem(0).getKey("/FontDescriptor")
                    : font.getKey("/FontDescriptor");
            // A font program in any of the three FontFile forms counts as embedded; a missing or
            // non-dictionary descriptor counts as not embedded.
            const bool embedded =
                descriptor.isDictionary() && (descriptor.getKey("/FontFile").isStream() ||
                                              descriptor.getKey("/FontFile2").isStream() ||
                                              descriptor.getKey("/FontFile3").isStream());
            if (!embedded)
                missing << QString::fromStdString(font.getKey("/BaseFont").unparse());
        }
    }
    return missing;
}

} // namespace

class TestFacturX : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    // Made fresh in init for each data row, so zugferd.pdf never carries over from one row to the
    // next.
    std::unique_ptr<QTemporaryDir> out;

  private slots:
    // Invoice 1 is the mixed invoice and invoice 2 is a credit note with one position of 80 at 19
    // %; the data rows of pdfA3bHybrid refer to both numbers.
    void init() {
        f = std::make_unique<Fixture>();
        out = std::make_unique<QTemporaryDir>();
        addEInvoiceOffice(f->db());
        addMixedInvoice(f->db());
        EInvoiceRow credit;
        credit.nr = 2;
        credit.credit = true;
        addEInvoice(f->db(), credit);
        addEPosition(f->db(), 2, 1, 1, 80, 0, QStringLiteral("Gutschrift für Müller's Reklamation"),
                     19.0);
    }
    void cleanup() {
        f.reset();
        out.reset();
    }

    void pdfA3bHybrid_data() {
        QTest::addColumn<int>("nr");
        QTest::addColumn<QString>("typeCode");
        QTest::addColumn<QString>("title");
        // 380 and 381 are the UNTDID 1001 type codes for a commercial invoice and a credit note,
        // and the embedded CII must carry them.
        QTest::newRow("invoice") << 1 << "380"
                                 << "Rechnung 2026-1";
        QTest::newRow("credit note") << 2 << "381"
                                     << "Gutschrift 2026-2";
    }
    void pdfA3bHybrid() {
        QFETCH(int, nr);
        QFETCH(QString, typeCode);
        QFETCH(QString, title);
        const QString file = out->filePath(QStringLiteral("zugferd.pdf"));
        const ExportResult r = writeEInvoice(2026, nr, Format::Zugferd, file);
        QCOMPARE(r.outcome, ExportResult::Done);
        keepCopy(file, QStringLiteral("zugferd-%1.pdf").arg(nr));

        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        // The header must open the file exactly, on a line of its own.
        QVERIFY(bytes.startsWith("%PDF-1.7\n"));
        // the binary comment that marks the file as binary, four bytes above 127
        const QByteArray second = bytes.mid(9, 6);
        QVERIFY(second.startsWith('%'));
        QVERIFY(std::all_of(second.begin() + 1, second.begin() + 5,
                            [](char c) { return static_cast<unsigned char>(c) > 127; }));

        QPDF pdf;
        pdf.processFile(file.toStdString().c_str());
        // Both checks are made, so that neither qpdf's own view nor the trailer itself shows
        // encryption; the /ID array in the trailer is a PDF/A requirement.
        QVERIFY(!pdf.isEncrypted());
        QVERIFY(!pdf.getTrailer().hasKey("/Encrypt"));
        QVERIFY(pdf.getTrailer().getKey("/ID").isArray());
        QPDFObjectHandle root = pdf.getRoot();

        // XMP: PDF/A-3b with the Factur-X extension schema, unfiltered, matching /Info
        QPDFObjectHandle metadata = root.getKey("/Metadata");
        QVERIFY(metadata.isStream());
        // PDF/A needs metadata that a reader can find without decoding, so a /Filter on the
        // metadata stream is not allowed.
        QVERIFY(!metadata.getDict().hasKey("/Filter"));
        QCOMPARE(QString::fromStdString(metadata.getDict().getKey("/Subtype").getName()),
                 QStringLiteral("/XML"));
        const QByteArray xmp = streamData(metadata);
        const XmlPaths x(xmp);
        QCOMPARE(x.error(), QString());
        const QString rdf = QStringLiteral("xmpmeta/RDF/Description/");
        // pdfaid part 3, conformance B, which together make PDF/A-3b.
        QCOMPARE(x.value(rdf + "part"), QStringLiteral("3"));
        QCOMPARE(x.value(rdf + "conformance"), QStringLiteral("B"));
        QCOMPARE(x.value(rdf + "DocumentFileName"), QStringLiteral("factur-x.xml"));
        QCOMPARE(x.value(rdf + "DocumentType"), QStringLiteral("INVOICE"));
        QCOMPARE(x.value(rdf + "Version"), QStringLiteral("1.0"));
        QCOMPARE(x.value(rdf + "ConformanceLevel"), QStringLiteral("EN 16931"));
        // The Factur-X extension schema, which PDF/A needs in order to accept the fx properties
        // used above.
        const QString schema = rdf + "schemas/Bag/li/";
        QCOMPARE(x.value(schema + "namespaceURI"),
                 QStringLiteral("urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#"));
        QCOMPARE(x.value(schema + "prefix"), QStringLiteral("fx"));
        // All four property names, in this order, and no others.
        QCOMPARE(x.all(schema + "property/Seq/li/name"),
                 (QStringList{"DocumentFileName", "DocumentType", "Version", "ConformanceLevel"}));
        QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
        // /Info and XMP must agree, so the title is checked on both sides.
        QCOMPARE(utf8(info.getKey("/Title")), title);
        QCOMPARE(x.value(rdf + "title/Alt/li"), title);
        QCOMPARE(utf8(info.getKey("/Producer")), x.value(rdf + "Producer"));
        QCOMPARE(utf8(info.getKey("/Creator")), x.value(rdf + "CreatorTool"));
        QCOMPARE(utf8(info.getKey("/Author")), x.value(rdf + "creator/Seq/li"));
        // D:20260303101500+01'00' and 2026-03-03T10:15:00+01:00 name the same moment
        const QString created = utf8(info.getKey("/CreationDate"));
        QString xmpCreated = x.value(rdf + "CreateDate");
        // Example: mid(2, 14) of "D:20260303101500+01'00'" gives 20260303101500, and the first 19
        // characters of "2026-03-03T10:15:00+01:00", with their separators taken out, give the
        // same string; the time-zone parts are not compared.
        QCOMPARE(created.mid(2, 14), xmpCreated.left(19).remove(u'-').remove(u':').remove(u'T'));
        QCOMPARE(x.value(rdf + "ModifyDate"), xmpCreated);

        // the embedded invoice: /AF on the catalog, relationship Alternative
        QPDFObjectHandle af = root.getKey("/AF");
        QVERIFY(af.isArray());
        // Exactly one associated file on the catalog.
        QCOMPARE(af.getArrayNItems(), 1);
        QPDFObjectHandle spec = af.getArrayItem(0);
        // Indirect so that the name tree can point to the same object, which the getObjGen
        // comparison below confirms.
        QVERIFY(spec.isIndirect());
        QCOMPARE(QString::fromStdString(spec.getKey("/Type").getName()),
                 QStringLiteral("/Filespec"));
        QCOMPARE(QString::fromStdString(spec.getKey("/AFRelationship").getName()),
                 QStringLiteral("/Alternative"));
        QCOMPARE(utf8(spec.getKey("/F")), QStringLiteral("factur-x.xml"));
        QCOMPARE(utf8(spec.getKey("/UF")), QStringLiteral("factur-x.xml"));
        QPDFObjectHandle names = root.getKey("/Names").getKey("/EmbeddedFiles").getKey("/Names");
        // The flat name-tree array pairs a name with its file specification, so two items mean
        // exactly one embedded file.
        QCOMPARE(names.getArrayNItems(), 2);
        QCOMPARE(utf8(names.getArrayItem(0)), QStringLiteral("factur-x.xml"));
        QCOMPARE(names.getArrayItem(1).getObjGen(), spec.getObjGen());
        QPDFObjectHandle ef = spec.getKey("/EF").getKey("/F");
        QVERIFY(ef.isStream());
        QCOMPARE(QString::fromStdString(ef.getDict().getKey("/Type").getName()),
                 QStringLiteral("/EmbeddedFile"));
        QCOMPARE(QString::fromStdString(ef.getDict().getKey("/Subtype").getName()),
                 QStringLiteral("/text/xml"));
        QPDFObjectHandle params = ef.getDict().getKey("/Params");
        // Both dates in the embedded file's parameters must be the same string as /Info's creation
        // date.
        QCOMPARE(utf8(params.getKey("/ModDate")), created);
        QCOMPARE(utf8(params.getKey("/CreationDate")), created);
        const QByteArray embedded = streamData(ef);
        // /Size must equal the length of the decoded stream, not of the stored one.
        QCOMPARE(params.getKey("/Size").getIntValue(), embedded.size());
        QStringList refusals;
        const Document doc = readDocument(*f->db(), 2026, nr, &refusals);
        // The embedded bytes must equal a fresh export of the same document, byte for byte.
        QCOMPARE(embedded, xmlFor(doc, Format::Zugferd));
        const XmlPaths cii(embedded);
        QCOMPARE(cii.value("CrossIndustryInvoice/ExchangedDocumentContext/"
                           "GuidelineSpecifiedDocumentContextParameter/ID"),
                 QStringLiteral("urn:cen.eu:en16931:2017"));
        QCOMPARE(cii.value("CrossIndustryInvoice/ExchangedDocument/TypeCode"), typeCode);

        // the sRGB output intent of PDF/A
        QPDFObjectHandle intents = root.getKey("/OutputIntents");
        QVERIFY(intents.isArray());
        QCOMPARE(intents.getArrayNItems(), 1);
        QPDFObjectHandle intent = intents.getArrayItem(0);
        // /GTS_PDFA1 is the output-intent subtype that every PDF/A part uses.
        QCOMPARE(QString::fromStdString(intent.getKey("/S").getName()),
                 QStringLiteral("/GTS_PDFA1"));
        QPDFObjectHandle icc = intent.getKey("/DestOutputProfile");
        QVERIFY(icc.isStream());
        // Three colour components, as an RGB profile has.
        QCOMPARE(int(icc.getDict().getKey("/N").getIntValue()), 3);
        const QByteArray profile = streamData(icc);
        // Per the ICC header layout, bytes 36 to 39 hold the 'acsp' signature and bytes 16 to 19
        // hold the data colour space.
        QCOMPARE(profile.mid(36, 4), QByteArray("acsp"));
        QCOMPARE(profile.mid(16, 4), QByteArray("RGB "));
        QVERIFY(utf8(intent.getKey("/OutputConditionIdentifier")).contains(QStringLiteral("sRGB")));

        int fonts = 0;
        QCOMPARE(fontsNotEmbedded(pdf, &fonts), QStringList());
        // Without this check, a PDF without any font resources would pass the embedding test with
        // nothing checked.
        QVERIFY(fonts > 0);

        QProcess check;
        // The qpdf command-line tool checks the file's structure independently, within 30 seconds.
        check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
        QVERIFY(check.waitForFinished(30000));
        const QString report =
            QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
        QCOMPARE(check.exitCode(), 0);
        QVERIFY2(report.contains(QStringLiteral("No syntax or stream encoding errors found")),
                 qPrintable(report));
        QVERIFY2(!report.contains(QStringLiteral("WARNING"), Qt::CaseInsensitive),
                 qPrintable(report));
        // The word "encrypted" may appear only as part of "File is not encrypted".
        QVERIFY(!report.contains(QStringLiteral("encrypted"), Qt::CaseInsensitive) ||
                report.contains(QStringLiteral("File is not encrypted")));
    }

    // The page a person reads is still the printed invoice.
    void pagesAreThePrintedInvoice() {
        const QString file = out->filePath(QStringLiteral("zugferd.pdf"));
        QCOMPARE(writeEInvoice(2026, 1, Format::Zugferd, file).outcome, ExportResult::Done);
        QProcess p;
        // pdftotext writes the page text to stdout ("-"), and -layout keeps the order of each
        // line.
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), file, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(text.contains(QStringLiteral("Rechnungs-Nr: 2026 - 1")));
        QVERIFY(text.contains(QStringLiteral("Bäckerei Müller's Backstube GmbH")));
        // The amount printed on the mixed invoice.
        QVERIFY(text.contains(QStringLiteral("506,18 €")));
    }
};

// A plain QTEST_MAIN is enough, because no test function here runs long enough to need a timeout
// of its own.
QTEST_MAIN(TestFacturX)
#include "tst_facturx.moc"
