// Reading and checking incoming e-invoices: the official test suite, both syntaxes,
// ZUGFeRD PDFs, the program's own findings, and input that must be refused.
#include "Fixture.h"
#include "IncomingTestData.h"
#include "IncomingTestFiles.h"
#include "einvoice/IncomingCheck.h"
#include "einvoice/IncomingReader.h"
#include "einvoice/IncomingText.h"
#include "einvoice/frmEingangsrechnung.h"

#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

class TestEingangsrechnung : public QObject {
    Q_OBJECT
    QString m_shared;
    std::unique_ptr<Fixture> f; // the window reads the revenue accounts

    // Keeps only findings at the Fehler level, as text, both to test for errors and to show them
    // in failure messages.
    static QStringList errorsOf(const QList<IncomingFinding>& findings) {
        QStringList out;
        for (const IncomingFinding& f : findings)
            if (f.level == IncomingFinding::Level::Fehler)
                out << incomingFindingText(f);
        return out;
    }

  private slots:
    void cleanupTestCase() { f.reset(); }
    // The fixture and the shared folder are set up once for the whole class, not per test;
    // m_shared stays empty when the official files are absent, and the tests that need them skip.
    void initTestCase() {
        initTestEnvironment();
        f = std::make_unique<Fixture>(true);
        m_shared = sharedEinvoiceDir();
    }

