/*
 * Tests the payment-terms window frmZahlungsbedingungen: switching between modes through Aufruf,
 * adding, changing and deleting terms, required and numeric checks, and record navigation. box(i)
 * returns line edit i (0 id, 1 text, 2 days, 3 and 4 the two rates) and remark() the plain-text
 * field 5. run picks a function in cmbFunktion and presses cmdAusfuehren, leave sends a focus-out,
 * and term reads one stored row in a fixed column order for comparison with QVariantLists.
 */
#include "Fixture.h"
#include "data/Session.h"
#include "masterdata/frmZahlungsbedingungen.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

class TestZahlungsbedingungen : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    QPointer<frmZahlungsbedingungen> w;

    QLineEdit* box(int i) const {
        return w->findChild<QLineEdit*>(QString("txtZahlungsb_%1").arg(i));
    }
    QPlainTextEdit* remark() const { return w->findChild<QPlainTextEdit*>("txtZahlungsb_5"); }
    QPushButton* button(const QString& name) const { return w->findChild<QPushButton*>(name); }
    void open(const QString& mode) {
        w = new frmZahlungsbedingungen;
        w->Aufruf(mode);
    }
    void run(const QString& function) {
        auto* list = w->findChild<QComboBox*>("cmbFunktion");
        list->setCurrentIndex(list->findText(function));
        button("cmdAusfuehren")->click();
    }
    // The focus-out event is sent directly so the leave check runs without showing the window or
    // moving real focus.
    void leave(QWidget* field) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
    QStringList messages() const { return f->dialogs()->texts(); }
    // A missing row gives an invalid QVariant from value(0), hence an empty list that fails any
    // expected comparison.
    QVariantList term(int id) const {
        return f->db()
            ->query("SELECT Zahlungsbedingung, Skontotage, Skonto1, Skonto2, Bemerkung, "
                    "DatumAnlage, DatumAenderung, Anwender FROM Zahlungsbedingungen "
                    "WHERE ZahlungsbedingungID = ?",
                    {id})
            .rows.value(0)
            .toList();
    }

  private slots:
    void init() { f = std::make_unique<Fixture>(true); }
    void cleanup() {
        delete w;
        f.reset();
    }

    void modes() {
        open("Bearbeiten");
        QCOMPARE(box(1)->text(), QString("14 Tage netto"));
        QCOMPARE(box(0)->text(), QString("1"));
        QVERIFY(button("cmdNav_0")->isVisible());
        QVERIFY(!button("cmdNav_0")->isEnabled() && button("cmdNav_3")->isEnabled());
        auto* list = w->findChild<QComboBox*>("cmbFunktion");
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->itemText(2), QString("Löschen"));
        QVERIFY(!button("cmdAusfuehren")->isEnabled());
        // Opened again from the other menu entry: the same window, new functions, empty fields.
        w->Aufruf("Erstellen");
        QVERIFY(!button("cmdNav_0")->isVisible());
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(1), QString("Hinzufügen"));
        for (int i = 0; i < 5; ++i)
            QVERIFY(box(i)->text().isEmpty());
        QVERIFY(remark()->toPlainText().isEmpty());
        QVERIFY(messages().isEmpty());
    }

    // The new id is expected to be the stored Wert plus one; the apostrophe in the user name must
    // reach the Anwender column intact.
    void add() {
        Session::CurrentUser = "O'Neill";
        const int id = f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = "
                                 "'Zahlungsbedingung'")
                           .toInt() +
                       1;
        open("Erstellen");
        box(1)->setText("Rock'n'Roll-Kondition");
        box(2)->setText("21");
        run("Hinzufügen");
        QVERIFY(messages().isEmpty());
        // Empty rates are stored as 0.0, the remark as "", the creation date as today in ISO form,
        // no change date, and the days as a 64-bit integer.
        QCOMPARE(term(id),
                 (QVariantList{"Rock'n'Roll-Kondition", 21LL, 0.0, 0.0, "",
                               QDate::currentDate().toString(Qt::ISODate), QVariant(), "O'Neill"}));
        for (int i = 0; i < 5; ++i)
            QVERIFY(box(i)->text().isEmpty());
    }

    void required_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("days");
        QTest::newRow("no text") << ""
                                 << "10";
        QTest::newRow("no days") << "Netto"
                                 << "";
    }
    // Each case leaves exactly one required field empty, so the message reports one field and
    // nothing is inserted.
    void required() {
        QFETCH(QString, text);
        QFETCH(QString, days);
        const int before = f->count("Zahlungsbedingungen");
        open("Erstellen");
        box(1)->setText(text);
        box(2)->setText(days);
        run("Hinzufügen");
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages()[0].startsWith("Sie haben 1 Feld(er) nicht mit Daten gefüllt."));
        QCOMPARE(f->count("Zahlungsbedingungen"), before);
    }

    // Days accept whole numbers only, so "2,5" is refused there but accepted as a rate; an empty
    // field is refused in both.
    void numericOnLeave_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("days letters") << 2 << "zehn" << true;
        QTest::newRow("days empty") << 2 << "" << true;
        QTest::newRow("days fraction") << 2 << "2,5" << true;
        QTest::newRow("days number") << 2 << "30" << false;
        QTest::newRow("rate 1 empty") << 3 << "" << true;
        QTest::newRow("rate 1 decimal") << 3 << "2,5" << false;
        QTest::newRow("rate 2 letters") << 4 << "3%" << true;
        QTest::newRow("rate 2 number") << 4 << "3" << false;
    }
    void numericOnLeave() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        open("Erstellen");
        box(field)->setText(typed);
        leave(box(field));
        QCOMPARE(messages(),
                 refused ? QStringList{"Es sind nur nummerische Werte erlaubt!"} : QStringList{});
        // A refused value shows a critical message, empties the box and gives the focus back to
        // it.
        if (refused) {
            QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
            QVERIFY(box(field)->text().isEmpty());
            QCOMPARE(w->focusWidget(), box(field));
        } else {
            QCOMPARE(box(field)->text(), typed);
        }
    }

    void numericCheckedOnSaveToo() {
        // A shortcut starts the function without the box losing the focus.
        const int before = f->count("Zahlungsbedingungen");
        open("Erstellen");
        box(1)->setText("Skonto");
        box(2)->setText("10");
        box(3)->setText("zwei");
        // The third field is checked again when saving, so the add is refused and nothing is
        // inserted.
        run("Hinzufügen");
        QCOMPARE(messages(), QStringList{"Es sind nur nummerische Werte erlaubt!"});
        QCOMPARE(f->count("Zahlungsbedingungen"), before);
    }

    void change() {
        open("Bearbeiten");
        // cmdNav_2 steps from record 1 to record 2.
        button("cmdNav_2")->click();
        QCOMPARE(box(0)->text(), QString("2"));
        const QVariantList before = term(2);
        box(1)->setText("8 Tage 2,5% Skonto – Müller's Sonderkondition");
        box(3)->setText("2,5");
        box(4)->clear();
        remark()->setPlainText("Nur für O'Brien");
        run("Bearbeiten");
        QCOMPARE(messages(), QStringList{"Daten erfolgreich geändert!"});
        // The days keep the stored 8, the cleared second rate becomes 0.0, the creation date and
        // user stay as before, and the change date becomes today.
        QCOMPARE(term(2), (QVariantList{"8 Tage 2,5% Skonto – Müller's Sonderkondition", 8LL, 2.5,
                                        0.0, "Nur für O'Brien", before[5],
                                        QDate::currentDate().toString(Qt::ISODate), before[7]}));
    }

    void duplicateText() {
        open("Erstellen");
        box(1)->setText("Sofort ohne Abzug");
        box(2)->setText("0");
        run("Hinzufügen");
        QCOMPARE(messages(), QStringList{"Diese Zahlungsbedingung ist bereits vorhanden!"});
        // The duplicate text is refused and exactly one row with it remains.
        QCOMPARE(f->count("Zahlungsbedingungen", "Zahlungsbedingung = 'Sofort ohne Abzug'"), 1);
    }

    void remove_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("kept");
        const QString q = "Zahlungsbedingung wirklich löschen?";
        QTest::newRow("answered no") << 99 << int(QMessageBox::No) << QStringList{q} << true;
        QTest::newRow("unused") << 99 << int(QMessageBox::Yes) << QStringList{q} << false;
        QTest::newRow("used by invoices")
            << 1 << int(QMessageBox::Yes)
            << QStringList{q, "Die Zahlungsbedingung kann nicht gelöscht werden, da sie noch von "
                              "Kunden oder Rechnungen verwendet wird!"}
            << true;
    }
    void remove() {
        QFETCH(int, id);
        QFETCH(int, answer);
        QFETCH(QStringList, after);
        QFETCH(bool, kept);
        // Term 99 is inserted unused, while term 1 is checked to be used by at least one invoice.
        f->exec("INSERT INTO Zahlungsbedingungen (ZahlungsbedingungID, Zahlungsbedingung, "
                "Skontotage) VALUES (99, 'Unbenutzt', 5)");
        QVERIFY(f->count("RechnungsKopf", "ZahlungsbedingungID = 1") > 0);
        open("Bearbeiten");
        if (id == 99)
            button("cmdNav_3")->click();
        QCOMPARE(box(0)->text(), QString::number(id));
        f->dialogs()->answers.enqueue(QMessageBox::StandardButton(answer));
        run("Löschen");
        QCOMPARE(messages(), after);
        // The delete question offers No as its default button.
        QCOMPARE(f->dialogs()->entries[0].defaultButton, QMessageBox::No);
        QCOMPARE(f->count("Zahlungsbedingungen", "ZahlungsbedingungID = ?", {id}), kept ? 1 : 0);
        // The fields keep showing the term until the user navigates.
        QCOMPARE(box(0)->text(), QString::number(id));
        // Once the term is gone, Bearbeiten on the stale fields asks for master data and does not
        // insert the row again.
        if (!kept) {
            run("Bearbeiten");
            QCOMPARE(messages().last(), QString("Bitte pflegen Sie Ihre Stammdaten!"));
            QCOMPARE(f->count("Zahlungsbedingungen", "Zahlungsbedingung = 'Unbenutzt'"), 0);
        }
    }

    // cmdNav_0 to 3 go first, back, forward and last; at each end the buttons that lead further
    // are disabled, and clicking one stays on the same record.
    void navigationEnds() {
        open("Bearbeiten");
        auto nav = [&](int i) { return button(QString("cmdNav_%1").arg(i)); };
        nav(3)->click();
        QCOMPARE(box(0)->text(), QString("4"));
        QCOMPARE(box(4)->text(), QString("2"));
        QCOMPARE(remark()->toPlainText(), QString("Nur für Gewerbekunden mit Rahmenvertrag"));
        QVERIFY(!nav(2)->isEnabled() && !nav(3)->isEnabled());
        nav(2)->click();
        QCOMPARE(box(0)->text(), QString("4"));
        nav(0)->click();
        QCOMPARE(box(0)->text(), QString("1"));
        nav(1)->click();
        QCOMPARE(box(0)->text(), QString("1"));
        QVERIFY(!nav(0)->isEnabled() && !nav(1)->isEnabled() && nav(2)->isEnabled());
        QVERIFY(messages().isEmpty());
    }

    void emptyTable() {
        // The fixture is rebuilt with false and the table emptied before the window opens.
        f.reset();
        f = std::make_unique<Fixture>(false);
        f->exec("DELETE FROM Zahlungsbedingungen");
        open("Bearbeiten");
        QVERIFY(messages().isEmpty());
        for (int i = 0; i < 4; ++i)
            QVERIFY(!button(QString("cmdNav_%1").arg(i))->isEnabled());
        box(1)->setText("Netto");
        box(2)->setText("0");
        run("Bearbeiten");
        // With no record loaded, Bearbeiten only asks for master data and the table stays empty.
        QCOMPARE(messages(), QStringList{"Bitte pflegen Sie Ihre Stammdaten!"});
        QCOMPARE(f->count("Zahlungsbedingungen"), 0);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    initTestEnvironment();
    TestZahlungsbedingungen t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_zahlungsbedingungen.moc"
