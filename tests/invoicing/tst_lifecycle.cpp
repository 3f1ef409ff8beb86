// The one guarded place for invoice state changes, and the invoice window's use of
// it: printing, saving as PDF, saving positions of an invoice that moved on
// meanwhile, and drawing the number together with the header.
#include "InvoiceTestData.h"
#include "RechnungTestData.h"
#include "data/NumberRanges.h"
#include "data/Session.h"
#include "invoicing/InvoiceLifecycle.h"
#include "reports/BerichtVorschauDrucken.h"
#include "reports/ReportError.h"

#include <QLabel>
#include <QPrinter>
#include <QTreeWidget>

using namespace zrv;
using namespace zrv::test;
using Code = InvoiceLifecycle::Result::Code;

// Registers the result code as a metatype so that `QTest::addColumn<Code>` and `QFETCH(Code, …)`
// can carry it in the data rows of `transitions`.
Q_DECLARE_METATYPE(InvoiceLifecycle::Result::Code)

class TestLifecycle : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // Drives the invoice window. Its `w` is created by each test and deleted in `cleanup`, so a
    // test that opens a second window deletes the first itself.
    EditorDriver d;
    // A fresh directory for each test. It holds every print job's PDF and every file named in a
    // save dialog, so files never carry over between tests.
    std::unique_ptr<QTemporaryDir> out;
    // The file path of each printer the factory has handed out, in order. Its size is the number
    // of print jobs started.
    QStringList jobs;

    // Reads the five header columns the moves touch: state, printed flag, booked flag, booking
    // date and remark. The row is keyed by both number and year. `rows.value(0)` yields an empty
    // list when no header matches, so comparing a missing invoice still runs.
    QVariantList row(int nr, int jahr) const {
        return f->db()
            ->query("SELECT Verarbeitungsstatus, GedrucktJN, GebuchtJN, Buchungsdatum, Bemerkung "
                    "FROM RechnungsKopf WHERE RechnungsNr = ? AND RechnungsJahr = ?",
                    {nr, jahr})
            .rows.value(0);
    }
    // The header row of the invoice the window shows, keyed by the window's number field and year.
    QVariantList editorRow() const { return row(d.nr().toInt(), d.jahr()); }
    // Returns the given column of the newest Logbuch row, taken by highest rowid. The column name
    // is pasted into the SQL text as it stands.
    QString lastLog(const char* column) const {
        return f->scalar(QString("SELECT %1 FROM Logbuch ORDER BY rowid DESC LIMIT 1").arg(column))
            .toString();
    }
    // The texts of all dialogs the fixture recorded since it was last cleared.
    QStringList messages() const { return f->dialogs()->texts(); }
    // A new invoice with one position, as the editor writes it.
    void newInvoice() {
        // The window is set on the driver before any call, so `cleanup` deletes it even when a
        // check below fails.
        d.w = new frmRechnung;
        d.w->Aufruf("Erstellen");
        // Header for customer 1.
        d.header("1");
        d.c<QPlainTextEdit>("txtBemerkungen")->setPlainText("Bitte bis Freitag");
        // One position: quantity 2 at 40, "Arbeit". Saving the first position is what draws the
        // invoice number, which the check below relies on.
        d.position("2", "40", "Arbeit");
        // Any dialog here means the save was refused; the texts go into the failure message.
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join('|')));
        QVERIFY(!d.nr().isEmpty());
    }

  private slots:
    void initTestCase() { initTestEnvironment(); }
    void init() {
        // Each test gets its own fixture and database, so rows and log entries never carry over
        // between tests.
        f = std::make_unique<Fixture>();
        addOffice(*f);
        Session::IsAdmin = true;
        out = std::make_unique<QTemporaryDir>();
        jobs.clear();
        // The window prints through this factory. Each printer writes a PDF into `out`, named from
        // the count before appending: the first call sees an empty list and writes job1.pdf, the
        // second writes job2.pdf.
        setPrinterFactory([this] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            jobs << out->filePath(QString("job%1.pdf").arg(jobs.size() + 1));
            p->setOutputFileName(jobs.last());
            return p;
        });
    }
    void cleanup() {
        // The factory lambda captures this test, so it is removed before anything else is torn
        // down.
        setPrinterFactory(nullptr);
        delete d.w;
        // Runs events still queued for the deleted window before the fixture and its database are
        // destroyed.
        QApplication::processEvents();
        f.reset();
    }

    // Every move from every state: what it writes, what it refuses and says.
    void transitions_data() {
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("credit");
        QTest::addColumn<Code>("code");
        QTest::addColumn<QString>("message");
        // Messages name the invoice as year-number, here 2026-5. The states in the rows are 10
        // entered, 20 printed, 50 booked and 200 cancelled, as the row names say.
        const QString r = "Die Rechnung 2026-5";
        QTest::newRow("print entered") << "print" << 10 << false << Code::Done << "";
        // Printing an invoice that is already printed is neither done nor refused. It leaves an
        // empty message and, as `transitions` checks, no log row.
        QTest::newRow("print printed") << "print" << 20 << false << Code::Unchanged << "";
        QTest::newRow("print booked")
            << "print" << 50 << false << Code::Refused
            << r + " ist bereits gebucht und wird nicht noch einmal ausgestellt.";
        QTest::newRow("print cancelled")
            << "print" << 200 << false << Code::Refused
            << r + " ist storniert und wird nicht noch einmal ausgestellt.";
        QTest::newRow("book printed") << "book" << 20 << false << Code::Done << "";
        QTest::newRow("book printed credit note") << "book" << 20 << true << Code::Done << "";
        QTest::newRow("book entered")
            << "book" << 10 << false << Code::Refused
            << r + " ist noch nicht gedruckt und kann nicht gebucht werden.";
        QTest::newRow("book booked")
            << "book" << 50 << false << Code::Refused << r + " ist bereits gebucht.";
        QTest::newRow("book cancelled") << "book" << 200 << false << Code::Refused
                                        << r + " ist storniert und kann nicht gebucht werden.";
        QTest::newRow("cancel printed") << "cancel" << 20 << false << Code::Done << "";
        QTest::newRow("cancel entered")
            << "cancel" << 10 << false << Code::Refused
            << r + " ist noch nicht gedruckt und kann nicht storniert werden.";
        QTest::newRow("cancel booked credit note")
            << "cancel" << 50 << true << Code::Refused
            << "Die Gutschrift 2026-5 ist bereits gebucht und kann nicht storniert werden.";
        QTest::newRow("cancel cancelled")
            << "cancel" << 200 << false << Code::Refused << r + " ist bereits storniert.";
    }
    void transitions() {
        QFETCH(QString, move);
        QFETCH(int, from);
        QFETCH(bool, credit);
        QFETCH(Code, code);
        QFETCH(QString, message);
        // The invoice's columns are made to fit its state. Only state 50 is booked and has a
        // booking date, and only state 200 carries a cancellation remark.
        addInvoice(*f, {.nr = 5,
                        .jahr = 2026,
                        .status = from,
                        .gebucht = from == 50,
                        .buchungsdatum = from == 50 ? "2026-04-01" : "",
                        .gutschrift = credit,
                        .bemerkung = from == 200 ? "Storno: falscher Kunde" : "Bitte bis Freitag"});
        // An invoice with the same number in another year. Its row must stay untouched, which
        // proves each move keys on number and year together.
        addInvoice(*f, {.nr = 5, .jahr = 2025, .status = from}); // same number, other year
        const QVariantList before = row(5, 2026), otherYear = row(5, 2025);
        const int logs = f->count("Logbuch");

        InvoiceLifecycle::Result r;
        QVariantList expected = before;
        if (move == "print") {
            r = InvoiceLifecycle::ausstellen(5, 2026);
            // Issuing from entered gives state 20, printed, not booked, no booking date and an
            // empty remark. This is only compared when the move is Done, which for printing is
            // only from state 10.
            expected = {20, 1, 0, QVariant(), ""};
        } else if (move == "book") {
            r = InvoiceLifecycle::buchen(5, 2026, QDate(2026, 5, 2));
            // Booking sets the booked flag and the given date, and keeps the printed flag and the
            // remark as they were.
            expected = {50, before[1], 1, "2026-05-02", before[4]};
        } else {
            r = InvoiceLifecycle::stornieren(5, 2026, "Doppelt berechnet");
            // Cancelling sets state 200, clears booking and date, and replaces the remark with the
            // reason given.
            expected = {200, 1, 0, QVariant(), "Doppelt berechnet"};
        }
        QCOMPARE(r.code, code);
        // `status` reports the state found before the move, also after a move that was done.
        QCOMPARE(r.status, from);
        QCOMPARE(r.message, message);
        // In these rows `ok()` is true exactly when there is no message, so an Unchanged print
        // counts as ok.
        QCOMPARE(r.ok(), message.isEmpty());
        // Only a Done move changes the row. Unchanged and Refused leave it byte for byte as it
        // was.
        QCOMPARE(row(5, 2026), code == Code::Done ? expected : before);
        QCOMPARE(row(5, 2025), otherYear);
        // A refusal leaves a log row that names the move.
        QCOMPARE(f->count("Logbuch"), logs + (code == Code::Refused ? 1 : 0));
        if (code == Code::Refused) {
            QCOMPARE(lastLog("Beschreibung"), message);
            // Booking logs under "RechnungBuchen". Printing and cancelling both log under
            // "Verarbeitungsstatus".
            QCOMPARE(lastLog("Funktionsname"),
                     QString(move == "book" ? "RechnungBuchen" : "Verarbeitungsstatus"));
            // The technical description names the starting state, e.g. "Status 50 ->" for a
            // refused print of a booked invoice.
            QVERIFY(lastLog("Description").contains(QString("Status %1 ->").arg(from)));
        }
    }

    void unknownInvoice() {
        // Each of the three moves is tried on a number that does not exist in 2026.
        for (const auto& r : {InvoiceLifecycle::ausstellen(99, 2026),
                              InvoiceLifecycle::buchen(99, 2026, QDate(2026, 5, 2)),
                              InvoiceLifecycle::stornieren(99, 2026, "x")}) {
            QCOMPARE(r.code, Code::NotFound);
            QCOMPARE(r.message, QString("Die Rechnung 2026-99 wurde nicht gefunden."));
        }
        // One log row per call. The fixture starts with none, so three is exact.
        QCOMPARE(f->count("Logbuch"), 3);
        // A move on a missing invoice never creates a header.
        QCOMPARE(f->count("RechnungsKopf"), 0);
    }

    // What issuing stores besides the state is committed with it or not at all.
    void inSameStepCommitsWithTheState() {
        addInvoice(*f, {.nr = 5, .jahr = 2026, .status = 10});
        addInvoice(*f, {.nr = 6, .jahr = 2026, .status = 10});
        // The callback runs inside the same step as the state change and writes through the same
        // database handle.
        auto r = InvoiceLifecycle::ausstellen(5, 2026, [](Database& db) {
            db.exec("UPDATE RechnungsKopf SET Kopftext = 'Beleg' WHERE RechnungsNr = 5");
        });
        QCOMPARE(r.code, Code::Done);
        QCOMPARE(f->scalar("SELECT Kopftext FROM RechnungsKopf WHERE RechnungsNr = 5").toString(),
                 QString("Beleg"));

        r = InvoiceLifecycle::ausstellen(6, 2026, [](Database& db) {
            db.exec("UPDATE RechnungsKopf SET Kopftext = 'Beleg' WHERE RechnungsNr = 6");
            // Throwing inside the callback must undo both the callback's own write and the state
            // change.
            throw DbError(Err::General, "Archiv nicht beschreibbar");
        });
        QCOMPARE(r.code, Code::Failed);
        QVERIFY(!r.message.isEmpty());
        // State 10 and a null Kopftext show that both writes were rolled back together.
        QCOMPARE(row(6, 2026).value(0).toInt(), 10);
        QVERIFY(f->scalar("SELECT Kopftext FROM RechnungsKopf WHERE RechnungsNr = 6").isNull());
        // The exception's text is what the log keeps as its description.
        QCOMPARE(lastLog("Description"), QString("Archiv nicht beschreibbar"));

        // Printing an issued invoice again issues nothing new.
        bool ran = false;
        // On an Unchanged print the callback is not called at all.
        r = InvoiceLifecycle::ausstellen(5, 2026, [&](Database&) { ran = true; });
        QCOMPARE(r.code, Code::Unchanged);
        QVERIFY(!ran);
    }

    // A window left open never moves an invoice back: printing again from the
    // editor after it was booked or cancelled elsewhere prints nothing, keeps
    // state and remark, and says why.
    void printingAgainNeverLowersTheState_data() {
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("reason");
        for (const char* fn : {"Drucken", "PDF speichern…"}) {
            QTest::addRow("%s after booking", fn)
                << QString::fromUtf8(fn) << 50 << "ist bereits gebucht";
            QTest::addRow("%s after cancelling", fn)
                << QString::fromUtf8(fn) << 200 << "ist storniert";
        }
    }
    void printingAgainNeverLowersTheState() {
        QFETCH(QString, function);
        QFETCH(int, state);
        QFETCH(QString, reason);
        newInvoice();
        // The first print issues the invoice: state 20 and exactly one print job.
        d.run("Drucken");
        QCOMPARE(editorRow().value(0).toInt(), 20);
        QCOMPARE(jobs.size(), 1);
        // Stands in for a booking or cancellation made from another window. There is no WHERE
        // clause, so every header changes; only one exists here.
        f->exec("UPDATE RechnungsKopf SET Verarbeitungsstatus = ?, GebuchtJN = ?, "
                "Buchungsdatum = ?, Bemerkung = ?",
                {state, state == 50 ? 1 : 0, state == 50 ? QVariant("2026-04-01") : QVariant(),
                 state == 200 ? "Storno: falscher Kunde" : ""});
        const QVariantList before = editorRow();
        f->dialogs()->clear();
        // A file answer is queued in case the save dialog opens. The check on the missing file
        // below then shows that nothing was written.
        f->dialogs()->fileAnswers.enqueue(out->filePath("nochmal.pdf"));
        d.run(function);
        QCOMPARE(editorRow(), before);
        // Still one job, so the refused second print never reached a printer.
        QCOMPARE(jobs.size(), 1);
        QVERIFY(!QFile::exists(out->filePath("nochmal.pdf")));
        QCOMPARE(messages(), QStringList{QString("Die Rechnung %1-%2 %3 und wird nicht noch einmal "
                                                 "ausgestellt.")
                                             .arg(d.jahr())
                                             .arg(d.nr())
                                             .arg(reason)});
        // The refusal shows as a warning, and the log names "Verarbeitungsstatus" as for a refused
        // print in `transitions`.
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Warning);
        QCOMPARE(lastLog("Funktionsname"), QString("Verarbeitungsstatus"));
    }

    // An office without a printer issues its invoices as PDF files.
    void savingAsPdfIssues_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // An apostrophe in the name must pass through to the file as typed.
        QTest::newRow("with extension") << "Rechnung O'Brien.pdf"
                                        << "Rechnung O'Brien.pdf";
        QTest::newRow("extension added") << "Rechnung"
                                         << "Rechnung.pdf";
    }
    void savingAsPdfIssues() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        // Every attempt to get a printer fails as if none were set up, so "Drucken" cannot issue
        // the invoice.
        setPrinterFactory([]() -> std::unique_ptr<QPrinter> {
            throw ReportError(RptErr::PrinterInit, "Es ist kein Drucker eingerichtet.");
        });
        newInvoice();
        d.run("Drucken");
        // The failed print leaves the invoice entered.
        QCOMPARE(editorRow().value(0).toInt(), 10);
        // Cancelling the file choice writes and changes nothing.
        f->dialogs()->clear();
        // No file answer is queued, so the save dialog is cancelled. That must neither write a
        // file nor show a message.
        d.run("PDF speichern…");
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join('|')));
        QCOMPARE(editorRow().value(0).toInt(), 10);

        // With "Rechnung" typed, the window adds ".pdf" and writes Rechnung.pdf.
        f->dialogs()->fileAnswers.enqueue(out->filePath(typed));
        d.run("PDF speichern…");
        QFile pdf(out->filePath(written));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The file starts with the PDF signature, so real PDF content was written.
        QVERIFY(pdf.read(5) == "%PDF-");
        // Saving as PDF issues the invoice exactly as printing does.
        QCOMPARE(editorRow(), QVariantList({20, 1, 0, QVariant(), ""}));
        // The message joins its lines with "\r\n" and shows the path with native separators.
        QCOMPARE(messages(), QStringList{"Die PDF-Datei wurde gespeichert:\r\n" +
                                         QDir::toNativeSeparators(out->filePath(written))});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        // After issuing, no new position can be added.
        QVERIFY(!d.button("cmdNew")->isEnabled());
    }

    // Saving or deleting a position of an invoice that moved on meanwhile says so.
    void changeRefusedAfterIssuing_data() {
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        // %1 is filled with the state's wording: "bereits gedruckt", "bereits gebucht" or
        // "storniert".
        const QString m = "Sie dürfen die Rechnung nicht verändern, da sie %1 wurde!";
        for (bool del : {false, true}) {
            const char* what = del ? "delete" : "save";
            QTest::addRow("%s printed", what) << del << 20 << m.arg("bereits gedruckt");
            QTest::addRow("%s booked", what) << del << 50 << m.arg("bereits gebucht");
            QTest::addRow("%s cancelled", what) << del << 200 << m.arg("storniert");
        }
    }
    void changeRefusedAfterIssuing() {
        QFETCH(bool, deleting);
        QFETCH(int, state);
        QFETCH(QString, message);
        newInvoice();
        // Moves the invoice on behind the open window, which still shows it as entered.
        f->exec("UPDATE RechnungsKopf SET Verarbeitungsstatus = ?", {state});
        const int logs = f->count("Logbuch");
        if (deleting) {
            // Selects position 1 for deleting.
            d.pos(0)->setText("1");
            f->dialogs()->answers.enqueue(QMessageBox::Yes);
            d.button("cmdDelete")->click();
            QCOMPARE(messages().value(0), QString("Möchten Sie die Rechnungsposition: 1 wirklich "
                                                  "löschen?"));
            // Drops the confirmation question from the recorded dialogs, so only the refusal is
            // left to compare.
            f->dialogs()->entries.removeFirst();
        } else {
            d.position("1", "99", "Nachtrag");
        }
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        // Neither saving nor deleting touched the one position written by `newInvoice`.
        QCOMPARE(f->count("RechnungsPositionen"), 1);
        QCOMPARE(f->scalar("SELECT Taetigkeit FROM RechnungsPositionen").toString(),
                 QString("Arbeit"));
        QCOMPARE(f->count("Logbuch"), logs + 1);
        // Deleting and saving log under different function names, spelled as the code writes them.
        QCOMPARE(lastLog("Funktionsname"),
                 QString(deleting ? "RechnngsPositionenLoeschen" : "RechnungsPositionSpeichern"));
        // After the refusal the window disables both adding and deleting.
        QVERIFY(!d.button("cmdNew")->isEnabled());
        QVERIFY(!d.button("cmdDelete")->isEnabled());
    }

    // A number that is taken already (a range set back by hand) is not kept by
    // the window, so "Ändern" can never overwrite the other invoice.
    void numberTakenIsNotKept() {
        const int year = QDate::currentDate().year();
        // `reAus` returns the range's current value, so `next` is the number the window would
        // draw.
        const int next = reAus(*f) + 1;
        // Takes that number in the current year for an invoice of customer 1.
        addInvoice(*f, {.nr = next, .jahr = year, .status = 10, .bemerkung = "fremde Rechnung"});
        const QVariantList other = row(next, year);
        d.w = new frmRechnung;
        d.w->Aufruf("Erstellen");
        // The new invoice is for customer 2, address 2, so its header can be told apart from the
        // other invoice.
        d.header("2", "2");
        d.position("1", "10", "Arbeit");
        QCOMPARE(messages(), QStringList{QString("Die Rechnungsnummer %1-%2 ist bereits vergeben. "
                                                 "Es wurde nichts gespeichert.\r\nBitte prüfen "
                                                 "Sie den Nummernkreis „ReAus“ unter "
                                                 "„Nummerkreise“.")
                                             .arg(year)
                                             .arg(next)});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
        // The window keeps no number.
        QCOMPARE(d.nr(), QString());
        // The range is set back to the value it had before, `next - 1`.
        QCOMPARE(reAus(*f), next - 1);
        QCOMPARE(f->count("RechnungsPositionen"), 0);
        QCOMPARE(lastLog("Funktionsname"), QString("RechnungsKopfAnlegen"));

        f->dialogs()->clear();
        d.run("Ändern");
        // With no number kept, "Ändern" has nothing to show and fails with this message.
        QCOMPARE(messages(), QStringList{"Fehler beim Anzeigen der Rechnung"});
        QCOMPARE(row(next, year), other);
        // The one header left is the other invoice of customer 1, address 1, unchanged.
        QCOMPARE(f->scalar("SELECT KundenNr || '/' || AdressenID FROM RechnungsKopf").toString(),
                 QString("1/1"));

        // Once the range is set right, the same window saves under the next number.
        f->exec("UPDATE NummernKreise SET Wert = ? WHERE Schluessel = 'ReAus'", {next});
        f->dialogs()->clear();
        d.position("1", "10", "Arbeit");
        QVERIFY(messages().isEmpty());
        // The same window then saves under `next + 1`.
        QCOMPARE(d.nr(), QString::number(next + 1));
        QCOMPARE(f->count("RechnungsKopf", "KundenNr = 2"), 1);
    }

    // Drawing the number and writing the header are one step: a failure on the
    // way leaves neither a gap in the numbers nor a header without positions.
    void numberHeaderAndPositionsInOneStep() {
        const int before = reAus(*f);
        // Aborts every position insert, as a full disk would, after the number is drawn and the
        // header is written in the same step.
        f->exec("CREATE TRIGGER kaputt BEFORE INSERT ON RechnungsPositionen "
                "BEGIN SELECT RAISE(ABORT, 'Platte voll'); END");
        d.w = new frmRechnung;
        d.w->Aufruf("Erstellen");
        d.header("1");
        d.position("1", "10", "Arbeit");
        QCOMPARE(messages(), QStringList{"Fehler beim Speichern der Rechnungsposition"});
        // The range is unchanged and no header exists, so the failure left no gap in the numbers
        // and no header without positions.
        QCOMPARE(reAus(*f), before);
        QCOMPARE(f->count("RechnungsKopf"), 0);
        QCOMPARE(d.nr(), QString());
        QCOMPARE(lastLog("Funktionsname"), QString("RechnungsPositionSpeichern"));
        // Tab 4 stays disabled while the invoice has no number.
        QVERIFY(!d.tabs()->isTabEnabled(4));

        f->exec("DROP TRIGGER kaputt");
        // Once the trigger is dropped, the same window retries and draws `before + 1`, the number
        // the failed attempt would have had.
        d.position("1", "10", "Arbeit");
        QCOMPARE(d.nr(), QString::number(before + 1));
        QCOMPARE(reAus(*f), before + 1);
        QCOMPARE(f->count("RechnungsKopf"), 1);
    }

    // Browsing invoices while the overview is shown shows each one's own lines.
    void browsingTheOverview() {
        // The first invoice: one line, 2 × 40 = 80.
        newInvoice(); // 2 × 40
        delete d.w;
        d.w = new frmRechnung;
        d.w->Aufruf("Erstellen");
        d.header("2");
        // The second invoice, for customer 2: 3 × 20 + 1 × 5 = 65, with a total quantity of 3 + 1
        // = 4.
        d.position("3", "20", "Streichen");
        d.position("1", "5", "Material");
        delete d.w;
        d.w = new frmRechnung;
        // Opens existing invoices for editing, starting with the first one.
        d.w->Aufruf("Bearbeiten");
        // Tab 3 is the overview with the line list and the sums.
        d.tabs()->setCurrentIndex(3);
        auto* lv = d.c<QTreeWidget>("lvTable");
        auto* summe = d.c<QLabel>("lblSumme");
        QCOMPARE(lv->topLevelItemCount(), 1);
        QVERIFY(summe->text().startsWith("EUR: 80,00 €"));
        // `cmdNav_2` moves to the second invoice. The list, sum and quantity must follow it while
        // the overview stays shown.
        d.button("cmdNav_2")->click();
        QCOMPARE(d.c<QLineEdit>("txtKunde_1")->text(), QString("Brückner"));
        QCOMPARE(lv->topLevelItemCount(), 2);
        QCOMPARE(lv->topLevelItem(1)->text(3), QString("Material"));
        QVERIFY(summe->text().startsWith("EUR: 65,00 €"));
        QCOMPARE(d.c<QLabel>("lblStunden")->text(), QString("Gesamt-Menge: 4"));
        // `cmdNav_0` goes back, and the list holds only the first invoice's line again.
        d.button("cmdNav_0")->click();
        QCOMPARE(lv->topLevelItemCount(), 1);
        QCOMPARE(lv->topLevelItem(0)->text(3), QString("Arbeit"));
    }
};

QTEST_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
