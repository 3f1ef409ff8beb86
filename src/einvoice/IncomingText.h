#pragma once
#include "IncomingCheck.h"

namespace zrv {

// German texts for showing an incoming e-invoice, shared by its window and the
// command line.
QString incomingMoney(const XAmount& a); // "1.234,56", the file's text when no number
QString incomingMoney(qint64 cents);
QString incomingNumber(const XAmount& a); // quantities and rates, no trailing zeros
QString incomingDate(const XDate& d);     // "03.12.2026", the file's text when malformed
QString incomingTypeName(const QString& typeCode);
QString incomingPaymentMeansName(const QString& code);
QString incomingCategoryName(const QString& category);
QString incomingPartyText(const IncomingParty& p);     // several lines
QString incomingFindingText(const IncomingFinding& f); // "Fehler: ... (BT-112)"

// The whole invoice as plain text (command line, log).
QString incomingSummary(const IncomingInvoice& inv, const QList<IncomingFinding>& findings);

} // namespace zrv
