// Booking invoices: the list of unbooked invoices, the date and the booking itself.
#include "InvoiceTestData.h"
#include "appointments/DateHelpers.h"
#include "invoicing/frmRechnungBuchen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

class TestBuchen : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // A guarded pointer, so `cleanup`'s delete does nothing when no window was opened or the
    // window was already destroyed.
    QPointer<frmRechnungBuchen> w;

    QComboBox* invoices() const { return w->findChild<QComboBox*>("cmbRechnungsNr"); }
    QLineEdit* date() const { return w->findChild<QLineEdit*>("txtBuchungsdatum"); }
    // Reads the booking flag, the booking date and the state of one invoice; `value(0)` yields an
    // empty list when no invoice matches.
    QVariantList row(int nr, int jahr) const {
        const auto r = f->db()->query("SELECT GebuchtJN, Buchungsdatum, Verarbeitungsstatus "
                                      "FROM RechnungsKopf WHERE RechnungsNr = ? AND RechnungsJahr = ?",
                                      {nr, jahr});
        return r.rows.value(0);
    }
    // A fresh window fills its invoice list from the data as it stands when the window opens.
    void open() {
        w = new frmRechnungBuchen;
        w->Aufruf();
    }
    // Runs "Buchen" through the function box and the execute button. The caller must queue the
    // answer to the confirmation question first.
    void book(const QString& invoice, const QString& dateText) {
        choose(invoices(), invoice);
        date()->setText(dateText);
        runFunction(w, "cmbFunktionen", "cmdAusfuehren", "Buchen");
    }

  private slots:
    void init() {
        f = std::make_unique<Fixture>(true);
        // 2006-7 is unbooked with state 20; 2007-7 has state 200, which these tests treat as
        // cancelled.
        addInvoice(*f, {.nr = 7, .jahr = 2006, .status = 20});
        addInvoice(*f, {.nr = 7, .jahr = 2007, .status = 200});
    }
    void cleanup() {
        delete w;
        f.reset();
    }

    void listsUnbookedInvoicesByNumber() {
        open();
        // Only printed invoices that are not booked: demo invoice 2024-1 is booked,
        // 2024-3 not printed yet, 2007-7 cancelled.
        QCOMPARE(items(invoices()), QStringList({"2024-2", "2024-4", "2006-7"}));
        // No invoice is preselected, so nothing can be booked without a choice.
        QCOMPARE(invoices()->currentIndex(), -1);
        auto* functions = w->findChild<QComboBox*>("cmbFunktionen");
        QCOMPARE(items(functions), QStringList({"Bitte wählen ...", "Buchen"}));
        auto* execute = w->findChild<QPushButton*>("cmdAusfuehren");
        // Execute is enabled only after a function other than the prompt entry is chosen.
        QVERIFY(!execute->isEnabled());
        functions->setCurrentIndex(1);
        QVERIFY(execute->isEnabled());
        QCOMPARE(w->windowTitle(), QString("Rechnung buchen"));
    }

    void choosingShowsCustomer() {
        open();
        choose(invoices(), "2024-2");
        // Demo invoice 2 belongs to customer 3.
        QCOMPARE(w->findChild<QLabel*>("lblKunde_0")->text(), QString("3"));
        QCOMPARE(w->findChild<QLabel*>("lblKunde_2")->text(),
                 f->scalar("SELECT Name FROM Kunden WHERE KundenNr = 3").toString());
        QCOMPARE(w->findChild<QLabel*>("lblKunde_6")->text(), QString(" /"));
    }

    void todayButtonAndTypingAid() {
        open();
        w->findChild<QPushButton*>("cmdDatubBis")->click();
        QCOMPARE(date()->text(), QDate::currentDate().toString("dd.MM.yyyy"));
        date()->clear();
        // The typing aid inserts the points while the user types: "150" starts as "15.0".
        QTest::keyClicks(date(), "150");
        QCOMPARE(date()->text().left(6), QString("15.0"));
    }

    void booking_data() {
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("booked");
        QTest::addColumn<QString>("message");
        // Each row gives the invoice, the typed date, the answer to the question, whether the
        // invoice ends up booked, and the last message expected ("" means only the question).
        QTest::newRow("printed invoice booked")
            << "2006-7" << "15.03.2007" << true << true << "Rechnung gebucht";
        QTest::newRow("credit note booked")
            << "2024-4" << "1.4.2024" << true << true << "Rechnung gebucht";
        QTest::newRow("answer no") << "2006-7" << "15.03.2007" << false << false << "";
        QTest::newRow("empty date") << "2006-7" << "" << true << false
                                    << "Sie haben 1 Feld(er) nicht mit Daten gefüllt.\r\nBitte "
                                       "tragen Sie dort Wert(e) ein, damit die Verarbeitung "
                                       "fortgeführt werden kann.";
        QTest::newRow("no such day") << "2006-7" << "31.02.2007" << true << false
                                     << "Das Datum 31.02.2007 gibt es nicht.\r\nBitte geben Sie "
                                        "ein gültiges Datum ein.";
        QTest::newRow("two-digit year") << "2024-2" << "1.4.24" << true << true
                                        << "Rechnung gebucht";
    }
    void booking() {
        QFETCH(QString, invoice);
        QFETCH(QString, dateText);
        QFETCH(bool, answerYes);
        QFETCH(bool, booked);
        QFETCH(QString, message);
        open();
        // These values are taken beforehand to show that the list shrinks only on a booking and
        // that the cancelled 2007-7 never changes.
        const int before = items(invoices()).size();
        const QVariantList other = row(7, 2007);
        const int logs = f->count("Logbuch");
        f->dialogs()->answers.enqueue(answerYes ? QMessageBox::Yes : QMessageBox::No);
        book(invoice, dateText);

        // "2006-7" splits into year `left(4)` = 2006 and number `mid(5)` = 7.
        const int nr = invoice.mid(5).toInt(), jahr = invoice.left(4).toInt();
        const QVariantList r = row(nr, jahr);
        QCOMPARE(r.value(0).toInt(), booked ? 1 : 0);
        if (booked) {
            QCOMPARE(dateFromDb(r.value(1)), DatumAusText(dateText));
            // A booked invoice gets state 50, its typed date, and leaves the list.
            QCOMPARE(r.value(2).toInt(), 50);
            QVERIFY(!items(invoices()).contains(invoice));
            QCOMPARE(items(invoices()).size(), before - 1);
            // The customer labels keep their text.
            QCOMPARE(w->findChild<QLabel*>("lblKunde_0")->text(),
                     f->scalar("SELECT KundenNr FROM RechnungsKopf WHERE RechnungsNr = ? AND "
                               "RechnungsJahr = ?", {nr, jahr}).toString());
        } else {
            // Every refused row uses 2006-7, which keeps state 20 and no booking date.
            QVERIFY(r.value(1).isNull());
            QCOMPARE(r.value(2).toInt(), 20);
            QCOMPARE(items(invoices()).size(), before);
        }
        // The cancelled invoice of the same number in another year is untouched.
        QCOMPARE(row(7, 2007), other);
        const QStringList texts = f->dialogs()->texts();
        // a date that does not exist is refused before anything is asked
        if (DatumAusText(dateText).isValid())
            QCOMPARE(texts.value(0), "Rechnung " + invoice + " am " +
                                         DatumText(DatumAusText(dateText)) + " buchen?");
        // An empty message is the "answer no" case: the question is the only dialog.
        if (message.isEmpty())
            QCOMPARE(texts.size(), 1);
        else
            QCOMPARE(texts.last(), message);
        if (message == "Fehler beim Buchen der Rechnung") {
            QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
            QCOMPARE(f->count("Logbuch"), logs + 1);
            QCOMPARE(f->scalar("SELECT Funktionsname FROM Logbuch ORDER BY rowid DESC").toString(),
                     QString("cmdAusfuehren_Click;Formular=RechnungBuchen"));
        }
    }

    // The list was filled when the window opened; booking reads the state again
    // and never overwrites a booking date nor un-cancels an invoice.
    void movedOnMeanwhile_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        QTest::newRow("booked elsewhere") << 50 << "Die Rechnung 2006-7 ist bereits gebucht.";
        QTest::newRow("cancelled elsewhere")
            << 200 << "Die Rechnung 2006-7 ist storniert und kann nicht gebucht werden.";
    }
    // The invoice's state is changed in the database after the list was filled. Booking must
    // refuse it with a warning, leave the row as it was, and drop the entry from the list.
    void movedOnMeanwhile() {
        QFETCH(int, state);
        QFETCH(QString, message);
        open();
        QVERIFY(items(invoices()).contains("2006-7"));
        // State 50 also sets the booking flag and a date; state 200 clears both.
        f->exec("UPDATE RechnungsKopf SET Verarbeitungsstatus = ?, GebuchtJN = ?, Buchungsdatum = ? "
                "WHERE RechnungsNr = 7 AND RechnungsJahr = 2006",
                {state, state == 50 ? 1 : 0, state == 50 ? QVariant("2006-12-01") : QVariant()});
        const QVariantList before = row(7, 2006);
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        book("2006-7", "15.03.2007");
        QCOMPARE(row(7, 2006), before);
        QCOMPARE(f->dialogs()->texts().last(), message);
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Warning);
        QVERIFY(!items(invoices()).contains("2006-7"));
        QCOMPARE(f->scalar("SELECT Funktionsname FROM Logbuch ORDER BY rowid DESC").toString(),
                 QString("RechnungBuchen"));
    }

    void operationRefusesUnknownInvoice_data() {
        QTest::addColumn<QString>("invoice");
        QTest::newRow("no such invoice") << "2007-99";
        QTest::newRow("not a number") << "2007-x";
        QTest::newRow("cancelled") << "2007-7";
    }
    // Calls the booking operation directly, without the window. It must refuse each row, and the
    // single booked invoice in the demo data stays the only one.
    void operationRefusesUnknownInvoice() {
        QFETCH(QString, invoice);
        QVERIFY(!RechnungBuchen(invoice, QDate(2007, 3, 15)));
        QCOMPARE(f->count("RechnungsKopf", "GebuchtJN <> 0"), 1);
    }
};

// The application object must exist before the test environment is set up and the slots run.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    initTestEnvironment();
    TestBuchen t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_buchen.moc"
