#pragma once
#include "ReferenceWindow.h"

namespace zrv {

ReferenceTableDef anredenDef();
ReferenceTableDef branchenDef();
ReferenceTableDef zahlungsartenDef();
ReferenceTableDef ustDef();
ReferenceTableDef erloeskontenDef();

// Salutations.
class frmAnreden : public ReferenceWindow {
    Q_OBJECT
  public:
    explicit frmAnreden(QWidget* parent = nullptr) : ReferenceWindow(anredenDef(), parent) {}
};

// Trades.
class frmBranchen : public ReferenceWindow {
    Q_OBJECT
  public:
    explicit frmBranchen(QWidget* parent = nullptr) : ReferenceWindow(branchenDef(), parent) {}
};

// Payment methods.
class frmZahlungsarten : public ReferenceWindow {
    Q_OBJECT
  public:
    explicit frmZahlungsarten(QWidget* parent = nullptr)
        : ReferenceWindow(zahlungsartenDef(), parent) {}
};

// VAT rates.
class frmUst : public ReferenceWindow {
    Q_OBJECT
  public:
    explicit frmUst(QWidget* parent = nullptr) : ReferenceWindow(ustDef(), parent) {}
};

// Revenue accounts.
class frmErloeskonten : public ReferenceWindow {
    Q_OBJECT
  public:
    explicit frmErloeskonten(QWidget* parent = nullptr)
        : ReferenceWindow(erloeskontenDef(), parent) {}
};

} // namespace zrv
