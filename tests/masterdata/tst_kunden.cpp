/*
 * Tests frmKunden, the customer file with sheets for customer data (0), delivery addresses (1),
 * contact persons (2) and remarks (3), against the twelve seeded customers, so captions read
 * "Datensatz n von 12". cmdnew and cmdbearbeiten are two-step buttons: cmdnew goes Hinzufügen,
 * Speichern and cmdbearbeiten goes Bearbeiten, Fertigstellen, or acts as Abbrechen while adding,
 * and the second click saves or cancels. Navigation, adding, editing and deleting act on the sheet
 * currently shown. sucheDatensatz jumps to a customer number and returns false while editing or
 * when the number does not exist. Checks cover caption, button states, recorded messages and the
 * rows in Kunden, Lieferadressen, Ansprechpartner and NummernKreise.
 */
#include "Fixture.h"
#include "data/NumberRanges.h"
#include "data/Session.h"
#include "masterdata/frmKunden.h"
#include "ui/EditWindow.h"
#include "ui/WindowHost.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

namespace zrv {
// Registers the menu entries for this window; only menuOpensOneWindow calls it.
void registerKundenWindows();
}

class TestKunden : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    QPointer<frmKunden> w;

    // Boxes are named txtKunden_N. The tests use 0 number, 1 name, 2 first name, 3 street, 4
    // phone, 5 fax, 6 second phone, 10 and 12 delivery street and mobile, 13, 14 and 16 contact
    // name, first name and mobile, and 17 lock date.
    QLineEdit* txt(int i) const { return w->findChild<QLineEdit*>(QString("txtKunden_%1").arg(i)); }
    QComboBox* combo(const QString& name) const { return w->findChild<QComboBox*>(name); }
    QPushButton* button(const QString& name) const { return w->findChild<QPushButton*>(name); }
    QCheckBox* lock() const { return w->findChild<QCheckBox*>("chkSperren"); }
    QTabWidget* tabs() const { return w->findChild<QTabWidget*>("SSTab"); }
    QPlainTextEdit* memo() const { return w->findChild<QPlainTextEdit*>("txtKundenMemo"); }
    QStringList messages() const { return f->dialogs()->texts(); }
    // ISO form, as the dates are stored in the tables.
    QString today() const { return QDate::currentDate().toString(Qt::ISODate); }

    void open() {
        w = new frmKunden;
        w->Aufruf();
    }
    void leave(QWidget* field) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
    void click(const QString& name) { button(name)->click(); }
    // The field is spliced into the SQL so it can be an expression such as typeof(Vorname) or
    // IFNULL(...). The number stays a bound parameter.
    QVariant kunde(int nr, const QString& field) const {
        return f->scalar(QString("SELECT %1 FROM Kunden WHERE KundenNr = ?").arg(field), {nr});
    }
    int rangeValue(const QString& key) const {
        return f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = ?", {key}).toInt();
    }
    QString captionFor(int pos, int count) const {
        return QString("Kunden - Akte  [ Datensatz %1 von %2 ]").arg(pos).arg(count);
    }
    // Fills the required customer fields; the name is a parameter so tests can leave it empty.
    void fillNewCustomer(const QString& name) {
        txt(1)->setText(name);
        txt(3)->setText("Rock'n'Roll-Weg 1");
        txt(4)->setText("0221 12345");
        combo("cmbZahlungsbedingung")->setCurrentText("14 Tage netto");
        combo("cmbZahlungsart")->setCurrentText("Bar");
    }

  private slots:
    void init() { f = std::make_unique<Fixture>(true); }

    // A payment method added while the window is open is offered once the user
    // comes back into the list, and the method shown stays chosen.
    void paymentMethodsAreReadAgainOnReturn() {
        open();
        QComboBox* list = combo("cmbZahlungsart");
        const QString shown = list->currentText();
        QVERIFY(list->findText("Scheck") < 0);
        f->exec("INSERT INTO Zahlungsarten (ZahlungsartID, Zahlungsart) VALUES (90, 'Scheck')");
        // A synthetic focus-in stands for the user returning to the list. It must reload the
        // methods without changing the current choice, so the count then equals the table's rows.
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(list, &in);
        QVERIFY(list->findText("Scheck") >= 0);
        QCOMPARE(list->currentText(), shown);
        QCOMPARE(list->count(), f->count("Zahlungsarten"));
    }
    // Search windows opened by cmdSuchen are top-level widgets, so they are found by object name
    // and deleted here, and none carries into the next test.
    void cleanup() {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == "frmSuchen")
                delete t;
        delete w;
        f.reset();
    }

    // On opening, the first customer is shown read-only with the lock box disabled, nothing is
    // logged, and only the forward navigation is enabled.
    void opensOnFirstCustomer() {
        open();
        QCOMPARE(w->windowTitle(), captionFor(1, 12));
        QCOMPARE(txt(0)->text(), QString("1"));
        QCOMPARE(txt(1)->text(), QString("Becker"));
        QCOMPARE(txt(3)->text(), QString("Lindenallee 5"));
        QCOMPARE(combo("cmbAnrede_0")->currentText(), QString("Herr"));
        QCOMPARE(combo("cmbLand_0")->currentText(), QString("D"));
        QCOMPARE(combo("cmbZahlungsbedingung")->currentText(), QString("14 Tage netto"));
        QCOMPARE(combo("cmbZahlungsart")->currentText(), QString("Überweisung"));
        QCOMPARE(combo("cmbPLZ_0")->currentText(), QString("50668"));
        QVERIFY(button("OptKategorie_2")->isChecked());
        QCOMPARE(lock()->text(), QString("nicht gesperrt"));
        QVERIFY(!lock()->isEnabled());
        QVERIFY(txt(1)->isReadOnly());
        QVERIFY(!combo("cmbAnrede_0")->isEnabled());
        QVERIFY(!button("cmdNav_0")->isEnabled() && !button("cmdNav_1")->isEnabled());
        QVERIFY(button("cmdNav_2")->isEnabled() && button("cmdNav_3")->isEnabled());
        QCOMPARE(currentStatusText(), QString("Kunden-Akte geladen..."));
        QVERIFY(messages().isEmpty());
        QCOMPARE(f->count("Logbuch"), 0);
    }

    // Opening the menu entry twice must give the same visible window. It is stored in w so cleanup
    // deletes it.
    void menuOpensOneWindow() {
        registerKundenWindows();
        QVERIFY(WindowRegistry::open("mnuKunden"));
        auto* first = singleWindow<frmKunden>();
        QVERIFY(first->isVisible());
        QVERIFY(WindowRegistry::open("mnuKunden"));
        QCOMPARE(singleWindow<frmKunden>(), first);
        w = first;
    }

    void emptyTable_data() {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("message");
        QTest::newRow("edit") << "cmdbearbeiten"
                              << "Es sind keine Datensätze zum Bearbeiten vorhanden!";
        QTest::newRow("delete") << "cmddelete"
                                << "Es sind keine Datensätze zum Löschen vorhanden!";
    }
    // With an empty table the caption has no record count. Edit and delete each give one warning
    // and do not enter edit mode.
    void emptyTable() {
        QFETCH(QString, buttonName);
        QFETCH(QString, message);
        f.reset();
        f = std::make_unique<Fixture>(false);
        open();
        QCOMPARE(w->windowTitle(), QString("Kunden - Akte"));
        QVERIFY(txt(1)->text().isEmpty());
        click(buttonName);
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Warning);
        QCOMPARE(button("cmdbearbeiten")->text(), QString("Bearbeiten"));
    }

    // clicks are cmdNav indices (0 first, 1 previous, 2 next, 3 last), and enabled lists the four
    // buttons in that order. A step past the last record stays on number 12.
    void navigation_data() {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::newRow("next") << QList<int>{2} << 2 << "Hoffmann"
                              << QList<bool>{true, true, true, true};
        QTest::newRow("last") << QList<int>{3} << 12 << "Richter"
                              << QList<bool>{true, true, false, false};
        QTest::newRow("past the end")
            << QList<int>{3, 2} << 12 << "Richter" << QList<bool>{true, true, false, false};
        QTest::newRow("back to first")
            << QList<int>{2, 1} << 1 << "Becker" << QList<bool>{false, false, true, true};
        QTest::newRow("last then first")
            << QList<int>{3, 0} << 1 << "Becker" << QList<bool>{false, false, true, true};
    }
    void navigation() {
        QFETCH(QList<int>, clicks);
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QList<bool>, enabled);
        open();
        for (int c : clicks)
            click(QString("cmdNav_%1").arg(c));
        QCOMPARE(w->windowTitle(), captionFor(position, 12));
        QCOMPARE(txt(1)->text(), name);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(button(QString("cmdNav_%1").arg(i))->isEnabled(), enabled[i]);
        QVERIFY(messages().isEmpty());
    }

    // The last customer is locked, so its lock date appears in dd.MM.yyyy form and category 3 is
    // selected.
    void lockedCustomerShowsDate() {
        open();
        click("cmdNav_3");
        QVERIFY(lock()->isChecked());
        QCOMPARE(lock()->text(), QString("gesperrt"));
        QCOMPARE(txt(17)->text(), QString("01.02.2024"));
        QVERIFY(button("OptKategorie_3")->isChecked());
    }

    void createCustomer_data() {
        QTest::addColumn<bool>("otherUserFirst");
        QTest::newRow("number as shown") << false;
        QTest::newRow("number taken meanwhile") << true;
    }
    // The number is shown when adding starts but drawn when saving. If the range holds N, the form
    // shows N+1; when NextNumber takes N+1 first, the save uses N+2 and the range ends at N+2.
    void createCustomer() {
        QFETCH(bool, otherUserFirst);
        Session::CurrentUser = "D'Angelo";
        const int next = rangeValue("Kunde") + 1;
        open();
        click("cmdnew");
        QCOMPARE(txt(0)->text(), QString::number(next));
        QCOMPARE(button("cmdnew")->text(), QString("Speichern"));
        QCOMPARE(button("cmdbearbeiten")->text(), QString("Abbrechen"));
        QVERIFY(!button("cmddelete")->isEnabled() && !button("cmdSuchen")->isEnabled());
        QVERIFY(button("OptKategorie_2")->isChecked());
        QCOMPARE(combo("cmbLand_0")->currentText(), QString("D"));
        QVERIFY(!lock()->isChecked() && lock()->isEnabled());
        QVERIFY(!tabs()->isTabEnabled(1) && !tabs()->isTabEnabled(3));
        QVERIFY(!txt(1)->isReadOnly());
        QVERIFY(txt(2)->text().isEmpty());
        if (otherUserFirst)
            NextNumber("Kunde");
        const int taken = otherUserFirst ? next + 1 : next;
        fillNewCustomer("O'Connor");
        button("OptKategorie_1")->click();
        click("cmdnew");
        QCOMPARE(messages(), QStringList{"Daten erfolgreich gespeichert."});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        QCOMPARE(txt(0)->text(), QString::number(taken));
        QCOMPARE(txt(1)->text(), QString("O'Connor"));
        QCOMPARE(w->windowTitle(), captionFor(13, 13));
        QCOMPARE(button("cmdnew")->text(), QString("Hinzufügen"));
        QCOMPARE(button("cmdbearbeiten")->text(), QString("Bearbeiten"));
        QVERIFY(tabs()->isTabEnabled(3) && txt(1)->isReadOnly());
        // In the seed lookups "Bar" is payment method 2, OptKategorie_1 is category 1 and "D" is
        // country 3. An unlocked customer has SperreJN 0.
        QCOMPARE(f->scalar("SELECT Name || '|' || Strasse || '|' || Anwender || '|' || "
                           "ZahlungsbedingungID || '|' || ZahlungsartID || '|' || KategorieID || "
                           "'|' || LaenderID || '|' || SperreJN || '|' || DatumAnlage FROM Kunden "
                           "WHERE KundenNr = ?",
                           {taken})
                     .toString(),
                 QString("O'Connor|Rock'n'Roll-Weg 1|D'Angelo|1|2|1|3|0|%1").arg(today()));
        // Empty fields are stored as empty texts, the unset lock date as null.
        QCOMPARE(kunde(taken, "typeof(Vorname)").toString(), QString("text"));
        QCOMPARE(kunde(taken, "typeof(DatumSperre)").toString(), QString("null"));
        // The range ends at the number actually used, not one further.
        QCOMPARE(rangeValue("Kunde"), taken);
    }

    // The name and the payment method are both missing, so two fields are counted. The range is
    // not advanced, the form stays in add mode and the typed street is kept.
    void createRefusedWithoutRequired() {
        const int before = rangeValue("Kunde");
        open();
        click("cmdnew");
        fillNewCustomer("");
        combo("cmbZahlungsart")->setCurrentText("");
        click("cmdnew");
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages()[0].startsWith("Sie haben 2 Feld(er) nicht mit Daten gefüllt."));
        QCOMPARE(f->count("Kunden"), 12);
        QCOMPARE(rangeValue("Kunde"), before);
        QCOMPARE(button("cmdnew")->text(), QString("Speichern"));
        QCOMPARE(txt(3)->text(), QString("Rock'n'Roll-Weg 1"));
    }

    // While adding, cmdbearbeiten cancels and returns to the record shown before, here customer 2,
    // without drawing a number.
    void cancelNewWritesNothing() {
        const int before = rangeValue("Kunde");
        open();
        click("cmdNav_2");
        click("cmdnew");
        fillNewCustomer("Abbruch");
        click("cmdbearbeiten");
        QCOMPARE(f->count("Kunden"), 12);
        QCOMPARE(rangeValue("Kunde"), before);
        QCOMPARE(txt(0)->text(), QString("2"));
        QCOMPARE(txt(1)->text(), QString("Hoffmann"));
        QCOMPARE(button("cmdbearbeiten")->text(), QString("Bearbeiten"));
        QVERIFY(button("cmdnew")->isEnabled() && txt(1)->isReadOnly());
        QVERIFY(messages().isEmpty());
    }

    // Editing locks cmdnew, the navigation and the contact sheet. Saving sets DatumAenderung and
    // Anwender and stores the cleared first name as an empty text. DatumAnlage and the remark,
    // which is not on this sheet, stay unchanged.
    void changeCustomer() {
        Session::CurrentUser = "O'Neill";
        open();
        QVERIFY(w->sucheDatensatz("7"));
        QCOMPARE(txt(1)->text(), QString("O'Brien"));
        QCOMPARE(w->windowTitle(), captionFor(7, 12));
        click("cmdbearbeiten");
        QCOMPARE(button("cmdbearbeiten")->text(), QString("Fertigstellen"));
        QVERIFY(!button("cmdnew")->isEnabled() && !button("cmdNav_2")->isEnabled());
        QVERIFY(lock()->isEnabled() && !tabs()->isTabEnabled(2));
        txt(1)->setText("O'Brien-Murphy");
        txt(2)->clear();
        combo("cmbZahlungsart")->setCurrentText("Lastschrift");
        click("cmdbearbeiten");
        QCOMPARE(messages(), QStringList{"Daten erfolgreich geändert!"});
        QCOMPARE(kunde(7, "Name").toString(), QString("O'Brien-Murphy"));
        QCOMPARE(kunde(7, "Vorname").toString(), QString(""));
        QCOMPARE(kunde(7, "typeof(Vorname)").toString(), QString("text"));
        QCOMPARE(kunde(7, "ZahlungsartID").toInt(), 3);
        QCOMPARE(kunde(7, "DatumAenderung").toString(), today());
        QCOMPARE(kunde(7, "Anwender").toString(), QString("O'Neill"));
        QCOMPARE(kunde(7, "DatumAnlage").toString(), QString("2024-01-12"));
        QCOMPARE(kunde(7, "Bemerkung").toString(),
                 QString("Schlüssel beim Nachbarn (Hausnr. 19)."));
        QCOMPARE(button("cmdbearbeiten")->text(), QString("Bearbeiten"));
        QVERIFY(button("cmdnew")->isEnabled() && txt(1)->isReadOnly());
        QVERIFY(tabs()->isTabEnabled(2));
    }

    // Customer 1 is unlocked and customer 12 locked. Locking stores today as the lock date, and
    // unlocking sets it back to null. An untouched flag keeps both the flag and the date as
    // stored.
    void lockFlag_data() {
        QTest::addColumn<int>("nr");
        QTest::addColumn<bool>("click");
        QTest::addColumn<int>("sperre");
        QTest::addColumn<QString>("datum");
        QTest::newRow("lock") << 1 << true << 1 << today();
        QTest::newRow("unlock") << 12 << true << 0 << "null";
        QTest::newRow("untouched locked") << 12 << false << 1 << "2024-02-01";
        QTest::newRow("untouched open") << 1 << false << 0 << "null";
    }
    // The data column named click hides the member function, hence this->click.
    void lockFlag() {
        QFETCH(int, nr);
        QFETCH(bool, click);
        QFETCH(int, sperre);
        QFETCH(QString, datum);
        open();
        w->sucheDatensatz(QString::number(nr));
        this->click("cmdbearbeiten");
        if (click) {
            lock()->click();
            // The lock date box follows the check box at once, in display format, before anything
            // is saved.
            QCOMPARE(txt(17)->text(),
                     sperre ? QDate::currentDate().toString("dd.MM.yyyy") : QString());
        }
        this->click("cmdbearbeiten");
        QCOMPARE(messages(), QStringList{"Daten erfolgreich geändert!"});
        QCOMPARE(kunde(nr, "SperreJN").toInt(), sperre);
        QCOMPARE(kunde(nr, "IFNULL(DatumSperre, 'null')").toString(), datum);
        QCOMPARE(lock()->isChecked(), sperre == 1);
        QVERIFY(!lock()->isEnabled());
    }

    // A refused change puts the stored values back into the form and leaves edit mode.
    void changeRefusedWithoutName() {
        open();
        click("cmdbearbeiten");
        txt(1)->clear();
        txt(3)->setText("Neue Straße 1");
        click("cmdbearbeiten");
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages()[0].startsWith("Sie haben 1 Feld(er)"));
        QCOMPARE(kunde(1, "Strasse").toString(), QString("Lindenallee 5"));
        QCOMPARE(txt(1)->text(), QString("Becker"));
        QCOMPARE(txt(3)->text(), QString("Lindenallee 5"));
        QCOMPARE(button("cmdbearbeiten")->text(), QString("Bearbeiten"));
        QVERIFY(txt(1)->isReadOnly());
        // Until the next successful save only "Bearbeiten" can be used.
        QVERIFY(button("cmdbearbeiten")->isEnabled());
        QVERIFY(!button("cmdnew")->isEnabled() && !button("cmddelete")->isEnabled());
    }

    // Customers 3 and 7 appear on invoices and must not be deleted. Customer 11 has delivery
    // addresses that go with it, and a declined question shows no second message.
    void deleteCustomer_data() {
        QTest::addColumn<int>("nr");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("remains");
        QTest::newRow("confirmed") << 2 << true << "Datensatz wurde erfolgreich gelöscht!" << false;
        QTest::newRow("with addresses")
            << 11 << true << "Datensatz wurde erfolgreich gelöscht!" << false;
        QTest::newRow("declined") << 2 << false << "" << true;
        QTest::newRow("has invoices")
            << 3 << true
            << "Dieser Kunde kann nicht gelöscht werden, da er Bestandteil vorhandener "
               "Rechnungen ist!"
            << true;
        QTest::newRow("apostrophe with invoices")
            << 7 << true
            << "Dieser Kunde kann nicht gelöscht werden, da er Bestandteil vorhandener "
               "Rechnungen ist!"
            << true;
    }
    void deleteCustomer() {
        QFETCH(int, nr);
        QFETCH(bool, yes);
        QFETCH(QString, message);
        QFETCH(bool, remains);
        open();
        w->sucheDatensatz(QString::number(nr));
        f->dialogs()->answers.enqueue(yes ? QMessageBox::Yes : QMessageBox::No);
        click("cmddelete");
        // The first recorded dialog is the confirmation, and its default button is No.
        const auto& question = f->dialogs()->entries.first();
        QCOMPARE(question.text, QString("Datensatz wirklich löschen?"));
        QCOMPARE(question.title, QString("ACHTUNG"));
        QCOMPARE(question.icon, QMessageBox::Critical);
        QCOMPARE(question.defaultButton, QMessageBox::No);
        QCOMPARE(messages().size(), message.isEmpty() ? 1 : 2);
        if (!message.isEmpty()) {
            QCOMPARE(messages()[1], message);
            QCOMPARE(f->dialogs()->last()->icon,
                     remains ? QMessageBox::Warning : QMessageBox::Information);
        }
        QCOMPARE(f->count("Kunden", "KundenNr = ?", {nr}), remains ? 1 : 0);
        // Of these cases only customer 3 keeps delivery addresses; those of the deleted customer
        // 11 are gone.
        QCOMPARE(f->count("Lieferadressen", "KundenNr = ?", {nr}) > 0, remains && nr == 3);
        // A refused or declined deletion keeps the customer shown; else the first one.
        QCOMPARE(txt(0)->text(), QString::number(remains ? nr : 1));
        // After a deletion 11 customers remain and the first is shown.
        QCOMPARE(w->windowTitle(), captionFor(remains ? (nr) : 1, remains ? 12 : 11));
        QVERIFY(button("cmdnew")->isEnabled() && button("cmdbearbeiten")->isEnabled());
    }

    // Customer 3's delivery addresses are stepped through on sheet 1 while the caption stays on
    // the customer. The new address takes the "Lieferadresse" range plus one, and "CH" is stored
    // as country 2 with no mobile number.
    void deliveryAddresses() {
        Session::CurrentUser = "O'Hara";
        open();
        w->sucheDatensatz("3");
        tabs()->setCurrentIndex(1);
        QCOMPARE(txt(10)->text(), QString("Bachstraße 22"));
        QCOMPARE(combo("cmbPLZ_1")->currentText(), QString("50668"));
        QCOMPARE(combo("cmbLand_1")->currentText(), QString("D"));
        QVERIFY(!button("cmdSuchen")->isEnabled());
        QVERIFY(txt(1)->text().isEmpty());
        click("cmdNav_2");
        QCOMPARE(txt(10)->text(), QString("Parkweg 3"));
        QVERIFY(!button("cmdNav_2")->isEnabled());
        QCOMPARE(w->windowTitle(), captionFor(3, 12));

        const int id = rangeValue("Lieferadresse") + 1;
        click("cmdnew");
        // Focus can only be checked while the window is active, so an inactive window passes.
        QVERIFY(txt(10)->hasFocus() || !w->isActiveWindow());
        QVERIFY(!tabs()->isTabEnabled(0));
        txt(10)->setText("Am Rhein's Ufer 2");
        txt(11)->setText("0221 999");
        combo("cmbPLZ_1")->setCurrentText("53111");
        combo("cmbOrt_1")->setCurrentText("Bonn");
        combo("cmbLand_1")->setCurrentText("CH");
        click("cmdnew");
        QCOMPARE(messages(), QStringList{"Daten erfolgreich gespeichert."});
        QCOMPARE(
            f->scalar("SELECT KundenNr || '|' || Strasse || '|' || plz || '|' || Ort || '|' || "
                      "LaenderID || '|' || Mobil || '|' || Anwender FROM Lieferadressen "
                      "WHERE LieferadressenID = ?",
                      {id})
                .toString(),
            QString("3|Am Rhein's Ufer 2|53111|Bonn|2||O'Hara"));
        QCOMPARE(txt(10)->text(), QString("Am Rhein's Ufer 2"));

        // The new address is the current one: changing changes it.
        click("cmdbearbeiten");
        txt(12)->setText("0170 1");
        click("cmdbearbeiten");
        QCOMPARE(f->scalar("SELECT Mobil FROM Lieferadressen WHERE LieferadressenID = ?", {id})
                     .toString(),
                 QString("0170 1"));
        // Only the new address received the mobile number, so the edit did not touch another
        // address.
        QCOMPARE(f->count("Lieferadressen", "Mobil = '0170 1'"), 1);

        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        click("cmddelete");
        QCOMPARE(f->count("Lieferadressen", "LieferadressenID = ?", {id}), 0);
        QCOMPARE(f->count("Lieferadressen", "KundenNr = 3"), 2);
        // After the deletion the first remaining address of customer 3 is shown.
        QCOMPARE(txt(10)->text(), QString("Bachstraße 22"));
    }

    // After moving to customer 1, sheet 1 must be empty rather than keep customer 3's address, and
    // editing it warns.
    void noDeliveryAddressShowsEmpty() {
        open();
        w->sucheDatensatz("3");
        tabs()->setCurrentIndex(1);
        tabs()->setCurrentIndex(0);
        click("cmdNav_0");
        tabs()->setCurrentIndex(1);
        QVERIFY(txt(10)->text().isEmpty());
        QVERIFY(combo("cmbPLZ_1")->currentText().isEmpty());
        click("cmdbearbeiten");
        QCOMPARE(messages(), QStringList{"Es sind keine Datensätze zum Bearbeiten vorhanden!"});
    }

    // Customer 8 has the contacts Meyer and Krause. A new contact starts with salutation "Firma",
    // and "Frau" is AnredeID 2.
    void contactPersons() {
        open();
        w->sucheDatensatz("8");
        tabs()->setCurrentIndex(2);
        QCOMPARE(txt(13)->text(), QString("Meyer"));
        QCOMPARE(combo("cmbAnrede_1")->currentText(), QString("Herr"));
        click("cmdNav_3");
        QCOMPARE(txt(13)->text(), QString("Krause"));

        const int id = rangeValue("Ansprechpartner") + 1;
        click("cmdnew");
        QCOMPARE(combo("cmbAnrede_1")->currentText(), QString("Firma"));
        combo("cmbAnrede_1")->setCurrentText("Frau");
        txt(13)->setText("O'Sullivan");
        txt(14)->setText("Mary");
        txt(15)->setText("0211 5");
        click("cmdnew");
        QCOMPARE(messages(), QStringList{"Daten erfolgreich gespeichert."});
        QCOMPARE(f->scalar("SELECT KundenNr || '|' || AnredeID || '|' || Name || '|' || Vorname "
                           "FROM Ansprechpartner WHERE AnsprechPartnerID = ?",
                           {id})
                     .toString(),
                 QString("8|2|O'Sullivan|Mary"));

        // "Bearbeiten" after saving changes the new contact person, not Krause.
        click("cmdbearbeiten");
        txt(16)->setText("0171 2");
        click("cmdbearbeiten");
        QCOMPARE(f->scalar("SELECT Mobil FROM Ansprechpartner WHERE AnsprechPartnerID = ?", {id})
                     .toString(),
                 QString("0171 2"));
        QCOMPARE(f->scalar("SELECT Mobil FROM Ansprechpartner WHERE Name = 'Krause'").toString(),
                 QString(""));
    }

    // A contact without a first name is refused; customer 8 keeps its two contacts and stays in
    // add mode.
    void contactRequiresFirstName() {
        open();
        w->sucheDatensatz("8");
        tabs()->setCurrentIndex(2);
        click("cmdnew");
        txt(13)->setText("Nur Name");
        txt(15)->setText("1");
        click("cmdnew");
        QVERIFY(messages().value(0).startsWith("Sie haben 1 Feld(er)"));
        QCOMPARE(f->count("Ansprechpartner", "KundenNr = 8"), 2);
        QCOMPARE(button("cmdnew")->text(), QString("Speichern"));
    }

    // On the remarks sheet only editing is possible, and the lock box stays disabled. The
    // apostrophes and line break must round-trip, and the name must not change.
    void remarks() {
        open();
        w->sucheDatensatz("2");
        tabs()->setCurrentIndex(3);
        QVERIFY(!button("cmdnew")->isEnabled() && !button("cmddelete")->isEnabled());
        QVERIFY(!button("cmdNav_2")->isEnabled());
        QVERIFY(memo()->isReadOnly());
        click("cmdbearbeiten");
        QVERIFY(!memo()->isReadOnly());
        QVERIFY(!lock()->isEnabled());
        memo()->setPlainText("Hund heißt 'Bello'.\nBitte klingeln.");
        click("cmdbearbeiten");
        QCOMPARE(messages(), QStringList{"Daten erfolgreich geändert!"});
        QCOMPARE(kunde(2, "Bemerkung").toString(), QString("Hund heißt 'Bello'.\nBitte klingeln."));
        QCOMPARE(kunde(2, "Name").toString(), QString("Hoffmann"));
        QCOMPARE(memo()->toPlainText(), QString("Hund heißt 'Bello'.\nBitte klingeln."));
    }

    // Leaving the code box looks up the place, and an unknown code clears it. Leaving the place
    // box keeps a code that belongs to the place, otherwise it takes the place's first code
    // (Frechen gives 50226), and an unknown place clears the code. The area code goes into the fax
    // and second phone boxes.
    void postalCodeCompletion_data() {
        QTest::addColumn<QString>("plz");
        QTest::addColumn<QString>("ort");
        QTest::addColumn<bool>("leaveOrt");
        QTest::addColumn<QString>("expectedPlz");
        QTest::addColumn<QString>("expectedOrt");
        QTest::addColumn<QString>("fax");
        QTest::newRow("known code") << "50321"
                                    << "" << false << "50321"
                                    << "Brühl"
                                    << "02232/";
        QTest::newRow("unknown code") << "99999"
                                      << "Köln" << false << "99999"
                                      << ""
                                      << "";
        QTest::newRow("place gives first code") << "50321"
                                                << "Frechen" << true << "50226"
                                                << "Frechen"
                                                << "02234/";
        QTest::newRow("code of the place stays") << "50996"
                                                 << "Köln" << true << "50996"
                                                 << "Köln"
                                                 << "0221/";
        QTest::newRow("unknown place") << "50321"
                                       << "Atlantis" << true << ""
                                       << "Atlantis"
                                       << "";
    }
    void postalCodeCompletion() {
        QFETCH(QString, plz);
        QFETCH(QString, ort);
        QFETCH(bool, leaveOrt);
        QFETCH(QString, expectedPlz);
        QFETCH(QString, expectedOrt);
        QFETCH(QString, fax);
        open();
        click("cmdnew");
        txt(4)->setText("0221 1");
        combo("cmbPLZ_0")->setCurrentText(plz);
        combo("cmbOrt_0")->setCurrentText(ort);
        leave(leaveOrt ? combo("cmbOrt_0") : combo("cmbPLZ_0"));
        QCOMPARE(combo("cmbPLZ_0")->currentText(), expectedPlz);
        QCOMPARE(combo("cmbOrt_0")->currentText(), expectedOrt);
        // Only empty telephone boxes receive the area code.
        QCOMPARE(txt(4)->text(), QString("0221 1"));
        QCOMPARE(txt(5)->text(), fax);
        QCOMPARE(txt(6)->text(), fax);
    }

    // The area code the window fills in is no telephone number by itself:
    // an optional box left so is stored empty, the required one is refused.
    void areaCodeAloneIsNoPhoneNumber() {
        open();
        click("cmdnew");
        fillNewCustomer("Vorwahl'sen");
        combo("cmbPLZ_0")->setCurrentText("50354");
        // 50354 gives the area code "02233/" in both empty boxes. The fax box is left as that area
        // code alone and is stored empty, while the extended second phone is stored.
        leave(combo("cmbPLZ_0"));
        QCOMPARE(txt(5)->text(), QString("02233/"));
        QCOMPARE(txt(6)->text(), QString("02233/"));
        txt(6)->setText("02233/ 4711");
        click("cmdnew");
        QCOMPARE(messages(), QStringList{"Daten erfolgreich gespeichert."});
        const int nr = rangeValue("Kunde");
        QCOMPARE(kunde(nr, "Telefax").toString(), QString(""));
        QCOMPARE(kunde(nr, "Telefon2").toString(), QString("02233/ 4711"));

        // Clears the recorded messages so only those of the edit are counted.
        f->dialogs()->clear();
        click("cmdbearbeiten");
        txt(4)->setText("02233/");
        // A required phone holding only the area code counts as missing, and the stored number
        // stays.
        click("cmdbearbeiten");
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages()[0].startsWith("Sie haben 1 Feld(er) nicht mit Daten gefüllt."));
        QCOMPARE(kunde(nr, "Telefon").toString(), QString("0221 12345"));
    }

    // In edit mode cmdEinlesen_0 fills the code and place lists of both sheets. The delivery list
    // stays disabled because only sheet 0 is being edited.
    void readPostalCodes() {
        open();
        click("cmdbearbeiten");
        click("cmdEinlesen_0");
        QCOMPARE(combo("cmbPLZ_0")->count(),
                 f->scalar("SELECT COUNT(DISTINCT plz) FROM PLZ").toInt());
        QCOMPARE(combo("cmbOrt_1")->count(),
                 f->scalar("SELECT COUNT(DISTINCT Ort) FROM PLZ").toInt());
        // The customer's own code stays; the empty delivery address starts with the first one.
        QCOMPARE(combo("cmbPLZ_0")->currentText(), QString("50668"));
        QCOMPARE(combo("cmbOrt_0")->currentText(), QString("Köln"));
        QCOMPARE(combo("cmbPLZ_1")->currentText(), combo("cmbPLZ_1")->itemText(0));
        QVERIFY(!combo("cmbOrt_1")->currentText().isEmpty());
        QVERIFY(combo("cmbPLZ_0")->isEnabled() && !combo("cmbPLZ_1")->isEnabled());
        QCOMPARE(messages(), QStringList{});
    }

    // While the right button is held on the tab bar, required boxes turn yellow (255, 252, 76) and
    // optional ones keep their colour. Release restores white.
    void requiredFieldsHighlight() {
        open();
        auto* sheet = tabs()->tabBar();
        QTest::mousePress(sheet, Qt::RightButton);
        QCOMPARE(txt(1)->palette().color(QPalette::Base), QColor(255, 252, 76));
        QCOMPARE(txt(2)->palette().color(QPalette::Base), txt(5)->palette().color(QPalette::Base));
        QTest::mouseRelease(sheet, Qt::RightButton);
        QCOMPARE(txt(1)->palette().color(QPalette::Base), QColor(255, 255, 255));
    }

    void searchButtonOpensSearch() {
        open();
        click("cmdSuchen");
        QWidget* search = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == "frmSuchen")
                search = t;
        QVERIFY(search && search->isVisible());
        QCOMPARE(search->windowTitle(), QString("Suchen...."));
    }

    // Search is refused while editing and the record stays. After editing it works, and an unknown
    // number returns false and keeps the customer shown.
    void searchRefusedWhileEditing() {
        open();
        click("cmdbearbeiten");
        QVERIFY(!w->sucheDatensatz("5"));
        QCOMPARE(txt(0)->text(), QString("1"));
        click("cmdbearbeiten");
        QVERIFY(w->sucheDatensatz("5"));
        QCOMPARE(txt(1)->text(), QString("Fischer"));
        QVERIFY(!w->sucheDatensatz("99"));
        QCOMPARE(txt(1)->text(), QString("Fischer"));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    initTestEnvironment();
    TestKunden t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_kunden.moc"
