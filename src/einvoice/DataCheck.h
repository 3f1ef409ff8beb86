#pragma once
#include "EInvoice.h"

namespace zrv::einvoice {

// What the rules of the chosen format require and the document lacks or gets
// wrong, one German sentence each, in the order a person would fix them (company,
// customer, invoice, positions). Empty when the file can be written.
QStringList missingData(const Document& doc, Format format);

// The whole message for the user: an opening line and the list.
QString missingDataMessage(const QStringList& findings, Format format);

// An IBAN with valid mod-97 check digits (blanks ignored).
bool isValidIban(const QString& iban);

} // namespace zrv::einvoice
