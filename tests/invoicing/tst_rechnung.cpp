/*
 * Drives the invoice editor frmRechnung through EditorDriver against a fresh Fixture database per
 * test, then checks widget states, stored RechnungsKopf and RechnungsPositionen rows, and the
 * message boxes the fixture records. init builds the fixture, adds the office data and makes the
 * session admin. Each test opens a window with open(), which may switch to the window reported by
 * InvoiceTextTarget::current(). cleanup deletes that window, runs pending events and only then
 * drops the fixture. The tests cover creation, the first position drawing the invoice number,
 * validation, the day rate, property toggles, deletion with renumbering, header changes, the
 * printed-invoice lock, the edit list and header/footer texts.
 */
#include "RechnungTestData.h"
#include "data/Session.h"
#include "masterdata/InvoiceTextTarget.h"

#include <QLabel>

using namespace zrv;
using namespace zrv::test;

// Creating, showing and changing invoices in the editor.
class TestRechnung : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // d.w is deleted in cleanup, so it must always point at the window the test leaves open;
    // deleteRenumbers deletes one window itself before opening the next.
    EditorDriver d;

    // Creates the window and starts it in the given mode. It then asks
    // InvoiceTextTarget::current() for a frmRechnung and, if there is one, points d.w at it.
    // Usually that is the same window, as headerFooterTexts checks. In bearbeitenWithoutInvoices
    // it is the window that is actually shown.
    void open(const QString& mode) {
        d.w = new frmRechnung;
        d.w->Aufruf(mode);
        // "Bearbeiten" without changeable invoices replaces the window.
        if (auto* now = dynamic_cast<frmRechnung*>(InvoiceTextTarget::current()))
            d.w = now;
    }
    // Texts of the message boxes recorded by the fixture's dialog recorder; an empty list means
    // none appeared. frozenFromPrinted clears the recorder to look at one action alone.
    QStringList messages() const { return f->dialogs()->texts(); }

  private slots:
    void initTestCase() { initTestEnvironment(); }
    // A new Fixture per test makes counts such as RechnungsKopf = 0 hold at the start. IsAdmin is
    // set here and only bearbeitenList overrides it.
    void init() {
        f = std::make_unique<Fixture>();
        addOffice(*f);
        Session::IsAdmin = true;
    }
    // The window goes first, and processEvents delivers whatever its teardown queued while the
    // fixture and its database still exist; f is reset last.
    void cleanup() {
        delete d.w;
        QApplication::processEvents();
        f.reset();
    }

    // "Erstellen" starts with no invoice number, the current year, position 1 prefilled, € as
    // currency and property 3 checked; changeHeader shows that property 3 drives MwStJN.
    void opensEmpty() {
        open("Erstellen");
        QCOMPARE(d.w->windowTitle(), QString("Rechnung  [Erstellen]"));
        QCOMPARE(d.nr(), QString());
        QCOMPARE(d.jahr(), QDate::currentDate().year());
        QCOMPARE(d.pos(0)->text(), QString("1"));
        QCOMPARE(d.pos(5)->text(), QString("€"));
        QVERIFY(d.eig(3)->isChecked());
        // Tabs 1 to 5 stay disabled until a customer is chosen; customerChoice shows 1 and 3
        // enabled after that.
        for (int i = 1; i <= 5; ++i)
            QVERIFY(!d.tabs()->isTabEnabled(i));
        // Tab 2 is shown only while property 0 is checked; travelCostsDeleted hides it again when
        // the travel costs are removed.
        QVERIFY(!d.tabs()->isTabVisible(2));
        QVERIFY(d.button("cmdNav_0")->isHidden());
        QCOMPARE(Session::ActiveDocument, QString("Rechnung"));
        QCOMPARE(d.c<QComboBox>("cmbAuswahl")->count(), 3); // the locked service is left out
        // Seven weekday entries starting with Sunday.
        QCOMPARE(d.c<QComboBox>("cmbTag")->count(), 7);
        QCOMPARE(d.c<QComboBox>("cmbTag")->itemText(0), QString("Sonntag"));
        // The month combo is zero-based: in March, month 3 gives index 2.
        QCOMPARE(d.c<QComboBox>("cmbMonat")->currentIndex(), QDate::currentDate().month() - 1);
    }

    // header("1") picks customer 1, which fills the customer fields, the customer's payment term
    // and method, and the office name.
    void customerChoice() {
        open("Erstellen");
        d.header("1");
        QCOMPARE(d.c<QLineEdit>("txtKunde_1")->text(), QString("O'Brien"));
        QCOMPARE(d.c<QLineEdit>("txtKunde_5")->text(), QString("Köln"));
        QCOMPARE(d.c<QComboBox>("cmbZahlungsbedingung")->currentText(), QString("30 Tage netto"));
        QCOMPARE(d.c<QComboBox>("cmbZahlunsart")->currentText(), QString("Bar"));
        QCOMPARE(d.c<QLineEdit>("txtZahlungsbedingungen_0")->text(), QString("30"));
        QCOMPARE(d.c<QLineEdit>("txtMandant")->text(), QString("Malerbetrieb Tallmark"));
        QVERIFY(d.c<QLabel>("lblKunde")->text().contains("O'Brien Jan; Rheinweg 3; 50667 Köln"));
        QVERIFY(d.tabs()->isTabEnabled(1) && d.tabs()->isTabEnabled(3));
        // Tab 4 needs an invoice number, which only the first saved position creates (see
        // firstPositionCreatesInvoice).
        QVERIFY(!d.tabs()->isTabEnabled(4));
        // The customer search hands its hit over the same way.
        d.w->KundeUebernehmen(2);
        QCOMPARE(d.c<QLineEdit>("txtKunde_1")->text(), QString("Brückner"));
    }

    // A user name with apostrophes checks that the name reaches the Anwender column unaltered.
    void firstPositionCreatesInvoice() {
        Session::CurrentUser = "Rock'n'Roll";
        open("Erstellen");
        d.header("1");
        // The number shown after the first position must be exactly one above what reAus reports
        // here, and reAus must advance by one.
        const int before = reAus(*f);
        QCOMPARE(f->count("RechnungsKopf"), 0);
        d.position("2", "50", "Wände spachteln", "10");
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join('|')));
        QCOMPARE(d.nr(), QString::number(before + 1));
        QCOMPARE(reAus(*f), before + 1);
        const auto head = f->db()->query(
            "SELECT Verarbeitungsstatus, KundenNr, AdressenID, ZahlungsbedingungID, ZahlungsartID, "
            "MwStJN, Anwender, Monat, DatumAnlage FROM RechnungsKopf WHERE RechnungsNr = ? AND "
            "RechnungsJahr = ?",
            {before + 1, d.jahr()});
        QCOMPARE(head.size(), 1);
        // New invoices are stored with status 10; frozenFromPrinted and printFreezes show that 20
        // means printed.
        QCOMPARE(head.value(0, "Verarbeitungsstatus").toInt(), 10);
        QCOMPARE(head.value(0, "KundenNr").toInt(), 1);
        // Payment term 2 and method 2 come from the customer's defaults set by header("1").
        QCOMPARE(head.value(0, "ZahlungsbedingungID").toInt(), 2);
        QCOMPARE(head.value(0, "ZahlungsartID").toInt(), 2);
        QCOMPARE(head.value(0, "MwStJN").toInt(), 1);
        QCOMPARE(head.value(0, "Anwender").toString(), QString("Rock'n'Roll"));
        QCOMPARE(head.value(0, "Monat").toInt(), QDate::currentDate().month());
        QCOMPARE(dateFromDb(head.value(0, "DatumAnlage")), QDate::currentDate());
        const auto p = f->db()->query("SELECT Position, AnzahlStunden, Stundenlohn, Rabatt, "
                                      "Waehrung, Taetigkeit, MwSt FROM RechnungsPositionen");
        QCOMPARE(p.size(), 1);
        QCOMPARE(p.value(0, "Position").toInt(), 1);
        QCOMPARE(p.value(0, "AnzahlStunden").toDouble(), 2.0);
        QCOMPARE(p.value(0, "Stundenlohn").toDouble(), 50.0);
        QCOMPARE(p.value(0, "Rabatt").toDouble(), 10.0);
        QCOMPARE(p.value(0, "Waehrung").toString(), QString("€"));
        QCOMPARE(p.value(0, "Taetigkeit").toString(), QString("Wände spachteln"));
        QVERIFY(p.value(0, "MwSt").isNull()); // typed: taxed at the standard rate
        // After saving, the number field moves on to the next position (2) and the quantity field
        // is cleared for new input.
        QCOMPARE(d.pos(0)->text(), QString("2"));
        QVERIFY(d.pos(1)->text().isEmpty());
        QVERIFY(d.tabs()->isTabEnabled(4) && d.tabs()->isTabEnabled(5));
        // The second position draws no new number.
        d.position("1", "1.234,5", "Material");
        QCOMPARE(reAus(*f), before + 1);
        QCOMPARE(f->count("RechnungsPositionen"), 2);
        // The price typed in German notation, "1.234,5", is stored as 1234.5.
        QCOMPARE(
            f->scalar("SELECT Stundenlohn FROM RechnungsPositionen WHERE Position = 2").toDouble(),
            1234.5);
        QCOMPARE(d.pos(0)->text(), QString("3"));
    }

    // Each row blanks one required field. The editor must then jump to the tab holding it: tab 0
    // for the payment term, tab 1 for the price.
    void incompleteInput_data() {
        QTest::addColumn<bool>("term");
        QTest::addColumn<QString>("preis");
        QTest::addColumn<int>("tab");
        QTest::newRow("no payment term") << false << QString("10") << 0;
        QTest::newRow("no price") << true << QString() << 1;
    }
    void incompleteInput() {
        QFETCH(bool, term);
        QFETCH(QString, preis);
        QFETCH(int, tab);
        open("Erstellen");
        d.header("1");
        if (!term)
            d.c<QComboBox>("cmbZahlungsbedingung")->setCurrentIndex(-1);
        // Starting on tab 1 lets the "no payment term" row prove that the editor switches back to
        // tab 0.
        d.tabs()->setCurrentIndex(1);
        const int before = reAus(*f);
        d.position("1", preis.isEmpty() ? QString() : preis, "Arbeit");
        // One message counting the one empty field, with no invoice number drawn.
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages().first().startsWith("Sie haben 1 Feld(er) nicht mit Daten gefüllt."));
        QCOMPARE(d.tabs()->currentIndex(), tab);
        // Neither a number nor an empty invoice is left behind.
        QCOMPARE(reAus(*f), before);
        QCOMPARE(f->count("RechnungsKopf"), 0);
        QCOMPARE(d.nr(), QString());
    }

    // Property 1 switches the position from the hourly price (field 2) to the day rate (field 3).
    // Quantity 3 at a day rate of 400 gives Gesamt 3 × 400 = 1200.
    void tagespauschale() {
        open("Erstellen");
        d.header("2");
        d.eig(1)->click();
        QVERIFY(!d.pos(2)->isEnabled());
        QVERIFY(d.pos(3)->isEnabled());
        d.type(3, "400");
        d.position("3", QString(), "Montage");
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join('|')));
        QCOMPARE(f->scalar("SELECT Gesamt FROM qryRechnungsPositionenAnzeigen").toDouble(), 1200.0);
        // Clearing property 1 swaps the enabled fields back.
        d.eig(1)->click();
        QVERIFY(d.pos(2)->isEnabled() && !d.pos(3)->isEnabled());
    }

    // Property 2 excludes properties 0 and 1. Checking it unchecks and disables both and hides tab
    // 2. Unchecking it enables them again but leaves them unchecked.
    void properties() {
        open("Erstellen");
        d.header();
        d.eig(0)->click();
        d.eig(1)->click();
        QVERIFY(d.tabs()->isTabVisible(2));
        d.eig(2)->click();
        QVERIFY(!d.eig(0)->isChecked() && !d.eig(1)->isChecked());
        QVERIFY(!d.eig(0)->isEnabled() && !d.eig(1)->isEnabled());
        QVERIFY(!d.tabs()->isTabVisible(2));
        d.eig(2)->click();
        QVERIFY(d.eig(0)->isEnabled() && d.eig(1)->isEnabled());
        QVERIFY(!d.eig(0)->isChecked());
    }

    // Four positions are saved, and the window is reopened in "Bearbeiten", which loads the same
    // invoice. cmdNav_2 steps to the next position.
    void deleteRenumbers() {
        open("Erstellen");
        d.header();
        for (int i = 1; i <= 4; ++i)
            d.position(QString::number(i), "10", QString("Zeile %1").arg(i));
        const int nr = d.nr().toInt();
        delete d.w;
        open("Bearbeiten");
        QCOMPARE(d.nr(), QString::number(nr));
        d.tabs()->setCurrentIndex(1);
        QCOMPARE(d.pos(0)->text(), QString("1"));
        d.button("cmdNav_2")->click();
        QCOMPARE(d.pos(0)->text(), QString("2"));
        QCOMPARE(d.taetigkeit()->toPlainText(), QString("Zeile 2"));
        // "No" keeps the position.
        f->dialogs()->answers << QMessageBox::No;
        d.button("cmdDelete")->click();
        QCOMPARE(f->count("RechnungsPositionen"), 4);
        QCOMPARE(f->dialogs()->last()->text,
                 QString("Möchten Sie die Rechnungsposition: 2 wirklich löschen?"));
        // "Yes" deletes position 2. Positions 3 and 4 become 2 and 3, keeping their texts, and the
        // form is left empty for a new position 4.
        f->dialogs()->answers << QMessageBox::Yes;
        d.button("cmdDelete")->click();
        const auto rows = f->db()->query("SELECT Position, Taetigkeit FROM RechnungsPositionen "
                                         "ORDER BY Position");
        QCOMPARE(rows.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rows.value(i, "Position").toInt(), i + 1);
        QCOMPARE(rows.value(1, "Taetigkeit").toString(), QString("Zeile 3"));
        QCOMPARE(rows.value(2, "Taetigkeit").toString(), QString("Zeile 4"));
        QCOMPARE(d.pos(0)->text(), QString("4"));
        QVERIFY(d.taetigkeit()->toPlainText().isEmpty());
    }

    // Renumbering an invoice with no positions returns false and writes nothing to Logbuch.
    void renumberWithoutPositions() {
        open("Erstellen");
        QVERIFY(!d.w->RechnungspositionenNummerieren(99, 2020));
        QCOMPARE(f->count("Logbuch"), 0);
    }

    // Header fields are changed after the invoice exists and saved with "Ändern". The office
    // (AdressenID) follows the choice; the customer does not.
    void changeHeader() {
        open("Erstellen");
        d.header("1");
        d.position("1", "10", "Arbeit");
        const int nr = d.nr().toInt();
        d.choose("cmbMandant", "2");
        d.choose("cmbKunde", "2"); // the customer is never changed afterwards
        d.choose("cmbZahlungsbedingung", "14 Tage netto");
        d.choose("cmbZahlunsart", "Überweisung");
        d.c<QPlainTextEdit>("txtBemerkungen")->setPlainText("Bitte bis Freitag");
        d.eig(3)->click();
        d.run("Ändern");
        QCOMPARE(messages(), QStringList{"Rechnung erfolgreich geändert!"});
        // The success message uses the Warning icon; frozenFromPrinted expects Information for the
        // refusal.
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Warning);
        const auto h = f->db()->query("SELECT * FROM RechnungsKopf WHERE RechnungsNr = ?", {nr});
        QCOMPARE(h.value(0, "AdressenID").toInt(), 2);
        QCOMPARE(h.value(0, "KundenNr").toInt(), 1);
        // "14 Tage netto" and "Überweisung" are stored as IDs 1 and 1.
        QCOMPARE(h.value(0, "ZahlungsbedingungID").toInt(), 1);
        QCOMPARE(h.value(0, "ZahlungsartID").toInt(), 1);
        // Clicking property 3 turned VAT off, so MwStJN is 0.
        QCOMPARE(h.value(0, "MwStJN").toInt(), 0);
        QCOMPARE(h.value(0, "Bemerkung").toString(), QString("Bitte bis Freitag"));
        QCOMPARE(dateFromDb(h.value(0, "DatumAenderung")), QDate::currentDate());
    }

    // Status 20 is set directly in the database, so the window still thinks the invoice can be
    // changed. "Ändern" is refused and the office stays 1.
    void frozenFromPrinted() {
        open("Erstellen");
        d.header("1");
        d.position("1", "10", "Arbeit");
        const int nr = d.nr().toInt();
        f->exec("UPDATE RechnungsKopf SET Verarbeitungsstatus = 20");
        d.choose("cmbMandant", "2");
        d.run("Ändern");
        QCOMPARE(messages(), QStringList{"Sie dürfen die Rechnung nicht verändern, da sie "
                                         "bereits gedruckt wurde!"});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        QCOMPARE(
            f->scalar("SELECT AdressenID FROM RechnungsKopf WHERE RechnungsNr = ?", {nr}).toInt(),
            1);
        // A position saved anyway is refused by the data layer, logged and reported.
        f->dialogs()->clear();
        d.position("1", "99", "Nachtrag");
        QCOMPARE(messages(), QStringList{"Sie dürfen die Rechnung nicht verändern, da sie "
                                         "bereits gedruckt wurde!"});
        QCOMPARE(f->scalar("SELECT Taetigkeit FROM RechnungsPositionen").toString(),
                 QString("Arbeit"));
        // The refused position leaves exactly one Logbuch entry and the original position text.
        QCOMPARE(f->count("Logbuch"), 1);
    }

    // Printing without an invoice number shows the user only a general message. The Logbuch entry
    // holds the detailed reason and the handler and form names.
    void noNumber() {
        open("Erstellen");
        d.run("Drucken");
        QCOMPARE(messages(), QStringList{"Fehler beim Anzeigen der Rechnung"});
        QCOMPARE(f->scalar("SELECT Beschreibung FROM Logbuch").toString(),
                 QString("Keine Rechnungsnummer vorhanden"));
        QCOMPARE(f->scalar("SELECT Funktionsname FROM Logbuch").toString(),
                 QString("cmdAusfuehren_Click;Formular=Rechnung"));
    }

    // Invoice 5 belongs to another user and 6 to Administrator, both with status 10. Invoice 7 has
    // status 20 and appears in neither list. An admin steps through 5 and 6, a plain user only
    // through their own 6.
    void bearbeitenList_data() {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("admin") << true << QStringList{"5", "6"};
        QTest::newRow("user") << false << QStringList{"6"};
    }
    void bearbeitenList() {
        QFETCH(bool, admin);
        QFETCH(QStringList, numbers);
        f->exec("INSERT INTO RechnungsKopf (RechnungsNr, RechnungsJahr, KundenNr, AdressenID, "
                "ZahlungsbedingungID, MwStJN, Verarbeitungsstatus, Anwender, Bemerkung) VALUES "
                "(5, 2024, 1, 1, 0, 1, 10, 'Andere', 'alt'), "
                "(6, 2024, 2, 2, 2, 0, 10, 'Administrator', NULL), "
                "(7, 2024, 2, 1, 1, 1, 20, 'Administrator', NULL)");
        Session::CurrentUser = "Administrator";
        Session::IsAdmin = admin;
        open("Bearbeiten");
        QCOMPARE(d.w->windowTitle(), QString("Rechnung  [Bearbeiten]"));
        QStringList seen{d.nr()};
        // Stops when cmdNav_2 is disabled or the number no longer changes, so the loop ends
        // whichever way the last record is signalled.
        while (d.button("cmdNav_2")->isEnabled()) {
            d.button("cmdNav_2")->click();
            if (d.nr() == seen.last())
                break;
            seen << d.nr();
        }
        QCOMPARE(seen, numbers);
        if (admin) {
            // cmdNav_0 goes back to the first invoice, number 5.
            d.button("cmdNav_0")->click();
            // Term 0 shows term 1; the method comes from the customer.
            QCOMPARE(d.c<QComboBox>("cmbZahlungsbedingung")->currentText(),
                     QString("14 Tage netto"));
            QCOMPARE(d.c<QPlainTextEdit>("txtBemerkungen")->toPlainText(), QString("alt"));
            QVERIFY(d.tabs()->isTabEnabled(4));
        }
        QVERIFY(messages().isEmpty());
    }

    // With no changeable invoice, "Bearbeiten" ends in "Erstellen" mode without a message; open()
    // has already switched d.w to the window now shown.
    void bearbeitenWithoutInvoices() {
        open("Bearbeiten");
        QCOMPARE(d.w->mode(), QString("Erstellen"));
        QCOMPARE(d.w->windowTitle(), QString("Rechnung  [Erstellen]"));
        QVERIFY(messages().isEmpty());
    }

    // The only changeable invoice belongs to customer 3. Opening it shows the locked-customer hint
    // and loads no invoice.
    void lockedCustomer() {
        f->exec("INSERT INTO RechnungsKopf (RechnungsNr, RechnungsJahr, KundenNr, AdressenID, "
                "ZahlungsbedingungID, Verarbeitungsstatus, Anwender) VALUES "
                "(8, 2024, 3, 1, 1, 10, 'Administrator')");
        open("Bearbeiten");
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages().first().startsWith(
            "Hinweis - In den Stammdaten wurde mindestens ein Kunde gesperrt!"));
        QCOMPARE(d.nr(), QString());
    }

    // A header text taken before the invoice has a number is kept by the window and stored once
    // the first position creates the RechnungsKopf row. The footer text, taken later, is stored at
    // once and shown in txtFußtext.
    void headerFooterTexts() {
        open("Erstellen");
        d.header();
        d.w->takeKopftext("Sehr geehrter Herr O'Brien,"); // no number yet: nothing to store
        d.position("1", "10", "Arbeit");
        d.w->takeFusstext("Mit freundlichen Grüßen");
        const auto h = f->db()->query("SELECT Kopftext, Fusstext FROM RechnungsKopf");
        QCOMPARE(h.value(0, "Kopftext").toString(), QString("Sehr geehrter Herr O'Brien,"));
        QCOMPARE(h.value(0, "Fusstext").toString(), QString("Mit freundlichen Grüßen"));
        QCOMPARE(d.c<QPlainTextEdit>("txtFußtext")->toPlainText(),
                 QString("Mit freundlichen Grüßen"));
        // The open editor is the registered target for header and footer texts.
        QCOMPARE(InvoiceTextTarget::current(), static_cast<InvoiceTextTarget*>(d.w.data()));
    }
};

// Generates main() running every private slot of TestRechnung, with init and cleanup around each.
QTEST_MAIN(TestRechnung)
#include "tst_rechnung.moc"
