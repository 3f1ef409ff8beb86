/*
 * Holds the registered WindowHost and the last status text in file-level globals. Showing,
 * centring and status text go through the host when one is registered, and fall back to top-level
 * behaviour otherwise. StatusHintFilter copies a focused control's tooltip into the status text
 * and blanks it again when the control loses focus.
 */
#include "WindowHost.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace zrv {

namespace {
WindowHost* g_host = nullptr;
// The text is kept even without a host, so currentStatusText still answers in tests.
QString g_status;

class StatusHintFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->toolTip().isEmpty())
                SetStatusText(w->toolTip());
        // "While it has the focus": leaving the control clears the hint again.
        if (e->type() == QEvent::FocusOut)
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->toolTip().isEmpty() &&
                                                     currentStatusText() == w->toolTip())
                SetStatusText(QStringLiteral(" "));
        // Returning false lets every focus event still reach the control itself.
        return false;
    }
};
} // namespace

WindowHost* WindowHost::instance() { return g_host; }
void WindowHost::setInstance(WindowHost* host) { g_host = host; }

void showChildWindow(QWidget* w)
{
    if (g_host) {
        QMdiSubWindow* sub = g_host->addChildWindow(w);
        // addChildWindow may return null, and the window is then shown top-level like without a
        // host.
        if (sub) {
            sub->show();
            w->show();
            sub->raise();
            sub->setFocus();
            return;
        }
    }
    w->show();
    w->raise();
}

void CenterInMainWindow(QWidget* w)
{
    if (!g_host || !w)
        return;
    QWidget* frame = w;
    // Inside an MDI sub-window the frame, not the inner widget, is moved within the area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        frame = sub;
    QWidget* area = frame->parentWidget();
    if (!area)
        return;
    frame->adjustSize();
    // Example: area 800 wide and frame 300 gives x = 250. A frame wider than the area is clamped
    // to 0.
    const int x = qMax(0, (area->width() - frame->width()) / 2);
    const int y = qMax(0, (area->height() - frame->height()) / 2);
    frame->move(x, y);
}

void SetStatusText(const QString& text)
{
    g_status = text;
    if (g_host)
        g_host->showStatusText(text);
}

QString currentStatusText() { return g_status; }

void installStatusHints(QWidget* window)
{
    // The filter is parented to the window and dies with it. Only children existing now that can
    // take focus get it.
    auto* filter = new StatusHintFilter(window);
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* c : children)
        if (c->focusPolicy() != Qt::NoFocus)
            c->installEventFilter(filter);
}

} // namespace zrv
