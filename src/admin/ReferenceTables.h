#pragma once
#include "ReferenceWindow.h"

namespace zrv {

ReferenceTableDef anredenDef();
ReferenceTableDef branchenDef();
ReferenceTableDef zahlungsartenDef();
ReferenceTableDef ustDef();
ReferenceTableDef erloeskontenDef();

// A window class of its own per table, so that each table's window exists once.
template <ReferenceTableDef (*tableDef)()> class ReferenceTableWindow : public ReferenceWindow {
  public:
    explicit ReferenceTableWindow(QWidget* parent = nullptr)
        : ReferenceWindow(tableDef(), parent) {}
};

using frmAnreden = ReferenceTableWindow<anredenDef>;             // salutations
using frmBranchen = ReferenceTableWindow<branchenDef>;           // trades
using frmZahlungsarten = ReferenceTableWindow<zahlungsartenDef>; // payment methods
using frmUst = ReferenceTableWindow<ustDef>;                     // VAT rates
using frmErloeskonten = ReferenceTableWindow<erloeskontenDef>;   // revenue accounts

} // namespace zrv
