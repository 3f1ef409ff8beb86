/*
 * Drives the appointment window end to end through its named child controls. open calls Aufruf
 * with a mode, fill and choose set the inputs, and run picks a function in cmbFunktion and clicks
 * cmdAusfuehren. Results are read back from the controls, from the message boxes the Fixture
 * records (it answers them from a queue), and from the Termine table through row. init gives each
 * test a fresh Fixture, a temporary directory and a printer factory that writes numbered PDF files
 * there. cleanup deletes the window and removes the factory and any reminder clock before the
 * Fixture is reset.
 */
#include "Fixture.h"
#include "appointments/DateHelpers.h"
#include "appointments/Reminders.h"
#include "appointments/frmTermine.h"
#include "data/Session.h"
#include "reports/BerichtVorschauDrucken.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

class TestTermine : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // Directory the PDF print jobs are written to; it is removed after each test.
    std::unique_ptr<QTemporaryDir> out;
    // One file path for each printer the factory made, in order, so its size is the number of
    // print jobs.
    QStringList jobs;
    // QPointer stays null when a test never opens a window, so the delete in cleanup then does
    // nothing.
    QPointer<frmTermine> w;

    // Finds a child by objectName and ends the whole run with qFatal when it is missing, so a
    // renamed control stops the run with its name instead of a null dereference later. The type
    // defaults to QLineEdit.
    template <class T = QLineEdit> T* c(const QString& name) const {
        T* found = w->findChild<T*>(name);
        if (!found)
            qFatal("control %s missing", qPrintable(name));
        return found;
    }
    QComboBox* combo(const QString& name) const { return c<QComboBox>(name); }
    QPushButton* button(const QString& name) const { return c<QPushButton>(name); }
    QCheckBox* reminderBox() const { return c<QCheckBox>("chkErinnerungAktivieren"); }
    void open(const QString& mode) {
        w = new frmTermine;
        w->Aufruf(mode);
    }
    // Index 0 is the placeholder entry and findText gives -1 for an unknown text, so the check
    // proves a real function was picked before the click.
    void run(const QString& function) {
        auto* list = combo("cmbFunktion");
        list->setCurrentIndex(list->findText(function));
        QVERIFY(list->currentIndex() > 0);
        button("cmdAusfuehren")->click();
    }
    // A synthetic FocusOut runs the field's leave handling without moving the real focus.
    void leave(QWidget* field) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // it is emitted by hand to run the window's handlers.
    void choose(QComboBox* box, const QString& text) {
        box->setCurrentIndex(box->findText(text));
        QVERIFY(box->currentIndex() >= 0);
        emit box->activated(box->currentIndex());
    }
    // The texts contain apostrophes and non-ASCII letters, so saving and reloading are tested on
    // quoting and encoding. Leaving the start date lets the window fill in the end date.
    void fill() {
        c<QPlainTextEdit>("txtTermine_0")->setPlainText("Aufmaß bei O'Brien");
        c("txtTermine_1")->setText("Rock'n'Roll-Straße 1");
        c("txtDatumVon")->setText("21.03.2024");
        leave(c("txtDatumVon"));
        choose(combo("cmbUhrzeitVon"), "09:00");
        choose(combo("cmbUhrzeitBis"), "10:30");
        c("txtTermine_2")->setText("Seán O'Brien");
        c("txtTermine_3")->setText("0221 1");
        c("txtTermine_4")->setText("0221 2");
        c<QPlainTextEdit>("txtTermine_5")->setPlainText("Farbmuster 'Sand' mitnehmen");
    }
    // Clicking the unchecked box enables the interval list; clicking a checked box with an
    // interval set asks first, as clearReminder shows.
    void enableReminder(const QString& minutes) {
        reminderBox()->click();
        QVERIFY(combo("cmbErinnerung")->isEnabled());
        choose(combo("cmbErinnerung"), minutes);
    }
    QStringList messages() const { return f->dialogs()->texts(); }
    QStringList items(QComboBox* box) const {
        QStringList l;
        for (int i = 0; i < box->count(); ++i)
            l << box->itemText(i);
        return l;
    }
    // The column order fixes the indexes used below: 2 KundenNr, 8 ZeitEnde, 9 ErinnerungJN, 10
    // Erinnerungsintervall, 15 DatumAnlage. An id with no row gives an empty list.
    QVariantList row(int id) const {
        return f->db()
            ->query("SELECT Terminjahr, Monat, KundenNr, Grund, Ort, DatumBeginn, DatumEnde, "
                    "ZeitBeginn, ZeitEnde, ErinnerungJN, Erinnerungsintervall, Ansprechpartner, "
                    "TelefonVorOrt, TelefaxVorOrt, Memo, DatumAnlage, Anwender FROM Termine "
                    "WHERE TerminID = ?",
                    {id})
            .rows.value(0)
            .toList();
    }

  private slots:
    void initTestCase() { initTestEnvironment(); }
    void init() {
        f = std::make_unique<Fixture>(true);
        out = std::make_unique<QTemporaryDir>();
        jobs.clear();
        // Each printer gets the next file name; the first job is job1.pdf because jobs is still
        // empty when its name is made.
        setPrinterFactory([this] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            jobs << QDir(out->path()).filePath(QString("job%1.pdf").arg(jobs.size() + 1));
            p->setOutputFileName(jobs.last());
            return p;
        });
    }
    void cleanup() {
        // The window is deleted first, so it is gone before the factory, clock and Fixture it may
        // use are reset.
        delete w;
        setPrinterFactory(nullptr);
        setReminderClock(nullptr);
        f.reset();
        out.reset();
    }

    void loading() {
        open("Erstellen");
        QCOMPARE(w->windowTitle(), QString("Terminplaner"));
        const QStringList times = items(combo("cmbUhrzeitVon"));
        // 96 quarter hours from 00:00 to 23:45; index 37 is 9 × 4 + 1, which is 09:15.
        QCOMPARE(times.size(), 96);
        QCOMPARE(times.first(), QString("00:00"));
        QCOMPARE(times[37], QString("09:15"));
        QCOMPARE(times.last(), QString("23:45"));
        QCOMPARE(items(combo("cmbUhrzeitBis")), times);
        QCOMPARE(items(combo("cmbErinnerung")),
                 (QStringList{"5", "10", "15", "30", "45", "60", "120", "150", "180"}));
        // The interval list stays disabled until the reminder box is checked.
        QVERIFY(!combo("cmbErinnerung")->isEnabled());
        QCOMPARE(c<QTabWidget>("SSTab")->currentIndex(), 0);
        QCOMPARE(c("txtAnwender")->text(), QString("Administrator"));
        QCOMPARE(c("txtDatumAnlage")->text(), QDate::currentDate().toString("dd.MM.yyyy"));
        QCOMPARE(combo("cmbJahr")->currentText(), QString::number(QDate::currentDate().year()));
        QCOMPARE(combo("cmbMonat")->currentText(), MonatsName(QDate::currentDate().month()));
        // Record navigation is hidden in Erstellen mode.
        QVERIFY(!button("cmdNav_0")->isVisible());
        QCOMPARE(items(combo("cmbFunktion")),
                 (QStringList{"Bitte wählen ...", "Hinzufügen", "Vorschau", "Drucken"}));
    }

    void employeeList_data() {
        QTest::addColumn<bool>("admin");
        QTest::newRow("admin") << true;
        QTest::newRow("user") << false;
    }
    void employeeList() {
        QFETCH(bool, admin);
        // The doubled quote is SQL escaping for a single apostrophe in the name.
        f->exec("INSERT INTO Anwender (Anwender, AdminRechte) VALUES ('D''Angelo', 0)");
        Session::CurrentUser = "D'Angelo";
        Session::IsAdmin = admin;
        open("Erstellen");
        auto* list = combo("cmbMitarbeiter");
        QCOMPARE(items(list), (QStringList{"Administrator", "D'Angelo"}));
        // An admin may pick any employee and starts with none selected; another user is locked to
        // their own name.
        QCOMPARE(list->isEnabled(), admin);
        QCOMPARE(list->currentText(), admin ? QString() : QString("D'Angelo"));
    }

    void add() {
        Session::CurrentUser = "Administrator";
        // The expected id is the counter under the key term plus one.
        const int id =
            f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'term'").toInt() + 1;
        open("Erstellen");
        choose(combo("cmbKunde"), "1");
        QCOMPARE(c("txtKunde_1")->text(), QString("Becker"));
        QCOMPARE(c("txtKunde_5")->text(), QString("Köln"));
        fill();
        // Leaving the start date copied it into the end date.
        QCOMPARE(c("txtDatumBis")->text(), QString("21.03.2024"));
        enableReminder("15");
        run("Hinzufügen");
        QCOMPARE(messages(), QStringList{"Termin erfolgreich angelegt!"});
        QCOMPARE(c("txtTerminID")->text(), QString::number(id));
        const QDate today = QDate::currentDate();
        // Terminjahr and Monat hold today's year and month, while the dates are stored as ISO text
        // and the times as HH:mm.
        QCOMPARE(row(id), (QVariantList{qlonglong(today.year()), qlonglong(today.month()), 1LL,
                                        "Aufmaß bei O'Brien", "Rock'n'Roll-Straße 1", "2024-03-21",
                                        "2024-03-21", "09:00", "10:30", 1LL, 15LL, "Seán O'Brien",
                                        "0221 1", "0221 2", "Farbmuster 'Sand' mitnehmen",
                                        today.toString(Qt::ISODate), "Administrator"}));
        // The input is emptied; the customer stays.
        QVERIFY(c<QPlainTextEdit>("txtTermine_0")->toPlainText().isEmpty());
        QVERIFY(c("txtDatumVon")->text().isEmpty());
        QVERIFY(!reminderBox()->isChecked());
        QCOMPARE(combo("cmbErinnerung")->currentText(), QString());
        QCOMPARE(combo("cmbUhrzeitVon")->currentIndex(), -1);
        QCOMPARE(combo("cmbKunde")->currentText(), QString("1"));
    }

    void addWithoutCustomerOrReminder() {
        const int id =
            f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'term'").toInt() + 1;
        open("Erstellen");
        fill();
        // The end time is cleared after fill to check that an unset time is stored as NULL.
        combo("cmbUhrzeitBis")->setCurrentIndex(-1);
        run("Hinzufügen");
        const QVariantList r = row(id);
        // No customer is stored as 0; no reminder is stored as 0 with a NULL interval.
        QCOMPARE(r.value(2), QVariant(0LL));
        QCOMPARE(r.value(8), QVariant()); // no end time
        QCOMPARE(r.value(9), QVariant(0LL));
        QCOMPARE(r.value(10), QVariant());
        // The overview shows an empty customer column for it.
        c<QTabWidget>("SSTab")->setCurrentIndex(1);
        combo("cmbJahr")->setCurrentText("2024");
        combo("cmbMonat")->setCurrentText("März");
        combo("cmbMitarbeiter")->setCurrentText("Administrator");
        // Columns read below: 0 id, 1 customer, 2 reason, 5 start date, 7 start time, 8 end time.
        button("cmdAnzeigen")->click();
        auto* list = c<QTreeWidget>("lvTable");
        const auto found = list->findItems(QString::number(id), Qt::MatchExactly, 0);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0]->text(1), QString());
        QCOMPARE(found[0]->text(2), QString("Aufmaß bei O'Brien"));
        QCOMPARE(found[0]->text(5), QString("21.03.2024"));
        QCOMPARE(found[0]->text(7), QString("09:00"));
        QCOMPARE(found[0]->text(8), QString());
    }

    void required_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("Grund") << "txtTermine_0";
        QTest::newRow("Ort") << "txtTermine_1";
        QTest::newRow("Datum") << "txtDatumVon";
        QTest::newRow("Memo") << "txtTermine_5";
    }
    void required() {
        QFETCH(QString, field);
        const int before = f->count("Termine");
        open("Erstellen");
        fill();
        // A row may carry name=value. The part after '=' is written into a line edit and is empty
        // when there is none; a plain-text box is cleared instead.
        const QString name = field.section('=', 0, 0);
        if (auto* memo = w->findChild<QPlainTextEdit*>(name))
            memo->clear();
        else
            c(name)->setText(field.section('=', 1));
        run("Hinzufügen");
        QCOMPARE(messages().size(), 1);
        // One empty required field gives one message counting it, and no row is added.
        QVERIFY(messages()[0].startsWith("Sie haben 1 Feld(er) nicht mit Daten gefüllt."));
        QCOMPARE(f->count("Termine"), before);
    }

    void clearReminder_data() {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("kept");
        // Unchecking with an interval set asks first: No keeps the box, the list and the value,
        // and Yes clears all three.
        QTest::newRow("interval, no") << "30" << int(QMessageBox::No) << true << true;
        QTest::newRow("interval, yes") << "30" << int(QMessageBox::Yes) << true << false;
        QTest::newRow("no interval") << "" << int(QMessageBox::Yes) << false << false;
    }
    void clearReminder() {
        QFETCH(QString, interval);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, kept);
        open("Erstellen");
        reminderBox()->click();
        if (!interval.isEmpty())
            choose(combo("cmbErinnerung"), interval);
        // The answer is queued before the click, so the recorded dialog can return it.
        f->dialogs()->answers.enqueue(QMessageBox::StandardButton(answer));
        reminderBox()->click();
        QCOMPARE(messages().size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(messages()[0],
                     QString("Sind Sie sicher das Sie die Erinnerung deaktivieren möchten?"));
            // No is the question's default button.
            QCOMPARE(f->dialogs()->last()->defaultButton, QMessageBox::No);
        }
        QCOMPARE(reminderBox()->isChecked(), kept);
        QCOMPARE(combo("cmbErinnerung")->isEnabled(), kept);
        QCOMPARE(combo("cmbErinnerung")->currentText(), kept ? interval : QString());
    }

    void browseOwnAppointments() {
        // A row owned by another user, which must not appear among the browsed records.
        f->exec("INSERT INTO Termine (TerminID, Terminjahr, Monat, Grund, Anwender) "
                "VALUES (90, 2024, 3, 'Fremd', 'Jemand')");
        open("Bearbeiten");
        // Bearbeiten mode shows the navigation and loads the first of the user's own records, id
        // 1.
        QVERIFY(button("cmdNav_0")->isVisible());
        QCOMPARE(c("txtTerminID")->text(), QString("1"));
        QCOMPARE(combo("cmbKunde")->currentText(), QString("7"));
        QVERIFY(!c("txtKunde_1")->text().isEmpty());
        QCOMPARE(c("txtTermine_2")->text(), QString("Sean O'Brien"));
        QCOMPARE(c("txtDatumVon")->text(), QString("21.03.2024"));
        QCOMPARE(combo("cmbUhrzeitVon")->currentText(), QString("09:00"));
        QVERIFY(reminderBox()->isChecked());
        QCOMPARE(combo("cmbErinnerung")->currentText(), QString("15"));
        // The next one has no reminder: showing it asks nothing.
        button("cmdNav_2")->click();
        QCOMPARE(c("txtTerminID")->text(), QString("2"));
        QVERIFY(!reminderBox()->isChecked());
        QVERIFY(!combo("cmbErinnerung")->isEnabled());
        QCOMPARE(combo("cmbKunde")->currentText(), QString());
        QVERIFY(c("txtKunde_1")->text().isEmpty());
        // The other user's appointment is not in the set.
        button("cmdNav_2")->click();
        QCOMPARE(c("txtTerminID")->text(), QString("2"));
        QVERIFY(!button("cmdNav_3")->isEnabled());
        // Loading records, with or without a reminder, raised no question.
        QCOMPARE(messages(), QStringList{});
    }

    void change() {
        const QDateTime now(QDate::currentDate(), QTime(10, 0));
        // A fixed clock at 10:00 today makes the next reminder time after saving predictable:
        // 10:00 + 30 min = 10:30.
        setReminderClock([now] { return now; });
        open("Bearbeiten");
        c<QPlainTextEdit>("txtTermine_0")->setPlainText("Aufmaß bei D'Angelo");
        choose(combo("cmbErinnerung"), "30");
        run("Bearbeiten");
        QCOMPARE(messages(), QStringList{"Daten erfolgreich geändert!"});
        const QVariantList r = row(1);
        // Saving rewrites Monat with today's month, while DatumAnlage keeps its stored day and
        // DatumAenderung gets today's date.
        QCOMPARE(r.value(1), QVariant(qlonglong(QDate::currentDate().month())));
        QCOMPARE(r.value(3), QVariant("Aufmaß bei D'Angelo"));
        QCOMPARE(r.value(10), QVariant(30LL));
        QCOMPARE(r.value(15), QVariant("2024-03-18")); // creation day unchanged
        QCOMPARE(f->scalar("SELECT DatumAenderung FROM Termine WHERE TerminID = 1"),
                 QVariant(QDate::currentDate().toString(Qt::ISODate)));
        QCOMPARE(Session::NextReminderTime, QTime(10, 30));
    }

    void changeClearsReminder() {
        open("Bearbeiten");
        // Yes answers the question raised by unchecking a reminder that has an interval.
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        reminderBox()->click();
        run("Bearbeiten");
        // Saved as switched off, with a NULL interval.
        QCOMPARE(row(1).value(9), QVariant(0LL));
        QCOMPARE(row(1).value(10), QVariant());
    }

    void remove_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("no") << int(QMessageBox::No) << 1;
        QTest::newRow("yes") << int(QMessageBox::Yes) << 0;
    }
    void remove() {
        QFETCH(int, answer);
        QFETCH(int, left);
        open("Bearbeiten");
        // The answer is queued before the function runs, and the confirmation is the first dialog.
        f->dialogs()->answers.enqueue(QMessageBox::StandardButton(answer));
        run("Löschen");
        QCOMPARE(f->dialogs()->entries[0].text, QString("Termin wirklich löschen?"));
        QCOMPARE(f->count("Termine", "TerminID = 1"), left);
        // Only after Yes: the success message, the cleared form, and the other appointment still
        // in place.
        if (left == 0) {
            QCOMPARE(messages().last(), QString("Der Termin wurde erfolgreich entfernt!"));
            QVERIFY(c<QPlainTextEdit>("txtTermine_0")->toPlainText().isEmpty());
            QCOMPARE(f->count("Termine", "TerminID = 2"), 1);
        }
    }

    void printNeedsOverviewTab() {
        open("Erstellen");
        // From the entry tab, printing is refused with a hint and no printer is made.
        run("Drucken");
        QCOMPARE(messages(), QStringList{"Bitte wechseln Sie den Karteireiter und wählen das Jahr, "
                                         "Monat und Mitarbeiter aus!"});
        QCOMPARE(jobs.size(), 0);
        c<QTabWidget>("SSTab")->setCurrentIndex(1);
        combo("cmbJahr")->setCurrentText("2024");
        combo("cmbMonat")->setCurrentText("März");
        run("Drucken");
        QCOMPARE(jobs.size(), 1);
        // The factory wrote a non-empty PDF for the month.
        QVERIFY(QFileInfo(jobs[0]).size() > 0);
        // An empty year does nothing.
        combo("cmbJahr")->setCurrentText("");
        run("Drucken");
        button("cmdAnzeigen")->click();
        QCOMPARE(jobs.size(), 1);
    }

    void listMonth() {
        open("Erstellen");
        c<QTabWidget>("SSTab")->setCurrentIndex(1);
        combo("cmbJahr")->setCurrentText("2024");
        combo("cmbMonat")->setCurrentText("März");
        combo("cmbMitarbeiter")->setCurrentText("Administrator");
        button("cmdAnzeigen")->click();
        auto* list = c<QTreeWidget>("lvTable");
        // The fixture data holds two March 2024 appointments for Administrator.
        QCOMPARE(list->topLevelItemCount(), 2);
        QStringList first;
        // The nine columns of the first row, with dates as dd.MM.yyyy and times as HH:mm.
        for (int i = 0; i < 9; ++i)
            first << list->topLevelItem(0)->text(i);
        QCOMPARE(first, (QStringList{"1", "7", "Aufmaß Wohnzimmer und Flur",
                                     "Farbmuster mitnehmen.", "Kastanienweg 17, Köln", "21.03.2024",
                                     "21.03.2024", "09:00", "10:00"}));
        combo("cmbMonat")->setCurrentText("April");
        button("cmdAnzeigen")->click();
        // Reloading for April replaces the earlier rows with none.
        QCOMPARE(list->topLevelItemCount(), 0);
    }
};

QTEST_MAIN(TestTermine)
#include "tst_termine.moc"
