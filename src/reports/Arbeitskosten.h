#pragma once
#include "data/Database.h"

namespace zrv {

// The labour share of an invoice for a private customer's tax return (§ 35a EStG):
// the labour lines and the travel costs, net and the VAT on them, in cents.
struct Arbeitskosten {
    qint64 netCents = 0;
    qint64 vatCents = 0;
};

// From the rows of qryrptRechnungAnzeigen (LohnJN marks labour lines).
Arbeitskosten arbeitskostenAus(const QueryResult& rows, const QString& valueColumn);

} // namespace zrv
