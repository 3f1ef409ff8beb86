#pragma once
#include <QHash>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace zrv {

// Builds the main window's menu tree into the bar. Every entry and submenu gets
// its name as object name; entries calls back with their name when chosen.
struct MainMenu {
    QHash<QString, QAction*> entries; // submenus: their entry in the parent menu
    QHash<QString, QMenu*> menus;
};
MainMenu buildMainMenu(QMenuBar* bar, const std::function<void(const QString&)>& onEntry);

} // namespace zrv
