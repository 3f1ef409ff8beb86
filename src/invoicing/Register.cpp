#include "RechnungAusstellenUi.h"
#include "ui/WindowRegistry.h"

namespace zrv {

// The invoice editor with its selection windows, and the windows that book,
// cancel, sum and reprint invoices.
void registerRechnungEditorWindows();
void registerRechnungVerwaltungWindows();

void registerInvoicingWindows()
{
    registerRechnungEditorWindows();
    registerRechnungVerwaltungWindows();
    registerDraftPrinting();
}

} // namespace zrv
