/*
 * Tests the number-range window frmNummerkreise over a fresh Fixture database, opened in edit mode
 * for every test. Helpers find child widgets by object name: the three text boxes hold key,
 * description and value, and the four navigation buttons move to the first, previous, next and
 * last range. init builds the fixture and then the window. cleanup closes the window, flushes
 * deferred deletes and only then drops the fixture. Tests check the initial layout, browsing in
 * table order, saving a value and its effect on NextNumber, and the refusal messages captured by
 * the fixture's dialog recorder.
 */
#include "Fixture.h"

#include "admin/frmNummerkreise.h"
#include "data/NumberRanges.h"
#include "ui/Navigation.h"
#include "ui/WindowHost.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

class TestNummerkreise : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // QPointer becomes null if the window object is destroyed, so cleanup can test it before
    // calling close.
    QPointer<frmNummerkreise> w;

    // Index 0 is the range key, 1 its description (Bezeichnung) and 2 the editable value, as
    // opensOnTheFirstRange shows.
    QLineEdit* box(int i) const {
        return w->findChild<QLineEdit*>(QString("txtNummerkreise_%1").arg(i));
    }
    // Index 0 jumps to the first range, 1 to the previous, 2 to the next and 3 to the last, as
    // browsesEveryRange confirms.
    QPushButton* nav(int i) const {
        return w->findChild<QPushButton*>(QString("cmdNav_%1").arg(i));
    }
    QComboBox* functions() const { return w->findChild<QComboBox*>("cmbFunktion"); }
    QPushButton* execute() const { return w->findChild<QPushButton*>("cmdAusfuehren"); }
    // Sends a FocusOut with Tab reason straight to the value box, so its leave check runs without
    // the window being shown or focus really moving.
    void leaveValueBox() {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box(2), &out);
    }
    // Reads keys in rowid order, which is the order the window is expected to browse in.
    QStringList keysInTableOrder() const {
        QStringList keys;
        const auto r = f->db()->query("SELECT Schluessel FROM NummernKreise ORDER BY rowid");
        for (int i = 0; i < r.size(); ++i)
            keys << r.value(i, "Schluessel").toString();
        return keys;
    }
    // Rewinds to the first range, then steps forward until the key matches or the next button is
    // disabled at the end. If the key is missing, the QCOMPARE records the failure but returns
    // only from this helper.
    void goTo(const QString& key) {
        nav(0)->click();
        while (box(0)->text() != key && nav(2)->isEnabled())
            nav(2)->click();
        QCOMPARE(box(0)->text(), key);
    }
    // Saving goes through the function list: choose "Bearbeiten" by its text, then press execute.
    void setValue(const QString& text) {
        box(2)->setText(text);
        functions()->setCurrentIndex(functions()->findText("Bearbeiten"));
        execute()->click();
    }

  private slots:
    // Runs before each test function, so every test starts from fresh data and a new window on the
    // first range.
    void init() {
        f = std::make_unique<Fixture>();
        w = new frmNummerkreise;
        w->Aufruf("Bearbeiten");
    }
    // Deferred deletes are flushed before the fixture is reset, so objects queued for deletion are
    // gone before their database is.
    void cleanup() {
        if (w)
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.reset();
    }

    // The value box is the only enabled field. Execute stays disabled until a real function
    // replaces the placeholder entry, and first and previous are disabled while on the first
    // range.
    void opensOnTheFirstRange() {
        QCOMPARE(w->windowTitle(), QString("Nummerkreise"));
        const QStringList keys = keysInTableOrder();
        QCOMPARE(box(0)->text(), keys.first());
        QCOMPARE(
            box(1)->text(),
            f->scalar("SELECT Bezeichnung FROM NummernKreise WHERE Schluessel = ?", {keys.first()})
                .toString());
        QCOMPARE(box(2)->text(), QString("0"));
        QVERIFY(!box(0)->isEnabled());
        QVERIFY(!box(1)->isEnabled());
        QVERIFY(box(2)->isEnabled());
        QCOMPARE(functions()->count(), 2);
        QCOMPARE(functions()->itemText(0), QString("Bitte wählen ..."));
        QCOMPARE(functions()->itemText(1), QString("Bearbeiten"));
        QVERIFY(!execute()->isEnabled());
        functions()->setCurrentIndex(1);
        QVERIFY(execute()->isEnabled());
        QVERIFY(!nav(0)->isEnabled() && !nav(1)->isEnabled());
        QVERIFY(nav(2)->isEnabled() && nav(3)->isEnabled());
        QCOMPARE(functions()->toolTip(), QString("Bitte wählen Sie eine Funktion aus"));
    }

    // Create mode leaves only the placeholder in the list, so execute can never be enabled and
    // navigation is hidden.
    void createModeOffersNothing() {
        w->close();
        w = new frmNummerkreise;
        w->Aufruf("Erstellen");
        QCOMPARE(functions()->count(), 1);
        QVERIFY(!execute()->isEnabled());
        QVERIFY(nav(0)->isHidden());
    }

    // A key is appended only when it changed, so a click that did not move is not counted twice.
    // The loop ends once next is disabled on the last range.
    void browsesEveryRange() {
        QStringList seen{box(0)->text()};
        while (nav(2)->isEnabled()) {
            nav(2)->click();
            if (seen.last() != box(0)->text())
                seen << box(0)->text();
        }
        QCOMPARE(seen, keysInTableOrder());
        QVERIFY(!nav(3)->isEnabled());
        nav(1)->click();
        // From the last range, previous gives the second-to-last key.
        QCOMPARE(box(0)->text(), seen.at(seen.size() - 2));
        nav(0)->click();
        QCOMPARE(box(0)->text(), seen.first());
        nav(3)->click();
        QCOMPARE(box(0)->text(), seen.last());
    }

    // Saving 500 must store exactly that value, stamp today's change date on this row only, and
    // make NextNumber return the stored value plus one (500 gives 501).
    void settingAValueDrivesTheNextNumber() {
        goTo("ReAus");
        setValue("500");
        QCOMPARE(f->dialogs()->texts(), QStringList{"Daten erfolgreich geändert!"});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        QCOMPARE(f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'ReAus'").toInt(),
                 500);
        QCOMPARE(dateFromDb(f->scalar(
                     "SELECT DatumAenderung FROM NummernKreise WHERE Schluessel = 'ReAus'")),
                 QDate::currentDate());
        QCOMPARE(f->count("NummernKreise", "DatumAenderung IS NOT NULL"), 1);
        QCOMPARE(NextNumber("ReAus"), 501);
        // beyond 16 bits as well
        setValue("40000");
        QCOMPARE(NextNumber("ReAus"), 40001);
    }

    // Each row gives the typed text, the text left after focus leaves, and whether an error dialog
    // appears. Any non-digit input is cleared and refused, while empty input passes silently.
    void leavingTheValueBox_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("refused");
        QTest::newRow("letters") << "abc"
                                 << "" << true;
        QTest::newRow("number with letters") << "12a"
                                             << "" << true;
        QTest::newRow("whole number") << "12"
                                      << "12" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    // The status text is seeded first so the test can see that leaving the box resets it to a
    // single space in every case.
    void leavingTheValueBox() {
        QFETCH(QString, typed);
        QFETCH(QString, left);
        QFETCH(bool, refused);
        SetStatusText("vorher");
        box(2)->setText(typed);
        leaveValueBox();
        QCOMPARE(box(2)->text(), left);
        QCOMPARE(currentStatusText(), QString(" "));
        QCOMPARE(f->dialogs()->entries.size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(f->dialogs()->last()->text, QString("Es sind nur nummerische Werte erlaubt!"));
            QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
        }
    }

    // A decimal comma, the first value above 2147483647 and a negative number all get the same
    // range message. Empty input gets the missing-field message instead.
    void valuesARangeCannotHoldAreRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString notWhole = "Es sind nur nummerische Werte erlaubt!\r\n"
                                 "Der Wert muss eine ganze Zahl von 0 bis 2147483647 sein.";
        QTest::newRow("fraction") << "1,5" << notWhole;
        QTest::newRow("too large") << "2147483648" << notWhole;
        QTest::newRow("negative") << "-3" << notWhole;
        QTest::newRow("empty")
            << ""
            << "Sie haben 1 Feld(er) nicht mit Daten gefüllt.\r\nBitte tragen Sie dort "
               "Wert(e) ein, damit die Verarbeitung fortgeführt werden kann.";
    }
    // After each refusal the Kunde value is still 0 and no row has a change date, which shows
    // nothing was written.
    void valuesARangeCannotHoldAreRefused() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        goTo("Kunde");
        setValue(typed);
        QCOMPARE(f->dialogs()->texts(), QStringList{message});
        QCOMPARE(f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'Kunde'").toInt(), 0);
        QCOMPARE(f->count("NummernKreise", "DatumAenderung IS NOT NULL"), 0);
    }

    // Closing the window must reset the status bar text to a single space.
    void closingClearsTheStatusText() {
        SetStatusText("Nummernkreise");
        w->close();
        QCOMPARE(currentStatusText(), QString(" "));
    }
};

// A full QApplication is needed because the tests create widgets.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zrv::test::initTestEnvironment();
    TestNummerkreise t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_nummerkreise.moc"
