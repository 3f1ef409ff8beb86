/*
 * Qt Test suite that checks the list-filling functions from ListFillers against a fresh fixture
 * database for every test. init builds a Fixture and seeds lookup, customer, bank and postcode
 * tables with addRows, and cleanup drops it, so each test function and each data row starts from
 * the same rows. Data-driven tests look up a filler by name in the fillers() table, often prefill
 * a combo box with kAlt to tell clearing fillers from appending ones, and compare the item texts
 * that items() collects. Failure rows drop a table first and check whether the filler logs to
 * Logbuch and returns false or throws DbError, and that the cursor and widget state are restored.
 * Further tests cover PLZOrt keeping the shown texts, KundeAnzeigen filling Session fields,
 * RechnungAnzeigen filling eight labels, and FindeMandantName on three widget types.
 */
#include "Fixture.h"
#include "data/Session.h"
#include "ui/ListFillers.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

using namespace zrv;

namespace {
// Marker entry put into a list before filling: if it is still at index 0 afterwards the filler
// appended, and if it is gone the filler cleared the list first.
const QString kAlt = QStringLiteral("alter Eintrag");

// Seeds every table the tests read inside one transaction. Texts with apostrophes are passed as
// bound parameters, so the expected lists also check that quotes reach the lists unchanged.
void addRows(test::Fixture& f)
{
    auto db = f.db();
    Transaction t(*db);
    // The tests own these tables, whatever a new data file starts with.
    db->exec("DELETE FROM Anreden");
    // MwSt is emptied along with Anreden because the tests expect exactly the rates inserted here,
    // in ID order.
    db->exec("DELETE FROM MwSt");
    // IDs 1 to 3 fix the expected order 19, 7, 0, with 7.5 added as ID 4 below.
    db->exec("INSERT INTO MwSt (MwStID, MwSt) VALUES (1, 19), (2, 7), (3, 0)");
    db->exec("INSERT INTO Anreden (AnredeID, Anrede) VALUES (1, 'Herr'), (2, 'Frau'), (3, ?)",
             {QStringLiteral("Mme d'Arc")});
    db->exec("INSERT INTO Zahlungsbedingungen (ZahlungsbedingungID, Zahlungsbedingung) "
             "VALUES (1, 'sofort'), (2, ?), (3, '14 Tage netto')",
             {QStringLiteral("30 Tage 'netto'")});
    db->exec("INSERT INTO Zahlungsarten (ZahlungsartID, Zahlungsart) "
             "VALUES (1, 'Überweisung'), (2, 'Bar'), (3, 'Lastschrift')");
    // Account numbers are inserted as integers; the fillers are expected to show them as "8400"
    // and "8300".
    db->exec("INSERT INTO ErloesKonten (ErloeskontoID, Erloeskonto) VALUES (1, 8400), (2, 8300)");
    // A fractional rate, expected in the lists as "7,5" with a decimal comma.
    db->exec("INSERT INTO MwSt (MwStID, MwSt) VALUES (4, 7.5)");
    // Only IDs 2 and 4 exist, so FindeMandantName(3, ...) in findeMandantName finds no row.
    db->exec("INSERT INTO Adressen (AdressenID, Name) VALUES (2, 'Zimmerei Zorn'), (4, ?)",
             {QStringLiteral("Rock'n'Roll GmbH")});
    // Customer 7 has a NULL first name and a NULL payment method; kundeAnzeigen uses it to check
    // that an empty Vorname still leaves a space in the caption and that the payment-method list
    // keeps its selection.
    db->exec("INSERT INTO Kunden (KundenNr, AnredeID, Name, Vorname, Strasse, plz, Ort, "
             "ZahlungsbedingungID, ZahlungsartID) VALUES "
             "(12, 3, ?, 'Jeanne', 'Am Markt 1', '12345', ?, 2, 3), "
             "(7, 1, 'Kunz', NULL, 'Hauptstr. 2', '01067', 'Dresden', 1, NULL)",
             {QStringLiteral("O'Brien"), QStringLiteral("Rock'n'Roll-Hausen")});
    // Inserted out of numeric order, so the "sortiert" row proves BLZAnzeigen sorts by code.
    db->exec("INSERT INTO BLZ (BLZ, Name) VALUES (37040044, 'Commerzbank'), (10000000, 'BBk')");
    // '01067' appears twice with different towns: PLZAnzeigen must list it once, while PLZOrt
    // lists every row's code.
    db->exec("INSERT INTO PLZ (plz, Ort, Vorwahl) VALUES ('01067', 'Dresden', '0351'), "
             "('01069', 'Dresden', '0351'), ('12345', ?, ''), ('01067', 'Altstadt', '0351')",
             {QStringLiteral("Rock'n'Roll-Hausen")});
    t.commit();
}

// Returns the item texts in index order, so comparisons also check ordering.
QStringList items(const QComboBox& c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out.append(c.itemText(i));
    return out;
}

using Filler = std::function<void(QComboBox*)>;
// Maps a filler's name to a callable taking one list. An unknown name yields an empty
// std::function, and calling it throws std::bad_function_call.
QHash<QString, Filler> fillers()
{
    return {
        {"AnredenAnzeigen", [](QComboBox* c) { AnredenAnzeigen(c); }},
        {"ZahlungsbedingungenAnzeigen", ZahlungsbedingungenAnzeigen},
        {"ZahlungsartenAnzeigen", ZahlungsartenAnzeigen},
        {"KundenAnzeigen", KundenAnzeigen},
        {"MandantenAnzeigen", MandantenAnzeigen},
        {"MandantenIDsAnzeigen", MandantenIDsAnzeigen},
        {"MwStAnzeigen", MwStAnzeigen},
        {"MwStAnfuegen", MwStAnfuegen},
        {"ErloeskontenAnfuegen", ErloeskontenAnfuegen},
        {"BLZAnzeigen", [](QComboBox* c) { BLZAnzeigen(c); }},
        {"PLZAnzeigen", [](QComboBox* c) { PLZAnzeigen(c); }},
    };
}

// Builds eight labels named lblKunde_0 to lblKunde_7 in a layout owned by window. Label 6 starts
// as "-" so rechnungAnzeigen can check that RechnungAnzeigen leaves it untouched.
QList<QLabel*> kundenLabels(QWidget* window)
{
    auto* layout = new QVBoxLayout(window);
    QList<QLabel*> labels;
    for (int i = 0; i < 8; ++i) {
        auto* l = new QLabel(i == 6 ? QStringLiteral("-") : QString(), window);
        l->setObjectName(QStringLiteral("lblKunde_%1").arg(i));
        layout->addWidget(l);
        labels.append(l);
    }
    return labels;
}
} // namespace

