/*
 * Tests the customer search window frmSuchen: its starting state, search by name (whole or
 * partial) and by number, and how a hit reaches the caller. A KundenSuchAufrufer receiver gets the
 * number through kundeGefunden, while a frmKunden caller is moved to the record and the button
 * turns into "Weitersuchen" to step through further hits. The helper find sets criterion, checkbox
 * and text, then clicks. Each test builds a fresh fixture, search window and receiver in init;
 * cleanup deletes both windows before the fixture.
 */
#include "Fixture.h"
#include "masterdata/frmKunden.h"
#include "masterdata/frmSuchen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

// A window that opens the search, as the invoice editor does.
class Empfaenger : public QObject, public KundenSuchAufrufer {
  public:
    QStringList received;
    // Keeps every number passed in, in order, so repeated deliveries can be counted.
    void kundeGefunden(const QString& KundenNr) override { received << KundenNr; }
};

class TestSuchen : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    QPointer<frmSuchen> s;
    // QPointer lets a test delete the customer window early; cleanup then deletes null.
    QPointer<frmKunden> kunden;
    std::unique_ptr<Empfaenger> target;

    QComboBox* criterion() const { return s->findChild<QComboBox*>("cmbSearch"); }
    QCheckBox* similar() const { return s->findChild<QCheckBox*>("chkSeach"); }
    QLineEdit* text() const { return s->findChild<QLineEdit*>("txtSearch"); }
    QPushButton* searchButton() const { return s->findChild<QPushButton*>("cmdSearch"); }
    QStringList messages() const { return f->dialogs()->texts(); }
    // The criterion is set first because switching to "Kunden Nr." disables the checkbox, and
    // setting the text enables the search button.
    void find(const QString& crit, bool alike, const QString& t) {
        criterion()->setCurrentText(crit);
        similar()->setChecked(alike);
        text()->setText(t);
        searchButton()->click();
    }

  private slots:
    void init() {
        f = std::make_unique<Fixture>(true);
        s = new frmSuchen;
        target = std::make_unique<Empfaenger>();
    }
    void cleanup() {
        delete s;
        delete kunden;
        target.reset();
        f.reset();
    }

    void opens() {
        s->Aufruf("Rechnung", target.get());
        QCOMPARE(s->windowTitle(), QString("Suchen...."));
        QCOMPARE(criterion()->currentText(), QString("Kundenname"));
        QCOMPARE(criterion()->count(), 2);
        QCOMPARE(criterion()->itemText(1), QString("Kunden Nr."));
        QVERIFY(similar()->isEnabled());
        QVERIFY(!searchButton()->isEnabled());
        QCOMPARE(searchButton()->text(), QString("&Suchen"));
        text()->setText("x");
        QVERIFY(searchButton()->isEnabled());
        text()->clear();
        QVERIFY(!searchButton()->isEnabled());
        criterion()->setCurrentText("Kunden Nr.");
        QVERIFY(!similar()->isEnabled());
        criterion()->setCurrentText("Kundenname");
        QVERIFY(similar()->isEnabled());
    }

    // A second Aufruf with another caller and a null receiver leaves the first caller in place, so
    // the hit still goes to the first receiver.
    void callerText() {
        s->Aufruf("Rechnung", target.get());
        s->Aufruf("Termine", nullptr);
        QCOMPARE(s->caller(), QString("Rechnung"));
        find("Kunden Nr.", false, "5");
        QCOMPARE(target->received, QStringList{"5"});
    }

    // An empty first column means no hit: an information message and nothing delivered.
    void search_data() {
        QTest::addColumn<QString>("crit");
        QTest::addColumn<bool>("alike");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("first");
        // Without the checkbox the whole name must match, in any letter case; a part such as
        // "Brien" finds nothing.
        QTest::newRow("whole name") << "Kundenname" << false << "Hoffmann"
                                    << "2";
        QTest::newRow("whole name other case") << "Kundenname" << false << "o'brien"
                                               << "7";
        QTest::newRow("part without tick") << "Kundenname" << false << "Brien"
                                           << "";
        QTest::newRow("part with tick") << "Kundenname" << true << "'Bri"
                                        << "7";
        QTest::newRow("middle other case") << "Kundenname" << true << "SÖHNE KG"
                                           << "8";
        QTest::newRow("middle ascii case") << "Kundenname" << true << "MEYER &"
                                           << "8";
        QTest::newRow("first of several") << "Kundenname" << true << "er"
                                          << "1";
        // % and _ count as plain characters, not as wildcards, so no name matches them.
        QTest::newRow("wildcard is literal") << "Kundenname" << true << "%"
                                             << "";
        QTest::newRow("underscore is literal") << "Kundenname" << true << "_"
                                               << "";
        QTest::newRow("quote only") << "Kundenname" << true << "'"
                                    << "7";
        QTest::newRow("number") << "Kunden Nr." << false << "12"
                                << "12";
        QTest::newRow("unknown number") << "Kunden Nr." << false << "99"
                                        << "";
        // Text that is not a plain number finds no customer under the number criterion.
        QTest::newRow("number as text") << "Kunden Nr." << false << "7 or 1=1"
                                        << "";
    }
    void search() {
        QFETCH(QString, crit);
        QFETCH(bool, alike);
        QFETCH(QString, typed);
        QFETCH(QString, first);
        s->Aufruf("Rechnung", target.get());
        find(crit, alike, typed);
        if (first.isEmpty()) {
            QCOMPARE(messages(),
                     QStringList{"Kein Datensatz gefunden. Bitte versuchen Sie es erneut!"});
            QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
            QVERIFY(target->received.isEmpty());
        } else {
            QVERIFY(messages().isEmpty());
            QCOMPARE(target->received, QStringList{first});
            // The invoice editor always receives the first hit.
            searchButton()->click();
            // A second press delivers the same first hit again, and the label stays "&Suchen" for
            // a receiver caller.
            QCOMPARE(target->received, (QStringList{first, first}));
            QCOMPARE(searchButton()->text(), QString("&Suchen"));
        }
    }

    // With a customer window as caller, the hit moves that window to record 7 of 12, the button
    // becomes "Weitersuchen", and a later number search moves it to 12.
    void positionsCustomerWindow() {
        kunden = new frmKunden;
        kunden->Aufruf();
        s->Aufruf("Kunden", kunden);
        find("Kundenname", false, "O'Brien");
        QVERIFY(messages().isEmpty());
        auto* nummer = kunden->findChild<QLineEdit*>("txtKunden_0");
        QCOMPARE(nummer->text(), QString("7"));
        QCOMPARE(kunden->windowTitle(), QString("Kunden - Akte  [ Datensatz 7 von 12 ]"));
        QCOMPARE(searchButton()->text(), QString("Weitersuchen"));
        find("Kunden Nr.", false, "12");
        QCOMPARE(nummer->text(), QString("12"));
    }

    // Steps through all eight hits with "Weitersuchen"; a press after the last shows the no-hit
    // message and leaves the window on 12.
    void searchOn() {
        kunden = new frmKunden;
        kunden->Aufruf();
        s->Aufruf("Kunden", kunden);
        // Names containing "er" in any case, "Rhein-Erft" included.
        const QStringList expected{"1", "3", "4", "5", "8", "9", "11", "12"};
        auto* nummer = kunden->findChild<QLineEdit*>("txtKunden_0");
        find("Kundenname", true, "er");
        for (int i = 0; i < expected.size(); ++i) {
            if (i > 0)
                searchButton()->click();
            QCOMPARE(nummer->text(), expected[i]);
            QCOMPARE(searchButton()->text(), QString("Weitersuchen"));
        }
        QVERIFY(messages().isEmpty());
        searchButton()->click();
        QCOMPARE(messages(),
                 QStringList{"Kein Datensatz gefunden. Bitte versuchen Sie es erneut!"});
        QCOMPARE(nummer->text(), QString("12"));
        // The next press starts from the first hit again, as does a new search text.
        searchButton()->click();
        QCOMPARE(nummer->text(), QString("1"));
        searchButton()->click();
        QCOMPARE(nummer->text(), QString("3"));
        // A new search text puts the label back to "&Suchen", so the next press searches afresh
        // and finds 12.
        text()->setText("Richter");
        QCOMPARE(searchButton()->text(), QString("&Suchen"));
        searchButton()->click();
        QCOMPARE(nummer->text(), QString("12"));
    }

    // The caller is deleted before the search: no message appears and the label still changes, but
    // nothing receives the hit.
    void closedCallerReceivesNothing() {
        kunden = new frmKunden;
        s->Aufruf("Kunden", kunden);
        delete kunden;
        find("Kunden Nr.", false, "3");
        QVERIFY(messages().isEmpty());
        QCOMPARE(searchButton()->text(), QString("Weitersuchen"));
    }

    void withoutCaller() {
        // Shown without a caller, a search raises no message and caller() stays empty.
        s->zeigen();
        find("Kunden Nr.", false, "3");
        QVERIFY(messages().isEmpty());
        QCOMPARE(s->caller(), QString());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    initTestEnvironment();
    TestSuchen t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_suchen.moc"
