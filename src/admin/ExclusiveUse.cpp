/*
 * Decides whether this program may use the data file alone: first its own open child windows, then
 * the presence entries other programs keep in the data file. claimExclusiveUse explains each
 * refusal and lets an administrator drop workstations that stopped answering; exclusiveUseFree
 * gives the same verdict silently and treats any read error as not free.
 */
#include "ExclusiveUse.h"

#include "data/ErrorLog.h"
#include "data/Presence.h"
#include "data/Session.h"
#include "ui/DialogService.h"
#include "ui/WindowHost.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace zrv {

namespace {
// True for any visible MDI child with a widget other than the asking window; without a host or
// main widget the answer is false.
bool otherWindowsOpen(QWidget* window) {
    WindowHost* host = WindowHost::instance();
    if (!host || !host->mainWidget())
        return false;
    for (QMdiArea* area : host->mainWidget()->findChildren<QMdiArea*>())
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() && sub->widget() != window && !sub->isHidden())
                return true;
    return false;
}
} // namespace

bool claimExclusiveUse(QWidget* window) {
    if (otherWindowsOpen(window)) {
        msgError(kExclusiveUse, kMsgTitle, window);
        return false;
    }
    QList<PresenceEntry> others;
    try {
        // A failed read of the presence table refuses, with a log entry and the exclusive-use
        // message.
        others = Presence::others(*OpenDataFile());
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Lesen der Anwesenheit"),
                 QStringLiteral("claimExclusiveUse"));
        msgError(kExclusiveUse, kMsgTitle, window);
        return false;
    }
    QList<PresenceEntry> answering, silent;
    for (const PresenceEntry& e : others)
        (e.answering ? answering : silent).append(e);
    // A workstation that still answers always blocks; a silent one blocks only non-administrators,
    // so only an administrator reaches the question below.
    if (!answering.isEmpty() || (!silent.isEmpty() && !Session::IsAdmin)) {
        msgError(kExclusiveUse + QStringLiteral("\r\n\r\nDas Programm läuft noch bei:\r\n") +
                     Presence::describe(answering + silent),
                 kMsgTitle, window);
        return false;
    }
    // Nobody else is present at all, so no question is needed.
    if (silent.isEmpty())
        return true;
    if (!askYesNo(QStringLiteral("Diese Arbeitsplätze haben sich länger nicht gemeldet:\r\n") +
                      Presence::describe(silent) +
                      QStringLiteral("\r\n\r\nVermutlich wurde das Programm dort nicht ordentlich "
                                     "beendet. Fahren Sie nur fort, wenn dort niemand mehr mit "
                                     "dem Programm arbeitet.\r\n\r\nTrotzdem fortfahren?"),
                  kMsgTitle, window))
        return false;
    // The silent entries are removed so later checks no longer count them; if that fails the
    // answer is false, logged but with no message.
    try {
        Presence::forget(*OpenDataFile(), silent);
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Lesen der Anwesenheit"),
                 QStringLiteral("claimExclusiveUse"));
        return false;
    }
    return true;
}

bool exclusiveUseFree(QWidget* window) {
    if (otherWindowsOpen(window))
        return false;
    try {
        return Presence::others(*OpenDataFile()).isEmpty();
    } catch (const DbError&) {
        return false;
    }
}

} // namespace zrv