class TestListFillers : public QObject {
    Q_OBJECT
    std::unique_ptr<test::Fixture> f;

  private slots:
    // Qt calls init before every test function and every data row, so each row runs against newly
    // seeded tables.
    void init()
    {
        f = std::make_unique<test::Fixture>();
        addRows(*f);
    }
    void cleanup() { f.reset(); }

    // Each filler on a list that already holds one entry: cleared or appended to,
    // in the order of its query.
    void fillers_data()
    {
        QTest::addColumn<QString>("filler");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Anreden") << "AnredenAnzeigen" << QStringList{"Herr", "Frau", "Mme d'Arc"};
        QTest::newRow("Zahlungsbedingungen")
            << "ZahlungsbedingungenAnzeigen"
            << QStringList{"sofort", "30 Tage 'netto'", "14 Tage netto"};
        QTest::newRow("Zahlungsarten nach Name")
            << "ZahlungsartenAnzeigen" << QStringList{"Bar", "Lastschrift", "Überweisung"};
        QTest::newRow("Kunden nach Nummer") << "KundenAnzeigen" << QStringList{"7", "12"};
        QTest::newRow("Mandanten")
            << "MandantenAnzeigen" << QStringList{"Zimmerei Zorn", "Rock'n'Roll GmbH"};
        QTest::newRow("Mandanten-IDs") << "MandantenIDsAnzeigen" << QStringList{"2", "4"};
        QTest::newRow("MwSt") << "MwStAnzeigen" << QStringList{"19", "7", "0", "7,5"};
        QTest::newRow("MwSt anfügen") << "MwStAnfuegen" << QStringList{kAlt, "19", "7", "0", "7,5"};
        QTest::newRow("Erlöskonten anfügen")
            << "ErloeskontenAnfuegen" << QStringList{kAlt, "8400", "8300"};
        QTest::newRow("BLZ anfügen, sortiert")
            << "BLZAnzeigen" << QStringList{kAlt, "10000000", "37040044"};
        QTest::newRow("PLZ anfügen, jede einmal")
            << "PLZAnzeigen" << QStringList{kAlt, "01067", "01069", "12345"};
    }

