#include "Fixture.h"
#include "data/RecordSet.h"
#include "data/ErrorLog.h"
#include "ui/FormChecks.h"
#include "ui/Navigation.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace zrv;

class TestFormChecks : public QObject {
    Q_OBJECT
    std::unique_ptr<test::Fixture> f;

    // A shown window with three boxes and a label, so that focus is real.
    struct Form {
        QWidget w;
        QLineEdit a, b, c;
        QLabel l;
        Form()
        {
            auto* lay = new QHBoxLayout(&w);
            for (QWidget* x : {static_cast<QWidget*>(&a), static_cast<QWidget*>(&b),
                               static_cast<QWidget*>(&c), static_cast<QWidget*>(&l)})
                lay->addWidget(x);
            w.show();
            QApplication::setActiveWindow(&w);
            QVERIFY(QTest::qWaitForWindowActive(&w));
        }
    };

private slots:
    void init() { f = std::make_unique<test::Fixture>(); }
    void cleanup() { f.reset(); }

    void requiredFieldsCountsTextsAndLabels()
    {
        Form form;
        form.b.setText("gefüllt");
        QVERIFY(CheckRequiredFields({&form.a, &form.b, &form.c, &form.l}));
        QCOMPARE(f->dialogs()->entries.size(), 1);
        const auto& e = f->dialogs()->entries.first();
        QCOMPARE(e.icon, QMessageBox::Critical);
        QCOMPARE(e.title, QStringLiteral("ZRV Tallmark..."));
        QCOMPARE(e.text, QStringLiteral("Sie haben 3 Feld(er) nicht mit Daten gefüllt.\r\nBitte "
                                        "tragen Sie dort Wert(e) ein, damit die Verarbeitung "
                                        "fortgeführt werden kann."));
        QCOMPARE(QApplication::focusWidget(), &form.a);
        QCOMPARE(fieldColor(&form.a), kColorRequired);
        QCOMPARE(fieldColor(&form.l), kColorRequired);
        QVERIFY(fieldColor(&form.b) != kColorRequired);

        // once filled, the marks go and nothing is reported
        form.a.setText("x");
        form.c.setText("y");
        form.l.setText("Kunde 4711");
        f->dialogs()->clear();
        QVERIFY(!CheckRequiredFields({&form.a, &form.b, &form.c, &form.l}));
        QVERIFY(f->dialogs()->entries.isEmpty());
        QCOMPARE(fieldColor(&form.a), QApplication::palette(&form.a).color(QPalette::Base));
    }