    // Every file of the official suite and the samples: read, shown, without a
    // finding of our own, and its totals are its own BT-112 and BT-115.
    void officialFiles_data() {
        QTest::addColumn<QString>("path");
        // Without the shared folder no rows are added, and officialFiles skips.
        if (m_shared.isEmpty())
            return;
        QStringList files = xmlFilesBelow(m_shared + QStringLiteral("/testsuite"));
        // A different count only warns, so a changed suite still runs.
        if (files.size() != 86)
            qWarning("expected 86 files in the test suite, found %d", int(files.size()));
        files += xmlFilesBelow(m_shared + QStringLiteral("/samples"));
        // Each row is named by its path relative to the shared folder.
        for (const QString& f : files)
            QTest::newRow(qPrintable(QDir(m_shared).relativeFilePath(f))) << f;
    }
    void officialFiles() {
        if (m_shared.isEmpty())
            QSKIP("shared/einvoice is not beside the project");
        QFETCH(QString, path);
        const IncomingReadResult r = readIncomingFile(path);
        // r.message explains a failed read.
        QVERIFY2(r.ok, qPrintable(r.message));
        const IncomingInvoice& inv = r.invoice;
        QVERIFY(!inv.number.isEmpty());
        QVERIFY(!inv.seller.name.isEmpty());
        QVERIFY(!inv.lines.isEmpty());
        const QStringList errors = errorsOf(checkIncomingInvoice(inv));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));

        // The gross of all rates must equal the invoice's own total, BT-112; for the standard test
        // invoice that is 5350 + 11900 = 17250 cents.
        qint64 gross = 0;
        for (const IncomingRateGross& g : grossPerRate(inv))
            gross += g.grossCents;
        QCOMPARE(gross, inv.grandTotal.cents());
        // Amount due (BT-115) = total - prepaid + rounding + paid by third parties; with nothing
        // prepaid, rounded or paid by others it equals the total.
        QCOMPARE(inv.grandTotal.cents() - inv.prepaid.cents() + inv.rounding.cents() +
                     inv.thirdPartyPaid.cents(),
                 inv.duePayable.cents());

        // shown: the window takes it, lists every line and prints both totals
        frmEingangsrechnung w;
        QVERIFY(w.dateiLesen(path));
        // One table row per invoice line and one per VAT rate.
        QCOMPARE(w.findChild<QTableWidget*>("lvPositionen")->rowCount(), inv.lines.size());
        QCOMPARE(w.findChild<QTableWidget*>("lvUmsatzsteuer")->rowCount(), inv.vat.size());
        const QString sums = w.findChild<QLabel*>("lblSummen")->text();
        // The totals are compared in the text incomingMoney produces for them.
        QVERIFY(sums.contains(incomingMoney(inv.grandTotal)));
        QVERIFY(sums.contains(incomingMoney(inv.duePayable)));
        QVERIFY(w.findChild<QLabel*>("lblVerkaeufer")->text().contains(inv.seller.name));
        // The number is matched in HTML-escaped form, so numbers containing & or < are found in
        // the header label's markup.
        QVERIFY(w.findChild<QLabel*>("lblKopf")->text().contains(inv.number.toHtmlEscaped()));
    }

    // The same business case in CII and in UBL reads as the same invoice.
    void bothSyntaxesAgree_data() {
        QTest::addColumn<QString>("cii");
        QTest::addColumn<QString>("ubl");
        if (m_shared.isEmpty())
            return;
        // Pairs each CII file with the UBL file of the same name ending in _ubl.xml; CII files
        // without a partner are left out.
        for (const QString& f : xmlFilesBelow(m_shared + QStringLiteral("/testsuite"))) {
            if (!f.endsWith(QLatin1String("_uncefact.xml")))
                continue;
            QString ubl = f;
            ubl.replace(QLatin1String("_uncefact.xml"), QLatin1String("_ubl.xml"));
            if (QFileInfo::exists(ubl))
                QTest::newRow(qPrintable(QFileInfo(f).fileName())) << f << ubl;
        }
    }
    void bothSyntaxesAgree() {
        if (m_shared.isEmpty())
            QSKIP("shared/einvoice is not beside the project");
        QFETCH(QString, cii);
        QFETCH(QString, ubl);
        // The read results are used without checking ok; reading itself is covered by
        // officialFiles.
        const IncomingInvoice a = readIncomingFile(cii).invoice;
        const IncomingInvoice b = readIncomingFile(ubl).invoice;
        QCOMPARE(a.number, b.number);
        QCOMPARE(a.issueDate.date, b.issueDate.date);
        QCOMPARE(a.seller.name, b.seller.name);
        // some suite files swap the buyer's name and trading name between the syntaxes
        auto names = [](const IncomingParty& p) {
            QSet<QString> s{p.name, p.tradingName};
            s.remove(QString());
            return s;
        };
        QCOMPARE(names(a.buyer), names(b.buyer));
        QCOMPARE(a.grandTotal.cents(), b.grandTotal.cents());
        QCOMPARE(a.duePayable.cents(), b.duePayable.cents());
        QCOMPARE(a.taxTotal.cents(), b.taxTotal.cents());
        QCOMPARE(a.vat.size(), b.vat.size());
        QCOMPARE(a.dueDate.date, b.dueDate.date);
        // IBANs are compared without spaces; value(0) gives an empty payment when there is none,
        // so two invoices without payments also match.
        QCOMPARE(a.payments.value(0).iban.remove(u' '), b.payments.value(0).iban.remove(u' '));
    }

    // A ZUGFeRD / Factur-X PDF: the embedded XML is found and read.
    void zugferdPdf_data() {
        QTest::addColumn<QString>("attachment");
        QTest::newRow("factur-x") << "factur-x.xml";
        QTest::newRow("zugferd 2") << "zugferd-invoice.xml";
        QTest::newRow("xrechnung") << "xrechnung.xml";
    }
    void zugferdPdf() {
        QFETCH(QString, attachment);
        // A text attachment comes first, so the reader has to pick out the XML one itself; only
        // the XML attachment's name changes from row to row.
        const QByteArray pdf = pdfWithAttachments(
            {{QStringLiteral("Leistungsnachweis.txt"), "kein XML"}, {attachment, ciiInvoice()}});
        const IncomingReadResult r = readIncomingBytes(QStringLiteral("rechnung.pdf"), pdf);
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(r.file.isPdf);
        QCOMPARE(r.file.mimeType(), QStringLiteral("application/pdf"));
        QCOMPARE(r.file.bytes, pdf); // the original is kept, not the extracted XML
        QVERIFY(r.invoice.fromPdf);
        // embeddedName records which attachment the invoice came from.
        QCOMPARE(r.invoice.embeddedName, attachment);
        QCOMPARE(r.invoice.number, QStringLiteral("ER-2026-0815"));
        // 17250 cents is 172.50, the standard invoice's gross.
        QCOMPARE(r.invoice.grandTotal.cents(), 17250);
        QVERIFY(errorsOf(checkIncomingInvoice(r.invoice)).isEmpty());
    }

    // What a supplier's faulty invoice looks like to the check.
    void checkFindsFaults_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("term");
        // Each row changes one thing in the standard invoice and names the business term whose
        // check must report an error.
        QByteArray good = ciiInvoice();
        // The lines add up to 172.50, but the stated total is 172.60.
        QTest::newRow("gross does not add up") << ciiInvoice("A-1", "X", "172.60") << "BT-112";
        QTest::newRow("IBAN check digits")
            << ciiInvoice("A-1", "X", "172.50", "DE03120300000000202051") << "BT-84";
        QTest::newRow("IBAN length")
            << ciiInvoice("A-1", "X", "172.50", "DE0212030000000020205") << "BT-84";
        // An empty number and an empty seller name must be reported under BT-1 and BT-27.
        QTest::newRow("no number") << ciiInvoice("", "X") << "BT-1";
        QTest::newRow("no seller") << ciiInvoice("A-1", "") << "BT-27";
        QByteArray badDate = good;
        // The issue date becomes 2026-02-31, which does not exist.
        badDate.replace("20260305", "20260231");
        QTest::newRow("31 February") << badDate << "BT-2";
        QByteArray badLine = good;
        // A quantity of 5 no longer matches the line's price times quantity.
        badLine.replace("<ram:BilledQuantity unitCode=\"C62\">4<",
                        "<ram:BilledQuantity unitCode=\"C62\">5<");
        QTest::newRow("line quantity x price") << badLine << "BT-131";
        QByteArray badVat = good;
        // 3.50 is 7% of 50.00; 3.60 is not.
        badVat.replace("<ram:CalculatedAmount>3.50<", "<ram:CalculatedAmount>3.60<");
        QTest::newRow("VAT of a rate") << badVat << "BT-117";
        QByteArray badBasis = good;
        // QByteArray::replace changes every occurrence, so each BasisAmount of 50.00 becomes
        // 40.00.
        badBasis.replace("<ram:BasisAmount>50.00<", "<ram:BasisAmount>40.00<");
        QTest::newRow("taxable amount of a rate") << badBasis << "BT-116";
        QByteArray notNumber = good;
        // A decimal comma is not a valid XML amount, so the amount due cannot be taken as the
        // number 172.50.
        notNumber.replace("<ram:DuePayableAmount>172.50<", "<ram:DuePayableAmount>172,50<");
        QTest::newRow("amount with comma") << notNumber << "BT-115";
    }
    void checkFindsFaults() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, term);
        const IncomingReadResult r = readIncomingBytes(QStringLiteral("f.xml"), xml);
        // Each row must still read successfully; the fault has to come from the check, not from
        // the reader.
        QVERIFY2(r.ok, qPrintable(r.message));
        const QList<IncomingFinding> findings = checkIncomingInvoice(r.invoice);
        bool found = false;
        for (const IncomingFinding& f : findings)
            found |= f.level == IncomingFinding::Level::Fehler && f.term == term;
        QVERIFY2(found, qPrintable(errorsOf(findings).join(u'\n')));
        QVERIFY(hasErrors(findings));
    }

    void goodInvoiceHasNoFinding() {
        const IncomingReadResult r = readIncomingBytes(QStringLiteral("f.xml"), ciiInvoice());
        QVERIFY(r.ok);
        // The standard invoice produces no finding at all, not even at a lower level.
        QCOMPARE(checkIncomingInvoice(r.invoice).size(), 0);
        const auto rates = grossPerRate(r.invoice);
        // Rates come in ascending order: 7% gives 5000 + 350 = 5350 cents, and 19% gives 10000 +
        // 1900 = 11900 cents.
        QCOMPARE(rates.size(), 2);
        QCOMPARE(rates[0].rate, 7.0);
        QCOMPARE(rates[0].grossCents, 5350);
        QCOMPARE(rates[1].rate, 19.0);
        QCOMPARE(rates[1].grossCents, 11900);
        QCOMPARE(r.invoice.seller.name, QStringLiteral("Farben O'Brien & Söhne GmbH"));
        QCOMPARE(r.invoice.dueDate.date, QDate(2026, 3, 19));
    }

    void iban_data() {
        QTest::addColumn<QString>("iban");
        QTest::addColumn<bool>("valid");
        // Spaces and lower case are accepted; a changed or swapped digit, the wrong length for the
        // country, letters in the check digits, empty text and a bare account number are rejected.
        QTest::newRow("DE") << "DE02120300000000202051" << true;
        QTest::newRow("DE with spaces") << "DE02 1203 0000 0000 2020 51" << true;
        QTest::newRow("DE lower case") << "de02120300000000202051" << true;
        QTest::newRow("AT") << "AT611904300234573201" << true;
        QTest::newRow("GB") << "GB29NWBK60161331926819" << true;
        QTest::newRow("digit changed") << "DE02120300000000202052" << false;
        QTest::newRow("two digits swapped") << "DE02120300000000202015" << false;
        QTest::newRow("too short for DE") << "DE0212030000000020205" << false;
        QTest::newRow("letters in check digits") << "DEAB120300000000202051" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("account number only") << "0000202051" << false;
    }
    void iban() {
        QFETCH(QString, iban);
        QFETCH(bool, valid);
        QCOMPARE(isValidIban(iban), valid);
    }

    // Broken input is refused with a German message; nothing is read from outside.
    void brokenInput_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("not XML") << QByteArray("Sehr geehrte Damen und Herren,\nanbei ...")
                                 << "kein gültiges XML";
        // Cut off after 900 bytes, which leaves elements unclosed.
        QTest::newRow("truncated XML") << ciiInvoice().left(900) << "kein gültiges XML";
        QTest::newRow("empty") << QByteArray("  \n") << "ist leer";
        QTest::newRow("wrong root")
            << QByteArray("<?xml version=\"1.0\"?><html><body>Rechnung</body></html>")
            << "keine E-Rechnung";
        QTest::newRow("CII name, wrong namespace")
            << QByteArray("<CrossIndustryInvoice xmlns=\"urn:example\"/>") << "keine E-Rechnung";
        // Refused for its DOCTYPE, so the entity is never resolved and nothing outside the file is
        // read.
        QTest::newRow("external entity")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM "
                          "\"file:///etc/passwd\">]>\n<r>&x;</r>")
            << "Dokumenttyp-Deklaration";
        // Refused for the same declaration, before any expansion takes place.
        QTest::newRow("entity expansion")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n<r>&b;</r>")
            << "Dokumenttyp-Deklaration";
        // Without a DOCTYPE, an unknown entity is a plain XML error.
        QTest::newRow("undeclared entity")
            << QByteArray("<?xml version=\"1.0\"?><r>&x;</r>") << "kein gültiges XML";
        QTest::newRow("PDF without attachment") << pdfWithAttachments({}) << "keine E-Rechnung";
        QTest::newRow("PDF with only a text attachment")
            << pdfWithAttachments({{QStringLiteral("notiz.txt"), "Hallo"}}) << "keine E-Rechnung";
        // The XML attachment is found, but its content is broken, which gives a message about the
        // embedded invoice.
        QTest::newRow("PDF with broken XML")
            << pdfWithAttachments({{QStringLiteral("factur-x.xml"), "<rsm:Cross"}})
            << "eingebettete Rechnung";
        // Starts like a PDF but has no usable structure.
        QTest::newRow("damaged PDF")
            << QByteArray("%PDF-1.7\n1 0 obj <<>> endobj\n%%EOF") << "PDF-Datei";
    }
    void brokenInput() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Every row is written under an .xml name, PDFs included, so the reader has to tell the
        // formats apart by content.
        const QString path = dir.filePath(QStringLiteral("eingang.xml"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const IncomingReadResult r = readIncomingFile(path);
        // Every refusal carries a German summary in message and a non-empty detail.
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        QVERIFY(!r.detail.isEmpty());
    }

    // A file far beyond any invoice is refused by its size, before it is read.
    void fiftyMegabytes() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gross.xml"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\"?>");
        // Extends the file to 52,428,800 bytes; the message shows this as 50,0 MB, that is,
        // divided by 1024 × 1024, with one decimal and a comma.
        QVERIFY(f.resize(50LL * 1024 * 1024));
        f.close();
        const IncomingReadResult r = readIncomingFile(path);
        QVERIFY(!r.ok);
        // Refused by its size ("zu groß"), before its content is read.
        QVERIFY2(r.message.contains(QStringLiteral("zu groß")), qPrintable(r.message));
        QVERIFY(r.message.contains(QStringLiteral("50,0 MB")));
    }
};

QTEST_MAIN(TestEingangsrechnung)
#include "tst_eingangsrechnung.moc"
