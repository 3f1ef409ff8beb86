#pragma once
#include "app/StartOptions.h"

namespace zrv {

// zrv-tallmark --ausstellen --rechnung JAHR-NR [--pdf DATEI]: runs the issuing step
// without a window, the check included, and writes the issued document where --pdf
// names a file. Exit code: 0 issued (or issued before), 2 wrong arguments, 3 no
// such invoice or refused (the German list on stderr), 4 data file not usable,
// 5 output not writable.
int runIssueCommand(const StartOptions& opt);

// zrv-tallmark --erechnung xrechnung-cii|xrechnung-ubl|zugferd --rechnung JAHR-NR
// --ausgabe DATEI [--ausstellen]: writes the e-invoice kept with the issued invoice
// (made and kept on the first request for one issued without it). An invoice that
// is not issued is refused unless --ausstellen issues it first. Exit codes as above.
int runEInvoiceCommand(const StartOptions& opt);

} // namespace zrv
