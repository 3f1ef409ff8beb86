#pragma once
#include <QString>

class QPrinter;

namespace zrv {

// The printer chosen in "Druckereinrichtung" (setting "Drucker"); empty for
// the desktop's default printer.
QString chosenPrinter();
void setChosenPrinter(const QString& name);
// Whether the desktop still offers a printer of that name.
bool printerAvailable(const QString& name);
// Points the printer at the chosen one (nothing to do without a choice).
// False when the chosen printer is no longer there.
bool applyChosenPrinter(QPrinter& printer);

} // namespace zrv
