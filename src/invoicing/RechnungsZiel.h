#pragma once

namespace zrv {

// What the service selection and its line-edit dialog need from the invoice
// editor: taking lines of the selection table into the invoice.
class RechnungsZiel {
  public:
    virtual ~RechnungsZiel() = default;
    // Positionen is the number of rows of the selection table; 1 takes row 0 only.
    virtual bool RechnungAnlegenBatch(int Positionen) = 0;
};

} // namespace zrv
