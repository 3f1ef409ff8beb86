#include "Fixture.h"
#include "appointments/DateHelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace zrv;

class TestDateHelpers : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { test::initTestEnvironment(); }

    void monatsName_data()
    {
        QTest::addColumn<int>("nummer");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "Noch Offen";
        QTest::newRow("1") << 1 << "Januar";
        QTest::newRow("3") << 3 << "März";
        QTest::newRow("12") << 12 << "Dezember";
        QTest::newRow("13") << 13 << "";
        QTest::newRow("255") << 255 << "";
        QTest::newRow("-1") << -1 << "";
    }

    void monatsName()
    {
        QFETCH(int, nummer);
        QFETCH(QString, name);
        QCOMPARE(MonatsName(nummer), name);
    }

    void monatsNummer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("nummer");
        QTest::newRow("Januar") << "Januar" << 1;
        QTest::newRow("März") << "März" << 3;
        QTest::newRow("Dezember") << "Dezember" << 12;
        QTest::newRow("Maerz") << "Maerz" << 0;
        QTest::newRow("klein") << "märz" << 0;
        QTest::newRow("Noch Offen") << "Noch Offen" << 0;
        QTest::newRow("leer") << "" << 0;
    }

    void monatsNummer()
    {
        QFETCH(QString, name);
        QFETCH(int, nummer);
        QCOMPARE(MonatsNummer(name), nummer);
    }

    void monthNameAndNumberAgree()
    {
        for (int m = 0; m <= 12; ++m)
            QCOMPARE(MonatsNummer(MonatsName(m)), m);
    }

    void wochentage_data()
    {
        QTest::addColumn<QDate>("heute");
        QTest::addColumn<QString>("gewaehlt");
        QTest::newRow("Mittwoch") << QDate(2024, 5, 15) << "Mittwoch";
        QTest::newRow("Sonntag") << QDate(2024, 5, 19) << "Sonntag";
        QTest::newRow("Samstag") << QDate(2024, 5, 18) << "Samstag";
    }

    void wochentage()
    {
        QFETCH(QDate, heute);
        QFETCH(QString, gewaehlt);
        QComboBox list;
        WochentageAnzeigen(&list, heute);
        QCOMPARE(list.count(), 7);
        QCOMPARE(list.itemText(0), QStringLiteral("Sonntag"));
        QCOMPARE(list.itemText(6), QStringLiteral("Samstag"));
        QCOMPARE(list.currentText(), gewaehlt);
    }

    void monate()
    {
        QComboBox list;
        list.addItem(QStringLiteral("vorhanden"));
        MonateAnzeigen(&list, QDate(2024, 3, 1));
        QCOMPARE(list.count(), 13);
        QCOMPARE(list.itemText(1), QStringLiteral("Januar"));
        QCOMPARE(list.itemText(12), QStringLiteral("Dezember"));
        QCOMPARE(list.currentText(), QStringLiteral("März"));
    }

    void jahre_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<int>("jahr");
        QTest::addColumn<QString>("letzter"); // last entry of the list
        QTest::newRow("in der Liste") << false << 2010 << "2020";
        QTest::newRow("nach 2020, Eingabe möglich") << true << 2026 << "2020";
        // a drop-down list cannot show a year it does not hold
        QTest::newRow("nach 2020, Auswahlliste") << false << 2026 << "2026";
    }

    void jahre()
    {
        QFETCH(bool, editable);
        QFETCH(int, jahr);
        QFETCH(QString, letzter);
        QComboBox list;
        list.setEditable(editable);
        JahreAnzeigen(&list, QDate(jahr, 6, 30));
        QCOMPARE(list.itemText(0), QStringLiteral("2003"));
        QCOMPARE(list.itemText(list.count() - 1), letzter);
        QCOMPARE(list.currentText(), QString::number(jahr));
    }

    void datumHeute()
    {
        QLineEdit box;
        DatumHeute(&box, QDate(2007, 3, 12));
        QCOMPARE(box.text(), QStringLiteral("12.03.2007"));
        DatumHeute(&box);
        QCOMPARE(QDate::fromString(box.text(), QStringLiteral("dd.MM.yyyy")), QDate::currentDate());
    }

    // Keys typed into the box, each followed by the typing aid; '<' is Backspace.
    void eingabehilfe_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::newRow("Tag") << "12"
                             << "12." << 3;
        QTest::newRow("Tag und Monat") << "1203"
                                       << "12.03.2019" << 10;
        QTest::newRow("Backspace nach Punkt") << "12<"
                                              << "12" << 2;
        QTest::newRow("ein Zeichen") << "1"
                                     << "1" << 1;
    }

    void eingabehilfe()
    {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QLineEdit box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        for (const QChar c : keys) {
            if (c == '<') {
                QTest::keyClick(&box, Qt::Key_Backspace);
                DatumEingabehilfe(Qt::Key_Backspace, &box, QDate(2019, 1, 1));
            } else {
                QTest::keyClick(&box, c.toLatin1());
                DatumEingabehilfe(c.unicode(), &box, QDate(2019, 1, 1));
            }
        }
        QCOMPARE(box.text(), text);
        QCOMPARE(box.cursorPosition(), cursor);
    }
};

QTEST_MAIN(TestDateHelpers)
#include "tst_datehelpers.moc"