    // Besides the items, checks that the override cursor is gone and that a successful fill writes
    // nothing to Logbuch.
    void fillers()
    {
        QFETCH(QString, filler);
        QFETCH(QStringList, expected);
        QComboBox list;
        list.addItem(kAlt);
        ::fillers().value(filler)(&list);
        QCOMPARE(items(list), expected);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(f->count("Logbuch"), 0);
    }

    // MwStAnfuegen does not clear, so two calls give the four rates twice, eight items;
    // LaenderAnfuegen then appends after index 7, which makes index 8 "A" and index 10 "D".
    void appendingTwiceShowsEveryEntryTwice()
    {
        QComboBox list;
        MwStAnfuegen(&list);
        MwStAnfuegen(&list);
        QCOMPARE(items(list), QStringList({"19", "7", "0", "7,5", "19", "7", "0", "7,5"}));
        LaenderAnfuegen(&list);
        QCOMPARE(list.itemText(8), QStringLiteral("A"));
        QCOMPARE(list.itemText(10), QStringLiteral("D"));
    }

    // Logged fillers answer false and leave their row in the log; the others pass
    // the failure to the window.
    void failures_data()
    {
        QTest::addColumn<QString>("filler");
        QTest::addColumn<QString>("sabotage");
        QTest::addColumn<QString>("funktionsname"); // empty: passed on
        QTest::addColumn<QString>("beschreibung");
        QTest::newRow("Anreden") << "AnredenAnzeigen"
                                 << "DROP TABLE Anreden"
                                 << "AnredenAnzeigen"
                                 << "Fehler beim ermitteln der Anredetexte.";
        QTest::newRow("BLZ") << "BLZAnzeigen"
                             << "DROP TABLE BLZ"
                             << "modFunktion.BLZAnzeigen"
                             << "Fehler beim BLZ Anzeigen";
        QTest::newRow("PLZ") << "PLZAnzeigen"
                             << "DROP TABLE PLZ"
                             << "modFunktionen.PLZAnzeigen"
                             << "Fehler beim Anzeigen der Postleitzahlen.";
        QTest::newRow("PLZOrt") << "PLZOrt"
                                << "DROP TABLE PLZ"
                                << "PLZOrt"
                                << "Fehler beim Ermitteln der Postleitzahlen und Orte.";
        QTest::newRow("MwSt") << "MwStAnzeigen"
                              << "DROP TABLE MwSt"
                              << ""
                              << "";
        QTest::newRow("PLZOrtEinlesen") << "PLZOrtEinlesen"
                                        << "DROP TABLE PLZ"
                                        << ""
                                        << "";
    }

