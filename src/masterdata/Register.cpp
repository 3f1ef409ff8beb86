/*
 * Registers the master-data menu entries with the window registry, binding each entry name to a
 * callback that opens a window type in the create or edit mode. The customer and catalogue/company
 * registrations run first, from here, so a single call sets up every master-data menu.
 */
#include "frmBLZ.h"
#include "frmKopfFusstexte.h"
#include "frmPLZ.h"
#include "frmZahlungsbedingungen.h"
#include "ui/EditWindow.h"
#include "ui/WindowRegistry.h"

namespace zrv {

namespace {
// mode is captured by value, so each entry keeps its own mode string. The window is fetched
// through singleWindow<W>() only when the entry is chosen, not at registration.
template <class W> void addOpener(const QString& entry, const QString& mode) {
    WindowRegistry::add(entry, [mode] { singleWindow<W>()->Aufruf(mode); });
}
} // namespace

// Registered by the customer and the catalogue/company windows.
void registerKundenWindows();
void registerLeistungenWindows();

void registerMasterdataWindows() {
    registerKundenWindows();
    registerLeistungenWindows();
    addOpener<frmZahlungsbedingungen>(QStringLiteral("mnuZahlungskonditionenAnlegen"), kErstellen);
    addOpener<frmZahlungsbedingungen>(QStringLiteral("mnuZahlungskonditionenBearbeiten"),
                                      kBearbeiten);
    addOpener<frmKopfFusstexte>(QStringLiteral("mnuKopfFussZeileBearbeiten"), kBearbeiten);
    addOpener<frmPLZ>(QStringLiteral("mnuPlzErstellen"), kErstellen);
    addOpener<frmPLZ>(QStringLiteral("mnuPlzBearbeiten"), kBearbeiten);
    addOpener<frmBLZ>(QStringLiteral("mnuBankErstellen"), kErstellen);
    addOpener<frmBLZ>(QStringLiteral("mnuBankenBearbeiten"), kBearbeiten);
}

} // namespace zrv
