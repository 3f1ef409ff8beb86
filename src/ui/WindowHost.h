#pragma once
#include <QString>

class QWidget;
class QMdiSubWindow;

namespace zrv {

// What child windows need from the main window. The main window registers itself;
// without one (tests, the command line) windows show as top-level windows.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual QMdiSubWindow* addChildWindow(QWidget* w) = 0;
    virtual void showStatusText(const QString& text) = 0;
    virtual QWidget* mainWidget() = 0;

    static WindowHost* instance();
    static void setInstance(WindowHost* host);
};

// Shows a window as a child of the main window.
void showChildWindow(QWidget* w);
// Places the window (or its child-window frame) in the middle of the main window.
void CenterInMainWindow(QWidget* w);
// Second panel of the main window's status bar.
void SetStatusText(const QString& text);
QString currentStatusText();
// Shows each input control's tooltip in the status bar while it has the focus.
void installStatusHints(QWidget* window);

} // namespace zrv
