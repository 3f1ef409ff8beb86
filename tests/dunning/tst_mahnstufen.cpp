// Keeping the three dunning levels.
#include "Fixture.h"
#include "data/Session.h"
#include "dunning/frmMahnstufen.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

// Each test gets a fresh Fixture and a newly opened frmMahnstufen, and drives the form only
// through child widgets found by object name.
class TestMahnstufen : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // QPointer clears itself if the form is destroyed, so cleanup's delete then deletes a null
    // pointer, which does nothing.
    QPointer<frmMahnstufen> w;

    // Line edits and memos share the txtMahnstufe_ prefix: indices 0 to 3 are QLineEdits and 4 and
    // 5 are QPlainTextEdits. findChild returns null when the type does not match, so box(4) gives
    // null.
    QLineEdit* box(int i) const { return w->findChild<QLineEdit*>(QString("txtMahnstufe_%1").arg(i)); }
    QPlainTextEdit* memo(int i) const {
        return w->findChild<QPlainTextEdit*>(QString("txtMahnstufe_%1").arg(i));
    }
    // Clicking a level's radio button makes the form load that level's record into the fields, as
    // showsLevel shows.
    void level(int i) { w->findChild<QRadioButton*>(QString("optMahnstufe_%1").arg(i))->click(); }
    void save() { w->findChild<QPushButton*>("cmdSpeichern")->click(); }
    // A synthetic focus-out reaches the field's handlers without moving real focus; saveNewLevel
    // uses it to see the fee reformatted, 25 becoming 25,00.
    void leave(QWidget* field) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
    // The six values come in the order of stored()'s first six columns (heading, days, fee, grace
    // period, header text, footer text), so the two can be compared directly.
    QStringList shown() const {
        QStringList l;
        for (int i = 0; i < 4; ++i)
            l << box(i)->text();
        l << memo(4)->toPlainText() << memo(5)->toPlainText();
        return l;
    }
    // v needs at least six entries, because v[i] is indexed up to 5.
    void fill(const QStringList& v) {
        for (int i = 0; i < 4; ++i)
            box(i)->setText(v[i]);
        memo(4)->setPlainText(v[4]);
        memo(5)->setPlainText(v[5]);
    }
    // The nine values come back in SELECT order: index 7 is DatumAnlage and index 8 is
    // DatumAenderung.
    QVariantList stored(int id) const {
        const auto r = f->db()->query("SELECT Bezeichnung, Mahntage, Mahngebuehr, Nachfrist, Kopftext, "
                                      "Fusstext, Anwender, DatumAnlage, DatumAenderung FROM Mahnstufen "
                                      "WHERE MahnstufenID = ?",
                                      {id});
        return r.rows.value(0);
    }

  private slots:
    void init() {
        f = std::make_unique<Fixture>();
        // With level 3 deleted, two records remain (the count checked after saves), and level 3
        // starts as a new record.
        f->exec("DELETE FROM Mahnstufen WHERE MahnstufenID = 3");
        // Pinning level 2's creation date lets changeLevel check that an update keeps it.
        f->exec("UPDATE Mahnstufen SET DatumAnlage = '2020-01-02' WHERE MahnstufenID = 2");
        w = new frmMahnstufen;
        w->Aufruf();
    }
    void cleanup() {
        // The form goes before the fixture is reset.
        delete w;
        f.reset();
    }

    void opensEmpty() {
        QCOMPARE(w->windowTitle(), QString("Mahnstufen"));
        for (int i = 1; i <= 3; ++i)
            QVERIFY(!w->findChild<QRadioButton*>(QString("optMahnstufe_%1").arg(i))->isChecked());
        QCOMPARE(shown(), QStringList(6, QString()));
        // Days (box 1) and grace period (box 3) take at most two characters.
        QCOMPARE(box(1)->maxLength(), 2);
        QCOMPARE(box(3)->maxLength(), 2);
    }

    void showsLevel() {
        level(2);
        const QVariantList s = stored(2);
        // The fee is shown in the current locale with two decimals, so a stored 5 reads "5,00".
        QCOMPARE(shown(), QStringList({s[0].toString(), s[1].toString(),
                                       QLocale().toString(s[2].toDouble(), 'f', 2), s[3].toString(),
                                       s[4].toString(), s[5].toString()}));
        QCOMPARE(box(2)->text(), QString("5,00"));
        // Another level drops unsaved edits.
        box(0)->setText("geändert");
        // Switching away and back reloads the stored record and asks nothing about the lost edit.
        level(1);
        level(2);
        QCOMPARE(box(0)->text(), s[0].toString());
        QVERIFY(f->dialogs()->entries.isEmpty());
    }

    void saveNewLevel() {
        // An apostrophe in the user name checks that the value reaches the table intact.
        Session::CurrentUser = "O'Brien";
        level(3);
        QCOMPARE(shown(), QStringList(6, QString()));
        fill({"Inkasso-Ankündigung", "21", "25", "3", "Kopf", "Fuß"});
        leave(box(2));
        QCOMPARE(box(2)->text(), QString("25,00"));
        save();
        QCOMPARE(f->dialogs()->texts(), QStringList({"Mahnstufe wurde gespeichert/geändert!"}));
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        // A new record gets today as DatumAnlage and a null DatumAenderung; days and grace period
        // come back as integers and the fee as a double.
        QCOMPARE(stored(3), QVariantList({"Inkasso-Ankündigung", 21, 25.0, 3, "Kopf", "Fuß", "O'Brien",
                                          toDbDate(QDate::currentDate()), QVariant()}));
    }

    void changeLevel() {
        level(2);
        box(0)->setText("2. Mahnung");
        // The decimal comma is read in the locale: "7,5" is stored as 7.5.
        box(2)->setText("7,5");
        save();
        const QVariantList s = stored(2);
        QCOMPARE(s[0].toString(), QString("2. Mahnung"));
        QCOMPARE(s[2].toDouble(), 7.5);
        QCOMPARE(s[7].toString(), QString("2020-01-02"));
        QCOMPARE(s[8].toString(), toDbDate(QDate::currentDate()));
        // The count stays at 2, so saving level 2 updated its row and inserted none.
        QCOMPARE(f->count("Mahnstufen"), 2);
    }

    void refused_data() {
        QTest::addColumn<int>("choose");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("message");
        // ok passes every check; each row below breaks exactly one field, and choose 0 clicks no
        // level at all.
        const QStringList ok{"Erinnerung", "14", "5", "10", "", ""};
        QTest::newRow("no level") << 0 << ok << "Bitte wählen Sie zuerst eine Mahnstufe aus!";
        QStringList noName = ok;
        noName[0] = "";
        QTest::newRow("no heading") << 3 << noName << "Sie haben 1 Feld(er) nicht";
        QStringList badFee = ok;
        badFee[2] = "fünf";
        QTest::newRow("fee not a number") << 3 << badFee << "Sie haben 1 Feld(er) mit falschen";
        QStringList noDays = ok;
        noDays[3] = "";
        // An empty grace period is reported as a wrong field, not as a missing one.
        QTest::newRow("grace period empty") << 3 << noDays << "Sie haben 1 Feld(er) mit falschen";
    }
    void refused() {
        QFETCH(int, choose);
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        if (choose)
            level(choose);
        fill(values);
        save();
        QCOMPARE(f->dialogs()->entries.size(), 1);
        // Only the message's start is compared; on failure the full text is printed.
        QVERIFY2(f->dialogs()->texts().value(0).startsWith(message),
                 qPrintable(f->dialogs()->texts().value(0)));
        QCOMPARE(f->count("Mahnstufen"), 2);
    }

    void textLimits() {
        level(3);
        // The header memo cuts even text set by code to 400 characters.
        memo(4)->setPlainText(QString(450, 'x'));
        QCOMPARE(memo(4)->toPlainText().size(), 400);
        QTest::keyClicks(box(1), "123");
        QCOMPARE(box(1)->text(), QString("12"));
        box(3)->clear();
        // The grace-period field drops the letter and keeps only the digit.
        QTest::keyClicks(box(3), "a7");
        QCOMPARE(box(3)->text(), QString("7"));
    }
};

int main(int argc, char** argv) {
    // The QApplication must exist before any widget is built.
    QApplication app(argc, argv);
    initTestEnvironment();
    TestMahnstufen t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_mahnstufen.moc"
