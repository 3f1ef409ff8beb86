/*
 * Data-driven tests for five reference-table windows (salutations, trades, payment methods, VAT
 * rates and revenue accounts), all used through the common ReferenceWindow type. makeWindow picks
 * the concrete class by object name. open constructs it and calls Aufruf with "Erstellen" or
 * "Bearbeiten". run selects a function in the list and presses execute. Each test starts from a
 * fresh Fixture. Results are read from the fixture's recorded dialogs and by direct SQL. The tests
 * cover mode setup, inserts numbered from number ranges, duplicate refusal, navigation limits,
 * change bookkeeping, empty tables, delete rules, revenue-account IDs, the leave check and opening
 * windows from the menu registry.
 */
#include "Fixture.h"
#include "admin/ReferenceTables.h"
#include "data/Session.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

namespace {
// Any name other than the first four yields frmErloeskonten. Every data row uses one of the five
// exact object names.
ReferenceWindow* makeWindow(const QString& name) {
    if (name == "frmAnreden")
        return new frmAnreden;
    if (name == "frmBranchen")
        return new frmBranchen;
    if (name == "frmZahlungsarten")
        return new frmZahlungsarten;
    if (name == "frmUst")
        return new frmUst;
    return new frmErloeskonten;
}

// Collects every entry in order, so a whole function list can be compared in one step.
QStringList items(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}
} // namespace

