#pragma once
#include "pdfmodule/PdfModule.h"

namespace zrv {

// The PDF module, loaded on the first call from the program's own folders only:
// beside the program (a build tree) or the module folder next to the installed
// program's (../lib/zrv-tallmark). Throws
// ReportError with a German message when it is missing or does not fit this
// program; the loader's own reason goes to the error log.
const PdfModuleApi& pdfModule();

// Whether the module is already loaded (a start must not load it).
bool pdfModuleLoaded();

} // namespace zrv
