/*
 * Tests the reminder check against a clock the test controls. init installs a clock that returns
 * the member now; signIn resets the schedule so the next check runs at once; tickAt moves now and
 * calls CheckReminders as a timer tick would. Appointments are written straight into the Termine
 * table of a fresh Fixture for each test, and reminders are counted as the message boxes the
 * Fixture records. Session::NextReminderTime is read to check when the next reminder falls due.
 */
#include "Fixture.h"
#include "appointments/Reminders.h"
#include "appointments/modTermine.h"
#include "data/Session.h"

#include <QtTest>

using namespace zrv;
using namespace zrv::test;

// The reminder cycle with a clock the test moves by hand.
class TestErinnerung : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // The time the installed clock returns; only signIn and tickAt change it.
    QDateTime now;

    // Inserts a one-day appointment at the given start, ending one hour later, with times stored
    // as HH:mm. An interval of 0 or less is stored as NULL, and active becomes 1 or 0.
    void addAppointment(int id, const QDateTime& start, int interval,
                        const QString& user = "Administrator", bool active = true) {
        f->exec("INSERT INTO Termine (TerminID, Terminjahr, Monat, Grund, DatumBeginn, DatumEnde, "
                "ZeitBeginn, ZeitEnde, ErinnerungJN, Erinnerungsintervall, Anwender) "
                "VALUES (?, ?, ?, 'Aufmaß', ?, ?, ?, ?, ?, ?, ?)",
                {id, start.date().year(), start.date().month(), start.date(), start.date(),
                 start.time().toString("HH:mm"), start.addSecs(3600).time().toString("HH:mm"),
                 active ? 1 : 0, interval > 0 ? QVariant(interval) : QVariant(), user});
    }
    // Sign-in starts the cycle: the first tick checks.
    void signIn(const QDateTime& at) {
        now = at;
        setNextReminderIn(0);
    }
    void tickAt(const QDateTime& at) {
        now = at;
        CheckReminders();
    }
    // Each reminder shown is one recorded message box.
    int shown() const { return f->dialogs()->entries.size(); }

  private slots:
    void initTestCase() { initTestEnvironment(); }
    void init() {
        f = std::make_unique<Fixture>();
        // The clock is installed again for every test, after the new Fixture, and captures this so
        // it can read now.
        setReminderClock([this] { return now; });
    }
    void cleanup() {
        // The clock is removed first because the installed lambda refers to this test object.
        setReminderClock(nullptr);
        f.reset();
    }

    // Start at 14:20:05 with an appointment at 14:30 and a 15-minute interval: the first tick
    // shows it and schedules the next check at 14:20:05 + 15 min = 14:35:05, keeping the seconds
    // of the tick.
    void firstTickShowsDueAppointment() {
        const QDateTime t0(QDate(2025, 6, 2), QTime(14, 20, 5));
        addAppointment(1, QDateTime(t0.date(), QTime(14, 30)), 15);
        signIn(t0);
        tickAt(t0);
        QCOMPARE(shown(), 1);
        const auto& e = f->dialogs()->entries[0];
        QCOMPARE(e.icon, QMessageBox::Information);
        QCOMPARE(e.title, QString("ZRV Tallmark..."));
        // Start and end are printed with seconds, and the last line repeats the interval.
        QCOMPARE(e.text, QString("Es steht ein Termin an!\r\nStarten Sie Ihren Terminplaner\r\n\r\n"
                                 "Terminbeginn: 14:30:00\r\nTermin-Ende : 15:30:00\r\n\r\n"
                                 "Diese Meldung erhalten Sie in 15 Min. wieder"));
        QCOMPARE(Session::NextReminderTime, QTime(14, 35, 5));
    }

    void waitsForTheInterval_data() {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("startInMinutes");
        QTest::newRow("5 minutes") << 5 << 14;
        QTest::newRow("10 minutes") << 10 << 15;
    }
    // With 5 minutes, ticks from 10 to 290 seconds show nothing, and the tick at 300 seconds shows
    // the second reminder.
    void waitsForTheInterval() {
        QFETCH(int, interval);
        QFETCH(int, startInMinutes);
        const QDateTime t0(QDate(2025, 6, 2), QTime(9, 0));
        addAppointment(1, t0.addSecs(startInMinutes * 60), interval);
        signIn(t0);
        tickAt(t0);
        QCOMPARE(shown(), 1);
        // Ticks within the interval do not even ask.
        for (int s = 10; s < interval * 60; s += 10)
            tickAt(t0.addSecs(s));
        QCOMPARE(shown(), 1);
        tickAt(t0.addSecs(interval * 60));
        QCOMPARE(shown(), 2);
        QVERIFY(f->dialogs()->entries[1].text.endsWith(QString("in %1 Min. wieder").arg(interval)));
    }

    // While nothing is due, each tick still queries, so an appointment added later is found.
    void pollsUntilSomethingIsDue() {
        const QDateTime t0(QDate(2025, 6, 2), QTime(8, 0));
        signIn(t0);
        tickAt(t0);
        tickAt(t0.addSecs(10));
        QCOMPARE(shown(), 0);
        addAppointment(1, t0.addSecs(20 * 60), 30);
        // At about 19 min 40 s ahead the appointment is not reported; at the 5 min 30 s tick it is
        // 14 min 30 s ahead and is shown.
        tickAt(t0.addSecs(20));
        QCOMPARE(shown(), 0); // 20 minutes ahead: not yet
        tickAt(t0.addSecs(5 * 60 + 30));
        QCOMPARE(shown(), 1);
    }

    void notDue_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("dayOffset");
        QTest::newRow("other user") << "D'Angelo" << true << 15 << 0;
        QTest::newRow("reminder off") << "Administrator" << false << 15 << 0;
        QTest::newRow("no interval") << "Administrator" << true << 0 << 0;
        QTest::newRow("tomorrow") << "Administrator" << true << 15 << 1;
    }
    // Each row breaks one condition: owner, reminder flag, interval or day. Terminholen for
    // Administrator on the same day at 11:15 must also find nothing.
    void notDue() {
        QFETCH(QString, user);
        QFETCH(bool, active);
        QFETCH(int, interval);
        QFETCH(int, dayOffset);
        const QDateTime t0(QDate(2025, 6, 2), QTime(11, 0));
        addAppointment(1, t0.addDays(dayOffset).addSecs(600), interval, user, active);
        signIn(t0);
        tickAt(t0);
        QCOMPARE(shown(), 0);
        QVERIFY(!Terminholen("Administrator", t0.date(), t0.addSecs(900).time()));
    }

    // 23:50 plus 30 minutes gives 00:20 on the next day, so the wait must be compared across
    // midnight and not by time of day alone.
    void waitPassingMidnightEndsNextDay() {
        const QDateTime t0(QDate(2025, 6, 2), QTime(23, 50));
        addAppointment(1, QDateTime(t0.date(), QTime(23, 55)), 30);
        addAppointment(2, QDateTime(t0.date().addDays(1), QTime(0, 30)), 15);
        signIn(t0);
        tickAt(t0);
        QCOMPARE(shown(), 1);
        QCOMPARE(Session::NextReminderTime, QTime(0, 20));
        tickAt(QDateTime(t0.date().addDays(1), QTime(0, 0, 10)));
        QCOMPARE(shown(), 1); // still waiting, although 00:00 is "before" 23:50
        tickAt(QDateTime(t0.date().addDays(1), QTime(0, 20)));
        // By 00:20 the 23:55 appointment has passed, so the second reminder is for the one at
        // 00:30.
        QCOMPARE(shown(), 2);
        QVERIFY(f->dialogs()->entries[1].text.contains("Terminbeginn: 00:30:00"));
    }

    void noUserNoCheck() {
        const QDateTime t0(QDate(2025, 6, 2), QTime(14, 20));
        addAppointment(1, QDateTime(t0.date(), QTime(14, 30)), 15);
        signIn(t0);
        // The user is cleared after signIn, so the tick itself has to skip the check.
        Session::CurrentUser.clear();
        tickAt(t0);
        QCOMPARE(shown(), 0);
    }
};

QTEST_MAIN(TestErinnerung)
#include "tst_erinnerung.moc"
