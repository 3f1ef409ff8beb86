#pragma once

namespace zrv {

class frmRechnung;

// Opens the customer search for the editor; the search hands the customer
// number back through frmRechnung::KundeUebernehmen.
void KundenSucheOeffnen(frmRechnung* editor);

} // namespace zrv
