#pragma once
#include "ui/WindowHost.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

namespace zrv {

// The main window: menu tree, tool bar, status bar, Timer1 and the MDI area
// that holds every other window. Menu entries open windows through the
// window registry; the windows' own logic lives with them.
class frmMDI : public QMainWindow, public WindowHost {
    Q_OBJECT
  public:
    explicit frmMDI(QWidget* parent = nullptr);
    ~frmMDI() override;

    static frmMDI* instance();

    // A menu entry by its name; for a submenu its entry in the parent menu.
    QAction* menuEntry(const QString& name) const;
    QMenu* menu(const QString& name) const;
    QAction* toolButton(const QString& imageKey) const;
    QMdiArea* mdiArea() const { return m_area; }
    QToolBar* toolBar() const { return m_toolBar; }
    QTimer* timer1() const { return m_timer; }

    // Runs what the menu entry (or tool-bar button) of that name does. Before
    // a sign-in only the data link, help, information and exit are run.
    void runEntry(const QString& name);

    // Until someone has signed in, every entry that reaches data is disabled;
    // signing in enables them all (the user's rights then narrow the menu).
    void setSignedIn(bool signedIn);
    static bool usableBeforeSignIn(const QString& entry);

    void loadSettings();
    void saveSettings();

    // Called on every tick of Timer1 (the appointment reminder check).
    static void setReminderCheck(std::function<void()> check);

    // WindowHost
    QMdiSubWindow* addChildWindow(QWidget* w) override;
    void showStatusText(const QString& text) override;
    QWidget* mainWidget() override { return this; }

    // F1 and "?": the help page of the window in front.
    void showHelpForActiveWindow();

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void buildToolBar();
    void buildStatusBar();
    void fillWindowList();
    void backupOrDataLink();
    void printerSetup();

    QMdiArea* m_area = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_statusText = nullptr;
    QTimer* m_timer = nullptr;
    QHash<QString, QAction*> m_entries;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QAction*> m_tools;
};

} // namespace zrv
