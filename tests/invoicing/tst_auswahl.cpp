/*
 * Tests the service selection window and its line-edit dialog on top of an invoice being created
 * in the editor. Each test starts with a fresh fixture database, an editor window set to
 * "Erstellen" with header "2", and then `fill` builds a new selection window and fills its list
 * for one Vorgangsnummer. The tests cover ticking rows and the running total, refusing an empty
 * selection, transferring the ticked rows into RechnungsPositionen, and editing a row. Modal
 * dialogs are handled through `whenModal`, which must be called before the action that opens the
 * dialog. The shared `Auswahltabelle` must be empty again after each test.
 */
#include "RechnungTestData.h"
#include "invoicing/Auswahltabelle.h"
#include "invoicing/frmAuswahl.h"
#include "invoicing/frmEdit.h"

#include <QLabel>
#include <QListWidget>
#include <QTimer>

using namespace zrv;
using namespace zrv::test;

// The service selection and its line-edit dialog.
class TestAuswahl : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // Drives the editor window; `d.w` is created anew in `init` and deleted in `cleanup`.
    EditorDriver d;
    // Owned here and reset in `cleanup` before the editor window it was built with is deleted.
    std::unique_ptr<frmAuswahl> a;

    // Looked up by object name on each call, so it stays correct after `fill` replaces the window.
    QListWidget* list() const { return a->findChild<QListWidget*>("lstAuswahl"); }
    // Replaces any earlier selection window. Only the Vorgangsnummer varies between tests: "100"
    // yields three rows and "300" yields five.
    void fill(const QString& vorgangsNr) {
        a = std::make_unique<frmAuswahl>(d.w, d.w);
        double menge = 0;
        a->FuelleListe(2, menge, QString(), vorgangsNr);
    }
    // Runs check while the next modal dialog is open.
    static void whenModal(std::function<void(QDialog*)> check) {
        // The zero timer fires from the event loop, so the check runs only after the call that
        // opens the dialog is already spinning its modal loop; run directly, it would find no
        // dialog.
        QTimer::singleShot(0, [check] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            check(dlg);
            // If the check left the dialog open, rejecting it lets the blocked trigger call return
            // so the test can go on.
            if (dlg->isVisible())
                dlg->reject();
        });
    }

  private slots:
    void initTestCase() { initTestEnvironment(); }
    // Every test starts from an unsaved invoice in a fresh database with one office.
    void init() {
        f = std::make_unique<Fixture>();
        addOffice(*f);
        d.w = new frmRechnung;
        d.w->Aufruf("Erstellen");
        d.header("2");
    }
    // The selection window is torn down before the editor and the fixture; the final check proves
    // its teardown emptied the shared selection table.
    void cleanup() {
        a.reset();
        delete d.w;
        f.reset();
        QCOMPARE(Auswahltabelle().size(), 0);
    }

    // With Vorgangsnummer "100", the three ticked rows total 200; unticking row 1 drops the total
    // by that row's 100 and marks it "False" in the table.
    void totals() {
        fill("100");
        QVERIFY(a->hatTeilleistungen());
        QCOMPARE(list()->count(), 3);
        QCOMPARE(a->gesamt(), 200.0);
        QVERIFY(a->findChild<QLabel*>("lblGesamt")->text().endsWith("200,00 €"));
        list()->item(1)->setCheckState(Qt::Unchecked);
        QCOMPARE(a->gesamt(), 100.0);
        QCOMPARE(Auswahltabelle()[1].Ausgewaehlt, QString("False"));
        list()->item(1)->setCheckState(Qt::Checked);
        QCOMPARE(a->gesamt(), 200.0);
        // The main service alone: its price less its discount, times its quantity.
        a->findChild<QCheckBox*>("ChkEinzel")->click();
        // The main service is priced at 300 with a 10 % discount and a quantity of 2: 300 × 0.9 ×
        // 2 = 540. While this mode is on, the list is disabled.
        QCOMPARE(a->gesamt(), 300.0 * 0.9 * 2);
        QVERIFY(!list()->isEnabled());
        QVERIFY(a->findChild<QLabel*>("lblGesamt")->text().startsWith("Gesamt der Hauptleistung:"));
        QVERIFY(a->findChild<QLabel*>("lblEinzelPos")->text().contains("'Wand streichen'"));
    }

    void nothingSelected() {
        fill("100");
        // With all three rows unticked, OK has nothing to transfer.
        for (int i = 0; i < 3; ++i)
            list()->item(i)->setCheckState(Qt::Unchecked);
        f->dialogs()->answers << QMessageBox::Ok;
        a->findChild<QPushButton*>("cmdOk")->click();
        QCOMPARE(f->dialogs()->last()->text, QString("Sie haben nichts ausgewählt!"));
        QCOMPARE(f->dialogs()->last()->title, QString("ZRV Tallmark"));
        // Nothing was written: no invoice header exists.
        QCOMPARE(f->count("RechnungsKopf"), 0);
        QCOMPARE(Auswahltabelle().size(), 3); // the window stays open
    }

    void transferTicked_data() {
        QTest::addColumn<bool>("mwst");
        QTest::newRow("MwSt") << true;
        QTest::newRow("no MwSt") << false;
    }
    // Without VAT, the editor's option 3 is clicked first. The existing "Vorab" position makes the
    // transferred rows number on from 2. Two of the five rows are unticked. The first OK is
    // answered with Cancel and leaves only "Vorab"; the second OK adds the three ticked rows.
    void transferTicked() {
        QFETCH(bool, mwst);
        if (!mwst)
            d.eig(3)->click();
        d.position("1", "10", "Vorab");
        fill("300");
        QCOMPARE(list()->count(), 5);
        list()->item(1)->setCheckState(Qt::Unchecked);
        list()->item(3)->setCheckState(Qt::Unchecked);
        f->dialogs()->answers << QMessageBox::Cancel;
        a->findChild<QPushButton*>("cmdOk")->click();
        QCOMPARE(f->count("RechnungsPositionen"), 1);
        f->dialogs()->answers << QMessageBox::Ok;
        a->findChild<QPushButton*>("cmdOk")->click();
        const auto rows = f->db()->query("SELECT Position, Taetigkeit, MwSt, Rabatt, AnzahlStunden "
                                         "FROM RechnungsPositionen ORDER BY Position");
        QCOMPARE(rows.size(), 4);
        const QStringList texts{"Vorab", "Gerüst", "Spachteln", "Anstrich"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(rows.value(i, "Position").toInt(), i + 1);
            QCOMPARE(rows.value(i, "Taetigkeit").toString(), texts[i]);
        }
        // Row index 2 is "Spachteln". Its VAT follows the invoice's setting, and its discount and
        // quantity come from the selection.
        QCOMPARE(rows.value(2, "MwSt").toDouble(), mwst ? 19.0 : 0.0);
        QCOMPARE(rows.value(2, "Rabatt").toDouble(), 5.0);
        QCOMPARE(rows.value(2, "AnzahlStunden").toDouble(), 2.0);
        // The editor's next position number moves on to 5, one past the four stored rows.
        QCOMPARE(d.pos(0)->text(), QString("5"));
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
    }

    // Row 2 is priced at 20 with quantity 1 and a 50 % discount, so it adds 10 to the total of
    // 200.
    void editLine() {
        fill("100");
        list()->setCurrentRow(2);
        whenModal([this](QDialog* dlg) {
            QCOMPARE(dlg->windowTitle(), QString("Eintrag ändern..."));
            auto box = [dlg](int i) {
                return dlg->findChild<QLineEdit*>(QString("txtEdit_%1").arg(i));
            };
            QCOMPARE(box(3)->text(), QString("Streichen"));
            QCOMPARE(box(7)->text(), QString("50,00"));
            // The list stays disabled while the dialog is open and is enabled again once it
            // closes.
            QVERIFY(!list()->isEnabled());
            box(7)->setText("120");
            dlg->findChild<QPushButton*>("cmdOk")->click();
            QCOMPARE(f->dialogs()->last()->text,
                     QString("Der Rabattwert kann nicht über 100% betragen!"));
            // A discount of 120 is refused. The dialog stays open, and the table still holds the
            // old discount of 50.
            QVERIFY(dlg->isVisible());
            QCOMPARE(Auswahltabelle()[2].Rabatt, 50.0);
            box(7)->setText("0");
            box(5)->setText("2");
            box(3)->setText("Streichen zweifach");
            dlg->findChild<QPushButton*>("cmdOk")->click();
            QVERIFY(!dlg->isVisible());
        });
        a->findChild<QAction*>("mnuListbox")->trigger();
        QCOMPARE(list()->item(2)->text(), QString("Streichen zweifach"));
        QCOMPARE(Auswahltabelle()[2].Menge, 2.0);
        QCOMPARE(Auswahltabelle()[2].Rabatt, 0.0);
        // Rows 0 and 1 give 90 and 100. Row 2 is now 20 × 2 with no discount, which gives 40.
        QCOMPARE(a->gesamt(), 90.0 + 100.0 + 40.0);
        QVERIFY(list()->isEnabled());
        // "Abbrechen" leaves the row as it was.
        whenModal([](QDialog* dlg) {
            dlg->findChild<QLineEdit*>("txtEdit_4")->setText("999");
            dlg->findChild<QPushButton*>("cmdEnde")->click();
        });
        a->findChild<QAction*>("mnuListbox")->trigger();
        QCOMPARE(Auswahltabelle()[2].Preis, 20.0);
        QVERIFY(list()->isEnabled());
    }

    // Choosing a service that has no sub-services opens the edit dialog directly. The first OK is
    // answered with Cancel: the dialog stays open and nothing is stored. The second OK stores one
    // position with the changed quantity.
    void mainServiceWithoutSubServices() {
        whenModal([this](QDialog* dlg) {
            QCOMPARE(dlg->objectName(), QString("frmEdit"));
            auto box = [dlg](int i) {
                return dlg->findChild<QLineEdit*>(QString("txtEdit_%1").arg(i));
            };
            QCOMPARE(box(1)->text(), QString("Beratung"));
            QCOMPARE(box(0)->text(), QString("3,00"));
            box(0)->setText("4");
            f->dialogs()->answers << QMessageBox::Cancel;
            dlg->findChild<QPushButton*>("cmdOk")->click();
            QVERIFY(dlg->isVisible());
            QCOMPARE(f->count("RechnungsPositionen"), 0);
            f->dialogs()->answers << QMessageBox::Ok;
            dlg->findChild<QPushButton*>("cmdOk")->click();
            QVERIFY(!dlg->isVisible());
        });
        // Through the editor's service list, by name.
        d.tabs()->setCurrentIndex(1);
        // The focus-in event is sent before the activation is emitted, as it would arrive when a
        // user tabs into the box and then picks an entry.
        d.button("cmdWechseln")->click();
        auto* combo = d.c<QComboBox>("cmbAuswahl");
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(combo, &in);
        combo->setCurrentIndex(combo->findText("Beratung"));
        emit combo->activated(combo->currentIndex());
        const auto rows = f->db()->query("SELECT AnzahlStunden, Stundenlohn, Taetigkeit, MwSt FROM "
                                         "RechnungsPositionen");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.value(0, "AnzahlStunden").toDouble(), 4.0);
        QCOMPARE(rows.value(0, "Stundenlohn").toDouble(), 80.0);
        QVERIFY(rows.value(0, "MwSt").isNull()); // no rate of its own: the standard rate
        QCOMPARE(f->dialogs()->last()->text,
                 QString("Die Positionen wurden der Rechnung zugefügt!"));
    }
};

// Creates the application object and runs the private slots in order, starting with
// `initTestCase`.
QTEST_MAIN(TestAuswahl)
#include "tst_auswahl.moc"
