#pragma once
#include <QDateTime>
#include <functional>

namespace zrv {

// The reminder cycle: the main window's Timer1 calls CheckReminders every ten
// seconds. Before the next check is due nothing happens; then the signed-in
// user's due appointments are looked up, and a found one is shown and reminded
// again after its interval.
void CheckReminders();

// The next check is due that many minutes from now (a changed appointment).
void setNextReminderIn(int minutes);

// The clock the cycle reads; null restores the system clock.
void setReminderClock(std::function<QDateTime()> clock);
QDateTime reminderNow();

constexpr int kReminderLookAheadMinutes = 15;

} // namespace zrv
