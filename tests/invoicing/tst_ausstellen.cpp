// Issuing in one step (check, document, stored with state 20), reprints of the
// stored document, the cancellation invoice and the issuing command.
#include "../reports/LegalTestData.h"
#include "CommandCapture.h"
#include "app/StartOptions.h"
#include "data/DocumentArchive.h"
#include "data/Session.h"
#include "invoicing/InvoiceLifecycle.h"
#include "invoicing/IssueCommand.h"
#include "invoicing/RechnungAusstellen.h"
#include "invoicing/RechnungAusstellenUi.h"
#include "invoicing/Stornorechnung.h"
#include "invoicing/frmRechnungGesamt.h"
#include "reports/BerichtVorschauDrucken.h"
#include "reports/ReportCommand.h"

#include <QComboBox>
#include <QPrinter>
#include <QTreeWidget>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

using namespace zrv;
using namespace zrv::test;

namespace {

// Chooses the kind of draft that addDraft builds: a business invoice, a credit note, or an invoice
// for a private customer.
enum class Art { Rechnung, Gutschrift, Privat };

} // namespace

class TestAusstellen : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    // Holds every PDF written during one test function; it is recreated in init and removed in
    // cleanup.
    std::unique_ptr<QTemporaryDir> out;
    // Numbers the files that output writes, so that no call overwrites an earlier file within a
    // test.
    int files = 0;

    // Invoice 17/2026, entered (state 10), complete for the check.
    void addDraft(Art art = Art::Rechnung) {
        auto db = f->db();
        InvoiceRow inv;
        inv.status = 10;
        // Private drafts go to customer 1, the other kinds to customer 2.
        inv.kunde = art == Art::Privat ? 1 : 2;
        inv.credit = art == Art::Gutschrift;
        addInvoice(db, inv);
        // 10 hours at 48 come to 480 net at 19 %, which is 91,20 tax.
        addUnitPosition(db, 17, 2026, 1, 10, 48, "Montage nach Aufwand", 19.0, "Std.", true);
        // The private draft has only the labour line, 480 + 91,20 = 571,20. The other kinds add 2
        // × 50 = 100 at 7 % (7,00 tax), which makes 678,20 in all.
        if (art != Art::Privat)
            addUnitPosition(db, 17, 2026, 2, 2, 50, "Beschläge", 7.0, "Stück", false);
        setLegal(db, 17, 2026, "2026-12-03", {}, "2026-12-03", false, art == Art::Privat);
    }
    // Status, archived document id and remark of the first matching header. When no such invoice
    // exists the list is empty, and value(0) then reads as 0.
    QVariantList head(int nr, int jahr = 2026) const {
        return f->db()
            ->query("SELECT Verarbeitungsstatus, ArchivDokumentID, Bemerkung FROM RechnungsKopf "
                    "WHERE RechnungsNr = ? AND RechnungsJahr = ?",
                    {nr, jahr})
            .rows.value(0);
    }
    // Matches on the number only, in any year; a credit note is put out with the credit note
    // report.
    QString report(int nr) const {
        return f->scalar("SELECT GutschriftJN FROM RechnungsKopf WHERE RechnungsNr = ?", {nr})
                       .toInt()
                   ? "rptGutschrift"
                   : "rptRechnung";
    }
    // The document as any later run puts it out, written to a file.
    QString output(int nr, bool kopie = false, int jahr = 2026) {
        ReportRequest req;
        req.strBericht = report(nr);
        req.intRechnungsNr = nr;
        req.intJahr = jahr;
        req.bolKopie = kopie;
        // ++files gives out1.pdf, out2.pdf and so on, a new name on each call.
        const QString file = out->filePath(QString("out%1.pdf").arg(++files));
        const ReportRunResult r = runReport(req, ReportDestination::PdfFile, file);
        // A failed run is only logged and the path is still returned, so the caller's checks on
        // the file decide the outcome.
        if (r.outcome != ReportRunResult::Done)
            qWarning() << r.outcome << r.errorText << r.message;
        return file;
    }
    QString text(const QString& pdf) const { return simplified(pdfText(pdf)); }
    // Whether "Entwurf" lies across the page: the slanted word comes out of
    // pdftotext letter by letter, one a line, in the order it was drawn.
    bool isDraft(const QString& pdf) const {
        QProcess p;
        p.start("pdftotext", {"-raw", pdf, "-"});
        p.waitForFinished(30000);
        // Removing the line breaks joins the single letters back into the word.
        return QString::fromUtf8(p.readAllStandardOutput()).remove('\n').contains("Entwurf");
    }
    QByteArray bytes(const QString& file) const {
        QFile in(file);
        // A file that cannot be opened gives an empty array, which differs from any non-empty
        // stored content.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

  private slots:
    void initTestCase() { initTestEnvironment(); }
    void init() {
        // Every test function starts from a fresh database and a fresh output folder.
        f = std::make_unique<Fixture>();
        out = std::make_unique<QTemporaryDir>();
        addLegalOffice(f->db());
    }
    void cleanup() {
        // Hooks that a test sets are reset here, so they never carry over into the next test.
        setPrinterFactory(nullptr);
        setDraftPrintHandler(nullptr);
        f.reset();
        out.reset();
    }

    // Before: a draft with "Entwurf" across it. Issuing stores the PDF with time
    // and user in the year's archive; every later run puts out exactly that.
    void issuingStoresTheDocument_data() {
        QTest::addColumn<Art>("art");
        QTest::addColumn<QStringList>("present");
        // The amounts traced through addDraft: 480 + 100 net, 91,20 + 7,00 tax, 678,20 to pay.
        QTest::newRow("invoice at 19 and 7 %")
            << Art::Rechnung
            << QStringList{"Rechnungs-Nr: 2026 - 17", "MwSt 19 % auf 480,00 € 91,20 €",
                           "MwSt 7 % auf 100,00 € 7,00 €", "Betrag 678,20 €",
                           "Bezahlen per GiroCode"};
        QTest::newRow("credit note")
            << Art::Gutschrift << QStringList{"Gutschrift-Nr: 2026 - 17", "678,20 €"};
        // Only the private row checks the labour share and the notice on keeping the invoice; the
        // labour share is the 480,00 of the single labour line.
        QTest::newRow("private customer with labour")
            << Art::Privat
            << QStringList{"Betrag 571,20 €", "Enthaltene Arbeitskosten: 480,00 € netto",
                           "zwei Jahre lang aufzubewahren"};
    }
    void issuingStoresTheDocument() {
        QFETCH(Art, art);
        QFETCH(QStringList, present);
        addDraft(art);
        // Before issuing, the same report run gives the draft.
        const QString draft = output(17);
        QVERIFY(isDraft(draft));
        // Nothing on a draft invites payment.
        QVERIFY(!text(draft).contains("GiroCode"));
        QCOMPARE(head(17).value(0).toInt(), 10);

        const Ausstellung::Ergebnis e = Ausstellung::ausstellen(17, 2026);
        QCOMPARE(e.code, Ausstellung::Ergebnis::Ausgestellt);
        QCOMPARE(head(17).value(0).toInt(), 20);
        const qint64 id = head(17).value(1).toLongLong();
        QCOMPARE(id, e.dokumentId);
        // The yearly archive lies next to the data file.
        QVERIFY(QFile::exists(QFileInfo(f->dataFile()).dir().filePath("Archiv-2026.mdb")));
        const ArchivedDocument stored = DocumentArchive::read(2026, id);
        QCOMPARE(stored.user, QString("Administrator"));
        // The stored moment must lie within ten minutes of now.
        QVERIFY(qAbs(stored.moment.secsTo(QDateTime::currentDateTime())) < 600);

        const QString reprint = output(17);
        // The reprint is the stored PDF byte for byte, not a new rendering.
        QCOMPARE(bytes(reprint), stored.content);
        const QString t = text(reprint);
        QVERIFY(!isDraft(reprint));
        for (const QString& p : present)
            QVERIFY2(t.contains(p), qPrintable(p + "\n--- in ---\n" + t));

        // Issued before: nothing new is stored.
        QCOMPARE(Ausstellung::ausstellen(17, 2026).code, Ausstellung::Ergebnis::BereitsAusgestellt);
        QCOMPARE(head(17).value(1).toLongLong(), id);
    }

    // What the customer received stays what every reprint shows, whatever the
    // master data say later; the copy mark and the cancellation are laid over it.
    void reprintAfterMasterDataChanged() {
        addDraft();
        QCOMPARE(Ausstellung::ausstellen(17, 2026).code, Ausstellung::Ergebnis::Ausgestellt);
        const QString issued = text(output(17));
        QVERIFY(issued.contains("Hafenweg 1"));
        // After issuing, the customer's street, the issuer's name and IBAN, and the rate of every
        // position are all changed.
        f->exec("UPDATE Kunden SET Strasse = 'Neuer Weg 99' WHERE KundenNr = 2");
        f->exec("UPDATE Adressen SET Name = 'Holzwurm Nachfolger GmbH', IBAN = "
                "'DE02120300000000202051' WHERE AdressenID = 1");
        f->exec("UPDATE RechnungsPositionen SET MwSt = 16");

        // The second argument asks for a copy.
        const QString copyPdf = output(17, true);
        keepForInspection(copyPdf, "kopie-nach-aenderung.pdf");
        const QString copy = text(copyPdf);
        QVERIFY(copy.contains(QRegularExpression("\\bKopie\\b")));
        QVERIFY(!issued.contains(QRegularExpression("\\bKopie\\b")));
        // Removing the word Kopie from the copy's text leaves exactly the issued text, so none of
        // the changed master data reached the reprint.
        QCOMPARE(QString(copy).remove(QRegularExpression("\\bKopie\\b")).simplified(), issued);

        QVERIFY(Stornorechnung::stornieren(17, 2026, "Falscher Kunde", QDate(2026, 12, 10)).ok());
        const QString cancelledPdf = output(17);
        keepForInspection(cancelledPdf, "storniert.pdf");
        const QString cancelled = text(cancelledPdf);
        QVERIFY(cancelled.contains("Rechnung storniert"));
        // The cancellation mark is the only difference from the issued text.
        QCOMPARE(QString(cancelled).remove("Rechnung storniert").simplified(), issued);
    }

    // Missing items block with the German list; nothing is written or stored.
    void checkBlocksIssuing() {
        addDraft();
        // An empty street alone is enough for the check to refuse.
        f->exec("UPDATE Kunden SET Strasse = '' WHERE KundenNr = 2");
        const Ausstellung::Ergebnis e = Ausstellung::ausstellen(17, 2026);
        QCOMPARE(e.code, Ausstellung::Ergebnis::Unvollstaendig);
        QVERIFY2(e.meldung.contains("Vollständige Anschrift des Kunden (Straße, PLZ, Ort)"),
                 qPrintable(e.meldung));
        // The status stays 10 and no archive id is set, so nothing was stored.
        QCOMPARE(head(17).value(0).toInt(), 10);
        QVERIFY(head(17).value(1).isNull());
    }

    // The print button of a draft's preview and every print of a draft go
    // through issuing: what reaches paper is the issued document, or nothing.
    void printingADraftIssuesIt_data() {
        QTest::addColumn<bool>("complete");
        QTest::newRow("complete") << true;
        QTest::newRow("customer's address missing") << false;
    }
    void printingADraftIssuesIt() {
        QFETCH(bool, complete);
        addDraft();
        if (!complete)
            f->exec("UPDATE Kunden SET plz = '' WHERE KundenNr = 2");
        registerDraftPrinting();
        QStringList jobs;
        // Each printer the code asks for gets its own job file. jobs is captured by reference, so
        // the list grows with every call.
        setPrinterFactory([&] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            jobs << out->filePath(QString("job%1.pdf").arg(jobs.size() + 1));
            p->setOutputFileName(jobs.last());
            return p;
        });
        // Prints draft invoice 17/2026 through the preview path after registerDraftPrinting.
        BerichtVorschauDrucken("rptRechnung", true, 1, 17, 2026, 0, {}, false, 1, 0);
        QStringList printed;
        // Only job files that were actually written count as printed.
        for (const QString& j : jobs)
            if (QFile::exists(j))
                printed << j;
        QCOMPARE(head(17).value(0).toInt(), complete ? 20 : 10);
        QCOMPARE(printed.size(), complete ? 1 : 0);
        if (complete) {
            // The printer gets the stored pages as images: no draft mark, no text.
            QCOMPARE(pdfPageCount(printed.first()), 1);
            QVERIFY(!isDraft(printed.first()));
            // A successful print shows no dialog.
            QVERIFY(f->dialogs()->entries.isEmpty());
        } else {
            // Without a postcode the refusal is shown once, as a dialog that names the address.
            QCOMPARE(f->dialogs()->entries.size(), 1);
            QVERIFY(f->dialogs()->texts().first().contains("Vollständige Anschrift des Kunden"));
        }
    }

    // Cancelling issues a cancellation invoice of its own: next number, negative
    // amounts, the reference, stored; it is never booked, dunned or cancelled,
    // and the statistics net the pair to zero.
    void cancellationInvoice() {
        addDraft();
        QCOMPARE(Ausstellung::ausstellen(17, 2026).code, Ausstellung::Ergebnis::Ausgestellt);
        const QString original = text(output(17));
        // The counter value before cancelling; it must have moved once the cancellation invoice
        // takes a number.
        const int next =
            f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'ReAus'").toInt();
        const Stornorechnung::Ergebnis e =
            Stornorechnung::stornieren(17, 2026, "Falscher Kunde", QDate(2026, 12, 10));
        QVERIFY2(e.ok(), qPrintable(e.meldung));
        QCOMPARE(e.jahr, 2026);
        QVERIFY(e.nr != 17);
        QVERIFY(f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'ReAus'").toInt() !=
                next);
        // The original moves to status 200 and keeps the reason as its remark; the cancellation
        // invoice itself is issued at 20 with an archived document of its own.
        QCOMPARE(head(17).value(0).toInt(), 200);
        QCOMPARE(head(17).value(2).toString(), QString("Falscher Kunde"));
        QCOMPARE(head(e.nr).value(0).toInt(), 20);
        QVERIFY(head(e.nr).value(1).toLongLong() > 0);
        // || joins number and year in SQL, so the link reads 17/2026.
        QCOMPARE(f->scalar("SELECT StornoZuNr || '/' || StornoZuJahr FROM RechnungsKopf WHERE "
                           "RechnungsNr = ?",
                           {e.nr})
                     .toString(),
                 QString("17/2026"));

        const QString stornoPdf = output(e.nr);
        keepForInspection(stornoPdf, "stornorechnung.pdf");
        const QString t = text(stornoPdf);
        QVERIFY2(t.contains("Stornorechnung zu Rechnung 2026-17 vom 03.12.2026"), qPrintable(t));
        QVERIFY2(t.contains(QString("Rechnungs-Nr: 2026 - %1").arg(e.nr)), qPrintable(t));
        // The cancellation carries the original 678,20 as a negative amount, with no due date.
        QVERIFY2(t.contains("Betrag -678,20 €"), qPrintable(t));
        QVERIFY(!t.contains("Zahlbar bis"));
        // The original stays as it was issued, marked cancelled.
        QCOMPARE(text(output(17)).remove("Rechnung storniert").simplified(), original);

        using Code = InvoiceLifecycle::Result::Code;
        // Booking the cancellation invoice and cancelling it are both refused, and the dunning
        // check gives a non-empty reason.
        QCOMPARE(InvoiceLifecycle::buchen(e.nr, 2026, QDate(2026, 12, 20)).code, Code::Refused);
        QCOMPARE(InvoiceLifecycle::stornieren(e.nr, 2026, "nochmal").code, Code::Refused);
        QVERIFY(!InvoiceLifecycle::mahnungVerweigert(*f->db(), e.nr, 2026).isEmpty());
        // A second cancellation of the same invoice is refused by its state.
        QCOMPARE(Stornorechnung::stornieren(17, 2026, "doppelt", QDate(2026, 12, 11)).code,
                 Code::Refused);
        // Still only one header refers to a cancelled invoice.
        QCOMPARE(f->count("RechnungsKopf", "StornoZuNr IS NOT NULL"), 1);

        frmRechnungGesamt stats;
        stats.Aufruf();
        // The tables below are read after the year is set to 2026.
        stats.findChild<QComboBox*>("cmbJahr")->setCurrentText("2026");
        auto* total = stats.findChild<QTreeWidget*>("lvTableGesamt")->topLevelItem(0);
        QVERIFY(total);
        // +678,20 and -678,20 net to zero in columns 2 and 3 of the total row, while the list
        // below shows both invoices.
        QCOMPARE(total->text(2), QString("0,00 €"));
        QCOMPARE(total->text(3), QString("0,00 €"));
        QCOMPARE(stats.findChild<QTreeWidget*>("lvTable")->topLevelItemCount(), 2);
    }

    // zrv-tallmark --ausstellen --rechnung JAHR-NR [--pdf DATEI]; --bericht puts
    // out an entered invoice as a draft and changes nothing.
    void command_data() {
        QTest::addColumn<QString>("rechnung");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // In these rows, exit code 0 means issued, 3 means an invoice that cannot be issued or
        // found, and 2 means an argument that cannot be read.
        QTest::newRow("issued") << "2026-17"
                                << "" << 0 << "Rechnung 2026-17 ausgestellt.";
        QTest::newRow("missing items") << "2026-17"
                                       << "UPDATE RechnungsKopf SET Leistungsdatum = NULL" << 3
                                       << "– Leistungsdatum oder Leistungszeitraum";
        QTest::newRow("no such invoice") << "2026-99"
                                         << "" << 3 << "2026-99";
        QTest::newRow("no year") << "17"
                                 << "" << 2 << "--rechnung JAHR-NR";
    }
    void command() {
        QFETCH(QString, rechnung);
        QFETCH(QString, change);
        QFETCH(int, code);
        QFETCH(QString, message);
        addDraft();
        if (!change.isEmpty())
            f->exec(change);
        // The first run is the report command for a draft; it must write a draft PDF and leave the
        // status at 10.
        StartOptions o;
        o.programFolder = f->folder();
        o.report = "rptRechnung";
        o.rechnung = "2026-17";
        o.pdfFile = out->filePath("entwurf.pdf");
        QCOMPARE(capture([&] { return runReportCommand(o); }).code, 0);
        QVERIFY(isDraft(o.pdfFile));
        keepForInspection(o.pdfFile, "entwurf.pdf");
        QCOMPARE(head(17).value(0).toInt(), 10);

        // The same options are reused, with the report cleared and issuing switched on for the
        // row's invoice argument.
        o.report.clear();
        o.ausstellen = true;
        o.rechnung = rechnung;
        o.pdfFile = out->filePath("ausgestellt.pdf");
        const Outcome r = capture([&] { return runIssueCommand(o); });
        QCOMPARE(r.code, code);
        // The success message is read from standard output, failures from standard error.
        QVERIFY2((code == 0 ? r.out : r.err).contains(message), qPrintable(r.out + r.err));
        QCOMPARE(head(17).value(0).toInt(), code == 0 ? 20 : 10);
        // The PDF exists only on success, and then it equals the archived document byte for byte.
        QCOMPARE(QFile::exists(o.pdfFile), code == 0);
        if (code == 0)
            QCOMPARE(bytes(o.pdfFile),
                     DocumentArchive::read(2026, head(17).value(1).toLongLong()).content);
    }

    // --erechnung: the e-invoice kept with the issued invoice, the same bytes on
    // every request whatever changed since; an unissued invoice only with
    // --ausstellen, which issues it first.
    void eInvoiceCommand_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("ausstellen");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("start");
        // Without --ausstellen an entered invoice is refused with 3 and a hint to that option.
        QTest::newRow("not issued") << "xrechnung-cii" << false << 3 << "Mit --ausstellen";
        QTest::newRow("XRechnung CII") << "xrechnung-cii" << true << 0 << "<?xml";
        QTest::newRow("XRechnung UBL") << "xrechnung-ubl" << true << 0 << "<?xml";
        QTest::newRow("ZUGFeRD") << "zugferd" << true << 0 << "%PDF-";
        QTest::newRow("unknown format") << "edifact" << true << 2 << "edifact";
    }
    void eInvoiceCommand() {
        QFETCH(QString, format);
        QFETCH(bool, ausstellen);
        QFETCH(int, code);
        QFETCH(QString, start);
        addDraft();
        // The UPDATE on RechnungsKopf has no WHERE, so it sets the order reference on every
        // header.
        f->exec("UPDATE Kunden SET EMail = 'einkauf@obrien.example' WHERE KundenNr = 2");
        f->exec("UPDATE RechnungsKopf SET BestellReferenz = 'B-4711'");
        StartOptions o;
        o.programFolder = f->folder();
        o.erechnung = format;
        o.ausstellen = ausstellen;
        o.rechnung = "2026-17";
        o.ausgabe = out->filePath("erechnung");
        const Outcome r = capture([&] { return runEInvoiceCommand(o); });
        QVERIFY2(r.code == code, qPrintable(r.err));
        QCOMPARE(head(17).value(0).toInt(), code == 0 ? 20 : 10);
        // On failure the status stays 10 and no output file is written.
        if (code != 0) {
            QVERIFY2(r.err.contains(start), qPrintable(r.err));
            QVERIFY(!QFile::exists(o.ausgabe));
            return;
        }
        const QByteArray first = bytes(o.ausgabe);
        QVERIFY(first.startsWith(start.toLatin1()));
        // Only the XML formats are searched for the customer's street.
        if (format != "zugferd")
            QVERIFY(first.contains("Hafenweg 1"));
        // Issuing kept the ZUGFeRD invoice proposed for a business customer; the
        // other formats were made on their first request and kept as well.
        QStringList kinds;
        for (const ArchivedDocument& d : DocumentArchive::list("Rechnung", 2026, 17))
            kinds << d.kind;
        // For this business customer, issuing keeps the invoice PDF and the ZUGFeRD PDF; an XML
        // format adds its own kind after them once it has been requested.
        QStringList expected{"Rechnung-PDF", "ZUGFeRD-PDF"};
        if (format != "zugferd")
            expected << (format == "xrechnung-cii" ? "E-Rechnung-CII" : "E-Rechnung-UBL");
        QCOMPARE(kinds, expected);
        // After the customer's street changes, a second request without --ausstellen must give the
        // same bytes as the first.
        f->exec("UPDATE Kunden SET Strasse = 'Neuer Weg 99' WHERE KundenNr = 2");
        o.ausstellen = false;
        QCOMPARE(capture([&] { return runEInvoiceCommand(o); }).code, 0);
        QCOMPARE(bytes(o.ausgabe), first);
    }

    // On the command line --ausstellen is a step of --erechnung, before or after it.
    void eInvoiceCommandLineInEitherOrder() {
        addDraft();
        f->exec("UPDATE Kunden SET EMail = 'einkauf@obrien.example' WHERE KundenNr = 2");
        f->exec("UPDATE RechnungsKopf SET BestellReferenz = 'B-4711'");
        // Runs the built program as a separate process with a real command line.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The database password is passed in ZRV_DB_KENNWORT, and HOME points at the temporary
        // folder instead of the user's home.
        env.insert("ZRV_DB_KENNWORT", Config::databasePassword());
        env.insert("HOME", out->path());
        p.setProcessEnvironment(env);
        const QString xml = out->filePath("cli.xml");
        p.start(QStringLiteral(ZRV_EXE),
                {"--programmordner", f->folder(), "--ausstellen", "--erechnung", "xrechnung-cii",
                 "--rechnung", "2026-17", "--ausgabe", xml});
        // Waits up to 60 seconds; a timeout fails the test.
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QVERIFY(bytes(xml).contains("CrossIndustryInvoice"));
        QCOMPARE(head(17).value(0).toInt(), 20);
    }
};

// Creates the application object and runs every private slot, with init and cleanup around each
// test function.
QTEST_MAIN(TestAusstellen)
#include "tst_ausstellen.moc"
