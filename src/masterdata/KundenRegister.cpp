#include "frmKunden.h"
#include "frmSuchen.h"
#include "ui/EditWindow.h"
#include "ui/WindowRegistry.h"

namespace zrv {

void registerKundenWindows() {
    WindowRegistry::add(QStringLiteral("mnuKunden"), [] { singleWindow<frmKunden>()->Aufruf(); });
    // The appointment planner shows the search without handing it a caller.
    WindowRegistry::add(QStringLiteral("frmSuchen"), [] { singleWindow<frmSuchen>()->zeigen(); });
}

} // namespace zrv
