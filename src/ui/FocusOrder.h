#pragma once
#include <QList>

class QWidget;

namespace zrv {

// The controls of a window in the order Tab visits them: frame by frame, each
// frame's content in rows from top to bottom and within a row from left to
// right. Hidden, disabled and read-only controls are left out; alsoInclude is
// kept even so (the control that has the focus now).
QList<QWidget*> focusOrder(QWidget* window, QWidget* alsoInclude = nullptr);

// Moves the focus within the window to the next (or previous) control of that
// order, wrapping at the ends. False when the window has no such control.
bool moveFocusInOrder(QWidget* window, bool next);

// Whether the control keeps Tab for itself (a multi-line text, a table).
bool keepsTabKey(const QWidget* w);

// The window a control belongs to, for the focus order: the content of its
// child window in the main window, or its own top-level window.
QWidget* focusOrderWindow(QWidget* w);

} // namespace zrv
