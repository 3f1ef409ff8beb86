#include "Reminders.h"

#include "data/Session.h"
#include "modTermine.h"
#include "ui/DialogService.h"

namespace zrv {

namespace {
std::function<QDateTime()>& clock() {
    static std::function<QDateTime()> c;
    return c;
}

// Session::NextReminderTime is a time of day; the moment behind it is kept here
// so that a wait that passes midnight ends on the next day, not never.
QDateTime& nextMoment() {
    static QDateTime m;
    return m;
}

void setNext(const QDateTime& m) {
    nextMoment() = m;
    Session::NextReminderTime = m.time();
}

QDateTime dueMoment(const QDateTime& now) {
    const QDateTime& kept = nextMoment();
    if (kept.isValid() && kept.time() == Session::NextReminderTime)
        return kept;
    // Set elsewhere (sign-in): a time of today.
    if (Session::NextReminderTime.isValid())
        return QDateTime(now.date(), Session::NextReminderTime);
    return now;
}

QString zeit(const QTime& t) {
    return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
}
} // namespace

QDateTime reminderNow() {
    return clock() ? clock()() : QDateTime::currentDateTime();
}

void setReminderClock(std::function<QDateTime()> c) {
    clock() = std::move(c);
}

void setNextReminderIn(int minutes) {
    setNext(reminderNow().addSecs(qint64(minutes) * 60));
}

void CheckReminders() {
    // The message box runs an event loop in which the timer keeps ticking.
    static bool showing = false;
    if (showing || Session::CurrentUser.isEmpty())
        return;
    const QDateTime now = reminderNow();
    if (now < dueMoment(now))
        return;
    QDateTime ahead = now.addSecs(kReminderLookAheadMinutes * 60);
    if (ahead.date() != now.date()) // appointments late in the day are still found
        ahead = QDateTime(now.date(), QTime(23, 59, 59));
    if (!Terminholen(Session::CurrentUser, now.date(), ahead.time()))
        return;
    const Erinnerung& e = letzteErinnerung();
    const int intervall = e.intervall;
    showing = true;
    msgInfo(QStringLiteral("Es steht ein Termin an!\r\nStarten Sie Ihren Terminplaner\r\n\r\n"
                           "Terminbeginn: %1\r\nTermin-Ende : %2\r\n\r\n"
                           "Diese Meldung erhalten Sie in %3 Min. wieder")
                .arg(zeit(e.beginn), zeit(e.ende))
                .arg(intervall));
    showing = false;
    setNextReminderIn(intervall);
}

} // namespace zrv
