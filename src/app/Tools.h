#pragma once
#include <QString>

namespace zrv {

// True when the screen's logical resolution is exactly 96 dots per inch.
bool FontSizeIsSmall();
// Opens the German help on the page of the window with that object name (its
// start page for none): with the desktop's web browser, or in the program's own
// help window when the desktop has none. A message when there is no help.
void ShowHelp(const QString& window = {});
// The help's start page.
QString helpFile();
// The page for a window: <Hilfe>/<object name>.html, or the start page.
QString helpPage(const QString& window);
// Whether the desktop has a web browser to show the help with.
bool desktopBrowserAvailable();
// Starts the desktop's calculator; a message when none is installed.
void StartCalculator();
// The calculator program that would be started (empty when none is found).
QString calculatorProgram();

} // namespace zrv
