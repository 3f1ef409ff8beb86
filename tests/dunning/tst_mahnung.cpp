// Creating, deleting and printing dunning letters.
#include "../invoicing/InvoiceTestData.h"
#include "data/Session.h"
#include "dunning/frmMahnungErstellen.h"
#include "reports/BerichtVorschauDrucken.h"

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

// Drives frmMahnungErstellen on a fixture with two extra invoices numbered 17, and counts or
// inspects the Mahnvorschlag rows each function leaves.
class TestMahnung : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    QPointer<frmMahnungErstellen> w;
    // Print jobs write their PDFs into this temporary folder.
    QTemporaryDir out;
    // Counts printers built by the factory in init; it also numbers their files job1.pdf, job2.pdf
    // and so on.
    int printJobs = 0;

    QComboBox* invoices() const { return w->findChild<QComboBox*>("cmbRechnungsNr"); }
    void open() {
        w = new frmMahnungErstellen;
        w->Aufruf();
    }
    // An empty invoice leaves the list without a choice, since it opens at index -1. The level
    // radio is clicked before the function name and button are handed to runFunction.
    void run(const QString& invoice, int level, const QString& function) {
        if (!invoice.isEmpty())
            choose(invoices(), invoice);
        w->findChild<QRadioButton*>(QString("optMahnstufe_%1").arg(level))->click();
        runFunction(w, "cmbFunktionen", "cmdMahnungErzeugen", function);
    }
    // Counts letters for one invoice number, year and level.
    int letters(int nr, int jahr, int level) const {
        return f->count("Mahnvorschlag", "RechnungsNr = ? AND RechnungsJahr = ? AND MahnstufenID = ?",
                        {nr, jahr, level});
    }

  private slots:
    void init() {
        f = std::make_unique<Fixture>(true);
        // Only 2006-17 (status 20) appears in the list and 2007-17 (status 10) does not, as
        // opening shows.
        addInvoice(*f, {.nr = 17, .jahr = 2006, .status = 20});
        addInvoice(*f, {.nr = 17, .jahr = 2007, .status = 10});
        printJobs = 0;
        // Each printer the code asks for writes a PDF into the temporary folder and bumps
        // printJobs, so a test can tell how many print runs happened and check their files.
        setPrinterFactory([this] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(out.filePath(QString("job%1.pdf").arg(++printJobs)));
            return p;
        });
    }
    void cleanup() {
        // The factory is reset first, so nothing still running can print into this test's folder.
        setPrinterFactory(nullptr);
        delete w;
        f.reset();
        // Preview dialogs can stay open as top-level windows; they are closed so they do not carry
        // into the next test.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QPrintPreviewDialog"))
                top->close();
    }

    void opening() {
        open();
        QCOMPARE(w->windowTitle(), QString("Mahnwesen"));
        QCOMPARE(Session::ActiveDocument, QString("Mahnung"));
        // Only printed invoices, neither entered, booked nor cancelled ones, and no
        // credit note (demo 2024-4): that is money the business owes.
        QStringList listed = items(invoices());
        // The list order is not checked, so it is sorted before comparing.
        listed.sort();
        QCOMPARE(listed, QStringList({"2006-17", "2024-2"}));
        QCOMPARE(invoices()->currentIndex(), -1);
        QVERIFY(w->findChild<QRadioButton*>("optMahnstufe_1")->isChecked());
        delete w;
        // Deleting the window clears the session's active document again.
        QCOMPARE(Session::ActiveDocument, QString());
    }

    // The list was filled when the window opened: an invoice booked or cancelled
    // since then gets no letter.
    void createRefusedWhenMovedOn_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        QTest::newRow("booked") << 50
                                << "Die Rechnung 2006-17 ist bereits gebucht und wird nicht gemahnt.";
        QTest::newRow("cancelled") << 200
                                   << "Die Rechnung 2006-17 ist storniert und wird nicht gemahnt.";
    }
    void createRefusedWhenMovedOn() {
        QFETCH(int, state);
        QFETCH(QString, message);
        open();
        // The change is made after the window opened, so 2006-17 is still listed and creating must
        // check the invoice's current state. GebuchtJN is set only in the booked case.
        f->exec("UPDATE RechnungsKopf SET Verarbeitungsstatus = ?, GebuchtJN = ? "
                "WHERE RechnungsNr = 17 AND RechnungsJahr = 2006",
                {state, state == 50 ? 1 : 0});
        run("2006-17", 1, "Erzeugen");
        QCOMPARE(f->dialogs()->texts(), QStringList{message});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Warning);
        QCOMPARE(letters(17, 2006, 1), 0);
        // The newest log entry, found by descending rowid, records the refusal.
        QCOMPARE(f->scalar("SELECT Beschreibung FROM Logbuch ORDER BY rowid DESC").toString(),
                 QString("Mahnung nicht erzeugt"));
    }

    void executeFollowsFunction() {
        open();
        auto* list = w->findChild<QComboBox*>("cmbFunktionen");
        auto* execute = w->findChild<QPushButton*>("cmdMahnungErzeugen");
        QCOMPARE(items(list),
                 QStringList({"Bitte wählen ...", "Erzeugen", "Löschen", "Drucken", "Vorschau"}));
        QVERIFY(!execute->isEnabled());
        // Every entry after the first placeholder enables the execute button.
        for (int i = 1; i < list->count(); ++i) {
            list->setCurrentIndex(i);
            QVERIFY(execute->isEnabled());
        }
        // Going back to the placeholder disables it again.
        list->setCurrentIndex(0);
        QVERIFY(!execute->isEnabled());
    }

    void choosingShowsCustomer() {
        open();
        choose(invoices(), "2006-17");
        // lblKunde_0 shows the customer number and lblKunde_7 the customer's city.
        QCOMPARE(w->findChild<QLabel*>("lblKunde_0")->text(), QString("1"));
        QCOMPARE(w->findChild<QLabel*>("lblKunde_7")->text(),
                 f->scalar("SELECT Ort FROM Kunden WHERE KundenNr = 1").toString());
    }

    void create() {
        // An apostrophe in the user name checks that it is stored intact in Anwender.
        Session::CurrentUser = "O'Brien";
        open();
        // Level 2 before level 1; level 2's grace period is 7 days.
        run("2006-17", 2, "Erzeugen");
        QCOMPARE(f->dialogs()->texts(), QStringList({"Mahnung wurde erzeugt."}));
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        const auto r = f->db()->query("SELECT KundenNr, DatumFK, DatumBU, DatumAnlage, Anwender, "
                                      "GedrucktJN FROM Mahnvorschlag WHERE RechnungsNr = 17 AND "
                                      "RechnungsJahr = 2006 AND MahnstufenID = 2");
        QCOMPARE(r.size(), 1);
        const QDate today = QDate::currentDate();
        // The grace period is read from the table rather than fixed here: the due date DatumBU is
        // today plus that many days.
        const int nachfrist = f->scalar("SELECT Nachfrist FROM Mahnstufen WHERE MahnstufenID = 2").toInt();
        QCOMPARE(r.value(0, "KundenNr").toInt(), 1);
        QCOMPARE(dateFromDb(r.value(0, "DatumFK")), today);
        QCOMPARE(dateFromDb(r.value(0, "DatumBU")), today.addDays(nachfrist));
        QCOMPARE(dateFromDb(r.value(0, "DatumAnlage")), today);
        QCOMPARE(r.value(0, "Anwender").toString(), QString("O'Brien"));
        QCOMPARE(r.value(0, "GedrucktJN").toInt(), 0);
        // Creating level 2 adds no level-1 letter along the way.
        QCOMPARE(letters(17, 2006, 1), 0);
        // The invoice's state is untouched.
        QCOMPARE(f->scalar("SELECT Verarbeitungsstatus FROM RechnungsKopf WHERE RechnungsNr = 17 "
                           "AND RechnungsJahr = 2006").toInt(), 20);
    }

    void duplicateRefused() {
        open();
        // The demo data already hold a level-1 letter for 2024-2.
        run("2024-2", 1, "Erzeugen");
        QCOMPARE(f->dialogs()->texts(),
                 QStringList({"Diese Rechnung wurde bereits mit der ausgewählten Mahnstufe "
                              "angemahnt.\r\nWählen Sie bitte eine andere Mahnstufe."}));
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        // The existing letter stays the only one, and the refusal writes no log entry.
        QCOMPARE(letters(2, 2024, 1), 1);
        QCOMPARE(f->count("Logbuch"), 0);
    }

    void levelWithoutRecord() {
        f->exec("DELETE FROM Mahnstufen WHERE MahnstufenID = 3");
        open();
        run("2006-17", 3, "Erzeugen");
        QCOMPARE(f->dialogs()->texts(),
                 QStringList({"Zu dieser Mahnstufe wurde keine Daten erfasst!\r\nBitte pflegen Sie "
                              "Ihre Stammdaten!"}));
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
        // Only the demo letter remains, so nothing was inserted for the level without a record.
        QCOMPARE(f->count("Mahnvorschlag"), 1);
    }

    void remove_data() {
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("remaining");
        // remaining counts all Mahnvorschlag rows, and the demo data hold one; deleting it leaves
        // 0.
        QTest::newRow("deleted") << "2024-2" << 1 << false << "Mahnung wurde gelöscht." << 0;
        QTest::newRow("printed") << "2024-2" << 1 << true
                                 << "Diese Mahnung wurde bereits gedruckt und kann daher nicht aus "
                                    "dem System entfernt werden!"
                                 << 1;
        QTest::newRow("none at this level")
            << "2024-2" << 2 << false
            << "Keine Mahnung zu dieser Rechnung mit der ausgewählten Mahnstufe gefunden." << 1;
    }
    void remove() {
        QFETCH(QString, invoice);
        QFETCH(int, level);
        QFETCH(bool, printed);
        QFETCH(QString, message);
        QFETCH(int, remaining);
        if (printed)
            f->exec("UPDATE Mahnvorschlag SET GedrucktJN = 1");
        open();
        run(invoice, level, "Löschen");
        QCOMPARE(f->dialogs()->texts(), QStringList({message}));
        QCOMPARE(f->count("Mahnvorschlag"), remaining);
    }

    void nothingChosen() {
        open();
        // With no invoice chosen, neither create nor delete shows a message or changes the table.
        run("", 2, "Erzeugen");
        run("", 1, "Löschen");
        QVERIFY(f->dialogs()->entries.isEmpty());
        QCOMPARE(f->count("Mahnvorschlag"), 1);
    }

    void printingMarksLetter() {
        open();
        run("2024-2", 1, "Vorschau");
        // A preview builds no printer and leaves the letter unmarked.
        QCOMPARE(printJobs, 0);
        QCOMPARE(f->scalar("SELECT GedrucktJN FROM Mahnvorschlag").toInt(), 0);
        run("2024-2", 1, "Drucken");
        QCOMPARE(printJobs, 1);
        // The print run produced a non-empty PDF in the temporary folder.
        QVERIFY(QFileInfo(out.filePath("job1.pdf")).size() > 0);
        QCOMPARE(f->scalar("SELECT GedrucktJN FROM Mahnvorschlag").toInt(), 1);
        // A level without a letter prints nothing.
        run("2024-2", 2, "Drucken");
        // The job count stays at 1 and no message appears.
        QCOMPARE(printJobs, 1);
        QVERIFY(f->dialogs()->entries.isEmpty());
    }

    void bookedInvoiceLeavesList() {
        open();
        QVERIFY(items(invoices()).contains("2006-17"));
        // The list is filled when the window opens, so the window is closed before the invoice is
        // booked and opened again afterwards.
        delete w;
        f->exec("UPDATE RechnungsKopf SET Verarbeitungsstatus = 50, GebuchtJN = 1 "
                "WHERE RechnungsNr = 17 AND RechnungsJahr = 2006");
        open();
        // Reopened, the booked invoice is gone while the other printed invoice stays.
        QVERIFY(!items(invoices()).contains("2006-17"));
        QVERIFY(items(invoices()).contains("2024-2"));
    }
};

int main(int argc, char** argv) {
    // The QApplication must exist before the test object's widgets are built.
    QApplication app(argc, argv);
    initTestEnvironment();
    TestMahnung t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_mahnung.moc"
