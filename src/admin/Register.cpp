/*
 * Registers the menu entries that open the admin windows: first those of the backup and data-link
 * windows through registerBackupWindows, then two entries for each of five reference-table window
 * types, one opening it for creating and one for editing.
 */
#include "ReferenceTables.h"
#include "ui/EditWindow.h"
#include "ui/WindowRegistry.h"

namespace zrv {

namespace {
// Both lambdas fetch the window through singleWindow<W> only when the entry is chosen and pass the
// mode to Aufruf, so the window type is the only thing that differs between registrations.
template <class W> void addOpeners(const QString& createEntry, const QString& editEntry) {
    WindowRegistry::add(createEntry, [] { singleWindow<W>()->Aufruf(kErstellen); });
    WindowRegistry::add(editEntry, [] { singleWindow<W>()->Aufruf(kBearbeiten); });
}
} // namespace

// Registered by the backup and data-link windows.
void registerBackupWindows();

void registerAdminWindows() {
    registerBackupWindows();
    addOpeners<frmAnreden>(QStringLiteral("mnuAnredeErstellen"),
                           QStringLiteral("mnuAnredeBearbeiten"));
    addOpeners<frmBranchen>(QStringLiteral("mnuBranchenAnlegen"),
                            QStringLiteral("mnuBranchenBearbeiten"));
    addOpeners<frmZahlungsarten>(QStringLiteral("mnuZahlungsartenAnlegen"),
                                 QStringLiteral("mnuZahlungsartenBearbeiten"));
    addOpeners<frmUst>(QStringLiteral("mnuUstanlegen"), QStringLiteral("mnuUstBearbeiten"));
    addOpeners<frmErloeskonten>(QStringLiteral("mnuErloeskontenAnlegen"),
                                QStringLiteral("mnuErloeskontenBearbeiten"));
}

} // namespace zrv
