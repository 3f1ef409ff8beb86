#pragma once
#include "app/StartOptions.h"

namespace zrv {

// zrv-tallmark --ausstellen --rechnung JAHR-NR [--pdf DATEI]: runs the issuing step
// without a window, the check included, and writes the issued document where --pdf
// names a file. Exit code: 0 issued (or issued before), 2 wrong arguments, 3 no
// such invoice or refused (the German list on stderr), 4 data file not usable,
// 5 output not writable.
int runIssueCommand(const StartOptions& opt);

} // namespace zrv
