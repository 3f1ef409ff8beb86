#include "frmTermine.h"
#include "ui/EditWindow.h"
#include "ui/WindowRegistry.h"

namespace zrv {

// The reminder check of the main window's timer is CheckReminders (Reminders.h);
// the main window installs it, as this area cannot reach the main window.
void registerAppointmentWindows() {
    WindowRegistry::add(QStringLiteral("mnuTermineErstellen"),
                        [] { singleWindow<frmTermine>()->Aufruf(kErstellen); });
    WindowRegistry::add(QStringLiteral("mnuTermineBearbeiten"),
                        [] { singleWindow<frmTermine>()->Aufruf(kBearbeiten); });
}

} // namespace zrv
