/*
 * Tests the form checks, German number reading and writing, large-value confirmation, the lookup
 * helper and record navigation. Each test function gets a fresh Fixture, so the data file is new
 * and every message lands in the dialog recorder. The tests read the recorder's entries and script
 * its queued answers. Checks that move focus or colour fields run on a shown, active Form, so
 * focus and palette colours are real. The check functions return true when they found a problem,
 * except ConfirmLargeValue(s), which return true when the value may stay.
 */
#include "Fixture.h"
#include "data/RecordSet.h"
#include "data/ErrorLog.h"
#include "ui/FormChecks.h"
#include "ui/GermanNumber.h"
#include "ui/Navigation.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace zrv;

class TestFormChecks : public QObject {
    Q_OBJECT
    std::unique_ptr<test::Fixture> f;

    // A shown window with three boxes and a label, so that focus is real.
    struct Form {
        QWidget w;
        QLineEdit a, b, c;
        QLabel l;
        // The layout is parented to w, which owns it. The form is shown and made active, and the
        // wait fails the test if it never becomes active.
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

    // b is filled while a, c and the label are empty, so 3 fields are reported. A label counts
    // like a text box, focus goes to the first empty field a, and every empty field gets the
    // required colour.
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
        // After a clean check the mark is removed and the field returns to its palette's Base
        // colour.
        QCOMPARE(fieldColor(&form.a), QApplication::palette(&form.a).color(QPalette::Base));
    }

