/*
 * Registers three menu commands with the window registry: one shows the single services window as
 * a fixed child window, and the other two open the single company-info window in create or edit
 * mode.
 */
#include "frmFirmenInfo.h"
#include "frmLeistungen.h"
#include "ui/EditWindow.h"
#include "ui/WindowRegistry.h"

namespace zrv {

void registerLeistungenWindows() {
    WindowRegistry::add(QStringLiteral("mLeistungen"),
                        [] { showFixedChildWindow(singleWindow<frmLeistungen>()); });
    WindowRegistry::add(QStringLiteral("mnuFirmenstammErstellen"),
                        [] { singleWindow<frmFirmenInfo>()->Aufruf(kErstellen); });
    WindowRegistry::add(QStringLiteral("mnuFirmenstammBearbeiten"),
                        [] { singleWindow<frmFirmenInfo>()->Aufruf(kBearbeiten); });
}

} // namespace zrv
