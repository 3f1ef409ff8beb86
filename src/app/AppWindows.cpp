/*
 * Finds, raises and places windows in the main window's MDI areas, and registers the menu actions
 * for the about, mail, browser, user and number-range windows. Each action first tries
 * raiseChildWindow by object name and creates a new window only when none is open, so each of
 * these windows exists at most once. keepInFront relies on centerDialogInMainWindow for placement.
 */
#include "AppWindows.h"

#include "frmAbout.h"
#include "frmBrowser.h"
#include "frmEmail.h"

#include "admin/frmAnwender.h"
#include "admin/frmNummerkreise.h"
#include "ui/WindowHost.h"
#include "ui/WindowRegistry.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWindow>

namespace zrv {

// Searches every MDI area under the host's main widget; null when there is no host or no
// sub-window holds a widget of that name.
QWidget* findChildWindow(const QString& objectName) {
    WindowHost* host = WindowHost::instance();
    if (!host)
        return nullptr;
    const auto areas = host->mainWidget()->findChildren<QMdiArea*>();
    for (QMdiArea* area : areas)
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == objectName)
                return sub->widget();
    return nullptr;
}

bool raiseChildWindow(const QString& objectName) {
    QWidget* w = findChildWindow(objectName);
    if (!w)
        return false;
    // A found widget whose parent is not a sub-window is still reported as found, but nothing is
    // raised.
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (sub) {
        if (sub->isMinimized())
            sub->showNormal();
        sub->mdiArea()->setActiveSubWindow(sub);
    }
    return true;
}

void keepInFront(QDialog* dialog, QWidget* mainWindow) {
    if (!mainWindow)
        return;
    // Both native window handles must exist for the transient parent to be set; otherwise only the
    // placement and raising happen.
    if (dialog->windowHandle() && mainWindow->windowHandle())
        dialog->windowHandle()->setTransientParent(mainWindow->windowHandle());
    centerDialogInMainWindow(dialog);
    dialog->raise();
    dialog->activateWindow();
}

void centerDialogInMainWindow(QDialog* dialog) {
    WindowHost* host = WindowHost::instance();
    dialog->adjustSize();
    QRect client;
    if (host) {
        QWidget* main = host->mainWidget();
        QWidget* area = main->findChild<QMdiArea*>();
        if (!area)
            area = main;
        // The client area in global coordinates: the first MDI area when there is one, else the
        // whole main widget.
        client = QRect(area->mapToGlobal(QPoint(0, 0)), area->size());
    } else if (const QScreen* s = dialog->screen()) {
        client = s->availableGeometry();
    }
    // 200 twips in pixels at the dialog's horizontal DPI: at 96 dpi, 200 * 96 / 1440 = 13.3,
    // rounded to 13.
    const int shift = qRound(200.0 * dialog->logicalDpiX() / 1440.0);
    // Example: client 1000x800 at (0,0) and dialog 400x300 give x = 300 - 13 = 287 and y = 250 -
    // 13 = 237.
    dialog->move(client.left() + (client.width() - dialog->width()) / 2 - shift,
                 client.top() + (client.height() - dialog->height()) / 2 - shift);
}

void registerAppWindows() {
    WindowRegistry::add(QStringLiteral("mnuInfo"), [] {
        if (!raiseChildWindow(QStringLiteral("frmAbout")))
            (new frmAbout)->Aufruf();
    });
    WindowRegistry::add(QStringLiteral("mnuEMailSenden"), [] {
        if (!raiseChildWindow(QStringLiteral("frmEmail")))
            (new frmEmail)->Aufruf();
    });
    WindowRegistry::add(QStringLiteral("mnuZRVImWebBesuchen"), [] {
        if (!raiseChildWindow(QStringLiteral("frmBrowser")))
            (new frmBrowser)->Aufruf();
    });
    WindowRegistry::add(QStringLiteral("mnuAnwender"), [] {
        if (!raiseChildWindow(QStringLiteral("frmAnwender")))
            (new frmAnwender)->Aufruf();
    });
    WindowRegistry::add(QStringLiteral("mnuNummerkreiseBearbeiten"), [] {
        if (!raiseChildWindow(QStringLiteral("frmNummerkreise")))
            (new frmNummerkreise)->Aufruf(QStringLiteral("Bearbeiten"));
    });
}

} // namespace zrv
