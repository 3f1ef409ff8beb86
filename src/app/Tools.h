#pragma once
#include <QString>

namespace zrv {

// True when the screen's logical resolution is exactly 96 dots per inch.
bool FontSizeIsSmall();
// Opens the German help (<program folder>/Hilfe/index.html) with the desktop's
// default program; a message when the help folder has no help.
void ShowHelp();
// The help's start page.
QString helpFile();
// Starts the desktop's calculator; a message when none is installed.
void StartCalculator();
// The calculator program that would be started (empty when none is found).
QString calculatorProgram();

} // namespace zrv
