#pragma once
#include <QString>

class QDialog;
class QWidget;

namespace zrv {

// Registers the windows opened from the main window's menu that this area and
// its neighbours without a registry of their own provide.
void registerAppWindows();

// An open child window by its object name (windows that exist once).
QWidget* findChildWindow(const QString& objectName);
// Brings an open child window forward; false when none is open.
bool raiseChildWindow(const QString& objectName);

// Places a dialog in the middle of the main window's client area, 200 twips up
// and to the left, as child windows are placed.
void centerDialogInMainWindow(QDialog* dialog);
// A dialog that was shown before the main window stays in front of it once the
// main window appears behind it, and moves to its place in the main window.
void keepInFront(QDialog* dialog, QWidget* mainWindow);

} // namespace zrv
