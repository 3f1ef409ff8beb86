/*
 * Drives the booking journal window through its create ("Erstellen") and edit ("Bearbeiten") modes
 * and checks bookings, refusals, debit/credit signs, date handling, navigation, changes, deletions
 * and printing against the database. Every action goes through run(), which picks a function in
 * cmbFunktion and clicks cmdAusfuehren. Dialogs are recorded by the fixture, and any answers must
 * be queued before the action that asks. Each test gets a fresh Fixture and temporary directory.
 * The printer factory is replaced so that every print job writes a numbered PDF there, and
 * pdfText() reads that PDF back.
 */
#include "Fixture.h"
#include "appointments/DateHelpers.h"
#include "data/Session.h"
#include "data/StoredQueries.h"
#include "journal/frmBuchungsjournal.h"
#include "reports/BerichtVorschauDrucken.h"
#include "ui/FormChecks.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

class TestBuchungsjournal : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // Holds the PDFs printed during one test. It is removed in cleanup after the fixture.
    std::unique_ptr<QTemporaryDir> out;
    // Paths of the PDFs, one for each printer the factory created, in creation order. Its size is
    // therefore the number of print jobs.
    QStringList jobs;
    QPointer<frmBuchungsjournal> w;

    // Finds a control by object name, as a QLineEdit unless another type is given. A wrong name
    // stops the whole run with qFatal instead of crashing later on a null pointer.
    template <class T = QLineEdit> T* c(const QString& name) const {
        T* found = w->findChild<T*>(name);
        if (!found)
            qFatal("control %s missing", qPrintable(name));
        return found;
    }
    QLineEdit* journal(int i) const { return c(QString("txtJournal_%1").arg(i)); }
    QComboBox* combo(const QString& name) const { return c<QComboBox>(name); }
    QPushButton* button(const QString& name) const { return c<QPushButton>(name); }
    // The mode decides the window's state: "Erstellen" opens an empty entry form without
    // navigation, "Bearbeiten" shows stored entries with the cmdNav buttons.
    void open(const QString& mode) {
        w = new frmBuchungsjournal;
        w->Aufruf(mode);
    }
    // Index 0 is the "Bitte wählen ..." placeholder and an unknown text gives -1, so the check
    // rejects both before the execute button is clicked.
    void run(const QString& function) {
        auto* list = combo("cmbFunktion");
        list->setCurrentIndex(list->findText(function));
        QVERIFY(list->currentIndex() > 0);
        button("cmdAusfuehren")->click();
    }
    // Sends a synthetic focus-out so the window's leave-field handling (formatting, date checks,
    // filling the end date) runs without moving real focus.
    void leave(QWidget* field) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
    // setCurrentIndex() alone never emits activated(), which Qt only sends for user picks. It is
    // emitted here by hand so that handlers connected to it run.
    void choose(QComboBox* box, const QString& text) {
        box->setCurrentIndex(box->findText(text));
        QVERIFY(box->currentIndex() >= 0);
        emit box->activated(box->currentIndex());
    }
    // A complete entry, as a user would type it.
    void fillEntry(const QString& zweck1 = "O'Brien's Farben") {
        choose(combo("cmbErloeskonto"), "8400");
        c("txtMonatsanfangBestand")->setText("1500");
        leave(c("txtMonatsanfangBestand"));
        journal(1)->setText("ER-4711");
        c("txtDatumVon")->setText("15.03.2024");
        leave(c("txtDatumVon"));
        journal(2)->setText(zweck1);
        journal(3)->setText("Rock'n'Roll GmbH");
        c<QPlainTextEdit>("txtJournal_4")->setPlainText("Skonto gezogen");
        journal(5)->setText("100");
        // For a non-editable combo box, setCurrentText() only selects an item whose text matches
        // exactly.
        combo("cmbMwSt")->setCurrentText("7");
        choose(combo("cmbSollHaben"), "S");
        journal(6)->setText("TAN-99");
    }
    QStringList messages() const { return f->dialogs()->texts(); }
    // The document numbers the journal of that month lists.
    QStringList journalOf(int jahr, int monat) const {
        const auto rows = f->db()->query(findStoredQuery("qryrptBuchungsjournal")->sql,
                                         QVariantMap{{"prmJahr", jahr}, {"prmMonat", monat}});
        QStringList numbers;
        for (int i = 0; i < rows.size(); ++i)
            numbers << rows.value(i, "BelegNr").toString();
        return numbers;
    }
    // Needs the pdftotext tool on the path. "-" sends the text to standard output, and
    // simplified() collapses line breaks and spaces so that contains() checks ignore layout.
    static QString pdfText(const QString& pdf) {
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }
    // The 'ReEin' counter holds the last number used, so the next booking is expected to get Wert
    // + 1. An unchanged value proves that no number was drawn.
    int nextNumber() const {
        return f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'ReEin'").toInt() + 1;
    }

  private slots:
    void initTestCase() { initTestEnvironment(); }
    void init() {
        f = std::make_unique<Fixture>(true);
        out = std::make_unique<QTemporaryDir>();
        jobs.clear();
        // Each call builds a new PDF printer and names its file jobN.pdf, with N = jobs.size() +
        // 1. The first job is job1.pdf, the second job2.pdf.
        setPrinterFactory([this] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            jobs << QDir(out->path()).filePath(QString("job%1.pdf").arg(jobs.size() + 1));
            p->setOutputFileName(jobs.last());
            return p;
        });
    }
    // The factory is reset before the fixture and the directory go, because the lambda captures
    // this and reaches out.
    void cleanup() {
        delete w;
        setPrinterFactory(nullptr);
        f.reset();
        out.reset();
    }

    // Create mode hides navigation and keeps execute disabled until a function is chosen. It
    // defaults to today's date and year, the current month, three VAT rates and three revenue
    // accounts.
    void createMode() {
        open("Erstellen");
        QCOMPARE(w->windowTitle(), QString("Eingangsrechnung"));
        QVERIFY(!button("cmdNav_0")->isVisible());
        auto* list = combo("cmbFunktion");
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries << list->itemText(i);
        QCOMPARE(entries,
                 (QStringList{"Bitte wählen ...", "Buchen", "Stornieren", "Vorschau", "Drucken"}));
        QVERIFY(!button("cmdAusfuehren")->isEnabled());
        QCOMPARE(c("txtRechnungsJahr")->text(), QString::number(QDate::currentDate().year()));
        QCOMPARE(c("txtRechnungsDatum")->text(), QDate::currentDate().toString("dd.MM.yyyy"));
        QCOMPARE(combo("cmbMwSt")->count(), 3);
        QCOMPARE(combo("cmbMonat")->currentText(), MonatsName(QDate::currentDate().month()));
        QCOMPARE(combo("cmbErloeskonto")->count(), 3);
        QCOMPARE(journal(6)->text(), QString("0"));
    }

    // The stored row shows how the input is kept: dates as ISO text, month 3 taken from the
    // booking date, the amount negative because the side is "S", and the user with its apostrophe
    // intact.
    void book() {
        Session::CurrentUser = "O'Neill";
        const int nr = nextNumber();
        const int before = f->count("Buchungsjournal");
        open("Erstellen");
        fillEntry();
        QCOMPARE(c("txtDatumBis")->text(), QString("15.03.2024"));
        QCOMPARE(journal(5)->text(), QString("-100,00"));
        run("Buchen");
        QCOMPARE(messages(), QStringList{});
        QCOMPARE(f->count("Buchungsjournal"), before + 1);
        QCOMPARE(c("txtRechnungsNr")->text(), QString::number(nr));
        const QVariantList row =
            f->db()
                ->query(
                    "SELECT RechnungsJahr, ErloeskontoID, Monat, Monatsanfangsbestand, BelegNr, "
                    "BelegDatum, WertZustelldatum, Verwendungszweck1, Verwendungszweck2, "
                    "Bemerkungen, Betrag, MwSt, SollHaben, TanNr, DatumAnlage, Anwender "
                    "FROM Buchungsjournal WHERE RechnungsNr = ?",
                    {nr})
                .rows.value(0)
                .toList();
        QCOMPARE(row,
                 (QVariantList{qlonglong(QDate::currentDate().year()), 1LL, 3LL, 1500.0, "ER-4711",
                               "2024-03-15", "2024-03-15", "O'Brien's Farben", "Rock'n'Roll GmbH",
                               "Skonto gezogen", -100.0, 7.0, "S", "TAN-99",
                               QDate::currentDate().toString(Qt::ISODate), "O'Neill"}));
        // The entry fields are emptied; account, dates and balance stay for the next one.
        for (int i : {1, 2, 3, 5, 6})
            QVERIFY(journal(i)->text().isEmpty());
        QVERIFY(c<QPlainTextEdit>("txtJournal_4")->toPlainText().isEmpty());
        QCOMPARE(combo("cmbErloeskonto")->currentText(), QString("8400"));
        QCOMPARE(c("txtDatumVon")->text(), QString("15.03.2024"));
        QCOMPARE(c("txtMonatsanfangBestand")->text(), QString("1.500,00"));

        // The transaction number was emptied, so the next booking asks for it again.
        journal(1)->setText("ER-4712");
        journal(2)->setText("Zweite");
        journal(5)->setText("5");
        run("Buchen");
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages()[0].startsWith("Sie haben 1 Feld(er) nicht mit Daten gefüllt."));
        QCOMPARE(f->count("Buchungsjournal"), before + 1);
        QCOMPARE(fieldColor(journal(6)), kColorRequired);
    }

    // A field may be given as "name=value". None of these rows has '=', so value is empty:
    // "txtJournal_5" gives name "txtJournal_5" and value "". Line edits are cleared, editable
    // combos get empty text, other combos lose their selection.
    void required_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("missing");
        QTest::newRow("Beleg-Nr") << "txtJournal_1" << 1;
        QTest::newRow("Verwendungszweck") << "txtJournal_2" << 1;
        QTest::newRow("Betrag") << "txtJournal_5" << 1;
        QTest::newRow("Buchungsdatum") << "txtDatumVon" << 1;
        QTest::newRow("MwSt") << "cmbMwSt" << 1;
        QTest::newRow("Erloeskonto") << "cmbErloeskonto" << 1;
    }
    void required() {
        QFETCH(QString, field);
        QFETCH(int, missing);
        const int before = f->count("Buchungsjournal");
        const int nr = nextNumber();
        open("Erstellen");
        fillEntry();
        const QString name = field.section('=', 0, 0);
        const QString value = field.section('=', 1);
        if (auto* box = w->findChild<QComboBox*>(name)) {
            if (box->isEditable())
                box->setCurrentText(value);
            else
                box->setCurrentIndex(-1);
        } else {
            c(name)->setText(value);
        }
        run("Buchen");
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages()[0].startsWith(QString("Sie haben %1 Feld(er) nicht").arg(missing)));
        QCOMPARE(f->count("Buchungsjournal"), before);
        QCOMPARE(nextNumber(), nr); // no number drawn
    }

    // Text in the amount field is reported as wrong data rather than as a missing field, and
    // nothing is booked.
    void notANumber() {
        const int before = f->count("Buchungsjournal");
        open("Erstellen");
        fillEntry();
        journal(5)->setText("hundert");
        run("Buchen");
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages()[0].contains("mit falschen Daten gefüllt"));
        QCOMPARE(f->count("Buchungsjournal"), before);
    }

    // "S" shows the amount negative on red and "H" positive on white, and switching sides flips
    // the sign each time. Not every case reformats: "1234,5" on "H" stays as typed, while "0"
    // becomes "0,00". An empty amount stays empty but turns red on "S".
    void sollHaben_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QList<QColor>>("colors");
        QTest::newRow("S, H, S") << "100" << QStringList{"S", "H", "S"}
                                 << QStringList{"-100,00", "100,00", "-100,00"}
                                 << QList<QColor>{Qt::red, Qt::white, Qt::red};
        QTest::newRow("S on negative")
            << "-100,00" << QStringList{"S"} << QStringList{"-100,00"} << QList<QColor>{Qt::red};
        QTest::newRow("H on positive")
            << "1234,5" << QStringList{"H"} << QStringList{"1234,5"} << QList<QColor>{Qt::white};
        QTest::newRow("H on zero")
            << "0" << QStringList{"H"} << QStringList{"0,00"} << QList<QColor>{Qt::white};
        QTest::newRow("S on empty")
            << "" << QStringList{"S"} << QStringList{""} << QList<QColor>{Qt::red};
    }
    void sollHaben() {
        QFETCH(QString, typed);
        QFETCH(QStringList, choices);
        QFETCH(QStringList, shown);
        QFETCH(QList<QColor>, colors);
        open("Erstellen");
        journal(5)->setText(typed);
        for (int i = 0; i < choices.size(); ++i) {
            choose(combo("cmbSollHaben"), choices[i]);
            QCOMPARE(journal(5)->text(), shown[i]);
            QCOMPARE(fieldColor(journal(5)), colors[i]);
        }
    }

    // A short date is expanded ("1.3.07" gives 01.03.2007) and sets the month. An impossible date
    // stays in place for correcting: the end date stays empty, the month stays at the December set
    // below, and one message is shown.
    void leaveBookingDate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("messages");
        QTest::newRow("valid") << "15.03.2007"
                               << "15.03.2007"
                               << "15.03.2007"
                               << "März" << 0;
        QTest::newRow("short") << "1.3.07"
                               << "01.03.2007"
                               << "01.03.2007"
                               << "März" << 0;
        // refused with its reason and kept for correcting
        QTest::newRow("invalid") << "31.02.2007"
                                 << "31.02.2007"
                                 << ""
                                 << "Dezember" << 1;
    }
    void leaveBookingDate() {
        QFETCH(QString, typed);
        QFETCH(QString, von);
        QFETCH(QString, bis);
        QFETCH(QString, month);
        QFETCH(int, messages);
        open("Erstellen");
        combo("cmbMonat")->setCurrentText("Dezember");
        c("txtDatumVon")->setText(typed);
        leave(c("txtDatumVon"));
        QCOMPARE(c("txtDatumBis")->text(), bis);
        QCOMPARE(c("txtDatumVon")->text(), von);
        QCOMPARE(combo("cmbMonat")->currentText(), month);
        QCOMPARE(this->messages().size(), messages);
    }

    // Four digits typed into the date become day and month of the current year: "0503" gives
    // 05.03. and this year. Leaving the amount adds the thousands separator and two decimals.
    void typingAidAndToday() {
        open("Erstellen");
        c("txtDatumVon")->setFocus();
        QTest::keyClicks(c("txtDatumVon"), "0503");
        QCOMPARE(c("txtDatumVon")->text(), QString("05.03.%1").arg(QDate::currentDate().year()));
        button("cmdDatubBis")->click();
        QCOMPARE(c("txtDatumBis")->text(), QDate::currentDate().toString("dd.MM.yyyy"));
        journal(5)->setText("1234,5");
        leave(journal(5));
        QCOMPARE(journal(5)->text(), QString("1.234,50"));
    }

    // Edit mode opens on the demo data's first entry. cmdNav_1 steps back and cmdNav_2 forward,
    // and the buttons at an end of the list are disabled there. Entry 2 is on the debit side, so
    // it shows negative and red.
    void browse() {
        open("Bearbeiten");
        QVERIFY(button("cmdNav_0")->isVisible());
        QCOMPARE(c("txtRechnungsNr")->text(), QString("1"));
        QCOMPARE(c("txtRechnungsJahr")->text(), QString("2024"));
        QCOMPARE(combo("cmbErloeskonto")->currentText(), QString("8400"));
        QCOMPARE(c("txtMonatsanfangBestand")->text(), QString("12.500,00"));
        QCOMPARE(journal(1)->text(), QString("RE-2024-1"));
        QCOMPARE(c("txtDatumVon")->text(), QString("04.03.2024"));
        QCOMPARE(combo("cmbMonat")->currentText(), QString("März"));
        QCOMPARE(combo("cmbMwSt")->currentText(), QString("19"));
        QCOMPARE(combo("cmbSollHaben")->currentText(), QString("H"));
        QCOMPARE(journal(5)->text(), QString("1.136,45"));
        QCOMPARE(c("txtRechnungsDatum")->text(), QString("04.03.2024"));
        // "<" on the first entry keeps it and disables the first two buttons.
        button("cmdNav_1")->click();
        QCOMPARE(c("txtRechnungsNr")->text(), QString("1"));
        QVERIFY(!button("cmdNav_0")->isEnabled() && !button("cmdNav_1")->isEnabled());
        button("cmdNav_2")->click();
        QCOMPARE(c("txtRechnungsNr")->text(), QString("2"));
        QCOMPARE(journal(5)->text(), QString("-612,80"));
        QCOMPARE(fieldColor(journal(5)), QColor(Qt::red));
        button("cmdNav_2")->click();
        QCOMPARE(c("txtRechnungsNr")->text(), QString("2"));
        QVERIFY(!button("cmdNav_2")->isEnabled() && !button("cmdNav_3")->isEnabled());
        QVERIFY(button("cmdNav_0")->isEnabled());
        QCOMPARE(messages(), QStringList{});
    }

    // cmdNav_3 jumps to the last entry, number 2. The typed 700 is stored as -700 because that
    // entry is on the debit side, 8300 is account ID 2, and the creation date stays while the
    // change date becomes today.
    void change() {
        Session::CurrentUser = "O'Neill";
        open("Bearbeiten");
        button("cmdNav_3")->click();
        journal(2)->setText("D'Angelo & Söhne");
        journal(5)->setText("700");
        choose(combo("cmbErloeskonto"), "8300");
        run("Bearbeiten");
        QCOMPARE(messages(), QStringList{"Daten erfolgreich geändert!"});
        const QVariantList row =
            f->db()
                ->query("SELECT Verwendungszweck1, Betrag, ErloeskontoID, Monat, DatumAnlage, "
                        "DatumAenderung, Anwender FROM Buchungsjournal WHERE RechnungsNr = 2")
                .rows.value(0)
                .toList();
        QCOMPARE(row, (QVariantList{"D'Angelo & Söhne", -700.0, 2LL, 3LL, "2024-03-06",
                                    QDate::currentDate().toString(Qt::ISODate), "O'Neill"}));
        QCOMPARE(f->scalar("SELECT Verwendungszweck1 FROM Buchungsjournal WHERE RechnungsNr = 1"),
                 QVariant("Rechnung 2024-1 Becker"));
        // The window stays on the changed entry: deleting now removes that one.
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        run("Löschen");
        QCOMPARE(f->count("Buchungsjournal", "RechnungsNr = 2"), 0);
        QCOMPARE(f->count("Buchungsjournal", "RechnungsNr = 1"), 1);
    }

    // Clearing the end date makes the change count one missing field, and the stored date is left
    // as it was.
    void changeNeedsDates() {
        open("Bearbeiten");
        c("txtDatumBis")->clear();
        run("Bearbeiten");
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages()[0].startsWith("Sie haben 1 Feld(er)"));
        QCOMPARE(f->scalar("SELECT WertZustelldatum FROM Buchungsjournal WHERE RechnungsNr = 1"),
                 QVariant("2024-03-04"));
    }

    // Two demo entries exist: No keeps both, Yes leaves one.
    void remove_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("no") << int(QMessageBox::No) << 2;
        QTest::newRow("yes") << int(QMessageBox::Yes) << 1;
    }
    // The question defaults to No. After Yes, the form is emptied, so a second deletion only asks
    // for master data and removes nothing, and the remaining entry is number 2.
    void remove() {
        QFETCH(int, answer);
        QFETCH(int, left);
        open("Bearbeiten");
        f->dialogs()->answers.enqueue(QMessageBox::StandardButton(answer));
        run("Löschen");
        QCOMPARE(f->dialogs()->entries.size(), 1);
        const auto& q = f->dialogs()->entries[0];
        QCOMPARE(q.text, QString("Diese Buchung wirklich löschen?"));
        QCOMPARE(q.icon, QMessageBox::Question);
        QCOMPARE(q.defaultButton, QMessageBox::No);
        QCOMPARE(f->count("Buchungsjournal"), left);
        QCOMPARE(journal(1)->text().isEmpty(), left == 1);
        if (left == 1) {
            // Nothing is shown any more: a second deletion removes nothing unseen.
            run("Löschen");
            QCOMPARE(messages().last(), QString("Bitte pflegen Sie Ihre Stammdaten!"));
            QCOMPARE(f->count("Buchungsjournal"), 1);
            button("cmdNav_3")->click();
            QCOMPARE(c("txtRechnungsNr")->text(), QString("2"));
        }
    }

    // An entry belongs to the month and year of its booking date, whatever the
    // month list showed and whenever it was typed (a December movement typed in
    // January belongs to December of the year before).
    void filedUnderTheMonthOfItsDate_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("monthChosen");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        // The previous year, so the first row files a December date across the year boundary while
        // the month list says January.
        const int last = QDate::currentDate().year() - 1;
        QTest::newRow("december of last year")
            << QString("28.12.%1").arg(last) << "Januar" << last << 12;
        QTest::newRow("month list left elsewhere") << "13.12.2023" << "März" << 2023 << 12;
        QTest::newRow("month list agrees") << "02.05.2023" << "Mai" << 2023 << 5;
    }
    void filedUnderTheMonthOfItsDate() {
        QFETCH(QString, date);
        QFETCH(QString, monthChosen);
        QFETCH(int, year);
        QFETCH(int, month);
        open("Erstellen");
        fillEntry();
        c("txtDatumVon")->setText(date);
        leave(c("txtDatumVon"));
        // The month is set after leaving the date field, so when booking the list disagrees with
        // the date. Booking puts the list back to the month of the date.
        combo("cmbMonat")->setCurrentText(monthChosen);
        run("Buchen");
        QCOMPARE(messages(), QStringList{});
        const int nr = c("txtRechnungsNr")->text().toInt();
        QCOMPARE(f->scalar("SELECT Monat FROM Buchungsjournal WHERE RechnungsNr = ?", {nr}).toInt(),
                 month);
        QCOMPARE(combo("cmbMonat")->currentText(), MonatsName(month));
        QCOMPARE(journalOf(year, month), QStringList{"ER-4711"});
        QVERIFY(!journalOf(QDate::currentDate().year(), month).contains("ER-4711"));
        // The entry must not appear under the chosen month, unless that month is the date's month
        // anyway.
        QVERIFY(!journalOf(year, MonatsNummer(monthChosen)).contains("ER-4711") ||
                MonatsNummer(monthChosen) == month);

        // Printing now prints that month of that year.
        run("Drucken");
        QCOMPARE(jobs.size(), 1);
        const QString text = pdfText(jobs[0]);
        QVERIFY2(text.contains("ER-4711") && text.contains(MonatsName(month)) &&
                     text.contains(QString::number(year)),
                 qPrintable(text));

        // A change of the date files the entry anew.
        delete w;
        open("Bearbeiten");
        button("cmdNav_3")->click();
        QCOMPARE(journal(1)->text(), QString("ER-4711"));
        // There is no focus-out here: saving the change alone files the entry under February 2022.
        c("txtDatumVon")->setText("01.02.2022");
        run("Bearbeiten");
        QCOMPARE(journalOf(2022, 2), QStringList{"ER-4711"});
        QVERIFY(journalOf(year, month).isEmpty());
    }

    // The list is set to the following month (for December, today.month() % 12 + 1 gives 1 =
    // January). The date button sets both dates to today and moves the month back.
    void dateButtonSetsTheMonth() {
        open("Erstellen");
        const QDate today = QDate::currentDate();
        combo("cmbMonat")->setCurrentText(MonatsName(today.month() % 12 + 1));
        button("cmdDatumVon")->click();
        QCOMPARE(c("txtDatumVon")->text(), today.toString("dd.MM.yyyy"));
        QCOMPARE(c("txtDatumBis")->text(), today.toString("dd.MM.yyyy"));
        QCOMPARE(combo("cmbMonat")->currentText(), MonatsName(today.month()));
    }

    // "Vorschau" and "Drucken" print the month chosen, of the year of the date
    // shown, also before anything was booked in the window.
    void printsTheChosenPeriod_data() {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("notListed");
        QTest::newRow("month of the date")
            << "" << QStringList{"RE-2024-1", "ER-0815", "März", "2024"} << QStringList{"FEB-1"};
        QTest::newRow("month chosen")
            << "Februar" << QStringList{"FEB-1", "Februar", "2024"} << QStringList{"RE-2024-1"};
    }
    void printsTheChosenPeriod() {
        QFETCH(QString, month);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, notListed);
        // Entry 99 in February 2024, next to the March demo entries, so each period must leave the
        // other one out.
        f->exec("INSERT INTO Buchungsjournal (RechnungsNr, RechnungsJahr, ErloeskontoID, Monat, "
                "BelegNr, BelegDatum, Betrag, MwSt, SollHaben) VALUES "
                "(99, 2024, 1, 2, 'FEB-1', '2024-02-20', 10, 19, 'H')");
        open("Erstellen");
        c("txtDatumVon")->setText("04.03.2024");
        leave(c("txtDatumVon"));
        if (!month.isEmpty())
            combo("cmbMonat")->setCurrentText(month);
        run("Drucken");
        QCOMPARE(jobs.size(), 1);
        const QString text = pdfText(jobs[0]);
        for (const QString& t : listed)
            QVERIFY2(text.contains(t), qPrintable(t + " | " + text));
        for (const QString& t : notListed)
            QVERIFY2(!text.contains(t), qPrintable(t + " | " + text));
        // Two demo entries plus the one inserted above.
        QCOMPARE(f->count("Buchungsjournal"), 3); // printing books nothing
    }

    // A minus sign typed into the amount is never dropped: the amount goes to
    // the debit side, visibly; a positive amount on the debit side shows its sign.
    void minusSignIsNeverDropped_data() {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leaveField");
        QTest::addColumn<QString>("shownSide");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");
        QTest::newRow("minus on credit side") << "H" << "-100" << true << "S" << "-100,00" << -100.0;
        QTest::newRow("minus without side") << "" << "-25,5" << true << "S" << "-25,50" << -25.5;
        QTest::newRow("minus, booked at once") << "H" << "-7" << false << "S" << "-7" << -7.0;
        QTest::newRow("plus on debit side") << "S" << "100" << true << "S" << "-100,00" << -100.0;
        QTest::newRow("plus on credit side") << "H" << "100" << true << "H" << "100,00" << 100.0;
    }
    void minusSignIsNeverDropped() {
        QFETCH(QString, side);
        QFETCH(QString, typed);
        QFETCH(bool, leaveField);
        QFETCH(QString, shownSide);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        open("Erstellen");
        fillEntry();
        // The amount is cleared before the side is set, so switching sides cannot flip the sign of
        // fillEntry()'s amount.
        journal(5)->clear();
        if (side.isEmpty())
            combo("cmbSollHaben")->setCurrentIndex(-1);
        else
            choose(combo("cmbSollHaben"), side);
        journal(5)->setText(typed);
        if (leaveField) {
            leave(journal(5));
            QCOMPARE(combo("cmbSollHaben")->currentText(), shownSide);
            QCOMPARE(journal(5)->text(), shown);
            QCOMPARE(fieldColor(journal(5)), shownSide == "S" ? QColor(Qt::red) : QColor(Qt::white));
        }
        run("Buchen");
        QCOMPARE(messages(), QStringList{});
        const auto row = f->db()->query("SELECT Betrag, SollHaben FROM Buchungsjournal WHERE "
                                        "BelegNr = 'ER-4711'");
        QCOMPARE(row.value(0, "Betrag").toDouble(), stored);
        QCOMPARE(row.value(0, "SollHaben").toString(), shownSide);
    }

    // In edit mode, printing with no date typed still produces a non-empty PDF for the entry
    // shown.
    void printMonthOfShownEntry() {
        open("Bearbeiten");
        run("Drucken");
        QCOMPARE(jobs.size(), 1);
        QVERIFY(QFileInfo(jobs[0]).size() > 0);
    }

    // Removing account 8400 after it was chosen makes the insert fail. The failure is logged under
    // a function name starting "RechnungsNr=", shown as a critical message, and the typed text is
    // kept.
    void failedBookingKeepsInput() {
        const int before = f->count("Buchungsjournal");
        open("Erstellen");
        fillEntry();
        f->exec("DELETE FROM ErloesKonten WHERE Erloeskonto = 8400");
        run("Buchen");
        QCOMPARE(f->count("Buchungsjournal"), before);
        QCOMPARE(f->count("Logbuch", "Beschreibung = ? AND Funktionsname LIKE 'RechnungsNr=%'",
                          {"Fehler beim Anlegen des Buchungsjournal."}),
                 1);
        QCOMPARE(messages().size(), 1);
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
        QCOMPARE(journal(2)->text(), QString("O'Brien's Farben"));
    }

    // Stornieren books nothing and empties the entry fields.
    void cancelDiscardsInput() {
        const int before = f->count("Buchungsjournal");
        open("Erstellen");
        fillEntry();
        run("Stornieren");
        QCOMPARE(f->count("Buchungsjournal"), before);
        for (int i : {1, 2, 3, 5, 6})
            QVERIFY(journal(i)->text().isEmpty());
    }
};

// QTEST_MAIN creates the QApplication that the widgets need before it runs the tests.
QTEST_MAIN(TestBuchungsjournal)
#include "tst_buchungsjournal.moc"
