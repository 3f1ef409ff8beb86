#include "RechnungTestData.h"
#include "invoicing/Auswahltabelle.h"
#include "invoicing/frmAuswahl.h"

#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace zrv;
using namespace zrv::test;

// Numbers typed into an invoice's positions, and numbers taken over from the
// catalogue: what is shown is what is stored, whichever way the user goes.
class TestPositionsEingabe : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    EditorDriver d;

    QStringList messages() const { return f->dialogs()->texts(); }
    QVariant stored(const QString& field) const {
        return f->scalar("SELECT " + field + " FROM qryRechnungsPositionenAnzeigen");
    }
    // Runs check while the next modal dialog is open.
    static void whenModal(std::function<void(QDialog*)> check) {
        QTimer::singleShot(0, [check] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            check(dlg);
            if (dlg->isVisible())
                dlg->reject();
        });
    }

  private slots:
    void initTestCase() { initTestEnvironment(); }
    void init() {
        f = std::make_unique<Fixture>();
        addOffice(*f);
        // Catalogue prices with a third decimal.
        f->exec("INSERT INTO Hauptleistungen (VorgangsNr, Hauptleistung, HauptleistungsPreis, "
                "MwSt, Menge, HauptleistungsRabatt, SperreJN) VALUES "
                "('500', 'Dübel', 1, 19, 1, 0, 0), ('600', 'Schrauben', 12.345, 19, 3, 0, 0)");
        f->exec("INSERT INTO Teilleistungen (TeilleistungsID, VorgangsNr, Teilleistung, "
                "TeilleistungsPreis, Menge, TeilleistungsRabatt) VALUES "
                "('51', '500', 'Dübel 6 mm', 12.345, 3, 0)");
        d.w = new frmRechnung;
        d.w->Aufruf("Erstellen");
        d.header("2");
        // Leaving a box counts only for a box the user sees.
        d.w->show();
        d.tabs()->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(d.w));
    }
    void cleanup() {
        delete d.w;
        QApplication::processEvents();
        f.reset();
    }

    // "0,333" is shown and stored as 0,33 whether the box is left with Enter,
    // Tab, the mouse, or not at all (saved by the shortcut).
    void leavingTheBox_data() {
        QTest::addColumn<int>("how"); // 0 Enter, 1 Tab, 2 mouse, 3 not left
        QTest::newRow("Enter") << 0;
        QTest::newRow("Tab") << 1;
        QTest::newRow("mouse") << 2;
        QTest::newRow("not left") << 3;
    }
    void leavingTheBox() {
        QFETCH(int, how);
        d.pos(1)->setText("0,333");
        if (how == 0) {
            QTest::keyClick(d.pos(1), Qt::Key_Return);
        } else if (how < 3) {
            QFocusEvent out(QEvent::FocusOut, how == 1 ? Qt::TabFocusReason : Qt::MouseFocusReason);
            QApplication::sendEvent(d.pos(1), &out);
        }
        if (how < 3)
            QCOMPARE(d.pos(1)->text(), QString("0,33"));
        d.pos(2)->setText("3");
        d.taetigkeit()->setPlainText("Arbeit");
        d.button("cmdNew")->click();
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join('|')));
        QCOMPARE(stored("AnzahlStunden").toDouble(), 0.33);
        QCOMPARE(stored("Gesamt").toDouble(), 0.99); // the printed line multiplies out
    }

    // The discount checked is the discount stored; numbers that are none are refused.
    void refusedNumbers_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString over = "Der Rabattwert kann nicht über 100% betragen!";
        const QString negative = "Sie können keine negativen Rabattwerte eingeben!";
        const QString wrong = "Sie haben 1 Feld(er) mit falschen Daten gefüllt.\r\nBitte tragen "
                              "Sie dort numerische Wert(e) ein, damit die Verarbeitung "
                              "fortgeführt werden kann.";
        QTest::newRow("discount 100,5") << 4 << "100,5" << over;
        QTest::newRow("discount 1.000") << 4 << "1.000" << over;
        QTest::newRow("discount 2.500") << 4 << "2.500" << over;
        QTest::newRow("discount -0,5") << 4 << "-0,5" << negative;
        QTest::newRow("price 1e300") << 2 << "1e300" << wrong;
        QTest::newRow("quantity nan") << 1 << "nan" << wrong;
        QTest::newRow("price inf") << 2 << "inf" << wrong;
    }
    void refusedNumbers() {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const int before = reAus(*f);
        d.pos(1)->setText("1");
        d.pos(2)->setText("10");
        d.pos(box)->setText(text);
        d.taetigkeit()->setPlainText("Arbeit");
        d.button("cmdNew")->click();
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(f->count("RechnungsPositionen"), 0);
        QCOMPARE(reAus(*f), before);
        QCOMPARE(d.pos(box)->text().isEmpty(), false);
    }

    void typingKeepsOnlyNumbers() {
        QTest::keyClicks(d.pos(2), "1.234,5e7");
        QCOMPARE(d.pos(2)->text(), QString("1.234,57"));
        d.pos(4)->clear();
        QTest::keyClicks(d.pos(4), "nan12");
        QCOMPARE(d.pos(4)->text(), QString("12"));
    }

    // A quantity above 9.999.999 is asked about before it is saved, once.
    void largeQuantityIsAskedAbout() {
        QTest::keyClicks(d.pos(1), "12345678");
        d.type(2, "1");
        d.taetigkeit()->setPlainText("Schüttgut");
        f->dialogs()->answers.enqueue(QMessageBox::No);
        d.button("cmdNew")->click();
        const QString question = "Ist der Wert 12.345.678 richtig?";
        QCOMPARE(messages(), QStringList{question});
        QCOMPARE(f->count("RechnungsPositionen"), 0);
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        d.button("cmdNew")->click();
        QCOMPARE(messages(), (QStringList{question, question}));
        QCOMPARE(stored("AnzahlStunden").toDouble(), 12345678.0);
        // shown in the overview as a number, never in exponent notation
        d.tabs()->setCurrentIndex(3);
        QTreeWidgetItem* row = d.c<QTreeWidget>("lvTable")->topLevelItem(0);
        QVERIFY(row);
        QCOMPARE(row->text(1), QString("12.345.678"));
        QCOMPARE(row->text(5), QString("12.345.678,00"));
    }

    // One rule for a catalogue price with a third decimal, whichever way it
    // comes into the invoice: rounded half away from zero to the cent, as the
    // invoice shows it.
    void cataloguePrices_data() {
        QTest::addColumn<int>("path"); // 0 sub service, 1 line edited, 2 main service alone
        QTest::newRow("sub service taken over") << 0;
        QTest::newRow("line-edit dialog") << 1;
        QTest::newRow("main service without sub services") << 2;
    }
    void cataloguePrices() {
        QFETCH(int, path);
        frmAuswahl a(d.w, d.w);
        double menge = 0;
        if (path == 2) {
            whenModal([this](QDialog* dlg) {
                QCOMPARE(dlg->findChild<QLineEdit*>("txtEdit_2")->text(), QString("12,35"));
                f->dialogs()->answers << QMessageBox::Ok;
                dlg->findChild<QPushButton*>("cmdOk")->click();
            });
            a.FuelleListe(2, menge, QString(), "600");
        } else {
            a.FuelleListe(2, menge, QString(), "500");
            if (path == 1) {
                a.findChild<QListWidget*>("lstAuswahl")->setCurrentRow(0);
                whenModal([](QDialog* dlg) {
                    QCOMPARE(dlg->findChild<QLineEdit*>("txtEdit_4")->text(), QString("12,35"));
                    dlg->findChild<QPushButton*>("cmdOk")->click();
                });
                a.findChild<QAction*>("mnuListbox")->trigger();
            }
            QCOMPARE(a.gesamt(), 37.05);
            f->dialogs()->answers << QMessageBox::Ok;
            a.findChild<QPushButton*>("cmdOk")->click();
        }
        QCOMPARE(f->count("RechnungsPositionen"), 1);
        QCOMPARE(stored("Stundenlohn").toDouble(), 12.35);
        QCOMPARE(stored("AnzahlStunden").toDouble(), 3.0);
        QCOMPARE(stored("Gesamt").toDouble(), 37.05);
    }
};

QTEST_MAIN(TestPositionsEingabe)
#include "tst_positionseingabe.moc"
