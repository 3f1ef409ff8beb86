#pragma once
#include "data/Database.h"

#include <QVector>

namespace zrv {

// Net, VAT and gross of one printed invoice, in cents. Every figure is summed from
// the rounded values the document prints, so that the lines add up on paper.
struct InvoiceTotals {
    struct VatLine {
        double ratePercent = 0;
        qint64 netCents = 0;
        qint64 vatCents = 0;
    };
    qint64 netCents = 0;
    QVector<VatLine> vat; // one line per rate used (0 % too), highest rate first
    qint64 vatCents = 0;
    qint64 grossCents = 0;
};

// From the rows of qryrptRechnungAnzeigen: valueColumn is "gesamt1" for an invoice
// and "Positionswert" for a credit note. The travel-cost amount (Fahrpreis) is added
// once when FahrtkostenJN is set, at its own rate (FahrpreisMwSt). No VAT at all
// when MwStJN is false.
InvoiceTotals computeInvoiceTotals(const QueryResult& rows, const QString& valueColumn);

// "19 %", "7 %", "10,7 %".
QString ratePercentText(double ratePercent);

} // namespace zrv
