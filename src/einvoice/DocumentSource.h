#pragma once
#include "EInvoice.h"
#include "data/Database.h"

namespace zrv::einvoice {

// Reads one invoice or credit note from the data file into the neutral model. The
// positions and every amount come from the stored query and the totals the printed
// invoice is made from, so the e-invoice can never differ from the paper.
// Fields that a data file does not have yet stay empty. When the invoice cannot be
// made into an e-invoice at all (unknown, no positions, another currency), the
// reasons are appended to refusals in German and the returned model is incomplete.
// Engine failures are passed on as DbError.
Document readDocument(Database& db, int year, int number, QStringList* refusals,
                      bool* exists = nullptr);

// The country of a customer as the data file keeps it ("D", "A", "CH", "NL") as
// ISO 3166-1 code ("DE", "AT", "CH", "NL"); empty when unknown.
QString isoCountry(const QString& laendercode);

} // namespace zrv::einvoice
