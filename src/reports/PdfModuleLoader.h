#pragma once
#include "pdfmodule/PdfModule.h"

namespace zrv {

// The PDF module, loaded on the first call (see data/ProgramModule.h). Throws
// ReportError with a German message when it is missing or does not fit this
// program; the loader's own reason goes to the error log.
const PdfModuleApi& pdfModule();

} // namespace zrv
