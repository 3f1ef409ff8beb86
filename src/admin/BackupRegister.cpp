/*
 * Binds two menu names and two window names in the WindowRegistry. Two entries call Aufruf on the
 * window singleWindow returns, and two hand over the window classes' static open functions.
 */
#include "frmDatenbankkennwort.h"
#include "frmDatensicherung.h"
#include "frmDatenverknuepfung.h"
#include "frmWiederherstellen.h"

#include "ui/EditWindow.h"
#include "ui/WindowRegistry.h"

namespace zrv {

void registerBackupWindows() {
    WindowRegistry::add(QStringLiteral("mnuDatensicherung"),
                        [] { singleWindow<frmDatensicherung>()->Aufruf(0); });
    WindowRegistry::add(QStringLiteral("frmDatenverknuepfung"),
                        [] { singleWindow<frmDatenverknuepfung>()->Aufruf(); });
    WindowRegistry::add(QStringLiteral("mnuWiederherstellen"), &frmWiederherstellen::open);
    WindowRegistry::add(QStringLiteral("mnuDatenbankkennwort"), &frmDatenbankkennwort::open);
}

} // namespace zrv
