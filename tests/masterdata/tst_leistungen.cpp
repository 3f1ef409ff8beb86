/*
 * Tests the service catalogue form (main services with their sub services) by finding its child
 * widgets by object name, clicking its buttons and checking both the widgets and the rows in the
 * fixture's database. Each test gets a new Fixture in init(). Most tests open the form on the
 * seeded catalogue, whose main services 100 to 400 the tests count on. A few tests replace it with
 * an empty Fixture, with or without smallCatalogue(). Message boxes are not shown: the fixture's
 * dialog recorder logs each one, and a test queues any answer before the click that asks. Sheet 0
 * holds the main service, sheet 1 its sub services and sheet 2 an overview list. The buttons
 * cmdnew and cmdbearbeiten change their captions and roles with the form's browse, new and edit
 * modes.
 */
#include "Fixture.h"
#include "data/Session.h"
#include "masterdata/frmLeistungen.h"
#include "ui/EditWindow.h"
#include "ui/FormChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

// Each private slot is one test; init() and cleanup() run around every one of them, so no state
// carries over between tests.
class TestLeistungen : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // A QPointer turns null if the form is destroyed, so cleanup() can delete it whether or not a
    // test opened it.
    QPointer<frmLeistungen> w;

    // Tests set up the database and Session::CurrentUser first and then call this, so the form
    // sees the state each test intends.
    void open() {
        w = new frmLeistungen;
        showFixedChildWindow(w);
    }
    // Returns null for the fields that are QPlainTextEdits, which text() and type() use to choose
    // the widget kind.
    QLineEdit* le(int i) const {
        return w->findChild<QLineEdit*>(QString("txtLeistungen_%1").arg(i));
    }
    // Fields 0 to 10 share the name stem txtLeistungen_. One of the two widget kinds must exist
    // under the name, or the fallback dereferences null.
    QString text(int i) const {
        if (auto* e = le(i))
            return e->text();
        return w->findChild<QPlainTextEdit*>(QString("txtLeistungen_%1").arg(i))->toPlainText();
    }
    // Replaces the whole content without key events; largePriceIsAskedAboutOnce uses
    // QTest::keyClicks where typing matters.
    void type(int i, const QString& t) {
        if (auto* e = le(i))
            e->setText(t);
        else
            w->findChild<QPlainTextEdit*>(QString("txtLeistungen_%1").arg(i))->setPlainText(t);
    }
    QPushButton* btn(const QString& name) const { return w->findChild<QPushButton*>(name); }
    QTabWidget* tabs() const { return w->findChild<QTabWidget*>("SSTab"); }
    // Index 0 is the lock box of the main sheet and 1 that of the sub sheet, as lockDate() uses
    // them.
    QCheckBox* lock(int i) const { return w->findChild<QCheckBox*>(QString("ChkSperre_%1").arg(i)); }
    QLineEdit* lockDate(int i) const {
        return w->findChild<QLineEdit*>(QString("txtDatumSperre_%1").arg(i));
    }
    // The header number of the current main service; it keeps its value while the sub sheet is
    // browsed.
    QString number() const { return w->findChild<QLineEdit*>("txtHLeistungsNr")->text(); }
    // Every dialog text recorded so far, in order, questions included.
    QStringList messages() const { return f->dialogs()->texts(); }
    // Stored date columns hold ISO yyyy-MM-dd text, while the lock date field shows dd.MM.yyyy.
    QString today() const { return QDate::currentDate().toString(Qt::ISODate); }

    // Field 1 is the price in German notation, so "12,50" is stored as 12.5. Field 10 is the
    // quantity. The memo carries an apostrophe to test quoting. The discount, field 9, is left as
    // the new mode leaves it.
    void fillMain(const QString& nr, const QString& name) {
        type(0, nr);
        type(1, "12,50");
        type(2, name);
        type(3, "Notiz für O'Brien");
        type(10, "2");
        w->findChild<QComboBox*>("cmbMwStH")->setCurrentText("7");
    }
    // Fields 4 to 7 are sub number, price, text and quantity. The text has a line break, an en
    // dash and an apostrophe, all of which must be stored unchanged.
    void fillSub(const QString& nr) {
        type(4, nr);
        type(5, "10");
        type(6, "Zeile 1\nZeile 2 – Müller's Wand");
        type(7, "3");
    }
    // A catalogue of its own: main 1 with three sub services, main 2 with none.
    void smallCatalogue() {
        f->exec("INSERT INTO Hauptleistungen (VorgangsNr, Hauptleistung, HauptleistungsPreis, "
                "MwSt, Menge, HauptleistungsRabatt) VALUES ('1', 'Bad', 100, 19, 1, 0), "
                "('2', 'Küche', 50, 7, 1, 0)");
        // The numbers feed overview(): Fliesen is 2 × 10 less 25% = 15; Fugen is 2 × 1000 with a
        // NULL discount = 2000; Silikon is locked and costs 5.
        f->exec("INSERT INTO Teilleistungen (TeilleistungsID, VorgangsNr, Teilleistung, "
                "TeilleistungsPreis, Menge, TeilleistungsRabatt, SperreJN) VALUES "
                "('11', '1', 'Fliesen', 10, 2, 25, 0), ('12', '1', 'Fugen', 1000, 2, NULL, 0), "
                "('13', '1', 'Silikon', 5, 1, 0, 1)");
    }

  private slots:
    // The argument true gives the seeded catalogue; false, used by some tests, gives an empty one.
    void init() { f = std::make_unique<Fixture>(true); }
    // The window goes before the fixture so it never outlives the database it was opened on. The
    // session user is a static that some tests change, so it is set back here.
    void cleanup() {
        delete w;
        f.reset();
        Session::CurrentUser = "Administrator";
    }

    // In browse mode the first record, 100, is shown read-only with its stored price 1450. First
    // and previous are disabled at the first record, and a seeded catalogue raises no message.
    void opensOnFirstMainService() {
        open();
        QCOMPARE(w->windowTitle(), QString("Leistungen"));
        QCOMPARE(number(), QString("100"));
        QCOMPARE(text(0), QString("100"));
        QCOMPARE(text(1), QString("1450"));
        QCOMPARE(text(2), QString("Innenanstrich Wohnräume"));
        QCOMPARE(w->findChild<QComboBox*>("cmbMwStH")->currentText(), QString("19"));
        QVERIFY(le(0)->isReadOnly() && le(1)->isReadOnly());
        QVERIFY(!lock(0)->isEnabled() && !lock(1)->isEnabled());
        QVERIFY(tabs()->isTabEnabled(1) && tabs()->isTabEnabled(2));
        QVERIFY(!btn("cmdNav_0")->isEnabled() && !btn("cmdNav_1")->isEnabled());
        QCOMPARE(btn("cmdnew")->text(), QString("Hinzufügen"));
        QVERIFY(messages().isEmpty());
    }

    // With no main service the form asks once for master data, keeps sheet 0 and disables the
    // other two sheets. Edit then warns that nothing can be edited.
    void emptyCatalogue() {
        f.reset();
        f = std::make_unique<Fixture>(false);
        open();
        QCOMPARE(messages(), QStringList{"Bitte pflegen Sie ihre Stammdaten!"});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        QCOMPARE(tabs()->currentIndex(), 0);
        QVERIFY(!tabs()->isTabEnabled(1) && !tabs()->isTabEnabled(2));
        btn("cmdNav_2")->click(); // the message comes only once
        btn("cmdbearbeiten")->click();
        QCOMPARE(messages(), (QStringList{"Bitte pflegen Sie ihre Stammdaten!",
                                          "Es sind keine Datensätze zum Bearbeiten vorhanden!"}));
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Warning);
        // The first main service opens the other sheets.
        btn("cmdnew")->click();
        fillMain("1", "Erste Leistung");
        btn("cmdnew")->click();
        QCOMPARE(messages().last(), QString("Neue Hauptleistung erfolgreich angelegt!"));
        QVERIFY(tabs()->isTabEnabled(1) && tabs()->isTabEnabled(2));
        QCOMPARE(number(), QString("1"));
    }

    // In new mode the caption pairs become Speichern/Abbrechen. The sheets, delete and navigation
    // are locked, and the number and lock fields become editable. The header still shows 100 until
    // the save.
    void addMainService() {
        Session::CurrentUser = "O'Neill";
        open();
        btn("cmdnew")->click();
        QCOMPARE(btn("cmdnew")->text(), QString("Speichern"));
        QCOMPARE(btn("cmdbearbeiten")->text(), QString("Abbrechen"));
        QVERIFY(!tabs()->isTabEnabled(1) && !tabs()->isTabEnabled(2));
        QVERIFY(!btn("cmddelete")->isEnabled() && !btn("cmdNav_3")->isEnabled());
        QVERIFY(!le(0)->isReadOnly() && lock(0)->isEnabled());
        QVERIFY(text(0).isEmpty() && text(2).isEmpty());
        QCOMPARE(number(), QString("100"));
        fillMain("500", "Rock'n'Roll Anstrich");
        lock(0)->click();
        // Ticking the lock fills the lock date with today at once, before anything is saved.
        QCOMPARE(lockDate(0)->text(), QDate::currentDate().toString("dd.MM.yyyy"));
        btn("cmdnew")->click();
        QCOMPARE(messages(), QStringList{"Neue Hauptleistung erfolgreich angelegt!"});
        const QVariantList row =
            f->db()
                ->query("SELECT Hauptleistung, HauptleistungsPreis, MwSt, Menge, "
                        "HauptleistungsRabatt, Memo, SperreJN, DatumSperre, DatumAnlage, "
                        "DatumAenderung, Anwender FROM Hauptleistungen WHERE VorgangsNr = '500'")
                .rows.value(0)
                .toList();
        // Traced from fillMain: "12,50" is 12.5, VAT 7.0, quantity 2.0 and empty discount 0.0.
        // SperreJN comes back as an integer, all three dates are today, and Anwender is the
        // session user, apostrophe included.
        QCOMPARE(row, (QVariantList{"Rock'n'Roll Anstrich", 12.5, 7.0, 2.0, 0.0,
                                    "Notiz für O'Brien", 1LL, today(), today(), today(),
                                    "O'Neill"}));
        QCOMPARE(number(), QString("500"));
        QCOMPARE(btn("cmdnew")->text(), QString("Hinzufügen"));
        QCOMPARE(btn("cmdbearbeiten")->text(), QString("Bearbeiten"));
        QVERIFY(le(0)->isReadOnly() && !lock(0)->isEnabled());
        QVERIFY(tabs()->isTabEnabled(1) && btn("cmdNav_0")->isEnabled());
    }

    // An empty message means the save must succeed and the stored discount is checked. Otherwise
    // exactly that message must appear and nothing may be stored.
    void mainServiceChecks_data() {
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QVariant>("storedDiscount");
        QTest::newRow("empty discount") << "" << "1" << "" << QVariant(0.0);
        QTest::newRow("discount 100") << "100" << "1" << "" << QVariant(100.0);
        QTest::newRow("discount 101") << "101" << "1"
                                      << "Der Rabattwert kann nicht über 100% betragen!"
                                      << QVariant();
        QTest::newRow("negative") << "-5" << "1"
                                  << "Sie können keine negativen Rabattwerte eingeben!"
                                  << QVariant();
        QTest::newRow("letters") << "zehn" << "1"
                                 << "Sie können als Rabattwert nur Ziffern eingeben!"
                                 << QVariant();
        // the discount checked is the discount stored, read the German way
        QTest::newRow("decimal discount") << "12,5" << "1" << "" << QVariant(12.5);
        QTest::newRow("100,5") << "100,5" << "1"
                               << "Der Rabattwert kann nicht über 100% betragen!" << QVariant();
        // Read the German way, "1.000" and "2.500" are thousands and fail the 100% limit, while
        // "2.50", where the point does not group three digits, counts as non-digits.
        QTest::newRow("1.000 is a thousand") << "1.000" << "1"
                                             << "Der Rabattwert kann nicht über 100% betragen!"
                                             << QVariant();
        QTest::newRow("2.500") << "2.500" << "1"
                               << "Der Rabattwert kann nicht über 100% betragen!" << QVariant();
        QTest::newRow("-0,5") << "-0,5" << "1"
                              << "Sie können keine negativen Rabattwerte eingeben!" << QVariant();
        QTest::newRow("point as decimal point") << "2.50" << "1"
                                                << "Sie können als Rabattwert nur Ziffern eingeben!"
                                                << QVariant();
        QTest::newRow("exponent") << "1e1" << "1"
                                  << "Sie können als Rabattwert nur Ziffern eingeben!"
                                  << QVariant();
        // The quantity accepts no exponent form and no "nan"; an empty quantity gets the
        // unfilled-field message instead of the wrong-data one.
        QTest::newRow("quantity 1e300")
            << "" << "1e300"
            << "Sie haben 1 Feld(er) mit falschen Daten gefüllt.\r\nBitte tragen Sie dort "
               "numerische Wert(e) ein, damit die Verarbeitung fortgeführt werden kann."
            << QVariant();
        QTest::newRow("quantity nan")
            << "" << "nan"
            << "Sie haben 1 Feld(er) mit falschen Daten gefüllt.\r\nBitte tragen Sie dort "
               "numerische Wert(e) ein, damit die Verarbeitung fortgeführt werden kann."
            << QVariant();
        QTest::newRow("quantity letters")
            << "" << "viel"
            << "Sie haben 1 Feld(er) mit falschen Daten gefüllt.\r\nBitte tragen Sie dort "
               "numerische Wert(e) ein, damit die Verarbeitung fortgeführt werden kann."
            << QVariant();
        QTest::newRow("quantity empty")
            << "" << ""
            << "Sie haben 1 Feld(er) nicht mit Daten gefüllt.\r\nBitte tragen Sie dort Wert(e) "
               "ein, damit die Verarbeitung fortgeführt werden kann."
            << QVariant();
    }
    // On a failed check the form stays in new mode and keeps the entered name, so the user can
    // correct and save again.
    void mainServiceChecks() {
        QFETCH(QString, discount);
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        QFETCH(QVariant, storedDiscount);
        open();
        btn("cmdnew")->click();
        fillMain("600", "Prüfung");
        type(9, discount);
        type(10, quantity);
        btn("cmdnew")->click();
        if (message.isEmpty()) {
            QCOMPARE(messages(), QStringList{"Neue Hauptleistung erfolgreich angelegt!"});
            QCOMPARE(f->scalar("SELECT HauptleistungsRabatt FROM Hauptleistungen WHERE "
                               "VorgangsNr = '600'"),
                     storedDiscount);
        } else {
            QCOMPARE(messages(), QStringList{message});
            QCOMPARE(f->count("Hauptleistungen", "VorgangsNr = '600'"), 0);
            QCOMPARE(btn("cmdnew")->text(), QString("Speichern"));
            QCOMPARE(text(2), QString("Prüfung"));
        }
    }

    // A price above 9.999.999 is asked about before it is stored, once for the
    // value; a stored value that is not changed is not asked about again.
    void largePriceIsAskedAboutOnce() {
        open();
        btn("cmdnew")->click();
        fillMain("700", "Großauftrag");
        le(1)->clear();
        // Typed with key events, so the text reaches the field as a user would enter it.
        QTest::keyClicks(le(1), "12.345.678,9");
        // The recorder answers each question from this queue in order, so the answer must be
        // queued before the click that asks.
        f->dialogs()->answers.enqueue(QMessageBox::No);
        btn("cmdnew")->click();
        const QString question = "Ist der Wert 12.345.678,9 richtig?";
        QCOMPARE(messages(), QStringList{question});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Question);
        QCOMPARE(f->count("Hauptleistungen", "VorgangsNr = '700'"), 0);
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        // Saying No does not remember the value: the second save asks again, giving two questions
        // before the success message.
        btn("cmdnew")->click();
        QCOMPARE(messages(),
                 (QStringList{question, question, "Neue Hauptleistung erfolgreich angelegt!"}));
        QCOMPARE(f->scalar("SELECT HauptleistungsPreis FROM Hauptleistungen WHERE "
                           "VorgangsNr = '700'"),
                 QVariant(12345678.9));
        QCOMPARE(text(1), QString("12345678,9")); // shown without exponent

        // Cleared so that messages() shows only what this step produces.
        f->dialogs()->clear();
        btn("cmdbearbeiten")->click();
        // Edit and then finish with nothing changed, so the stored large price causes no question.
        btn("cmdbearbeiten")->click();
        QCOMPARE(messages(), QStringList{"Hauptleistung wurde erfolgreich geändert!"});

        f->dialogs()->clear();
        btn("cmdbearbeiten")->click();
        // setText leaves the cursor at the end, so these keys are appended to the quantity.
        QTest::keyClicks(le(10), "0000000"); // quantity 2 becomes 20.000.000
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        btn("cmdbearbeiten")->click();
        QCOMPARE(messages(), (QStringList{"Ist der Wert 20.000.000 richtig?",
                                          "Hauptleistung wurde erfolgreich geändert!"}));
    }

    // Main service 200 exists in the seeded catalogue. The form warns, clears and focuses the
    // number field, stays in new mode and stores nothing, so the count stays at 4.
    void duplicateMainNumber() {
        open();
        btn("cmdnew")->click();
        fillMain("200", "Doppelt");
        btn("cmdnew")->click();
        QCOMPARE(messages(), QStringList{"Diese Vorgangsnummer gibt es bereits!"});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Warning);
        QVERIFY(text(0).isEmpty());
        QCOMPARE(w->focusWidget(), le(0));
        QCOMPARE(f->count("Hauptleistungen"), 4);
        QCOMPARE(btn("cmdnew")->text(), QString("Speichern"));
    }

    // Sub numbers must be unique across the whole table: 2001 belongs to main service 200 and 1001
    // to main service 100.
    void addSubService_data() {
        QTest::addColumn<QString>("nr");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("new number") << "1006" << false;
        QTest::newRow("number of another main service") << "2001" << true;
        QTest::newRow("number of this main service") << "1001" << true;
    }
    // A new sub service is attached to the main service in the header, 100. The duplicate warning
    // here has no icon and only an OK button, unlike the main sheet's warning.
    void addSubService() {
        QFETCH(QString, nr);
        QFETCH(bool, duplicate);
        Session::CurrentUser = "D'Angelo";
        open();
        tabs()->setCurrentIndex(1);
        QCOMPARE(text(4), QString("1001"));
        btn("cmdnew")->click();
        QCOMPARE(w->focusWidget(), le(4));
        fillSub(nr);
        btn("cmdnew")->click();
        if (duplicate) {
            QCOMPARE(messages(), QStringList{"Diese Vorgangsnummer gibt es bereits!"});
            QCOMPARE(f->dialogs()->last()->icon, QMessageBox::NoIcon);
            QCOMPARE(f->dialogs()->last()->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QVERIFY(text(4).isEmpty());
            QCOMPARE(f->count("Teilleistungen", "TeilleistungsID = ?", {nr}), 1);
            return;
        }
        QCOMPARE(messages(), QStringList{"Neue Teilleistung erfolgreich angelegt!"});
        const QVariantList row =
            f->db()
                ->query("SELECT VorgangsNr, Teilleistung, TeilleistungsPreis, Menge, "
                        "TeilleistungsRabatt, SperreJN, DatumSperre, Anwender FROM "
                        "Teilleistungen WHERE TeilleistungsID = ?",
                        {nr})
                .rows.value(0)
                .toList();
        QCOMPARE(row, (QVariantList{"100", "Zeile 1\nZeile 2 – Müller's Wand", 10.0, 3.0, 0.0,
                                    0LL, QVariant(), "D'Angelo"}));
        QCOMPARE(text(4), nr);
    }

    // In new mode cmdbearbeiten cancels: record 100 is reloaded, browse mode returns and no dialog
    // is shown.
    void cancelNew() {
        open();
        btn("cmdnew")->click();
        fillMain("700", "Verworfen");
        btn("cmdbearbeiten")->click();
        QCOMPARE(text(0), QString("100"));
        QCOMPARE(btn("cmdnew")->text(), QString("Hinzufügen"));
        QCOMPARE(btn("cmdbearbeiten")->text(), QString("Bearbeiten"));
        QVERIFY(le(0)->isReadOnly() && tabs()->isTabEnabled(2));
        QCOMPARE(f->count("Hauptleistungen", "VorgangsNr = '700'"), 0);
        QVERIFY(messages().isEmpty());
    }

    // In edit mode the number typed is ignored and the row keeps its key 100. "1.500,75" is read
    // as 1500.75, and an emptied discount is stored as 0.0.
    void changeMainService() {
        Session::CurrentUser = "O'Hara";
        open();
        btn("cmdbearbeiten")->click();
        QCOMPARE(btn("cmdbearbeiten")->text(), QString("Fertigstellen"));
        QVERIFY(!btn("cmdnew")->isEnabled() && !btn("cmdNav_2")->isEnabled());
        QVERIFY(!tabs()->isTabEnabled(1));
        type(0, "999"); // the number is kept
        type(2, "O'Brien's Spezialanstrich");
        type(1, "1.500,75");
        type(9, "");
        btn("cmdbearbeiten")->click();
        QCOMPARE(messages(), QStringList{"Hauptleistung wurde erfolgreich geändert!"});
        QCOMPARE(f->count("Hauptleistungen", "VorgangsNr = '999'"), 0);
        const QVariantList row = f->db()
                                     ->query("SELECT Hauptleistung, HauptleistungsPreis, "
                                             "HauptleistungsRabatt, DatumAenderung, Anwender "
                                             "FROM Hauptleistungen WHERE VorgangsNr = '100'")
                                     .rows.value(0)
                                     .toList();
        QCOMPARE(row, (QVariantList{"O'Brien's Spezialanstrich", 1500.75, 0.0, today(),
                                    "O'Hara"}));
        QCOMPARE(text(0), QString("100"));
        QCOMPARE(btn("cmdbearbeiten")->text(), QString("Bearbeiten"));
        QVERIFY(btn("cmdnew")->isEnabled() && le(2)->isReadOnly());
    }

    // Each case runs on both sheets: ticking locks with today's date, clearing stores 0 and a NULL
    // date, and an untouched box keeps what was stored.
    void lockDate_data() {
        QTest::addColumn<int>("sheet");
        QTest::addColumn<bool>("lockedBefore");
        QTest::addColumn<bool>("click");
        QTest::addColumn<qlonglong>("sperre");
        QTest::addColumn<QString>("datum");
        for (int s : {0, 1}) {
            const QByteArray p = s == 0 ? "main " : "sub ";
            QTest::newRow(p + "tick") << s << false << true << 1LL << "today";
            QTest::newRow(p + "clear") << s << true << true << 0LL << "";
            QTest::newRow(p + "untouched locked") << s << true << false << 1LL << "2024-02-01";
            QTest::newRow(p + "untouched open") << s << false << false << 0LL << "";
        }
    }
    // The lock is written to the database before open() so the form loads it. The token "today"
    // maps to today() and an empty token to NULL.
    void lockDate() {
        QFETCH(int, sheet);
        QFETCH(bool, lockedBefore);
        QFETCH(bool, click);
        QFETCH(qlonglong, sperre);
        QFETCH(QString, datum);
        const QString table = sheet == 0 ? "Hauptleistungen" : "Teilleistungen";
        const QString where = sheet == 0 ? "VorgangsNr = '100'" : "TeilleistungsID = '1001'";
        if (lockedBefore)
            f->exec("UPDATE " + table + " SET SperreJN = 1, DatumSperre = '2024-02-01' WHERE " +
                    where);
        open();
        tabs()->setCurrentIndex(sheet);
        QCOMPARE(lock(sheet)->isChecked(), lockedBefore);
        btn("cmdbearbeiten")->click();
        if (click)
            lock(sheet)->click();
        btn("cmdbearbeiten")->click();
        // Only the success message of the edit is expected; locking and unlocking ask nothing.
        QCOMPARE(messages().size(), 1);
        const QVariantList row = f->db()
                                     ->query("SELECT SperreJN, DatumSperre FROM " + table +
                                             " WHERE " + where)
                                     .rows.value(0)
                                     .toList();
        QCOMPARE(row.value(0).toLongLong(), sperre);
        const QVariant expected = datum == "today" ? QVariant(today())
                                  : datum.isEmpty() ? QVariant()
                                                    : QVariant(datum);
        QCOMPARE(row.value(1), expected);
    }

    // As on the main sheet, an edited sub number is ignored. Field 8 is the sub discount, and the
    // concatenation renders the stored real 10 as "10.0". The sub service stays under main service
    // 100.
    void changeSubService() {
        open();
        tabs()->setCurrentIndex(1);
        btn("cmdNav_2")->click();
        QCOMPARE(text(4), QString("1002"));
        btn("cmdbearbeiten")->click();
        type(4, "4711");
        type(6, "Spachteln – Kunde O'Brien");
        type(8, "10");
        btn("cmdbearbeiten")->click();
        QCOMPARE(messages(), QStringList{"Teilleistung wurde erfolgreich geändert!"});
        QCOMPARE(f->count("Teilleistungen", "TeilleistungsID = '4711'"), 0);
        QCOMPARE(f->scalar("SELECT Teilleistung || '|' || TeilleistungsRabatt || '|' || VorgangsNr "
                           "FROM Teilleistungen WHERE TeilleistungsID = '1002'"),
                 QVariant("Spachteln – Kunde O'Brien|10.0|100"));
        QCOMPARE(text(4), QString("1002"));
    }

    // Both answers to the delete question are run; the delete happens only for Yes.
    void deleteMainService_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(QMessageBox::No);
        QTest::newRow("yes") << int(QMessageBox::Yes);
    }
    // The sub service counts are taken before the form opens, so the cascade can be checked
    // against them.
    void deleteMainService() {
        QFETCH(int, answer);
        const bool yes = answer == QMessageBox::Yes;
        const int subs = f->count("Teilleistungen", "VorgangsNr = '200'");
        const int all = f->count("Teilleistungen");
        QVERIFY(subs > 0);
        open();
        btn("cmdNav_2")->click();
        QCOMPARE(number(), QString("200"));
        f->dialogs()->answers.enqueue(QMessageBox::StandardButton(answer));
        btn("cmddelete")->click();
        // The seeded catalogue opens without a dialog, so the first entry is the delete question.
        const auto& q = f->dialogs()->entries.first();
        QCOMPARE(q.text, QString("Datensatz wirklich löschen? (Alle zugehörenden Teilleistungen "
                                 "werden auch gelöscht!)"));
        QCOMPARE(q.title, QString("ACHTUNG"));
        QCOMPARE(q.icon, QMessageBox::Critical);
        QCOMPARE(q.defaultButton, QMessageBox::No);
        QCOMPARE(f->count("Hauptleistungen", "VorgangsNr = '200'"), yes ? 0 : 1);
        QCOMPARE(f->count("Teilleistungen", "VorgangsNr = '200'"), yes ? 0 : subs);
        // A Yes removes the main service and all of its sub services and no others. The form then
        // shows the first record, 100.
        QCOMPARE(f->count("Teilleistungen"), yes ? all - subs : all);
        QCOMPARE(messages().size(), yes ? 2 : 1);
        if (yes) {
            QCOMPARE(messages().last(), QString("Datensatz gelöscht!"));
            QCOMPARE(number(), QString("100"));
            QVERIFY(!btn("cmdNav_0")->isEnabled());
        } else {
            QCOMPARE(number(), QString("200"));
        }
    }

    // Uses smallCatalogue() so the deleted sub service, 12, and the one without sub services, main
    // service 2, are known.
    void deleteSubService() {
        f.reset();
        f = std::make_unique<Fixture>(false);
        smallCatalogue();
        open();
        tabs()->setCurrentIndex(1);
        btn("cmdNav_2")->click();
        QCOMPARE(text(4), QString("12"));
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        btn("cmddelete")->click();
        // Deleting a sub service asks a shorter question without the cascade note, and leaves its
        // main service and siblings in place.
        QCOMPARE(messages(), (QStringList{"Datensatz wirklich löschen?", "Datensatz gelöscht!"}));
        QCOMPARE(f->count("Teilleistungen", "VorgangsNr = '1'"), 2);
        QCOMPARE(f->count("Teilleistungen", "TeilleistungsID = '12'"), 0);
        QCOMPARE(f->count("Hauptleistungen", "VorgangsNr = '1'"), 1);
        // A main service without sub services has nothing to delete on this sheet.
        tabs()->setCurrentIndex(0);
        // On sheet 0 the navigation buttons move between main services, so this selects main
        // service 2 before going back to the sub sheet.
        btn("cmdNav_2")->click();
        tabs()->setCurrentIndex(1);
        QCOMPARE(number(), QString("2"));
        f->dialogs()->clear();
        btn("cmddelete")->click();
        btn("cmdbearbeiten")->click();
        QCOMPARE(messages(), (QStringList{"Es ist kein Datensatz zum Löschen vorhanden!",
                                          "Es sind keine Datensätze zum Bearbeiten vorhanden!"}));
    }

    // The seven columns are position, quantity, text, price, discount, total and state. The total
    // is 15 + 2000 + 5 = 2015, and the locked Silikon row is still counted.
    void overview() {
        f.reset();
        f = std::make_unique<Fixture>(false);
        smallCatalogue();
        open();
        tabs()->setCurrentIndex(2);
        auto* lv = w->findChild<QTreeWidget*>("lvTable");
        QCOMPARE(w->findChild<QLabel*>("lblLeistungsUberschrift")->text(),
                 QString("Hauptleistung: Bad"));
        QCOMPARE(lv->topLevelItemCount(), 3);
        auto row = [lv](int r) {
            QStringList out;
            for (int c = 0; c < 7; ++c)
                out << lv->topLevelItem(r)->text(c);
            return out;
        };
        QCOMPARE(row(0), (QStringList{"1", "2", "Fliesen", "10,00 €", "25", "15,00 €", "aktiv"}));
        QCOMPARE(row(1),
                 (QStringList{"2", "2", "Fugen", "1.000,00 €", "0", "2.000,00 €", "aktiv"}));
        QCOMPARE(row(2), (QStringList{"3", "1", "Silikon", "5,00 €", "0", "5,00 €", "gesperrt"}));
        QCOMPARE(w->findChild<QLabel*>("lblSumme")->text(), QString("Gesamtpreis: 2.015,00"));
        // The overview is read-only, so new, edit and delete are disabled on it.
        QVERIFY(!btn("cmdnew")->isEnabled() && !btn("cmdbearbeiten")->isEnabled() &&
                !btn("cmddelete")->isEnabled());
        // The signal is emitted directly, so the test does not depend on where the item is drawn;
        // the clicked row's text goes to the help text field.
        emit lv->itemClicked(lv->topLevelItem(1), 2);
        QCOMPARE(w->findChild<QPlainTextEdit*>("txtHilfstext")->toPlainText(), QString("Fugen"));
        // The next main service has no sub services.
        btn("cmdNav_2")->click();
        // With no sub services the list is empty, the sum label ends after its colon and the help
        // text is cleared.
        QCOMPARE(lv->topLevelItemCount(), 0);
        QCOMPARE(w->findChild<QLabel*>("lblSumme")->text(), QString("Gesamtpreis: "));
        QCOMPARE(w->findChild<QLabel*>("lblLeistungsUberschrift")->text(),
                 QString("Hauptleistung: Küche"));
        QVERIFY(w->findChild<QPlainTextEdit*>("txtHilfstext")->toPlainText().isEmpty());
        QVERIFY(messages().isEmpty());
    }

    // The buttons are first, previous, next and last. At the last record, next and last are
    // disabled, and at the first, first and previous.
    void navigationEnds() {
        open();
        btn("cmdNav_3")->click();
        QCOMPARE(number(), QString("400"));
        QVERIFY(!btn("cmdNav_2")->isEnabled() && !btn("cmdNav_3")->isEnabled());
        QVERIFY(btn("cmdNav_0")->isEnabled());
        btn("cmdNav_1")->click();
        QCOMPARE(number(), QString("300"));
        btn("cmdNav_0")->click();
        QCOMPARE(number(), QString("100"));
        QVERIFY(!btn("cmdNav_0")->isEnabled() && !btn("cmdNav_1")->isEnabled());
        // On the second sheet the buttons step through the sub services of the main service.
        tabs()->setCurrentIndex(1);
        QStringList seen{text(4)};
        // Five clicks pass 1001 to 1005. The last click hits the disabled next button, which does
        // nothing, so 1005 is seen twice.
        for (int i = 0; i < 5; ++i) {
            btn("cmdNav_2")->click();
            seen << text(4);
        }
        QCOMPARE(seen, (QStringList{"1001", "1002", "1003", "1004", "1005", "1005"}));
        QVERIFY(!btn("cmdNav_2")->isEnabled());
        QCOMPARE(number(), QString("100"));
        QVERIFY(messages().isEmpty());
    }

    // Holding the right mouse button on the main sheet marks the required quantity field, and
    // releasing it restores white.
    void requiredFieldsHighlight() {
        open();
        QWidget* page = tabs()->widget(0);
        QTest::mousePress(page, Qt::RightButton);
        QCOMPARE(fieldColor(le(10)), kColorHighlight);
        QTest::mouseRelease(page, Qt::RightButton);
        QCOMPARE(fieldColor(le(10)), QColor(Qt::white));
    }
};

// Widgets need a QApplication, and the test environment is set up before the test object exists.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    initTestEnvironment();
    TestLeistungen t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_leistungen.moc"
