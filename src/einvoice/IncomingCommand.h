#pragma once
#include <QString>

namespace zrv {

// --eingangsrechnung FILE: reads, checks and books an incoming e-invoice without a
// window; prints the invoice and the findings. Exit code: 0 booked, 2 wrong
// arguments or no such file, 3 refused (not an e-invoice, errors, booked before),
// 4 data file not usable.
int runIncomingInvoiceCommand(const QString& file, const QString& anwender);

} // namespace zrv
