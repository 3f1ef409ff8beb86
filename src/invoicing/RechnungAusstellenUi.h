#pragma once
#include "RechnungAusstellen.h"

#include <QString>

class QWidget;

namespace zrv {

// The issuing step as the windows run it: the check first (missing items are
// listed and stop it; warnings are asked about), then the step, every outcome
// reported through the dialog service. True when the invoice is issued, now or
// before; `code` receives the outcome.
bool rechnungAusstellenMitMeldungen(QWidget* parent, int nr, int jahr,
                                    Ausstellung::Ergebnis::Code* code = nullptr);

// Makes the print button of a draft's preview run the issuing step and then print
// the issued document.
void registerDraftPrinting();

} // namespace zrv
