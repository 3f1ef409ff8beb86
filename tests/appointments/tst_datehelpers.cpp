/*
 * Exercises the date helpers of the appointments module with Qt Test data-driven slots: each
 * *_data slot builds a table of rows, and the matching slot fetches one row at a time and compares
 * the helper's result. The month and weekday helpers are checked both as names and as the combo
 * boxes they fill. The parsing helpers are checked on typed text, read against a fixed reference
 * day so that two-digit years resolve the same on any run. The field checks run on plain
 * QLineEdits with a Fixture that records message boxes instead of showing them. The last group
 * opens three real windows and checks that a date that does not exist blocks both leaving the
 * field and saving.
 */
#include "Fixture.h"
#include "appointments/DateHelpers.h"
#include "appointments/frmTermine.h"
#include "invoicing/frmRechnungBuchen.h"
#include "journal/frmBuchungsjournal.h"
#include "ui/FormChecks.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace zrv;

class TestDateHelpers : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { test::initTestEnvironment(); }

    // Out-of-range numbers on both sides, negatives included, are expected to give an empty string
    // rather than being clamped to 1 or 12; 0 has its own text.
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

    // Matching is exact: a transliterated spelling, a lowercase initial, the text for 0 and the
    // empty string all give 0, so 0 also stands for not found.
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

    // Round trip over 0 to 12; it holds for 0 because the text for 0 maps back to 0.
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

    // A fresh combo box for each row. The list always runs Sunday to Saturday, and only the
    // current entry follows the given day: 15.05.2024 selects Mittwoch.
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
        // The entry already in the box checks that the months are appended after it rather than
        // replacing it: 1 + 12 = 13 items, with Januar at index 1.
        list.addItem(QStringLiteral("vorhanden"));
        MonateAnzeigen(&list, QDate(2024, 3, 1));
        QCOMPARE(list.count(), 13);
        QCOMPARE(list.itemText(1), QStringLiteral("Januar"));
        QCOMPARE(list.itemText(12), QStringLiteral("Dezember"));
        QCOMPARE(list.currentText(), QStringLiteral("März"));
    }

    // The list starts at 2003. Its last entry depends on whether the box is editable when the
    // given year lies past 2020.
    void jahre_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<int>("jahr");
        QTest::addColumn<QString>("letzter"); // last entry of the list
        QTest::newRow("in der Liste") << false << 2010 << "2020";
        // An editable box can show 2026 as its current text while the list itself still ends at
        // 2020.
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

    // The first call uses a fixed day, which must come out zero-padded as dd.MM.yyyy. The second
    // uses the default day, whose text is read back in the same format and compared with today.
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
        // Two digits of a day get a dot appended, and the cursor moves past it to 3.
        QTest::newRow("Tag") << "12"
                             << "12." << 3;
        // After two month digits, the year of the reference day 01.01.2019 is filled in and the
        // cursor ends at 10.
        QTest::newRow("Tag und Monat") << "1203"
                                       << "12.03.2019" << 10;
        // Backspace right after the inserted dot removes it, and the dot is not added again.
        QTest::newRow("Backspace nach Punkt") << "12<"
                                              << "12" << 2;
        QTest::newRow("ein Zeichen") << "1"
                                     << "1" << 1;
        // a date typed in full comes out as typed
        QTest::newRow("voll mit Punkten") << "31.12.2026"
                                          << "31.12.2026" << 10;
        // Eight bare digits get both dots inserted: 31122026 becomes 31.12.2026.
        QTest::newRow("voll ohne Punkte") << "31122026"
                                          << "31.12.2026" << 10;
        QTest::newRow("kurz") << "1.2.26"
                              << "1.2.26" << 6;
        // A one-digit day still leads to completion once the month has two digits: 1.12 becomes
        // 1.12.2019 with the cursor at 9.
        QTest::newRow("Tag einstellig") << "1.12"
                                        << "1.12.2019" << 9;
        // Six digits get their dots, but the two-digit year is left as typed and not widened to
        // four digits.
        QTest::newRow("zweistelliges Jahr ohne Punkte") << "311226"
                                                        << "31.12.26" << 8;
    }

    // Dates as typed into a date box, read on a fixed day (15.06.2026).
    void datumPruefen_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("art");
        QTest::addColumn<QDate>("date");
        // The enum values are compared as int so the rows can hold them in a plain int column.
        const int ok = int(DatumsEingabe::Datum), gibtsNicht = int(DatumsEingabe::GibtEsNicht),
                  keins = int(DatumsEingabe::KeinDatum);
        // Whitespace alone counts as empty, not as an invalid date; every class other than Datum
        // expects an invalid QDate.
        QTest::newRow("leer") << "  " << int(DatumsEingabe::Leer) << QDate();
        QTest::newRow("voll") << "31.12.2026" << ok << QDate(2026, 12, 31);
        QTest::newRow("ohne Nullen") << "1.2.2026" << ok << QDate(2026, 2, 1);
        QTest::newRow("acht Ziffern") << "31122026" << ok << QDate(2026, 12, 31);
        QTest::newRow("sechs Ziffern") << "311226" << ok << QDate(2026, 12, 31);
        QTest::newRow("kurzes Jahr") << "1.2.26" << ok << QDate(2026, 2, 1);
        QTest::newRow("99 ist 1999") << "1.1.99" << ok << QDate(1999, 1, 1);
        // With the reference day in 2026, 45 resolves forward to 2045 and 46 back to 1946; the
        // zweistelligeJahre rows trace the boundary.
        QTest::newRow("45 ist 2045") << "1.1.45" << ok << QDate(2045, 1, 1);
        QTest::newRow("46 ist 1946") << "1.1.46" << ok << QDate(1946, 1, 1);
        QTest::newRow("Schalttag") << "29.02.2028" << ok << QDate(2028, 2, 29);
        // GibtEsNicht is for text shaped like a date that names no calendar day: 31 February, 29
        // February outside a leap year, month 13 or day 0.
        QTest::newRow("31. Februar") << "31.02.2026" << gibtsNicht << QDate();
        QTest::newRow("kein Schalttag") << "29.02.2026" << gibtsNicht << QDate();
        QTest::newRow("Monat 13") << "01.13.2026" << gibtsNicht << QDate();
        QTest::newRow("Tag 0") << "00122026" << gibtsNicht << QDate();
        QTest::newRow("Buchstaben") << "morgen" << keins << QDate();
        QTest::newRow("halb") << "12.03." << keins << QDate();
        // KeinDatum is for text without a date's shape: letters, a missing year, a four-digit year
        // with leading zeros, or seven bare digits.
        QTest::newRow("Jahr 26 vierstellig") << "1.2.0026" << keins << QDate();
        QTest::newRow("sieben Ziffern") << "3112202" << keins << QDate();
    }
    void datumPruefen()
    {
        QFETCH(QString, typed);
        QFETCH(int, art);
        QFETCH(QDate, date);
        // The reference day is passed in explicitly, so the result does not depend on the clock.
        const DatumsPruefung p = DatumPruefen(typed, QDate(2026, 6, 15));
        QCOMPARE(int(p.art), art);
        QCOMPARE(p.datum, date);
    }

    // The century is picked so the year lands between 80 years back and 19 years ahead of the
    // given day. From 2026 that window is 1946 to 2045; from 2090 it is 2010 to 2109, so 09
    // becomes 2109 because 2009 lies before 2010.
    void zweistelligeJahre_data()
    {
        QTest::addColumn<QDate>("heute");
        QTest::addColumn<int>("yy");
        QTest::addColumn<int>("jahr");
        QTest::newRow("2026: 99") << QDate(2026, 1, 1) << 99 << 1999;
        QTest::newRow("2026: 00") << QDate(2026, 1, 1) << 0 << 2000;
        QTest::newRow("2026: 45, 19 Jahre voraus") << QDate(2026, 1, 1) << 45 << 2045;
        QTest::newRow("2026: 46, 80 Jahre zurück") << QDate(2026, 1, 1) << 46 << 1946;
        QTest::newRow("2090: 99") << QDate(2090, 1, 1) << 99 << 2099;
        QTest::newRow("2090: 09") << QDate(2090, 1, 1) << 9 << 2109;
        QTest::newRow("2090: 10") << QDate(2090, 1, 1) << 10 << 2010;
    }
    void zweistelligeJahre()
    {
        QFETCH(QDate, heute);
        QFETCH(int, yy);
        QFETCH(int, jahr);
        QCOMPARE(JahrAusZweiStellen(yy, heute), jahr);
    }

    // A box that holds no date keeps its text and says why in German; a date
    // is shown in full.
    void datumsfelder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        // An empty box passes without a message, and a valid short date is rewritten in full:
        // 1.2.26 becomes 01.02.2026.
        QTest::newRow("leer") << "" << true << "" << "";
        QTest::newRow("kurz") << "1.2.26" << true << "01.02.2026" << "";
        QTest::newRow("gibt es nicht")
            << "31.02.2026" << false << "31.02.2026"
            << "Das Datum 31.02.2026 gibt es nicht.\r\nBitte geben Sie ein gültiges Datum ein.";
        QTest::newRow("kein Datum")
            << "bald" << false << "bald"
            << "„bald“ ist kein gültiges Datum.\r\nBitte geben Sie das Datum in der Form "
               "TT.MM.JJJJ ein.";
    }
    void datumsfelder()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        // The Fixture records message boxes, so their texts and icons can be compared.
        test::Fixture f;
        QLineEdit good, box;
        // The valid box comes first and is still rewritten when the second box fails, so every box
        // is processed rather than the check stopping at the first failure.
        good.setText("15.3.2024");
        box.setText(typed);
        QCOMPARE(DatumsfelderPruefen({&good, &box}), ok);
        QCOMPARE(good.text(), QString("15.03.2024"));
        QCOMPARE(box.text(), shown);
        QCOMPARE(f.dialogs()->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!ok) {
            QCOMPARE(f.dialogs()->last()->icon, QMessageBox::Warning);
            // A failing box is marked with the highlight colour.
            QCOMPARE(fieldColor(&box), kColorHighlight);
        }
        // The dialogs are cleared so the single-field check below is counted on its own. That
        // check must give the same result, keep the text, and show exactly one message on failure.
        f.dialogs()->clear();
        QCOMPARE(DatumsfeldVerlassen(&box), ok);
        QCOMPARE(box.text(), shown);
        QCOMPARE(f.dialogs()->texts().size(), ok ? 0 : 1);
    }

    // Every window with a date box: leaving it or saving with a day that does
    // not exist says so in German, keeps the text and writes nothing.
    void fensterMitDatumsfeld_data()
    {
        // Each row names a window and the objectName of one of its date boxes.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::newRow("Buchungsjournal, Buchungsdatum") << "Buchungsjournal" << "txtDatumVon";
        QTest::newRow("Buchungsjournal, Wertzustellung") << "Buchungsjournal" << "txtDatumBis";
        QTest::newRow("Termine, Beginn") << "Termine" << "txtDatumVon";
        QTest::newRow("Termine, Ende") << "Termine" << "txtDatumBis";
        // This window is opened with Aufruf() without a mode, and its row count covers only booked
        // invoice heads.
        QTest::newRow("Rechnung buchen") << "RechnungBuchen" << "txtBuchungsdatum";
    }
    void fensterMitDatumsfeld()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        test::Fixture f(true);
        // Owns the window whichever branch creates it, so the window is deleted when the slot
        // returns, also after a failed comparison.
        std::unique_ptr<QWidget> w;
        // Termine saves through Hinzufügen; the other two windows save through Buchen.
        QString table, function = QStringLiteral("Buchen");
        if (window == "Buchungsjournal") {
            auto* j = new frmBuchungsjournal;
            w.reset(j);
            j->Aufruf(QStringLiteral("Erstellen"));
            table = "Buchungsjournal";
        } else if (window == "Termine") {
            auto* t = new frmTermine;
            w.reset(t);
            t->Aufruf(QStringLiteral("Erstellen"));
            table = "Termine";
            function = QStringLiteral("Hinzufügen");
        } else {
            auto* b = new frmRechnungBuchen;
            w.reset(b);
            b->Aufruf();
            table = "RechnungsKopf WHERE GebuchtJN = 1";
        }
        const QString wrong = QStringLiteral("31.02.2026");
        const QString message =
            QStringLiteral("Das Datum 31.02.2026 gibt es nicht.\r\nBitte geben Sie ein gültiges "
                           "Datum ein.");
        // Row count before the attempt, compared at the end to show that nothing was written.
        const int before = f.scalar("SELECT count(*) FROM " + table).toInt();
        auto* edit = w->findChild<QLineEdit*>(box);
        QVERIFY(edit);
        edit->setText(wrong);
        // A synthetic FocusOut runs the box's leave check without moving the real focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
        QCOMPARE(f.dialogs()->texts(), QStringList{message});
        QCOMPARE(edit->text(), wrong);

        f.dialogs()->clear();
        // The function list has one of two object names, depending on the window.
        QComboBox* functions = w->findChild<QComboBox*>("cmbFunktion");
        if (!functions)
            functions = w->findChild<QComboBox*>("cmbFunktionen");
        functions->setCurrentIndex(functions->findText(function));
        // Index 0 is a placeholder and findText gives -1 for a missing text, so a value above 0
        // shows the save function was really selected.
        QVERIFY(functions->currentIndex() > 0);
        w->findChild<QPushButton*>("cmdAusfuehren")->click();
        // Only the first text is compared: the save path must show the same message first.
        QCOMPARE(f.dialogs()->texts().value(0), message);
        QCOMPARE(edit->text(), wrong);
        QCOMPARE(f.scalar("SELECT count(*) FROM " + table).toInt(), before);
    }

    void eingabehilfe()
    {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QLineEdit box;
        // Shown and exposed so the simulated key presses reach the box.
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        for (const QChar c : keys) {
            if (c == '<') {
                QTest::keyClick(&box, Qt::Key_Backspace);
                // The helper is called after keyClick, so it gets the same key together with the
                // text as the box has already changed it, and the reference day 01.01.2019.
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

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot, each *_data
// slot feeding the test of the same name.
QTEST_MAIN(TestDateHelpers)
#include "tst_datehelpers.moc"
