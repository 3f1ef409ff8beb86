#pragma once
#include <QString>
#include <QStringList>

namespace zrv {

// A module of the program (zrv-pdf.so, zrv-keyring.so) loaded on first use from
// the program's own folders only: beside the program (a build tree) or the module
// folder next to the installed program's (../lib/zrv-tallmark). Absolute paths
// only, so neither the working folder nor the loader's search path can bring in
// a library of the same name. Returns the address `symbol` names, or null with
// the loader's (English) reason; a loaded module stays loaded.
void* loadProgramModule(const QString& fileName, const char* symbol, QString* reason);

// Where loadProgramModule looks for `fileName`, in order.
QStringList programModulePaths(const QString& fileName);

} // namespace zrv