class TestReferenceTables : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // cleanup deletes through this pointer. It is null in tests that never call open, and deleting
    // null does nothing.
    QPointer<ReferenceWindow> w;

    // Box names come from the window's definition plus an index, so one helper serves all five
    // windows. Index 0 shows the record ID and index 1 the value.
    QLineEdit* box(int i) const {
        return w->findChild<QLineEdit*>(w->definition().boxName + "_" + QString::number(i));
    }
    QPushButton* button(const QString& name) const { return w->findChild<QPushButton*>(name); }
    void open(const QString& name, const QString& mode) {
        w = makeWindow(name);
        w->Aufruf(mode);
    }
    // The QVERIFY guards against pressing a disabled button. If it fails, only this helper returns
    // and the caller's later checks still run.
    void run(const QString& function) {
        auto* list = w->findChild<QComboBox*>("cmbFunktion");
        list->setCurrentIndex(list->findText(function));
        QVERIFY(button("cmdAusfuehren")->isEnabled());
        button("cmdAusfuehren")->click();
    }
    QStringList messages() const { return f->dialogs()->texts(); }
    // add expects a new record to take this range value plus one and to advance the range to it.
    int rangeValue(const QString& key) const {
        return f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = ?", {key}).toInt();
    }

  private slots:
    // cleanup deletes the window before resetting the fixture, so the window never outlives its
    // database.
    void init() { f = std::make_unique<Fixture>(true); }
    void cleanup() {
        delete w;
        f.reset();
    }

    // Each row gives the expected function list, whether execute is enabled before any choice, and
    // the first value shown. In these rows, only frmAnreden starts with execute disabled.
    void modes_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("functions");
        QTest::addColumn<bool>("executeEnabled");
        QTest::addColumn<QString>("firstValue");
        const QString B = "Bitte wählen ...";
        QTest::newRow("Anreden create")
            << "frmAnreden"
            << "Erstellen" << QStringList{B, "Hinzufügen"} << false << "";
        QTest::newRow("Anreden edit")
            << "frmAnreden"
            << "Bearbeiten" << QStringList{B, "Bearbeiten", "Löschen"} << false << "Herr";
        QTest::newRow("Branchen create")
            << "frmBranchen"
            << "Erstellen" << QStringList{B, "Hinzufügen"} << true << "";
        QTest::newRow("Branchen edit")
            << "frmBranchen"
            << "Bearbeiten" << QStringList{B, "Bearbeiten"} << true << "Maler und Lackierer";
        QTest::newRow("Zahlungsarten edit")
            << "frmZahlungsarten"
            << "Bearbeiten" << QStringList{B, "Bearbeiten"} << true << "Überweisung";
        QTest::newRow("Ust edit") << "frmUst"
                                  << "Bearbeiten" << QStringList{B, "Bearbeiten"} << true << "19";
        QTest::newRow("Erloeskonten create")
            << "frmErloeskonten"
            << "Erstellen" << QStringList{B, "Hinzufügen"} << true << "";
        QTest::newRow("Erloeskonten edit")
            << "frmErloeskonten"
            << "Bearbeiten" << QStringList{B, "Bearbeiten", "Löschen"} << true << "8400";
    }
    // Navigation buttons are visible only in edit mode. box(0) is filled exactly when a record is
    // shown, and opening must raise no dialog.
    void modes() {
        QFETCH(QString, window);
        QFETCH(QString, mode);
        QFETCH(QStringList, functions);
        QFETCH(bool, executeEnabled);
        QFETCH(QString, firstValue);
        open(window, mode);
        QCOMPARE(w->objectName(), window);
        auto* list = w->findChild<QComboBox*>("cmbFunktion");
        QCOMPARE(items(list), functions);
        QCOMPARE(list->currentText(), QString("Bitte wählen ..."));
        QCOMPARE(button("cmdAusfuehren")->isEnabled(), executeEnabled);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(button(QString("cmdNav_%1").arg(i))->isVisible(), mode == "Bearbeiten");
        QCOMPARE(box(1)->text(), firstValue);
        QCOMPARE(box(0)->text().isEmpty(), firstValue.isEmpty());
        QVERIFY(messages().isEmpty());
    }

    // The typed values contain apostrophes so that quoting in the SQL is exercised. For VAT,
    // "10,7" with a decimal comma must be stored as the number 10.7. Only frmAnreden keeps the new
    // record on screen afterwards.
    void add_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("idField");
        QTest::addColumn<QString>("valueField");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("keepsFields");
        QTest::newRow("Anreden") << "frmAnreden"
                                 << "Herr'n Dr. O'Brien"
                                 << "Anreden"
                                 << "AnredeID"
                                 << "Anrede" << QVariant("Herr'n Dr. O'Brien") << "Anrede"
                                 << "Daten erfolgreich gespeichert!" << true;
        QTest::newRow("Branchen") << "frmBranchen"
                                  << "Rock'n'Roll Bühnenbau"
                                  << "Branchen"
                                  << "BranchenID"
                                  << "Bezeichnung" << QVariant("Rock'n'Roll Bühnenbau") << "Branche"
                                  << "Branche erfolgreich angelegt!" << false;
        QTest::newRow("Zahlungsarten") << "frmZahlungsarten"
                                       << "Scheck 'gedeckt'"
                                       << "Zahlungsarten"
                                       << "ZahlungsartID"
                                       << "Zahlungsart" << QVariant("Scheck 'gedeckt'") << "ZahlArt"
                                       << "Zahlungsart erfolgreich angelegt!" << false;
        QTest::newRow("Ust") << "frmUst"
                             << "10,7"
                             << "MwSt"
                             << "MwStID"
                             << "MwSt" << QVariant(10.7) << "MwSt"
                             << "Mehrwertsteuer erfolgreich angelegt!" << false;
    }
    // The expected ID is computed before the window opens: the range value plus one. For example,
    // a range at 4 gives ID 5 and leaves the range at 5.
    void add() {
        QFETCH(QString, window);
        QFETCH(QString, typed);
        QFETCH(QString, table);
        QFETCH(QString, idField);
        QFETCH(QString, valueField);
        QFETCH(QVariant, stored);
        QFETCH(QString, range);
        QFETCH(QString, message);
        QFETCH(bool, keepsFields);
        const int before = f->count(table);
        const int expectedId = rangeValue(range) + 1;
        open(window, "Erstellen");
        box(1)->setText(typed);
        run("Hinzufügen");
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        QCOMPARE(f->dialogs()->last()->title, QString("ZRV Tallmark..."));
        QCOMPARE(f->count(table), before + 1);
        QCOMPARE(rangeValue(range), expectedId);
        const auto db = f->db();
        const auto row = db->query(QString("SELECT %1, DatumAnlage, Anwender FROM %2 WHERE %3 = ?")
                                       .arg(valueField, table, idField),
                                   {expectedId});
        QCOMPARE(row.size(), 1);
        QCOMPARE(row.rows[0][0], stored);
        QCOMPARE(row.rows[0][2].toString(), QString("Administrator"));
        // DatumAnlage is compared by prefix only, so a stored time after the ISO date does not
        // matter.
        QVERIFY(row.rows[0][1].toString().startsWith(QDate::currentDate().toString(Qt::ISODate)));
        QCOMPARE(box(1)->text(), keepsFields ? typed : QString());
        QCOMPARE(box(0)->text(), QString::number(expectedId));
        // A second click adds nothing: the window shows the new record to be
        // changed, or is empty for the next one.
        f->dialogs()->clear();
        // The same function is still selected, so this press repeats "Hinzufügen" with whatever
        // the window now shows. Row count and range must not change in either case.
        button("cmdAusfuehren")->click();
        QCOMPARE(f->count(table), before + 1);
        QCOMPARE(rangeValue(range), expectedId);
        if (keepsFields) {
            QVERIFY(messages().isEmpty());
            QVERIFY(items(w->findChild<QComboBox*>("cmbFunktion")).contains("Bearbeiten"));
            QVERIFY(button("cmdNav_0")->isVisibleTo(w));
        } else {
            QCOMPARE(messages().size(), 1);
            QVERIFY(messages()[0].startsWith("Sie haben 1 Feld(er) nicht mit Daten gefüllt."));
        }
    }

    // navigateTo -1 means no click, 3 jumps to the last record and 0 to the first. "trockenbau"
    // must clash with an existing trade despite its case, and "19,0" must clash with the existing
    // rate 19.
    void duplicates_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("navigateTo");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("trade added twice") << "frmBranchen"
                                           << "Erstellen" << -1 << "trockenbau"
                                           << "Diese Branche wurde schon angelegt!";
        QTest::newRow("trade renamed to another")
            << "frmBranchen"
            << "Bearbeiten" << 3 << "Maler und Lackierer"
            << "Änderung nicht möglich, da diese Branche schon vorhanden ist!";
        QTest::newRow("trade saved unchanged")
            << "frmBranchen"
            << "Bearbeiten" << 0 << "Maler und Lackierer"
            << "Änderung nicht möglich, da diese Branche schon vorhanden ist!";
        QTest::newRow("payment method") << "frmZahlungsarten"
                                        << "Erstellen" << -1 << "Bar"
                                        << "Diese Zahlungsart wurde schon angelegt!";
        QTest::newRow("payment method renamed")
            << "frmZahlungsarten"
            << "Bearbeiten" << 3 << "Bar"
            << "Änderung nicht möglich, da diese Zahlungsart schon vorhanden ist!";
        QTest::newRow("VAT rate with comma") << "frmUst"
                                             << "Erstellen" << -1 << "19,0"
                                             << "Diese Mehrwertsteuer wurde schon angelegt!";
        QTest::newRow("salutation refused by the store") << "frmAnreden"
                                                         << "Erstellen" << -1 << "Frau"
                                                         << "Diese Anrede wurde schon angelegt!";
        QTest::newRow("VAT rate not a number") << "frmUst"
                                               << "Erstellen" << -1 << "neunzehn"
                                               << "Nur numerische Werte sind zugelassen!";
        QTest::newRow("VAT rate changed to text") << "frmUst"
                                                  << "Bearbeiten" << 0 << "19 %"
                                                  << "Nur numerische Werte sind zugelassen!";
    }
    // The whole table is captured, ordered by its first column, before any navigation. It is
    // compared again after the attempt, which proves a refusal changes no row.
    void duplicates() {
        QFETCH(QString, window);
        QFETCH(QString, mode);
        QFETCH(int, navigateTo);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        open(window, mode);
        const auto& def = w->definition();
        const auto snapshot = [&] {
            return f->db()->query(QString("SELECT * FROM %1 ORDER BY 1").arg(def.table)).rows;
        };
        const auto before = snapshot();
        if (navigateTo >= 0)
            button(QString("cmdNav_%1").arg(navigateTo))->click();
        box(1)->setText(typed);
        run(mode == "Erstellen" ? "Hinzufügen" : "Bearbeiten");
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(snapshot(), before);
    }

    // For trades, the last record is "Bodenleger" and the one before it is "Trockenbau". Clicking
    // next at the end or previous at the start must leave the record unchanged and raise no
    // message.
    void navigationEnds() {
        open("frmBranchen", "Bearbeiten");
        auto nav = [&](int i) { return button(QString("cmdNav_%1").arg(i)); };
        QVERIFY(!nav(0)->isEnabled() && !nav(1)->isEnabled());
        nav(3)->click();
        QCOMPARE(box(1)->text(), QString("Bodenleger"));
        QVERIFY(!nav(2)->isEnabled() && !nav(3)->isEnabled());
        nav(2)->click();
        QCOMPARE(box(1)->text(), QString("Bodenleger"));
        nav(1)->click();
        QCOMPARE(box(1)->text(), QString("Trockenbau"));
        QVERIFY(nav(2)->isEnabled() && nav(0)->isEnabled());
        nav(0)->click();
        QCOMPARE(box(0)->text(), QString("1"));
        nav(1)->click();
        QCOMPARE(box(0)->text(), QString("1"));
        QVERIFY(!nav(0)->isEnabled() && !nav(1)->isEnabled());
        QVERIFY(messages().isEmpty());
    }

    // The expected length of DatumAenderung is 19 for salutations, a date with time, but 10 for
    // the others, a date only. Salutations record the user in AenderungsAnwender, the others in
    // Anwender. One next click from the first record reaches ID 2.
    void changeWritesBookkeeping_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("expected");
        QTest::newRow("Anreden") << "frmAnreden"
                                 << "Herr'n"
                                 << "SELECT Anrede, AenderungsAnwender, length(DatumAenderung) "
                                    "FROM Anreden WHERE AnredeID = 2"
                                 << QVariantList{"Herr'n", "Chef", 19};
        QTest::newRow("Branchen") << "frmBranchen"
                                  << "Maler'n"
                                  << "SELECT Bezeichnung, Anwender, length(DatumAenderung) "
                                     "FROM Branchen WHERE BranchenID = 2"
                                  << QVariantList{"Maler'n", "Chef", 10};
        QTest::newRow("Ust") << "frmUst"
                             << "7,5"
                             << "SELECT MwSt, Anwender, length(DatumAenderung) FROM MwSt "
                                "WHERE MwStID = 2"
                             << QVariantList{7.5, "Chef", 10};
    }
    void changeWritesBookkeeping() {
        QFETCH(QString, window);
        QFETCH(QString, typed);
        QFETCH(QString, sql);
        QFETCH(QVariantList, expected);
        // The session user is set before the window opens, so the change is attributed to that
        // name.
        Session::CurrentUser = "Chef";
        open(window, "Bearbeiten");
        button("cmdNav_2")->click();
        box(1)->setText(typed);
        run("Bearbeiten");
        QCOMPARE(messages(), QStringList{"Daten erfolgreich geändert!"});
        QCOMPARE(f->db()->query(sql).rows.value(0).toList(), expected);
    }

    // Each row is named after its window.
    void emptyTable_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("table");
        for (auto [w, t] : {std::pair{"frmAnreden", "Anreden"},
                            {"frmBranchen", "Branchen"},
                            {"frmZahlungsarten", "Zahlungsarten"},
                            {"frmUst", "MwSt"},
                            {"frmErloeskonten", "ErloesKonten"}})
            QTest::newRow(w) << QString(w) << QString(t);
    }
    // The fixture from init is replaced by one built with false before the table is emptied.
    // Opening then gives a critical message. Navigation adds no message and leaves the box empty.
    // An edit attempt repeats the same message and inserts nothing.
    void emptyTable() {
        QFETCH(QString, window);
        QFETCH(QString, table);
        f.reset();
        f = std::make_unique<Fixture>(false);
        f->exec("DELETE FROM " + table);
        open(window, "Bearbeiten");
        QCOMPARE(messages(), QStringList{"Bitte pflegen Sie Ihre Stammdaten!"});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
        button("cmdNav_2")->click();
        button("cmdNav_0")->click();
        QVERIFY(box(1)->text().isEmpty());
        box(1)->setText("42");
        run("Bearbeiten");
        QCOMPARE(messages().size(), 2);
        QCOMPARE(messages().last(), QString("Bitte pflegen Sie Ihre Stammdaten!"));
        QCOMPARE(f->count(table), 0);
    }

    // Salutation 2 must be refused because customers use it. Salutation 7 is freed first by
    // deleting its rows in Kunden and Ansprechpartner. Five next clicks from record 2 reach it.
    void salutationDelete() {
        // Salutation 2 ("Frau") is used by customers, 7 ("Eheleute") is not.
        QVERIFY(f->count("Kunden", "AnredeID = 2") > 0);
        f->exec("DELETE FROM Kunden WHERE AnredeID = 7");
        f->exec("DELETE FROM Ansprechpartner WHERE AnredeID = 7");
        open("frmAnreden", "Bearbeiten");
        button("cmdNav_2")->click();
        run("Löschen");
        QCOMPARE(messages(), QStringList{"Der Datensatz kann nicht gelöscht werden, da diese "
                                         "Anredeform bereits verwendet wird!"});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
        QCOMPARE(f->count("Anreden", "AnredeID = 2"), 1);
        QCOMPARE(box(1)->text(), QString("Frau"));
        // The recorded dialogs are cleared, so the next check sees only the message from the
        // second delete.
        f->dialogs()->clear();
        for (int i = 0; i < 5; ++i)
            button("cmdNav_2")->click();
        QCOMPARE(box(1)->text(), QString("Eheleute"));
        run("Löschen");
        QCOMPARE(messages(), QStringList{"Daten wurden aus dem System entfernt!"});
        QCOMPARE(f->count("Anreden", "AnredeID = 7"), 0);
        QVERIFY(box(0)->text().isEmpty() && box(1)->text().isEmpty());
        // The deleted record is gone from view: changing now finds no record.
        box(1)->setText("Leute");
        run("Bearbeiten");
        QCOMPARE(messages().last(), QString("Bitte pflegen Sie Ihre Stammdaten!"));
        QCOMPARE(f->count("Anreden", "Anrede = 'Leute'"), 0);
    }

    // The new ID is the largest existing ID plus one, whatever the gaps or the insert order: {3,
    // 7} gives 8, {9, 2} gives 10, and an empty table gives 1.
    void revenueAccountIds_data() {
        QTest::addColumn<QVariantList>("existing");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty table starts at 1") << QVariantList{} << 1;
        QTest::newRow("last id 7, gaps below") << QVariantList{3, 7} << 8;
        QTest::newRow("stored out of order") << QVariantList{9, 2} << 10;
    }
    // Seed rows use account number 8000 plus the ID. The stored number comes back as a 64-bit
    // integer, hence 8400LL. After a successful add, all three fields are cleared, the remark
    // included.
    void revenueAccountIds() {
        QFETCH(QVariantList, existing);
        QFETCH(int, expected);
        f->exec("DELETE FROM ErloesKonten");
        for (const QVariant& id : existing)
            f->exec("INSERT INTO ErloesKonten (ErloeskontoID, Erloeskonto) VALUES (?, ?)",
                    {id, 8000 + id.toInt()});
        open("frmErloeskonten", "Erstellen");
        f->dialogs()->clear();
        box(1)->setText("8400");
        w->findChild<QPlainTextEdit*>("txtErloeskonto_2")->setPlainText("Müller's Konto");
        run("Hinzufügen");
        QVERIFY(messages().isEmpty());
        QCOMPARE(f->db()
                     ->query("SELECT Erloeskonto, Bemerkung FROM ErloesKonten WHERE "
                             "ErloeskontoID = ?",
                             {expected})
                     .rows.value(0)
                     .toList(),
                 (QVariantList{8400LL, "Müller's Konto"}));
        QVERIFY(box(0)->text().isEmpty() && box(1)->text().isEmpty());
        QVERIFY(w->findChild<QPlainTextEdit*>("txtErloeskonto_2")->toPlainText().isEmpty());
    }

    // "84OO" ends in two capital letters O rather than zeros, and "8400,5" has a fraction. Both
    // are refused, like empty input.
    void revenueAccountLeaveCheck_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("number") << "8400" << false;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("letters") << "84OO" << true;
        QTest::newRow("decimal") << "8400,5" << true;
    }
    // The Tab-reason FocusOut goes to the remark box. A refusal clears the account box and returns
    // focus to it.
    void revenueAccountLeaveCheck() {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        open("frmErloeskonten", "Erstellen");
        box(1)->setText(typed);
        auto* remark = w->findChild<QPlainTextEdit*>("txtErloeskonto_2");
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(remark, &out);
        QCOMPARE(messages(),
                 refused ? QStringList{"Es sind nur nummerische Werte erlaubt!"} : QStringList{});
        QCOMPARE(box(1)->text(), refused ? QString() : typed);
        if (refused)
            QCOMPARE(w->focusWidget(), box(1));
        // The focus leaving for a message box or another window does not count.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(box(1), &away);
        QCOMPARE(messages().size(), refused ? 1 : 0);
    }

    // Answers are queued in the fixture's dialog recorder and returned by the next question box.
    void revenueAccountDelete_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("remaining");
        QTest::newRow("no") << int(QMessageBox::No) << 3;
        QTest::newRow("yes") << int(QMessageBox::Yes) << 2;
    }
    // The last revenue account is 8100. The question defaults to No. With No all three rows stay;
    // with Yes one is deleted and the box is cleared.
    void revenueAccountDelete() {
        QFETCH(int, answer);
        QFETCH(int, remaining);
        open("frmErloeskonten", "Bearbeiten");
        button("cmdNav_3")->click();
        f->dialogs()->answers.enqueue(QMessageBox::StandardButton(answer));
        run("Löschen");
        QCOMPARE(messages(), QStringList{"Erlöskonto: 8100 wirklich löschen?"});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Question);
        QCOMPARE(f->dialogs()->last()->defaultButton, QMessageBox::No);
        QCOMPARE(f->count("ErloesKonten"), remaining);
        QCOMPARE(box(1)->text().isEmpty(), remaining == 2);
    }

    // The third column is "1" for the edit entries, whose windows show navigation.
    void menuEntriesOpenInMode_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("navVisible");
        const char* rows[][3] = {{"mnuAnredeErstellen", "frmAnreden", "0"},
                                 {"mnuAnredeBearbeiten", "frmAnreden", "1"},
                                 {"mnuBranchenAnlegen", "frmBranchen", "0"},
                                 {"mnuBranchenBearbeiten", "frmBranchen", "1"},
                                 {"mnuZahlungsartenAnlegen", "frmZahlungsarten", "0"},
                                 {"mnuZahlungsartenBearbeiten", "frmZahlungsarten", "1"},
                                 {"mnuUstanlegen", "frmUst", "0"},
                                 {"mnuUstBearbeiten", "frmUst", "1"},
                                 {"mnuErloeskontenAnlegen", "frmErloeskonten", "0"},
                                 {"mnuErloeskontenBearbeiten", "frmErloeskonten", "1"}};
        for (const auto& r : rows)
            QTest::newRow(r[0]) << QString(r[0]) << QString(r[1]) << (r[2][0] == '1');
    }
    // Admin windows must be registered before entries can be opened by name. The window is found
    // as a visible top-level widget with the matching object name. It is deleted here because w
    // was never set.
    void menuEntriesOpenInMode() {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        QFETCH(bool, navVisible);
        registerAdminWindows();
        QVERIFY(WindowRegistry::open(entry));
        QWidget* opened = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == window && t->isVisible())
                opened = t;
        QVERIFY(opened);
        QCOMPARE(opened->findChild<QPushButton*>("cmdNav_0")->isVisible(), navVisible);
        // Opening again brings the same window forward.
        QVERIFY(WindowRegistry::open(entry));
        // Every top-level widget with that name is counted, visible or not, so a second hidden
        // instance would also fail the check.
        int count = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            count += t->objectName() == window;
        QCOMPARE(count, 1);
        delete opened;
    }
};

// QApplication rather than QCoreApplication, because the windows are widgets.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    initTestEnvironment();
    TestReferenceTables t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_referencetables.moc"
