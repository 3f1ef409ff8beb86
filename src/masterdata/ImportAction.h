#pragma once
#include "ReferenceImport.h"

class QProgressBar;
class QPushButton;
class QWidget;

namespace zrv {

// The button "&Importieren ..." of the postal-code and bank-code windows.
QPushButton* makeImportButton(QWidget* window, ImportKind kind);

// Asks for a file, checks it completely, asks before writing, writes it with
// the progress shown in bar and reports how many rows were added, changed and
// refused. Answers whether anything was written.
bool runImport(QWidget* window, ImportKind kind, QProgressBar* bar);

} // namespace zrv
