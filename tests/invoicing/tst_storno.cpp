// Cancelling printed invoices of the current year.
#include "InvoiceTestData.h"
#include "invoicing/frmRechnungsStorno.h"
#include "ui/WindowHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

class TestStorno : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // QPointer turns null once the window is destroyed, so deleting it in cleanup() is harmless
    // even in a test that never called open().
    QPointer<frmRechnungsStorno> w;
    // Read once when the object is built, and used both for the test rows and for the expected
    // dialog texts.
    const int year = QDate::currentDate().year();

    QComboBox* invoices() const { return w->findChild<QComboBox*>("cmbRechnungNr"); }
    QPlainTextEdit* reason() const { return w->findChild<QPlainTextEdit*>("txtStorno"); }
    QPushButton* cancel() const { return w->findChild<QPushButton*>("cmdStorno"); }
    // Returns the status, the printed flag and the remark, in that column order, for the invoice
    // with this number and year.
    QVariantList row(int nr, int jahr) const {
        const auto r = f->db()->query("SELECT Verarbeitungsstatus, GedrucktJN, Bemerkung "
                                      "FROM RechnungsKopf WHERE RechnungsNr = ? AND RechnungsJahr = ?",
                                      {nr, jahr});
        return r.rows.value(0);
    }
    // Must run after the test rows are inserted, because the window builds its invoice list when
    // Aufruf() opens it.
    void open() {
        w = new frmRechnungsStorno;
        w->Aufruf();
    }

  private slots:
    // Each test function gets a new Fixture, so rows and recorded dialogs never carry over from
    // one test to the next.
    void init() { f = std::make_unique<Fixture>(true); }
    // The window goes before the fixture, so it is destroyed while the fixture's data it was
    // opened on still exists.
    void cleanup() {
        delete w;
        f.reset();
    }

    // Only invoices 12 and 16 meet every rule: status 20, not booked, and the current year.
    // Invoice 13 (status 10), 14 (booked, 50), 15 (200, the cancelled status) and last year's 12
    // are all left out. A non-empty list raises no dialog.
    void listsPrintedInvoicesOfTheYear() {
        addInvoice(*f, {.nr = 12, .jahr = year, .status = 20, .bemerkung = "alt"});
        addInvoice(*f, {.nr = 13, .jahr = year, .status = 10});
        addInvoice(*f, {.nr = 14, .jahr = year, .status = 50, .gebucht = true});
        addInvoice(*f, {.nr = 15, .jahr = year, .status = 200});
        addInvoice(*f, {.nr = 16, .jahr = year, .status = 20});
        addInvoice(*f, {.nr = 12, .jahr = year - 1, .status = 20});
        open();
        QCOMPARE(w->findChild<QLineEdit*>("txtRechnungsJahr")->text(), QString::number(year));
        QVERIFY(w->findChild<QLineEdit*>("txtRechnungsJahr")->isReadOnly());
        QCOMPARE(items(invoices()), QStringList({"12", "16"}));
        QCOMPARE(currentStatusText(), QString("Rechnungsstonierung durchführen..."));
        QVERIFY(f->dialogs()->entries.isEmpty());
    }

    // The cancel button follows the reason text. One typed character enables it, and clearing the
    // text disables it again.
    void reasonIsRequired() {
        addInvoice(*f, {.nr = 12, .jahr = year});
        open();
        QVERIFY(!cancel()->isEnabled());
        QTest::keyClicks(reason(), "F");
        QVERIFY(cancel()->isEnabled());
        reason()->clear();
        QVERIFY(!cancel()->isEnabled());
    }

    // Runs cancelling() twice, answering the confirmation Yes once and No once.
    void cancelling_data() {
        QTest::addColumn<bool>("answerYes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void cancelling() {
        QFETCH(bool, answerYes);
        addInvoice(*f, {.nr = 12, .jahr = year, .status = 20, .bemerkung = "alte Bemerkung"});
        addPosition(*f, 12, year, 1, 2, 50.0, 19.0);
        // A same-numbered invoice from last year shows that the update also keys on the year; the
        // last check of cancelling() depends on it.
        addInvoice(*f, {.nr = 12, .jahr = year - 1, .status = 20, .bemerkung = "Vorjahr"});
        const QVariantList before = row(12, year);
        const QVariantList lastYear = row(12, year - 1);
        open();
        invoices()->setCurrentIndex(invoices()->findText("12"));
        QTest::keyClicks(reason(), "Falscher Kunde, O'Brien");
        // The answer is queued before the click, because the question dialog is only answered from
        // this queue.
        f->dialogs()->answers.enqueue(answerYes ? QMessageBox::Yes : QMessageBox::No);
        cancel()->click();

        const auto& question = f->dialogs()->entries.value(0);
        QCOMPARE(question.text, QString("Soll die Rechnung %1-12 wirklich storniert werden?").arg(year));
        QCOMPARE(question.icon, QMessageBox::Question);
        QCOMPARE(question.defaultButton, QMessageBox::No);
        if (answerYes) {
            // After Yes, the status becomes 200 and the printed flag 1, and the reason replaces
            // the old remark. The apostrophe checks that the text reaches the database intact.
            QCOMPARE(row(12, year), QVariantList({200, 1, "Falscher Kunde, O'Brien"}));
            QVERIFY(items(invoices()).isEmpty());
            // The new credit note is the row that points back to invoice 12 of this year.
            const int storno = f->scalar("SELECT RechnungsNr FROM RechnungsKopf WHERE "
                                         "StornoZuNr = 12 AND StornoZuJahr = ?",
                                         {year})
                                   .toInt();
            QVERIFY(storno > 0);
            QCOMPARE(f->dialogs()->texts().last(),
                     QString("Rechnung: 12 wurde erfolgreich stoniert!\r\nDie Stornorechnung "
                             "%1-%2 wurde ausgestellt.")
                         .arg(year)
                         .arg(storno));
            QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        } else {
            // After No, nothing changes: the row is as before, the list still holds 12, only the
            // question was shown, and no credit note exists.
            QCOMPARE(row(12, year), before);
            QCOMPARE(items(invoices()), QStringList({"12"}));
            QCOMPARE(f->dialogs()->entries.size(), 1);
            QCOMPARE(f->count("RechnungsKopf", "StornoZuNr IS NOT NULL"), 0);
        }
        QCOMPARE(row(12, year - 1), lastYear);
    }

    // The reason is filled in but no invoice is picked. The missing field is reported and the
    // status keeps its default of 20.
    void nothingChosen() {
        addInvoice(*f, {.nr = 12, .jahr = year});
        open();
        QTest::keyClicks(reason(), "Grund");
        cancel()->click();
        QVERIFY(f->dialogs()->texts().value(0).startsWith("Sie haben 1 Feld(er) nicht"));
        QCOMPARE(row(12, year).value(0).toInt(), 20);
    }

    // The invoice gets booked after the window listed it. The cancel click checks the database
    // again, refuses with a warning and empties the list.
    void bookedMeanwhileIsNotCancelled() {
        addInvoice(*f, {.nr = 12, .jahr = year});
        open();
        f->exec("UPDATE RechnungsKopf SET Verarbeitungsstatus = 50, GebuchtJN = 1");
        invoices()->setCurrentIndex(0);
        QTest::keyClicks(reason(), "Grund");
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        cancel()->click();
        QCOMPARE(row(12, year).value(0).toInt(), 50);
        QCOMPARE(f->dialogs()->texts().last(),
                 QString("Die Rechnung %1-12 ist bereits gebucht und kann nicht storniert werden.")
                     .arg(year));
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Warning);
        QVERIFY(items(invoices()).isEmpty());
    }

    // With no printed invoice of this year, the list stays empty and a single hint dialog titled
    // "Hinweis" appears on opening.
    void noPrintedInvoices() {
        // The demo data's printed invoices are of an earlier year.
        open();
        QCOMPARE(invoices()->count(), 0);
        QCOMPARE(f->dialogs()->texts(),
                 QStringList({"Keine bestehenden Rechnungen vorhanden. Bitte Nummer eingeben!"}));
        QCOMPARE(f->dialogs()->last()->title, QString("Hinweis"));
    }
};

// The QApplication has to exist before any widget is made, and initTestEnvironment() runs before
// any test.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    initTestEnvironment();
    TestStorno t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_storno.moc"