    // Only German notation counts as a number. "2.50" fails because a point groups thousands, and
    // exponent, nan and inf are refused. An empty field is wrong too.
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
        QTest::newRow("exponent") << "1e300" << true;
        QTest::newRow("not a number") << "nan" << true;
        QTest::newRow("infinity") << "inf" << true;
        QTest::newRow("point as decimal point") << "2.50" << true;
    }
    void numericFields()
    {
        QFETCH(QString, text);
        QFETCH(bool, wrong);
        Form form;
        form.a.setText("1");
        form.b.setText(text);
        // a holds 1 and is fine, so each wrong row reports exactly one field, colours b and moves
        // focus to it.
        QCOMPARE(CheckNumericFields({&form.a, &form.b}), wrong);
        QCOMPARE(f->dialogs()->entries.size(), wrong ? 1 : 0);
        if (wrong) {
            QVERIFY(f->dialogs()->entries.first().text.startsWith(
                "Sie haben 1 Feld(er) mit falschen Daten gefüllt.\r\n"));
            QCOMPARE(fieldColor(&form.b), kColorHighlight);
            QCOMPARE(QApplication::focusWidget(), &form.b);
        }
    }

    // An empty discount is accepted. Text that is no number, a value above 100 and one below 0
    // each get their own message. The value is read as stored, so "1.000" is one thousand and
    // "100,5" exceeds 100.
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
        // what the check reads is what is stored
        QTest::newRow("100,5") << "100,5" << true << QStringList{over};
        QTest::newRow("1.000 is a thousand") << "1.000" << true << QStringList{over};
        QTest::newRow("2.500") << "2.500" << true << QStringList{over};
        QTest::newRow("-0,5") << "-0,5" << true << QStringList{negative};
        QTest::newRow("99,99") << "99,99" << false << QStringList();
        QTest::newRow("exponent") << "1e2" << true << QStringList{digits};
        QTest::newRow("nan") << "nan" << true << QStringList{digits};
    }
    void discount()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QFETCH(QStringList, messages);
        Form form;
        form.a.setText(text);
        // texts() lists every message in order, so each refusal must show exactly one.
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
    // A disabled field's disabled Base colour stays as it was, and fieldColor reports that grey.
    // Once enabled, the field no longer shows the grey.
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

    // The one reader of typed numbers: German notation, nothing else.
    void germanNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "1234" << true << 1234.0;
        QTest::newRow("comma") << "7,5" << true << 7.5;
        QTest::newRow("grouped") << "1.234.567,89" << true << 1234567.89;
        QTest::newRow("only decimals") << ",5" << true << 0.5;
        QTest::newRow("signs") << "-12,5" << true << -12.5;
        QTest::newRow("plus") << "+3" << true << 3.0;
        QTest::newRow("blanks around") << " 42 " << true << 42.0;
        QTest::newRow("thousand") << "2.500" << true << 2500.0;
        QTest::newRow("twelve digits") << "999.999.999.999,99" << true << 999999999999.99;
        QTest::newRow("minus zero") << "-0" << true << 0.0;
        QTest::newRow("thirteen digits") << "1234567890123" << false << 0.0;
        QTest::newRow("point as decimal point") << "2.50" << false << 0.0;
        // Groups after the first need exactly three digits.
        QTest::newRow("group of two") << "1.23.456" << false << 0.0;
        QTest::newRow("exponent") << "1e300" << false << 0.0;
        QTest::newRow("capital exponent") << "1E5" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("minus infinity") << "-Infinity" << false << 0.0;
        QTest::newRow("hex") << "0x10" << false << 0.0;
        QTest::newRow("two commas") << "1,2,3" << false << 0.0;
        QTest::newRow("sign alone") << "-" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }
    // good starts as the opposite of ok, so the check proves toNumber writes the flag either way.
    // A failed read gives 0.
    void germanNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto v = parseGermanNumber(text);
        QCOMPARE(v.has_value(), ok);
        bool good = !ok;
        QCOMPARE(toNumber(text, &good), value);
        QCOMPARE(good, ok);
        // A read value may be zero or negative, never both, so "-0" yields +0.
        if (ok)
            QVERIFY(!std::signbit(*v) || *v != 0);
    }

    // Numbers shown by the program read back as the same number, and never in
    // exponent notation.
    void shownNumbers_data()
    {
        // germanFixed rounds halves away from zero (−0.335 becomes −0,34) and never shows −0,00.
        // germanNumber gives the shortest digits, grouped, with a decimal comma.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("fixed"); // two decimals
        QTest::addColumn<QString>("shortest");
        QTest::newRow("small") << 0.125 << "0,13" << "0,125";
        QTest::newRow("half away from zero") << -0.335 << "-0,34" << "-0,335";
        QTest::newRow("grouped") << 1234567.5 << "1.234.567,50" << "1.234.567,5";
        QTest::newRow("large") << 1e20 << "100.000.000.000.000.000.000,00"
                               << "100.000.000.000.000.000.000";
        QTest::newRow("whole") << 19.0 << "19,00" << "19";
        QTest::newRow("no minus zero") << -0.001 << "0,00" << "-0,001";
    }
    void shownNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, fixed);
        QFETCH(QString, shortest);
        QCOMPARE(germanFixed(value, 2), fixed);
        QCOMPARE(germanNumber(value), shortest);
        // The round trip is checked only below 1e12, since the reader refuses more than twelve
        // whole digits.
        if (std::abs(value) < 1e12)
            QCOMPARE(parseGermanNumber(shortest).value_or(-1), value);
        // Infinity and NaN show as empty text.
        QVERIFY(germanFixed(std::numeric_limits<double>::infinity(), 2).isEmpty());
        QVERIFY(germanNumber(std::nan("")).isEmpty());
    }

    // "Ist der Wert … richtig?" for a typed quantity or price above 9.999.999,
    // once for the value.
    void largeValues_data()
    {
        // Only values above 9.999.999 in magnitude that the user typed (modified set) are asked
        // about. Text that is no number asks nothing.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("typedByUser");
        QTest::addColumn<QString>("question"); // empty: none
        QTest::newRow("limit") << "9.999.999" << true << "";
        QTest::newRow("above") << "10.000.000" << true << "Ist der Wert 10.000.000 richtig?";
        QTest::newRow("negative") << "-12345678,5" << true << "Ist der Wert -12.345.678,5 richtig?";
        QTest::newRow("shown, not typed") << "50.000.000" << false << "";
        QTest::newRow("no number") << "viel" << true << "";
    }
    void largeValues()
    {
        QFETCH(QString, typed);
        QFETCH(bool, typedByUser);
        QFETCH(QString, question);
        Form form;
        form.a.setText(typed);
        form.a.setModified(typedByUser);
        // answered No: refused, asked again next time
        f->dialogs()->answers.enqueue(QMessageBox::No);
        QCOMPARE(ConfirmLargeValue(&form.a), question.isEmpty());
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        // The empty box b asks nothing, while a asks again and Yes accepts it. The same value is
        // not asked a third time, so the question appears exactly twice.
        QVERIFY(ConfirmLargeValues({&form.b, &form.a}));
        QVERIFY(ConfirmLargeValue(&form.a));
        const QStringList asked = question.isEmpty() ? QStringList() : QStringList{question, question};
        QCOMPARE(f->dialogs()->texts(), asked);
        if (question.isEmpty())
            return;
        QCOMPARE(f->dialogs()->entries.first().icon, QMessageBox::Question);
        QCOMPARE(f->dialogs()->entries.first().defaultButton, QMessageBox::No);
        // formatting the same value keeps the answer; another value is asked about
        form.a.setText(germanFixed(toNumber(typed), 2));
        form.a.setModified(true);
        // Though marked as typed, the reformatted text (10.000.000 becomes 10.000.000,00) is the
        // same number, so no new question is asked and the entries stay at 2.
        QVERIFY(ConfirmLargeValue(&form.a));
        QCOMPARE(f->dialogs()->entries.size(), 2);
        form.a.setText("99.999.999");
        form.a.setModified(true);
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        QVERIFY(ConfirmLargeValue(&form.a));
        QCOMPARE(f->dialogs()->texts().last(), QString("Ist der Wert 99.999.999 richtig?"));
    }

    // An empty criterion makes ValueExists return false and show a critical message about an
    // invalid parameter.
    void valueExistsRefusesEmptyArguments()
    {
        QVERIFY(!ValueExists("MwSt", "MwSt", "MwSt", "", true));
        QCOMPARE(f->dialogs()->texts(),
                 QStringList{"Die Abfrage wird u.U eine falsche Rückgabe liefern, da mindestens "
                             "ein Parameter ungültig war!"});
        QCOMPARE(f->dialogs()->entries.first().icon, QMessageBox::Critical);
        f->exec("INSERT INTO MwSt (MwStID, MwSt) VALUES (99, 7.5)");
        // The criterion "7,5" matches the stored 7.5, while "7,6" matches nothing.
        QVERIFY(ValueExists("MwSt", "MwStID", "MwSt", "7,5", true));
        QVERIFY(!ValueExists("MwSt", "MwStID", "MwSt", "7,6", true));
    }

    // Walks rows 5001 to 5003, kept apart from existing rows by AnredeID > 5000, with mode 0
    // first, 1 previous, 2 next and 3 last. The state string holds each button's enabled flag in
    // order.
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
        // On the first row the first two buttons are off and the last two on.
        QCOMPARE(states(), QStringLiteral("0011"));
        NavigateRecords(b, rs, 1); // previous on the first row
        QCOMPARE(rs.field("AnredeID").toInt(), 5001);
        QCOMPARE(states(), QStringLiteral("0011"));
        NavigateRecords(b, rs, 2);
        QCOMPARE(states(), QStringLiteral("1111"));
        NavigateRecords(b, rs, 2);
        // A move past the end stays on 5003 and leaves only the first two buttons on.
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
