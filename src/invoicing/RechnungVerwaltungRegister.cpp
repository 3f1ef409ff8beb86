/*
 * Registers the windows that book, cancel, total and reprint invoices, each under its menu entry
 * name; choosing an entry fetches the window singleWindow gives for that type and calls its
 * Aufruf.
 */
#include "frmRechnungBuchen.h"
#include "frmRechnungGesamt.h"
#include "frmRechnungsStorno.h"
#include "frmRechnungsberichtNachdruck.h"
#include "ui/EditWindow.h"
#include "ui/WindowRegistry.h"

namespace zrv {

namespace {
template <class W> void addOpener(const QString& entry) {
    WindowRegistry::add(entry, [] { singleWindow<W>()->Aufruf(); });
}
} // namespace

void registerRechnungVerwaltungWindows() {
    addOpener<frmRechnungBuchen>(QStringLiteral("mnuRechnungBuchen"));
    addOpener<frmRechnungsStorno>(QStringLiteral("mnuRechnungStornieren"));
    addOpener<frmRechnungGesamt>(QStringLiteral("mnuGesamtumsatz"));
    addOpener<frmRechnungsberichtNachdruck>(QStringLiteral("mnuRechnungGesamtuebersicht"));
}

} // namespace zrv