    // The sabotage statement runs with foreign keys off so that the DROP TABLE is not blocked by
    // references to the dropped table.
    void failures()
    {
        QFETCH(QString, filler);
        QFETCH(QString, sabotage);
        QFETCH(QString, funktionsname);
        QFETCH(QString, beschreibung);
        f->db()->execScript("PRAGMA foreign_keys = OFF; " + sabotage);
        QComboBox a, b, c, d;
        bool passedOn = false;
        // Logged fillers must return false, so they are wrapped in QVERIFY; fillers that pass
        // failures on throw DbError, which is caught below.
        try {
            if (filler == "PLZOrt")
                QVERIFY(!PLZOrt(&a, &b));
            else if (filler == "PLZOrtEinlesen")
                PLZOrtEinlesen(&a, &b, &c, &d);
            else if (filler == "AnredenAnzeigen")
                QVERIFY(!AnredenAnzeigen(&a));
            else if (filler == "BLZAnzeigen")
                QVERIFY(!BLZAnzeigen(&a));
            else if (filler == "PLZAnzeigen")
                QVERIFY(!PLZAnzeigen(&a));
            else
                ::fillers().value(filler)(&a);
        } catch (const DbError& e) {
            passedOn = true;
            QVERIFY(e.engineText().contains("no such table"));
        }
        // A throw is expected exactly for the rows whose funktionsname is empty.
        QCOMPARE(passedOn, funktionsname.isEmpty());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // All four lists are checked, including those the filler never touched, so no list is left
        // disabled or frozen by the failure path.
        for (QComboBox* l : {&a, &b, &c, &d}) {
            QVERIFY(l->isEnabled());
            QVERIFY(l->updatesEnabled());
        }
        const auto log = f->db()->query("SELECT * FROM Logbuch");
        // Logged rows expect exactly one log entry; rows that pass failures on expect none.
        QCOMPARE(log.size(), funktionsname.isEmpty() ? 0 : 1);
        if (!funktionsname.isEmpty()) {
            QCOMPARE(log.value(0, "Funktionsname").toString(), funktionsname);
            QCOMPARE(log.value(0, "Beschreibung").toString(), beschreibung);
        }
    }

