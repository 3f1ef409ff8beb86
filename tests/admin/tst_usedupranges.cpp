// A number range that is used up: every window that draws from one of the twelve
// ranges says so, in German, and saves nothing.
#include "Fixture.h"
#include "admin/ReferenceTables.h"
#include "appointments/frmTermine.h"
#include "data/NumberRanges.h"
#include "data/Session.h"
#include "invoicing/frmRechnung.h"
#include "journal/frmBuchungsjournal.h"
#include "masterdata/frmFirmenInfo.h"
#include "masterdata/frmKunden.h"
#include "masterdata/frmZahlungsbedingungen.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

// Qt Test case run once per data row: each row fills one window as a user would and saves twice,
// first with one number left in the range and then with the range used up.
class TestUsedUpRanges : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // A QPointer becomes null when its widget is destroyed, so the delete in cleanup() does
    // nothing if the test body already deleted the window.
    QPointer<QWidget> w;
    // Bumped before every create() and never reset in init(), so names and rates keep differing
    // across both saves of a row and across rows.
    int attempt = 0;

    // Looks up a child of the current window by object name; qFatal ends the whole run, so a
    // renamed control stops every row rather than failing one.
    template <class T = QLineEdit> T* c(const QString& name) const {
        T* found = w->findChild<T*>(name);
        if (!found)
            qFatal("control %s missing", qPrintable(name));
        return found;
    }
    void click(const QString& button) const { c<QPushButton>(button)->click(); }
    void pick(const QString& combo, const QString& text) const {
        auto* box = c<QComboBox>(combo);
        // An editable box without the entry just takes the typed text and emits no activated
        // signal, as when a user types a new value.
        if (box->isEditable() && box->findText(text) < 0) {
            box->setEditText(text);
            return;
        }
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to run
        // the window's reaction to a user's choice.
        box->setCurrentIndex(box->findText(text));
        QVERIFY2(box->currentIndex() >= 0, qPrintable(combo + ": " + text));
        emit box->activated(box->currentIndex());
    }
    // Selects the action by its text in cmbFunktion and presses cmdAusfuehren, the window's
    // generic way to execute a function.
    void run(const QString& function) const {
        auto* list = c<QComboBox>("cmbFunktion");
        list->setCurrentIndex(list->findText(function));
        click("cmdAusfuehren");
    }
    // A synthetic focus-out lets the window run its handling for leaving the date field, as if the
    // user had tabbed away.
    static void leave(QWidget* field) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
    // Recording the window in w makes c() search it and lets cleanup() or the test delete it.
    template <class T> T* show(T* window) {
        w = window;
        return window;
    }

    // Creates one record in the window that draws from the range, as a user does.
    void create(const QString& range) {
        // Each record differs from the one before, so no duplicate check refuses it.
        const QString n = QString::number(++attempt);
        if (range == "ReAus") {
            show(new frmRechnung)->Aufruf("Erstellen");
            pick("cmbMandant", "1");
            pick("cmbKunde", "1");
            // Index 0 takes the first payment term offered, whatever its text.
            c<QComboBox>("cmbZahlungsbedingung")->setCurrentIndex(0);
            c("txtRechnungsposition_1")->setText("2");
            c("txtRechnungsposition_2")->setText("40");
            c<QPlainTextEdit>("txtRechnungsposition_6")->setPlainText("Arbeit");
            click("cmdNew");
        } else if (range == "ReEin") {
            show(new frmBuchungsjournal)->Aufruf("Erstellen");
            pick("cmbErloeskonto", "8400");
            c("txtJournal_1")->setText("ER-1");
            c("txtDatumVon")->setText("15.03.2024");
            leave(c("txtDatumVon"));
            c("txtJournal_2")->setText("Farben");
            c("txtJournal_5")->setText("100");
            // setCurrentText emits no activated, so only the text is set here.
            c<QComboBox>("cmbMwSt")->setCurrentText("19");
            pick("cmbSollHaben", "S");
            run("Buchen");
        } else if (range == "Kunde" || range == "Lieferadresse" || range == "Ansprechpartner") {
            auto* k = show(new frmKunden);
            k->Aufruf();
            if (range == "Kunde") {
                click("cmdnew");
                c("txtKunden_1")->setText("O'Connor " + n);
                c("txtKunden_3")->setText("Weg 1");
                c("txtKunden_4")->setText("0221 1");
                c<QComboBox>("cmbZahlungsbedingung")->setCurrentText("14 Tage netto");
                c<QComboBox>("cmbZahlungsart")->setCurrentText("Bar");
            } else if (range == "Lieferadresse") {
                // The delivery address is added to the customer loaded here, on the second tab.
                k->sucheDatensatz("3");
                c<QTabWidget>("SSTab")->setCurrentIndex(1);
                click("cmdnew");
                c("txtKunden_10")->setText("Am Ufer 2");
                c("txtKunden_11")->setText("0221 9");
                c<QComboBox>("cmbPLZ_1")->setCurrentText("53111");
                c<QComboBox>("cmbOrt_1")->setCurrentText("Bonn");
            } else {
                // The contact person is added to the customer loaded here, on the third tab.
                k->sucheDatensatz("8");
                c<QTabWidget>("SSTab")->setCurrentIndex(2);
                click("cmdnew");
                c<QComboBox>("cmbAnrede_1")->setCurrentText("Frau");
                c("txtKunden_13")->setText("O'Sullivan");
                c("txtKunden_14")->setText("Mary");
                c("txtKunden_15")->setText("0211 5");
            }
            // The same cmdnew button that opened the blank entry is pressed again once the fields
            // are filled; this press is what must store the record.
            click("cmdnew");
        } else if (range == "Mandant") {
            show(new frmFirmenInfo)->Aufruf("Erstellen");
            c<QComboBox>("cmbAnrede")->setCurrentText("Gesellschaft");
            c<QComboBox>("cmbBranche")->setCurrentText("Trockenbau");
            c("txt_1")->setText("O'Brien GmbH " + n);
            c("txt_2")->setText("Weg 1");
            c<QComboBox>("cmbPLZ")->setEditText("53111");
            c<QComboBox>("cmbORT")->setEditText("Bonn");
            c("txt_14")->setText("0815");
            pick("cmbBlz", "99030000");
            run("Erstellen");
        } else if (range == "Zahlungsbedingung") {
            show(new frmZahlungsbedingungen)->Aufruf("Erstellen");
            c("txtZahlungsb_1")->setText("Ziel " + n);
            c("txtZahlungsb_2")->setText("21");
            run("Hinzufügen");
        } else if (range == "term") {
            show(new frmTermine)->Aufruf("Erstellen");
            c<QPlainTextEdit>("txtTermine_0")->setPlainText("Aufmaß");
            c<QPlainTextEdit>("txtTermine_5")->setPlainText("Farbmuster mitnehmen");
            c("txtTermine_1")->setText("Weg 1");
            c("txtDatumVon")->setText("21.03.2024");
            leave(c("txtDatumVon"));
            pick("cmbUhrzeitVon", "09:00");
            run("Hinzufügen");
        } else {
            // Any other key, MwSt included, falls through to frmUst.
            ReferenceWindow* r = nullptr;
            if (range == "Anrede")
                r = new frmAnreden;
            else if (range == "Branche")
                r = new frmBranchen;
            else if (range == "ZahlArt")
                r = new frmZahlungsarten;
            else
                r = new frmUst;
            show(r)->Aufruf("Erstellen");
            // The first field's name comes from the window's definition; for MwSt attempt 5 gives
            // "10,5" (German decimal comma), other tables get "Neu 5".
            c(r->definition().boxName + "_1")
                ->setText(range == "MwSt" ? QString("10,%1").arg(attempt) : "Neu " + n);
            run("Hinzufügen");
        }
    }

  private slots:
    // A fresh fixture per row, so counter changes and added records from one row do not reach the
    // next.
    void init() { f = std::make_unique<Fixture>(true); }
    void cleanup() {
        delete w;
        // Lets deferred deletions and pending events finish before the fixture they may use is
        // torn down.
        QApplication::processEvents();
        f.reset();
    }

    // Twelve rows, each pairing a number range key with the table whose row count shows whether a
    // record was saved.
    void everyWindowSays_data() {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("table");
        const char* rows[][2] = {{"ReAus", "RechnungsKopf"},
                                 {"ReEin", "Buchungsjournal"},
                                 {"Kunde", "Kunden"},
                                 {"Lieferadresse", "Lieferadressen"},
                                 {"Ansprechpartner", "Ansprechpartner"},
                                 {"Mandant", "Adressen"},
                                 {"Zahlungsbedingung", "Zahlungsbedingungen"},
                                 {"Anrede", "Anreden"},
                                 {"Branche", "Branchen"},
                                 {"ZahlArt", "Zahlungsarten"},
                                 {"MwSt", "MwSt"},
                                 {"term", "Termine"}};
        for (const auto& r : rows)
            QTest::newRow(r[0]) << r[0] << r[1];
    }
    void everyWindowSays() {
        QFETCH(QString, range);
        QFETCH(QString, table);
        // With room for one more number the window saves; the next draw is refused.
        f->exec("UPDATE NummernKreise SET Wert = ? WHERE Schluessel = ?",
                {numberRangeMax(range) - 1, range});
        // Baseline row count; both checks below compare against it.
        const int rows = f->count(table);
        create(range);
        // The first save must not end on a Critical dialog; on failure all dialog texts are shown
        // joined by "|".
        QVERIFY2(f->dialogs()->entries.isEmpty() ||
                     f->dialogs()->last()->icon != QMessageBox::Critical,
                 qPrintable(f->dialogs()->texts().join('|')));
        // If the maximum were 9999, Wert is set to 9998 and this save draws 9999, leaving Wert at
        // the maximum for the next draw.
        QCOMPARE(f->count(table), rows + 1);
        // Closes the first window so the second attempt starts from a new one.
        delete w;
        // Cleared so the comparison below sees only the second attempt's messages.
        f->dialogs()->clear();

        // The range's description is part of the expected message, so it is read from the table
        // rather than written out.
        const QString bezeichnung =
            f->scalar("SELECT Bezeichnung FROM NummernKreise WHERE Schluessel = ?", {range})
                .toString();
        create(range);
        const NumberRangeExhausted expected(range, bezeichnung, numberRangeMax(range));
        // Exactly one message, matching the text built from key, description and maximum.
        QCOMPARE(f->dialogs()->texts(), QStringList{expected.text()});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
        // The refused draw must not add a row.
        QCOMPARE(f->count(table), rows + 1);
        // The counter stays at the maximum; a refused draw does not move it past the range.
        QCOMPARE(
            f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = ?", {range}).toLongLong(),
            numberRangeMax(range));
        // Pins the German opening of the message, with its typographic quote, independently of the
        // text the expected object builds.
        QCOMPARE(f->dialogs()->texts().value(0).left(18), QString("Der Nummernkreis „"));
    }
};

// Generates main, creating the application object the widgets need and running every slot for
// every row.
QTEST_MAIN(TestUsedUpRanges)
#include "tst_usedupranges.moc"
