#include "frmMahnstufen.h"
#include "frmMahnungErstellen.h"
#include "ui/EditWindow.h"
#include "ui/WindowRegistry.h"

namespace zrv {

void registerDunningWindows() {
    // The tool-bar button " Mahnstufen bearbeiten ... " opens the same entry.
    WindowRegistry::add(QStringLiteral("mnuMahnstufen"),
                        [] { singleWindow<frmMahnstufen>()->Aufruf(); });
    WindowRegistry::add(QStringLiteral("mnuMahnungErstellen"),
                        [] { singleWindow<frmMahnungErstellen>()->Aufruf(); });
}

} // namespace zrv
