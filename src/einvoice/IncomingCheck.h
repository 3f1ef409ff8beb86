#pragma once
#include "IncomingInvoice.h"

namespace zrv {

// One finding of the program's own check of an incoming e-invoice.
struct IncomingFinding {
    enum class Level { Fehler, Hinweis };
    Level level = Level::Fehler;
    QString term; // the business term it concerns, e.g. "BT-112"
    QString text; // German
};

// Required terms, sums of lines, VAT breakdown and document totals, dates and
// IBANs. Errors make the invoice unfit for booking; notes are only shown.
QList<IncomingFinding> checkIncomingInvoice(const IncomingInvoice& inv);
bool hasErrors(const QList<IncomingFinding>& findings);

// ISO 13616: country code, check digits (mod 97), national length for the
// SEPA countries. Spaces are ignored.
bool isValidIban(const QString& iban);

// Per VAT rate: the gross amount (taxable + VAT) in cents, as the invoice's VAT
// breakdown gives it, ordered by rate. Their sum is the invoice's BT-112 when the
// invoice adds up.
struct IncomingRateGross {
    double rate = 0;
    qint64 grossCents = 0;
    qint64 taxableCents = 0;
    qint64 taxCents = 0;
};
QList<IncomingRateGross> grossPerRate(const IncomingInvoice& inv);

} // namespace zrv
