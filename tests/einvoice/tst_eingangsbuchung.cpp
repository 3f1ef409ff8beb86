// Booking incoming e-invoices into the journal: one entry per rate, the original
// kept in the archive, duplicates refused, all or nothing; the window and the
// command line.
#include "Fixture.h"
#include "IncomingTestData.h"
#include "IncomingTestFiles.h"
#include "data/DocumentArchive.h"
#include "data/ErrorLog.h"
#include "data/Session.h"
#include "einvoice/IncomingBooking.h"
#include "einvoice/frmEingangsrechnung.h"
#include "journal/frmBuchungsjournal.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

// init gives each test a new fixture and temporary folder, and cleanup drops them, so counts and
// number ranges start from the same state in every test.
class TestEingangsbuchung : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    std::unique_ptr<QTemporaryDir> files;

    // Aborts the whole run with qFatal when the file cannot be written in full, so no test ever
    // reads a partial file.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = files->filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Goes through a real file, since the booking reads the invoice from a path; tests that read
    // twice pass different names so both files exist side by side.
    IncomingReadResult read(const QByteArray& bytes, const QString& name = "rechnung.xml") {
        return readIncomingFile(write(name, bytes));
    }
    // Entries and archive are filed under the current year, not under the invoice's 2026 date.
    int year() const { return QDate::currentDate().year(); }
    // The archive is a separate database per data file and year; before anything is archived this
    // year the file does not exist, which counts as 0.
    int archivedDocuments() const {
        const QString path = DocumentArchive::pathFor(f->dataFile(), year());
        if (!QFile::exists(path))
            return 0;
        return Database::open(path, Config::databasePassword())
            ->scalar("SELECT count(*) FROM Dokumente")
            .toInt();
    }
    // Nothing of an incoming invoice in data file or archive.
    void verifyNothingWritten(int journalBefore) {
        // journalBefore is passed in because a test may add journal rows of its own first; the
        // incoming tables and the archive must be empty outright.
        QCOMPARE(f->count("Buchungsjournal"), journalBefore);
        QCOMPARE(f->count("Eingangsrechnungen"), 0);
        QCOMPARE(f->count("EingangsrechnungBuchungen"), 0);
        QCOMPARE(archivedDocuments(), 0);
    }
    // Runs the program's executable as a separate process in the fixture's folder, as
    // Administrator. Returns -1 if it does not finish within 60 s, otherwise its exit code, and
    // joins standard output and standard error into out when asked.
    int runCommand(const QStringList& args, QString* out = nullptr) {
        QProcess p;
        p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        p.start(QStringLiteral(ZRV_EXE),
                QStringList{"--programmordner", f->folder(), "--anwender", "Administrator"} + args);
        if (!p.waitForFinished(60000))
            return -1;
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }

  private slots:
    void initTestCase() { initTestEnvironment(); }
    void init() {
        f = std::make_unique<Fixture>(true);
        files = std::make_unique<QTemporaryDir>();
    }
    void cleanup() {
        f.reset();
        files.reset();
    }

    // Two rates: two entries with the gross of each rate, adding up to the invoice's
    // gross; the original file kept byte for byte.
    void booksOneEntryPerRate() {
        const int before = f->count("Buchungsjournal");
        // Any revenue account will do; its id must appear on both entries and become the default
        // for the next booking.
        const int konto = f->scalar("SELECT ErloeskontoID FROM ErloesKonten LIMIT 1").toInt();
        const IncomingReadResult r = read(ciiInvoice());
        const IncomingBookingResult b = bookIncomingInvoice(r, konto);
        QVERIFY2(b.booked(), qPrintable(b.message));
        QCOMPARE(b.journal.size(), 2);
        QCOMPARE(f->count("Buchungsjournal"), before + 2);

        // Joining on year and number takes only the entries recorded for this invoice; ordering by
        // rate puts the 7% entry first.
        const QueryResult rows = f->db()->query(
            "SELECT j.Betrag, j.MwSt, j.SollHaben, j.BelegNr, j.BelegDatum, j.WertZustelldatum, "
            "j.Verwendungszweck1, j.Monat, j.ErloeskontoID, j.RechnungsJahr FROM Buchungsjournal j "
            "JOIN EingangsrechnungBuchungen b ON b.RechnungsJahr = j.RechnungsJahr AND "
            "b.RechnungsNr = j.RechnungsNr ORDER BY j.MwSt");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.value(0, "MwSt").toDouble(), 7.0);
        // Debit entries are stored as negative amounts. The 7% rate has net 50.00 plus 3.50 VAT,
        // giving -53.50; the 19% rate gives -119.00.
        QCOMPARE(rows.value(0, "Betrag").toDouble(), -53.5);
        QCOMPARE(rows.value(1, "MwSt").toDouble(), 19.0);
        QCOMPARE(rows.value(1, "Betrag").toDouble(), -119.0);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(rows.value(i, "SollHaben").toString(), QStringLiteral("S"));
            QCOMPARE(rows.value(i, "BelegNr").toString(), QStringLiteral("ER-2026-0815"));
            QCOMPARE(rows.value(i, "BelegDatum").toString(), QStringLiteral("2026-03-05"));
            QCOMPARE(rows.value(i, "WertZustelldatum").toString(), QStringLiteral("2026-03-19"));
            QCOMPARE(rows.value(i, "Verwendungszweck1").toString(),
                     QStringLiteral("Farben O'Brien & Söhne GmbH"));
            QCOMPARE(rows.value(i, "Monat").toInt(), 3);
            QCOMPARE(rows.value(i, "ErloeskontoID").toInt(), konto);
            QCOMPARE(rows.value(i, "RechnungsJahr").toInt(), year());
        }
        // -53.50 + -119.00 = -172.50, the invoice's gross total.
        QCOMPARE(f->scalar("SELECT sum(Betrag) FROM EingangsrechnungBuchungen").toDouble(), -172.5);

        // The archive keeps the file byte for byte as read, tagged as an incoming invoice and
        // linked to the number of the first journal entry.
        const ArchivedDocument doc = DocumentArchive::read(b.archiveYear, b.archiveId);
        QCOMPARE(doc.content, ciiInvoice());
        QCOMPARE(doc.kind, QStringLiteral("Eingangsrechnung"));
        QCOMPARE(doc.refKind, DocumentArchive::kRefBuchungsjournal);
        QCOMPARE(doc.refNumber, b.journal.first().second);
        // A lookup by the first entry's year and number finds exactly this one document.
        QCOMPARE(DocumentArchive::list(DocumentArchive::kRefBuchungsjournal, b.journal[0].first,
                                       b.journal[0].second)
                     .size(),
                 1);
        QCOMPARE(incomingDefaultAccount(), konto); // remembered for the next one
    }

    // A credit note from a supplier is a credit in the journal.
    void creditNoteIsCredit() {
        // Type code 381 makes the invoice a credit note; account 0 books it without a revenue
        // account.
        const IncomingBookingResult b = bookIncomingInvoice(
            read(ciiInvoice("GS-1", "Lieferant", "172.50", "DE02120300000000202051", "381")), 0);
        QVERIFY2(b.booked(), qPrintable(b.message));
        // A credit note becomes credit entries ('H') with positive amounts that sum to the gross,
        // 172.50.
        QCOMPARE(f->scalar("SELECT sum(Betrag) FROM Buchungsjournal WHERE SollHaben = 'H' AND "
                           "BelegNr = 'GS-1'")
                     .toDouble(),
                 172.5);
        // With account 0 the revenue account column stays empty.
        QVERIFY(f->scalar("SELECT ErloeskontoID FROM Buchungsjournal WHERE BelegNr = 'GS-1'")
                    .toString()
                    .isEmpty());
    }

    // The same seller and number again - same file, another file, another spelling
    // of the name with the same USt-IdNr. - is refused, and nothing is added.
    void duplicateRefused_data() {
        // Each row is a second invoice, booked after the standard one.
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("same file") << ciiInvoice();
        // Same number and seller name but another IBAN: still refused.
        QTest::newRow("same seller and number, other amounts") << ciiInvoice(
            "ER-2026-0815", "Farben O'Brien & Söhne GmbH", "172.50", "AT611904300234573201");
        QTest::newRow("seller name written differently")
            << ciiInvoice("ER-2026-0815", "FARBEN O'BRIEN & SÖHNE GMBH");
    }
    void duplicateRefused() {
        QFETCH(QByteArray, second);
        // The first booking must succeed, so the second one is measured against a known journal
        // count.
        QVERIFY(bookIncomingInvoice(read(ciiInvoice(), "a.xml"), 0).booked());
        const int journal = f->count("Buchungsjournal");
        const IncomingBookingResult b = bookIncomingInvoice(read(second, "b.xml"), 0);
        // A duplicate is a refusal, not a failure, and its message says the invoice is already
        // there.
        QCOMPARE(b.outcome, IncomingBookingResult::Outcome::Refused);
        QVERIFY2(b.message.contains("bereits"), qPrintable(b.message));
        QCOMPARE(f->count("Buchungsjournal"), journal);
        QCOMPARE(f->count("Eingangsrechnungen"), 1);
        // The archive still holds only the first booking's original.
        QCOMPARE(archivedDocuments(), 1);
        // another number of the same seller is another invoice
        QVERIFY(bookIncomingInvoice(read(ciiInvoice("ER-2026-0816"), "c.xml"), 0).booked());
    }

    // Deleting the journal entries leaves the kept original and the record of it.
    void deletingEntriesKeepsOriginal() {
        const IncomingBookingResult b = bookIncomingInvoice(read(ciiInvoice()), 0);
        QVERIFY(b.booked());
        // Removes every entry the booking reported, by year and number.
        for (const auto& k : b.journal)
            f->exec("DELETE FROM Buchungsjournal WHERE RechnungsJahr = ? AND RechnungsNr = ?",
                    {k.first, k.second});
        QCOMPARE(DocumentArchive::read(b.archiveYear, b.archiveId).content, ciiInvoice());
        QCOMPARE(f->count("Eingangsrechnungen"), 1);
        // The duplicate check still finds the invoice after its entries are gone, because its
        // record in Eingangsrechnungen stays.
        QCOMPARE(bookIncomingInvoice(read(ciiInvoice()), 0).outcome,
                 IncomingBookingResult::Outcome::Refused);
    }

    // Refused input and faulty invoices write nothing.
    void refusedWritesNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not XML") << QByteArray("kein XML");
        // Refused at reading, before any booking step.
        QTest::newRow("external entity")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM "
                          "\"file:///etc/passwd\">]><r>&x;</r>");
        QTest::newRow("PDF without attachment") << pdfWithAttachments({});
        // The lines add up to 172.50, so a stated total of 180.00 does not match.
        QTest::newRow("total does not add up") << ciiInvoice("A-1", "X", "180.00");
        QByteArray usd = ciiInvoice();
        // Both the header currency code and every amount's currencyID attribute are switched, so
        // the invoice is consistent but not in euro.
        usd.replace("<ram:InvoiceCurrencyCode>EUR<", "<ram:InvoiceCurrencyCode>USD<");
        usd.replace("currencyID=\"EUR\"", "currencyID=\"USD\"");
        QTest::newRow("not in euro") << usd;
    }
    void refusedWritesNothing() {
        QFETCH(QByteArray, bytes);
        const int before = f->count("Buchungsjournal");
        // The 'ReEin' number range must be unchanged afterwards: a refused booking takes no
        // number.
        const int range =
            f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'ReEin'").toInt();
        const IncomingBookingResult b = bookIncomingInvoice(read(bytes), 0);
        QCOMPARE(b.outcome, IncomingBookingResult::Outcome::Refused);
        QVERIFY(!b.message.isEmpty());
        verifyNothingWritten(before);
        QCOMPARE(f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'ReEin'").toInt(),
                 range);
    }

    // A failure in the middle of the booking undoes all of it, archive included.
    void failureUndoesEverything() {
        const int before = f->count("Buchungsjournal");
        // Numbers from 'ReEin' go to the entries in turn; blocking Wert + 2 lets the first entry
        // through and makes the second one clash.
        const int next =
            f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'ReEin'").toInt() + 2;
        // the second entry's number is taken already
        f->exec("INSERT INTO Buchungsjournal (RechnungsNr, RechnungsJahr, Betrag) VALUES (?, ?, 1)",
                {next, year()});
        const IncomingBookingResult b = bookIncomingInvoice(read(ciiInvoice()), 0);
        // A clash in the middle of a booking is a failure, not a refusal, and its message says
        // that nothing was saved.
        QCOMPARE(b.outcome, IncomingBookingResult::Outcome::Failed);
        QVERIFY(b.message.contains("nichts gespeichert"));
        // before + 1 counts the blocking row; everything else the booking wrote is rolled back,
        // the archive included.
        verifyNothingWritten(before + 1);
        // The failure is still written to the log book, even though the booking itself left
        // nothing.
        QVERIFY(f->count("Logbuch", "Beschreibung = 'Fehler beim Buchen der Eingangsrechnung'") >
                0);
    }

    // The window shows the invoice, asks, books, and then cannot book it again.
    void windowBooks() {
        frmEingangsrechnung w;
        // The booking button stays disabled until a file has been read.
        QPushButton* buchen = w.findChild<QPushButton*>("cmdBuchen");
        QVERIFY(!buchen->isEnabled());
        // The fixture's dialog stub answers the next file dialog with this path.
        f->dialogs()->fileAnswers.enqueue(write("rechnung.xml", ciiInvoice()));
        w.dateiWaehlen();
        QVERIFY(buchen->isEnabled());
        // Answering No to the question books nothing and keeps the button enabled for a second
        // try.
        f->dialogs()->answers.enqueue(QMessageBox::No);
        buchen->click();
        QCOMPARE(f->count("Eingangsrechnungen"), 0);
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        buchen->click();
        QCOMPARE(f->count("Eingangsrechnungen"), 1);
        // The confirmation is an information box showing the gross in German notation, 172,50.
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        QVERIFY(f->dialogs()->last()->text.contains("172,50"));
        // Once booked, the button is disabled, so the window cannot book the same invoice twice.
        QVERIFY(!buchen->isEnabled());
    }

    void windowRefusesBrokenFileAndFaultyInvoice() {
        frmEingangsrechnung w;
        // A file that is not an e-invoice is refused with a warning, and dateiLesen returns false.
        QVERIFY(!w.dateiLesen(write("x.xml", "<html/>")));
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Warning);
        QVERIFY(f->dialogs()->last()->text.contains("keine E-Rechnung"));
        // An invoice whose total does not add up is still read and shown, but booking stays
        // disabled and buchen() books nothing.
        QVERIFY(w.dateiLesen(write("y.xml", ciiInvoice("A-1", "X", "999.00"))));
        QVERIFY(!w.findChild<QPushButton*>("cmdBuchen")->isEnabled());
        QVERIFY(w.buchen() == false);
        QCOMPARE(f->count("Eingangsrechnungen"), 0);
    }

    // The journal window offers the reader and sees the new entries.
    void journalWindowOpensReaderAndSeesEntries() {
        // Registering the incoming invoice windows lets the journal open the reader from its
        // button.
        registerIncomingInvoiceWindows();
        // Created without a parent and closed at the end of the test.
        auto* journal = new frmBuchungsjournal;
        journal->Aufruf("Bearbeiten");
        auto* button = journal->findChild<QPushButton*>("cmdEingangsrechnung");
        QVERIFY(button);
        f->dialogs()->fileAnswers.enqueue(write("r.xml", ciiInvoice()));
        button->click();
        frmEingangsrechnung* reader = nullptr;
        // The reader opens as a top-level window; the last matching window found is taken.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<frmEingangsrechnung*>(w))
                reader = r;
        QVERIFY(reader);
        // The reader already holds the file from the queued file dialog answer.
        QCOMPARE(reader->shown().invoice.number, QStringLiteral("ER-2026-0815"));
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        QVERIFY(reader->buchen());
        // navigating to the last entry reaches the booked one without reopening
        journal->findChild<QPushButton*>("cmdNav_3")->click();
        // The journal's first text field shows the booked entry's receipt number.
        QCOMPARE(journal->findChild<QLineEdit*>("txtJournal_1")->text(),
                 QStringLiteral("ER-2026-0815"));
        reader->close();
        journal->close();
    }

    void commandLine() {
        QString out;
        const QString path = write("cli.xml", ciiInvoice());
        // Exit code 0 on a booking, with the invoice number and "gebucht" in the output.
        QCOMPARE(runCommand({"--eingangsrechnung", path}, &out), 0);
        QVERIFY2(out.contains("ER-2026-0815") && out.contains("gebucht"), qPrintable(out));
        QCOMPARE(f->count("Eingangsrechnungen"), 1);
        // Code 3 covers both the duplicate and the broken file; a missing file gives 2.
        QCOMPARE(runCommand({"--eingangsrechnung", path}, &out), 3);
        QVERIFY2(out.contains("bereits"), qPrintable(out));
        QCOMPARE(runCommand({"--eingangsrechnung", write("kaputt.xml", "<a>")}, &out), 3);
        QCOMPARE(runCommand({"--eingangsrechnung", files->filePath("fehlt.xml")}, &out), 2);
        // After all these calls, only the first booking is recorded.
        QCOMPARE(f->count("Eingangsrechnungen"), 1);
    }
};

QTEST_MAIN(TestEingangsbuchung)
#include "tst_eingangsbuchung.moc"
