#pragma once
#include "app/StartOptions.h"

namespace zrv {

// Writes one report to a PDF file without showing a window. Exit code.
int runReportCommand(const StartOptions& opt);

} // namespace zrv
