/*
 * Registers two menu commands that open the single booking-journal window, one in create mode and
 * one in edit mode.
 */
#include "frmBuchungsjournal.h"
#include "ui/EditWindow.h"
#include "ui/WindowRegistry.h"

namespace zrv {

void registerJournalWindows() {
    WindowRegistry::add(QStringLiteral("mnuBuchungsjournalErstellen"),
                        [] { singleWindow<frmBuchungsjournal>()->Aufruf(kErstellen); });
    WindowRegistry::add(QStringLiteral("mnuBuchungsjournalBearbeiten"),
                        [] { singleWindow<frmBuchungsjournal>()->Aufruf(kBearbeiten); });
}

} // namespace zrv