    void plzOrtKeepsShownTexts_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::newRow("Auswahlliste") << false;
        QTest::newRow("Kombinationsfeld") << true;
    }

    // The code list keeps every row in query order, while the town list has each town once in
    // sorted order. After Aachen is added and PLZOrt runs again, the code list has 5 entries,
    // Aachen is first, and the earlier selections 12345 and Rock'n'Roll-Hausen are still shown.
    void plzOrtKeepsShownTexts()
    {
        QFETCH(bool, editable);
        QComboBox plz, ort;
        // Run once as a plain selection list and once as an editable combo box, since the kept
        // text is read differently in each case.
        plz.setEditable(editable);
        ort.setEditable(editable);
        QVERIFY(PLZOrt(&plz, &ort));
        // every row's code, each town once
        QCOMPARE(items(plz), QStringList({"01067", "01069", "12345", "01067"}));
        QCOMPARE(items(ort), QStringList({"Altstadt", "Dresden", "Rock'n'Roll-Hausen"}));
        plz.setCurrentIndex(2);
        ort.setCurrentText("Rock'n'Roll-Hausen");
        // No Vorwahl is given, so PLZOrt must cope with a NULL column on the new row.
        f->exec("INSERT INTO PLZ (plz, Ort) VALUES ('00001', 'Aachen')");
        QVERIFY(PLZOrt(&plz, &ort));
        QCOMPARE(plz.count(), 5);
        QCOMPARE(ort.itemText(0), QStringLiteral("Aachen"));
        QCOMPARE(plz.currentText(), QStringLiteral("12345"));
        QCOMPARE(ort.currentText(), QStringLiteral("Rock'n'Roll-Hausen"));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // Typed texts matching no entry must survive the refill; this is only possible in editable
    // lists.
    void plzOrtKeepsTypedTextNotInList()
    {
        QComboBox plz, ort;
        plz.setEditable(true);
        ort.setEditable(true);
        plz.setEditText("9999");
        ort.setEditText("Neustadt");
        QVERIFY(PLZOrt(&plz, &ort));
        QCOMPARE(plz.currentText(), QStringLiteral("9999"));
        QCOMPARE(ort.currentText(), QStringLiteral("Neustadt"));
    }

    // The first two lists get the distinct codes and the last two the distinct towns, each sorted,
    // with the kAlt entries cleared. Each list is also set to size by minimum content length.
    void plzOrtEinlesenFillsFourLists()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QList<QComboBox*> lists;
        for (int i = 0; i < 4; ++i) {
            lists.append(new QComboBox(&window));
            lists.last()->addItem(kAlt);
            layout->addWidget(lists.last());
        }
        PLZOrtEinlesen(lists[0], lists[1], lists[2], lists[3]);
        const QStringList codes{"01067", "01069", "12345"};
        const QStringList towns{"Altstadt", "Dresden", "Rock'n'Roll-Hausen"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(items(*lists[i]), i < 2 ? codes : towns);
            QVERIFY(lists[i]->isEnabled());
            QVERIFY(lists[i]->updatesEnabled());
            QCOMPARE(lists[i]->sizeAdjustPolicy(),
                     QComboBox::AdjustToMinimumContentsLengthWithIcon);
        }
        // The window must be shown and exposed before widths are laid out, otherwise the width
        // check below would measure an unlaid widget.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // the town lists stay wide enough to read a town
        QVERIFY(lists[2]->width() >= lists[2]->fontMetrics().horizontalAdvance("Rock'n'Roll"));
    }

    // The caption has the form "Anrede Name Vorname; Strasse; plz Ort", so a missing first name
    // leaves "Kunz ;" with a space before the semicolon.
    void kundeAnzeigen_data()
    {
        QTest::addColumn<int>("kundenNr");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("zahlungsbedingung");
        QTest::addColumn<QString>("zahlungsart");
        QTest::addColumn<QStringList>("session"); // Anrede, Name, Vorname, Strasse, plz, Ort
        QTest::newRow("mit Apostroph")
            << 12 << "Mme d'Arc O'Brien Jeanne; Am Markt 1; 12345 Rock'n'Roll-Hausen"
            << "30 Tage 'netto'"
            << "Lastschrift" << QStringList{"Mme d'Arc",  "O'Brien", "Jeanne",
                                            "Am Markt 1", "12345",   "Rock'n'Roll-Hausen"};
        // no payment method: that list keeps what it showed
        QTest::newRow("ohne Zahlungsart, ohne Vorname")
            << 7 << "Herr Kunz ; Hauptstr. 2; 01067 Dresden"
            << "sofort"
            << "Bar" << QStringList{"Herr", "Kunz", "", "Hauptstr. 2", "01067", "Dresden"};
    }

    // zb and za are filled first so KundeAnzeigen has entries to select. In the second row za
    // expects "Bar" because the name-sorted list makes it item 0, which a QComboBox selects when
    // the first item is added. nr is passed by reference and must come back unchanged.
    void kundeAnzeigen()
    {
        QFETCH(int, kundenNr);
        QFETCH(QString, caption);
        QFETCH(QString, zahlungsbedingung);
        QFETCH(QString, zahlungsart);
        QFETCH(QStringList, session);
        QLabel label;
        QComboBox zb, za;
        ZahlungsbedingungenAnzeigen(&zb);
        ZahlungsartenAnzeigen(&za);
        int nr = kundenNr;
        KundeAnzeigen(nr, &label, &zb, &za);
        QCOMPARE(nr, kundenNr);
        QCOMPARE(label.text(), caption);
        QCOMPARE(zb.currentText(), zahlungsbedingung);
        QCOMPARE(za.currentText(), zahlungsart);
        QCOMPARE(QStringList({Session::KundeAnrede, Session::KundeName, Session::KundeVorname,
                              Session::KundeStrasse, Session::KundePlz, Session::KundeOrt}),
                 session);
    }

    // The lists may be null. After customer 7 is shown, looking up 99 leaves nr and the label
    // caption as they were but clears all six Session customer fields.
    void kundeAnzeigenUnknownCustomer()
    {
        int nr = 7;
        QLabel label;
        KundeAnzeigen(nr, &label, nullptr, nullptr);
        QCOMPARE(Session::KundeVorname, QString());
        QCOMPARE(Session::KundeAnrede, QStringLiteral("Herr"));
        nr = 99;
        KundeAnzeigen(nr, &label, nullptr, nullptr);
        QCOMPARE(nr, 99);
        QCOMPARE(label.text(), QStringLiteral("Herr Kunz ; Hauptstr. 2; 01067 Dresden"));
        for (const QString* t : {&Session::KundeAnrede, &Session::KundeName, &Session::KundeVorname,
                                 &Session::KundeStrasse, &Session::KundePlz, &Session::KundeOrt})
            QVERIFY(t->isEmpty());
    }

    // A reference is "year-number": "2024-7" is invoice 7 of 2024, which belongs to customer 7,
    // and "2024-123" belongs to customer 12. "2023-123" matches no invoice and returns false
    // without a log entry, while an empty or non-numeric number is logged.
    void rechnungAnzeigen_data()
    {
        QTest::addColumn<QString>("referenz");
        QTest::addColumn<QString>("kundenNr"); // empty: nothing shown
        QTest::addColumn<bool>("logged");
        QTest::newRow("einstellig") << "2024-7"
                                    << "7" << false;
        QTest::newRow("mehrstellig") << "2024-123"
                                     << "12" << false;
        QTest::newRow("unbekannt") << "2023-123"
                                   << "" << false;
        QTest::newRow("leer") << ""
                              << "" << true;
        QTest::newRow("keine Nummer") << "2024-abc"
                                      << "" << true;
    }

    void rechnungAnzeigen()
    {
        QFETCH(QString, referenz);
        QFETCH(QString, kundenNr);
        QFETCH(bool, logged);
        f->exec("INSERT INTO RechnungsKopf (RechnungsNr, RechnungsJahr, KundenNr) "
                "VALUES (7, 2024, 7), (12, 2024, 7), (123, 2024, 12)");
        QWidget window;
        const QList<QLabel*> labels = kundenLabels(&window);
        // The return value is true exactly when a customer was found and shown.
        QCOMPARE(RechnungAnzeigen(referenz, &window), !kundenNr.isEmpty());
        QCOMPARE(labels[6]->text(), QStringLiteral("-"));
        QCOMPARE(labels[0]->text(), kundenNr);
        // Labels 0 to 7 hold the number, Anrede, Name, Vorname, Strasse, plz, the untouched "-",
        // and Ort.
        if (kundenNr == "12") {
            const QStringList expected{"12",         "Mme d'Arc", "O'Brien", "Jeanne",
                                       "Am Markt 1", "12345",     "-",       "Rock'n'Roll-Hausen"};
            for (int i = 0; i < 8; ++i)
                QCOMPARE(labels[i]->text(), expected[i]);
        } else if (kundenNr == "7") {
            QCOMPARE(labels[3]->text(), QString()); // no first name
            QCOMPARE(labels[7]->text(), QStringLiteral("Dresden"));
        }
        const auto log = f->db()->query("SELECT * FROM Logbuch");
        QCOMPARE(log.size(), logged ? 1 : 0);
        if (logged) {
            QCOMPARE(log.value(0, "Funktionsname").toString(), QStringLiteral("RechnungAnzeigen"));
            QCOMPARE(log.value(0, "Beschreibung").toString(),
                     QStringLiteral("Fehler bei Rechnung Anzeigen"));
        }
    }

    // The same lookup writes into a label and a line edit and selects a combo-box entry; for the
    // list, index 1 is the entry holding "Rock'n'Roll GmbH". ID 3 has no row, so the label keeps
    // its previous text.
    void findeMandantName()
    {
        QLabel label("vorher");
        QLineEdit edit;
        QComboBox list;
        MandantenAnzeigen(&list);
        list.setCurrentIndex(0);
        FindeMandantName(4, &label);
        FindeMandantName(4, &edit);
        FindeMandantName(4, &list);
        QCOMPARE(label.text(), QStringLiteral("Rock'n'Roll GmbH"));
        QCOMPARE(edit.text(), QStringLiteral("Rock'n'Roll GmbH"));
        QCOMPARE(list.currentIndex(), 1);
        FindeMandantName(3, &label);
        QCOMPARE(label.text(), QStringLiteral("Rock'n'Roll GmbH"));
    }
};

// Generates a main that creates the QApplication the widgets and the override-cursor checks need.
QTEST_MAIN(TestListFillers)
#include "tst_listfillers.moc"
