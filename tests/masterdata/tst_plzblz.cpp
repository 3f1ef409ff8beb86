/*
 * Drives the postal-code window (frmPLZ) and the bank-code window (frmBLZ) through their widgets
 * and checks the dialog texts they raise and the rows left in the fixture database. Each test gets
 * a new Fixture in init(), opens one window through plz() or blz() with a mode passed to Aufruf,
 * fills fields found by object name, and runs the window's function through execute() or a click
 * on cmdAusfuehren. messages() then returns the collected dialog texts, and SQL reads compare the
 * tables. The _data functions feed the data-driven tests through QFETCH, and cleanup() deletes the
 * window before the fixture.
 */
#include "Fixture.h"
#include "data/Session.h"
#include "masterdata/frmBLZ.h"
#include "masterdata/frmPLZ.h"
#include "ui/WindowHost.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

class TestPlzBlz : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // A QPointer becomes null when its window is deleted, so a test may delete the window itself
    // and cleanup's later delete does nothing.
    QPointer<QWidget> w;

    // Looks up a child of the current window by object name and type, QLineEdit by default;
    // findChild gives nullptr when no child matches both.
    template <class T = QLineEdit> T* get(const QString& name) const {
        return w->findChild<T*>(name);
    }
    // Both windows name their code combo box differently, so the window's objectName picks
    // "cmdPLZ" for frmPLZ and "cmdBLZ" for anything else.
    QComboBox* code() const {
        return get<QComboBox>(w->objectName() == "frmPLZ" ? "cmdPLZ" : "cmdBLZ");
    }
    // Index 0 of the function list can be a prompt entry ("Bitte wählen" in blzSearch), so the
    // list moves to entry 1 before the click; a list already past 0 is left alone, so repeated
    // calls keep the same function.
    void execute() {
        auto* list = get<QComboBox>("cmbFunktion");
        if (list->currentIndex() == 0)
            list->setCurrentIndex(1);
        get<QPushButton>("cmdAusfuehren")->click();
    }
    // Picks an entry of the code list as the user does with the mouse.
    void choose(const QString& text) {
        // A failing QVERIFY returns only from this helper, so the calling test goes on but is
        // already marked as failed.
        const int i = code()->findText(text);
        QVERIFY(i >= 0);
        code()->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
        // signal is raised by hand to reach the window's selection handler.
        emit code()->activated(i);
    }
    QStringList messages() const { return f->dialogs()->texts(); }
    // The window is stored in w before Aufruf runs, so cleanup() deletes it even when a check
    // fails later; it has no parent.
    frmPLZ* plz(const QString& mode) {
        auto* p = new frmPLZ;
        w = p;
        p->Aufruf(mode);
        return p;
    }
    frmBLZ* blz(const QString& mode) {
        auto* b = new frmBLZ;
        w = b;
        b->Aufruf(mode);
        return b;
    }

  private slots:
    // Runs before every test function, so each test starts from a freshly built fixture and table
    // counts taken with f->count are comparable.
    void init() { f = std::make_unique<Fixture>(true); }
    // The window is deleted while the fixture still exists, then the fixture is released.
    void cleanup() {
        delete w;
        f.reset();
    }

    // "added" is the expected rise in the PLZ row count, for example 1 for "99998" and 0 for the
    // six-character "999981". The duplicate row expects two dialogs in order, and the missing-town
    // row leaves "expected" empty because plzSave then checks only the message prefix.
    void plzSave_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("ort");
        QTest::addColumn<QString>("vorwahl");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("added");
        QTest::newRow("five characters")
            << "99998"
            << "Klein'Sankt Peter"
            << "" << QStringList{"Postleitzahl erfolgreich hinzugefügt"} << 1;
        QTest::newRow("letters pass, only the length counts")
            << "A-123"
            << "Testort"
            << "0123" << QStringList{"Postleitzahl erfolgreich hinzugefügt"} << 1;
        QTest::newRow("six characters")
            << "999981"
            << "Ort"
            << ""
            << QStringList{"Sie dürfen nicht mehr als 5 Ziffern für die Postleitzahl eingeben!"}
            << 0;
        QTest::newRow("duplicate")
            << "50667"
            << "köln"
            << "0221"
            << QStringList{"Diese Daten befinden sich bereits in der Datenbank!",
                           "Fehler beim Anlegen der Postleitzahl!"}
            << 0;
        QTest::newRow("town missing") << "99999"
                                      << ""
                                      << "" << QStringList{} << 0;
    }
    // The row count taken before and after shows whether a refused entry wrote nothing and an
    // accepted one wrote exactly one row.
    void plzSave() {
        QFETCH(QString, code);
        QFETCH(QString, ort);
        QFETCH(QString, vorwahl);
        QFETCH(QStringList, expected);
        QFETCH(int, added);
        const int before = f->count("PLZ");
        plz("Erstellen");
        // The QString "code" from QFETCH hides the member function, so the helper is reached
        // through this->.
        this->code()->setEditText(code);
        get("txtPLZ_1")->setText(ort);
        get("txtPLZ_2")->setText(vorwahl);
        execute();
        // Without a town the message starts with a count of unfilled fields, so only its start is
        // compared.
        if (ort.isEmpty())
            QVERIFY(messages().value(0).startsWith("Sie haben 1 Feld(er) nicht mit Daten"));
        else
            QCOMPARE(messages(), expected);
        QCOMPARE(f->count("PLZ"), before + added);
        if (added) {
            const auto row = f->db()->query("SELECT Vorwahl, Anwender, DatumAnlage FROM PLZ "
                                            "WHERE plz = ? AND Ort = ?",
                                            {code, ort});
            QCOMPARE(row.rows[0][0].toString(), vorwahl); // an empty area code is an empty text
            // Together with the comparison above, this shows the empty area code was stored as an
            // empty text and not as NULL.
            QVERIFY(!row.rows[0][0].isNull());
            QCOMPARE(row.rows[0][1].toString(), QString("Administrator"));
            QCOMPARE(row.rows[0][2].toString().size(), 19); // with the time of day
        }
    }

    // In "Bearbeiten" mode the list holds at least 12 existing codes; picking 50321 loads its town
    // and area code, and the apostrophe in the new town checks that the text reaches the database
    // unchanged.
    void plzFindAndChange() {
        plz("Bearbeiten");
        QVERIFY(code()->count() >= 12);
        choose("50321");
        QCOMPARE(get("txtPLZ_1")->text(), QString("Brühl"));
        QCOMPARE(get("txtPLZ_2")->text(), QString("02232"));
        get("txtPLZ_1")->setText("Brühl (Rhein'land)");
        execute();
        QCOMPARE(messages(), QStringList{"Postleitzahl erfolgreich geändert"});
        const auto row = f->db()->query("SELECT Ort, AenderungsAnwender, length(DatumAenderung) "
                                        "FROM PLZ WHERE plz = '50321'");
        // length() yields a 64-bit integer, so the expected value is written as 19LL for the
        // QVariant comparison to match.
        QCOMPARE(row.rows[0].toList(), (QVariantList{"Brühl (Rhein'land)", "Administrator", 19LL}));
    }

    // In "Erstellen" mode picking an existing code must not load its record, and entry 1 of the
    // function list is "Hinzufügen".
    void plzCreateModeDoesNotFind() {
        plz("Erstellen");
        choose("50321");
        QVERIFY(get("txtPLZ_1")->text().isEmpty());
        QCOMPARE(get<QComboBox>("cmbFunktion")->itemText(1), QString("Hinzufügen"));
    }

    // After cmdNav_3 shows 41460, cmdNav_2 is disabled, and cmdNav_1 then loads a record whose
    // town is Düsseldorf.
    void plzNavigation() {
        plz("Bearbeiten");
        get<QPushButton>("cmdNav_3")->click();
        QCOMPARE(code()->currentText(), QString("41460"));
        QVERIFY(!get<QPushButton>("cmdNav_2")->isEnabled());
        get<QPushButton>("cmdNav_1")->click();
        QCOMPARE(get("txtPLZ_1")->text(), QString("Düsseldorf"));
    }

    // With both tables emptied, every navigation button is clicked on each window in the order 2,
    // 3, 1, 0; the code box stays empty and no dialog may appear.
    void emptyTablesSurviveNavigation() {
        f->exec("DELETE FROM PLZ");
        f->exec("DELETE FROM BLZ");
        for (int kind = 0; kind < 2; ++kind) {
            // The two branches return different pointer types, so each is cast to void to form one
            // conditional expression.
            kind ? static_cast<void>(blz("Bearbeiten")) : static_cast<void>(plz("Bearbeiten"));
            for (int i : {2, 3, 1, 0})
                get<QPushButton>(QString("cmdNav_%1").arg(i))->click();
            QVERIFY(code()->currentText().isEmpty());
            // Deleting here nulls the QPointer, so the next iteration assigns a fresh window and
            // cleanup() has nothing left to delete.
            delete w;
        }
        QVERIFY(messages().isEmpty());
    }

    void blzSave_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("added");
        QTest::newRow("new code") << "Erstellen"
                                  << "99040000"
                                  << QStringList{"Bankleitzahl wurde erfolgreich hinzugefügt!"}
                                  << 1;
        QTest::newRow("duplicate")
            << "Erstellen"
            << "99010000" << QStringList{"Die BLZ ist bereits im System vorhanden!"} << 0;
        QTest::newRow("not digits")
            << "Erstellen"
            << "9901x000"
            << QStringList{"Die Bankleitzahl darf nur aus höchstens 8 Ziffern bestehen!"} << 0;
        // the code is the key Mandanten refer to: "Bearbeiten" never changes it
        QTest::newRow("changed to a taken code")
            << "Bearbeiten"
            << "99010000"
            << QStringList{"Bitte wählen Sie die Bankleitzahl, die Sie ändern möchten, aus der "
                           "Liste aus!"}
            << 0;
    }
    // The button is clicked directly rather than through execute(), so the function list keeps its
    // initial entry in both modes.
    void blzSave() {
        QFETCH(QString, mode);
        QFETCH(QString, code);
        QFETCH(QStringList, expected);
        QFETCH(int, added);
        const int before = f->count("BLZ");
        blz(mode);
        if (mode == "Bearbeiten")
            get<QPushButton>("cmdNav_3")->click();
        this->code()->setEditText(code);
        get("txtBLZ_0")->setText("Genossenschaftsbank O'Reilly eG");
        get("txtBLZ_1")->setText("GenoBank O'Reilly");
        get<QPushButton>("cmdAusfuehren")->click(); // the list's choice does not matter
        QCOMPARE(messages(), expected);
        QCOMPARE(f->count("BLZ"), before + added);
        // The code is bound as a 64-bit integer for the lookup of the new row's short name.
        if (added)
            QCOMPARE(
                f->scalar("SELECT kuerzel FROM BLZ WHERE BLZ = ?", {code.toLongLong()}).toString(),
                QString("GenoBank O'Reilly"));
    }

    void blzSearch_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("how"); // 0 chosen, 1 Enter, 2 leaving the box
        QTest::addColumn<QString>("name");
        QTest::newRow("chosen") << "99020000" << 0 << "Musterkasse Rhein-Erft";
        // Nine characters typed and confirmed with Enter still load the record of 99020000.
        QTest::newRow("enter, nine characters") << "990200001" << 1 << "Musterkasse Rhein-Erft";
        QTest::newRow("leaving") << "99020000" << 2 << "Musterkasse Rhein-Erft";
        // A code with no record leaves the name field empty and sets the status text instead.
        QTest::newRow("unknown code") << "12345678" << 2 << "";
    }
    // The lookup is triggered three ways: picking from the list, pressing Return in the box's line
    // edit, or the box losing focus. A record found this way must then be changeable with one
    // click.
    void blzSearch() {
        QFETCH(QString, typed);
        QFETCH(int, how);
        QFETCH(QString, name);
        blz("Bearbeiten");
        QCOMPARE(get<QComboBox>("cmbFunktion")->itemText(0), QString("Bitte wählen"));
        if (how == 0) {
            choose(typed);
        } else {
            code()->setEditText(typed);
            if (how == 1) {
                QTest::keyClick(code()->lineEdit(), Qt::Key_Return);
            } else {
                // The focus-out event is sent directly and synchronously, so the test does not
                // need the window to be shown or to hold focus.
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(code(), &out);
            }
        }
        QCOMPARE(get("txtBLZ_0")->text(), name);
        if (name.isEmpty())
            QCOMPARE(currentStatusText(), QString("Die Bankleitzahl 12345678 ist nicht erfasst."));
        else {
            get("txtBLZ_1")->setText("Muster'kasse");
            get<QPushButton>("cmdAusfuehren")->click();
            QCOMPARE(messages(), QStringList{"Bankleitzahl wurde erfolgreich geändert!"});
            QCOMPARE(f->scalar("SELECT kuerzel FROM BLZ WHERE BLZ = 99020000").toString(),
                     QString("Muster'kasse"));
        }
    }

    // Everything in the table, to see that a refused or narrow change touched
    // nothing else.
    QList<QVariantList> table(const QString& name) const {
        // Ordering by the first column gives the same row order on each read, so two snapshots
        // compare row by row; the table name is inserted as text, not bound.
        const auto r = f->db()->query(QString("SELECT * FROM %1 ORDER BY 1").arg(name));
        QList<QVariantList> rows;
        for (const auto& row : r.rows)
            rows << row.toList();
        return rows;
    }

    // "Bearbeiten" changes only a record the user picked from the list or
    // reached by navigation; a code typed but not picked changes nothing.
    void editChangesOnlyThePickedRecord_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("picked"); // chosen from the list first; empty: none
        QTest::newRow("postal code typed, none picked") << "PLZ" << "50321" << "";
        QTest::newRow("unknown postal code typed") << "PLZ" << "99999" << "";
        QTest::newRow("bank code typed, none picked") << "BLZ" << "99020000" << "";
        QTest::newRow("picked bank code typed over") << "BLZ" << "99040000" << "99030000";
    }
    void editChangesOnlyThePickedRecord() {
        QFETCH(QString, window);
        QFETCH(QString, typed);
        QFETCH(QString, picked);
        const bool isPlz = window == "PLZ";
        // The table and the bank shown for address 1 are read before the window opens, so both can
        // be checked unchanged after the refused change.
        const auto before = table(window);
        const QVariant bankName =
            f->scalar("SELECT Bank FROM qryAdressenAnzeigen WHERE AdressenID = 1");
        isPlz ? static_cast<void>(plz("Bearbeiten")) : static_cast<void>(blz("Bearbeiten"));
        if (!picked.isEmpty())
            choose(picked);
        code()->setEditText(typed);
        get(isPlz ? "txtPLZ_1" : "txtBLZ_0")->setText("Überschrieben");
        get(isPlz ? "txtPLZ_2" : "txtBLZ_1")->setText("0000");
        execute();
        // The refusal text differs between the two windows only in the code's name.
        QCOMPARE(messages(),
                 QStringList{QString("Bitte wählen Sie die %1, die Sie ändern möchten, aus der "
                                     "Liste aus!")
                                 .arg(isPlz ? "Postleitzahl" : "Bankleitzahl")});
        QCOMPARE(table(window), before);
        QCOMPARE(f->scalar("SELECT Bank FROM qryAdressenAnzeigen WHERE AdressenID = 1"), bankName);
    }

    // Exactly one row may differ between the snapshots, and in first-column order it is the second
    // one, whose second column must now hold 50669 while the first row stays as it was.
    void pickedPostalCodeIsTheOneChanged() {
        const auto before = table("PLZ");
        plz("Bearbeiten");
        get<QPushButton>("cmdNav_2")->click(); // the second record: 50668 Köln
        QCOMPARE(code()->currentText(), QString("50668"));
        code()->setEditText("50669");
        execute();
        QCOMPARE(messages(), QStringList{"Postleitzahl erfolgreich geändert"});
        const auto after = table("PLZ");
        int changed = 0;
        for (int i = 0; i < before.size(); ++i)
            changed += before[i] != after[i];
        QCOMPARE(changed, 1);
        QCOMPARE(after[1][1].toString(), QString("50669"));
        QCOMPARE(after[0], before[0]);
    }

    // After "Ausführen" has added a code, the window is ready for the next
    // one: a second click adds nothing twice and reports nothing as failed.
    void secondClickAddsNothing_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("postal codes") << "PLZ";
        QTest::newRow("bank codes") << "BLZ";
    }
    // After a successful add the code box is emptied, so the second execute() reports unfilled
    // fields instead of adding again. The count rises by one and exactly two dialogs appear, the
    // success first.
    void secondClickAddsNothing() {
        QFETCH(QString, window);
        const bool isPlz = window == "PLZ";
        const int before = f->count(window);
        isPlz ? static_cast<void>(plz("Erstellen")) : static_cast<void>(blz("Erstellen"));
        code()->setEditText(isPlz ? "99998" : "99040000");
        get(isPlz ? "txtPLZ_1" : "txtBLZ_0")->setText("Neu");
        get(isPlz ? "txtPLZ_2" : "txtBLZ_1")->setText("Neu");
        execute();
        execute();
        QCOMPARE(f->count(window), before + 1);
        QCOMPARE(messages().size(), 2);
        QVERIFY(messages()[0].contains("erfolgreich hinzugefügt"));
        QVERIFY(messages()[1].contains("Feld(er) nicht mit Daten gefüllt."));
        QVERIFY(code()->currentText().isEmpty());
    }

    void frameTitlesAreSpeltRight() {
        plz("Erstellen");
        QCOMPARE(get<QGroupBox>("Frame1")->title(), QString("Postleitzahlen Deutschlands"));
        delete w;
        blz("Erstellen");
        QCOMPARE(get<QGroupBox>("Frame1")->title(), QString("Bankverbindungen Deutschlands"));
    }

    // Each row names a menu entry, the objectName of the window it must open, and the text
    // expected at entry 1 of the function list; an empty function means the window is checked for
    // a hidden cmdVerwenden button instead.
    void menuEntries_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("function");
        QTest::newRow("mnuPlzErstellen") << "mnuPlzErstellen"
                                         << "frmPLZ"
                                         << "Hinzufügen";
        QTest::newRow("mnuPlzBearbeiten") << "mnuPlzBearbeiten"
                                          << "frmPLZ"
                                          << "Bearbeiten";
        QTest::newRow("mnuBankErstellen") << "mnuBankErstellen"
                                          << "frmBLZ"
                                          << "Hinzufügen";
        QTest::newRow("mnuBankenBearbeiten") << "mnuBankenBearbeiten"
                                             << "frmBLZ"
                                             << "Hinzufügen";
        QTest::newRow("mnuZahlungskonditionenAnlegen") << "mnuZahlungskonditionenAnlegen"
                                                       << "frmZahlungsbedingungen"
                                                       << "Hinzufügen";
        QTest::newRow("mnuZahlungskonditionenBearbeiten") << "mnuZahlungskonditionenBearbeiten"
                                                          << "frmZahlungsbedingungen"
                                                          << "Bearbeiten";
        QTest::newRow("mnuKopfFussZeileBearbeiten") << "mnuKopfFussZeileBearbeiten"
                                                    << "frmKopfFusstexte"
                                                    << "";
    }
    // Opens the window through the registry, finds it among the visible top-level widgets and
    // hands it to w so cleanup() deletes it. Opening the same entry again must leave one top-level
    // widget with that name.
    void menuEntries() {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        QFETCH(QString, function);
        registerMasterdataWindows();
        QVERIFY(WindowRegistry::open(entry));
        QWidget* opened = nullptr;
        // When several visible widgets match, the last one listed is kept.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == window && t->isVisible())
                opened = t;
        QVERIFY(opened);
        w = opened;
        if (!function.isEmpty())
            QCOMPARE(get<QComboBox>("cmbFunktion")->itemText(1), function);
        else
            QVERIFY(!get<QPushButton>("cmdVerwenden")->isVisible());
        QVERIFY(WindowRegistry::open(entry));
        int count = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            count += t->objectName() == window;
        QCOMPARE(count, 1);
    }
};

// A custom main builds the QApplication that the widgets need and calls initTestEnvironment before
// qExec runs the test functions; qExec returns 0 only when every test passes.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    initTestEnvironment();
    TestPlzBlz t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_plzblz.moc"