    void numericFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrong");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("letters") << "zwölf" << true;
        QTest::newRow("integer") << "12" << false;
        QTest::newRow("decimal comma") << "7,5" << false;
        QTest::newRow("grouped") << "1.234,50" << false;
        QTest::newRow("negative") << "-3" << false;
        QTest::newRow("mixed") << "12a" << true;
    }
    void numericFields()
    {
        QFETCH(QString, text);
        QFETCH(bool, wrong);
        Form form;
        form.a.setText("1");
        form.b.setText(text);
        QCOMPARE(CheckNumericFields({&form.a, &form.b}), wrong);
        QCOMPARE(f->dialogs()->entries.size(), wrong ? 1 : 0);
        if (wrong) {
            QVERIFY(f->dialogs()->entries.first().text.startsWith(
                "Sie haben 1 Feld(er) mit falschen Daten gefüllt.\r\n"));
            QCOMPARE(fieldColor(&form.b), kColorHighlight);
            QCOMPARE(QApplication::focusWidget(), &form.b);
        }
    }

    void discount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("messages");
        const QString digits = "Sie können als Rabattwert nur Ziffern eingeben!";
        const QString over = "Der Rabattwert kann nicht über 100% betragen!";
        const QString negative = "Sie können keine negativen Rabattwerte eingeben!";
        QTest::newRow("empty") << "" << false << QStringList();
        QTest::newRow("zero") << "0" << false << QStringList();
        QTest::newRow("hundred") << "100" << false << QStringList();
        QTest::newRow("fifty") << "50" << false << QStringList();
        QTest::newRow("over") << "150" << true << QStringList{over};
        QTest::newRow("negative") << "-5" << true << QStringList{negative};
        QTest::newRow("letters") << "abc" << true << QStringList{digits};
    }
    void discount()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QFETCH(QStringList, messages);
        Form form;
        form.a.setText(text);
        QCOMPARE(CheckDiscount(&form.a), refused);
        QCOMPARE(f->dialogs()->texts(), messages);
    }

    // A check colours what the user can type in; a disabled field keeps the
    // grey it has as disabled, before and after.
    void disabledFieldsKeepTheirLook_data()
    {
        QTest::addColumn<QString>("check");
        QTest::newRow("required") << "required";
        QTest::newRow("numeric") << "numeric";
        QTest::newRow("highlight on") << "on";
        QTest::newRow("highlight off") << "off";
    }
    void disabledFieldsKeepTheirLook()
    {
        QFETCH(QString, check);
        Form form;
        form.b.setEnabled(false);
        form.a.setText("x");
        const QColor grey = form.b.palette().color(QPalette::Disabled, QPalette::Base);
        const QList<QWidget*> fields{&form.b};
        if (check == "required")
            CheckRequiredFields(fields);
        else if (check == "numeric")
            CheckNumericFields(fields);
        else
            HighlightFields(check == "on", fields);
        QCOMPARE(form.b.palette().color(QPalette::Disabled, QPalette::Base), grey);
        QCOMPARE(fieldColor(&form.b), grey);
        // Enabled again, it shows what the check found.
        form.b.setEnabled(true);
        QVERIFY(fieldColor(&form.b) != grey);
    }

    void valueExistsRefusesEmptyArguments()
    {
        QVERIFY(!ValueExists("MwSt", "MwSt", "MwSt", "", true));
        QCOMPARE(f->dialogs()->texts(),
                 QStringList{"Die Abfrage wird u.U eine falsche Rückgabe liefern, da mindestens "
                             "ein Parameter ungültig war!"});
        QCOMPARE(f->dialogs()->entries.first().icon, QMessageBox::Critical);
        f->exec("INSERT INTO MwSt (MwStID, MwSt) VALUES (99, 7.5)");
        QVERIFY(ValueExists("MwSt", "MwStID", "MwSt", "7,5", true));
        QVERIFY(!ValueExists("MwSt", "MwStID", "MwSt", "7,6", true));
    }

    void navigationEnablesButtons()
    {
        auto db = OpenDataFile();
        for (int i = 1; i <= 3; ++i)
            db->exec("INSERT INTO Anreden (AnredeID, Anrede) VALUES (?, ?)", {5000 + i, QString("N%1").arg(i)});
        auto rs = RecordSet::openTable(db, "Anreden", "AnredeID > 5000", {}, "AnredeID");
        QWidget w;
        auto* lay = new QHBoxLayout(&w);
        createNavButtons(&w, lay);
        const auto b = navButtons(&w);
        auto states = [&] {
            QString s;
            for (auto* x : b)
                s += x->isEnabled() ? '1' : '0';
            return s;
        };
        QCOMPARE(states(), QStringLiteral("0011"));
        NavigateRecords(b, rs, 1); // previous on the first row
        QCOMPARE(rs.field("AnredeID").toInt(), 5001);
        QCOMPARE(states(), QStringLiteral("0011"));
        NavigateRecords(b, rs, 2);
        QCOMPARE(states(), QStringLiteral("1111"));
        NavigateRecords(b, rs, 2);
        NavigateRecords(b, rs, 2); // past the end
        QCOMPARE(rs.field("AnredeID").toInt(), 5003);
        QCOMPARE(states(), QStringLiteral("1100"));
        NavigateRecords(b, rs, 0);
        QCOMPARE(states(), QStringLiteral("0011"));
        NavigateRecords(b, rs, 3);
        QCOMPARE(rs.field("AnredeID").toInt(), 5003);
        QCOMPARE(b[0]->toolTip(), QStringLiteral("Erster Datensatz"));
    }
};

QTEST_MAIN(TestFormChecks)
#include "tst_formchecks.moc"
