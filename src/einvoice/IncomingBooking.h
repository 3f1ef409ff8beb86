#pragma once
#include "IncomingCheck.h"
#include "IncomingReader.h"

#include <QPair>

namespace zrv {

class Database;

// Booking an incoming e-invoice into the booking journal: one entry per VAT rate
// with that rate's gross amount (debit for an invoice, credit for a credit note),
// the original file kept unchanged in the year's document archive, and a record
// of seller and number so that the same invoice is refused a second time. All of
// it is one transaction over the data file and the archive: either everything
// is written or nothing.
struct IncomingBookingResult {
    enum class Outcome { Booked, Refused, Failed };
    Outcome outcome = Outcome::Failed;
    QString message; // German; on success a short confirmation
    QString detail;  // technical text, for the log
    qint64 eingangsrechnungId = 0;
    QList<QPair<int, int>> journal; // (RechnungsJahr, RechnungsNr) of the entries made
    int archiveYear = 0;
    qint64 archiveId = 0;
    bool booked() const { return outcome == Outcome::Booked; }
};

// How the seller is recognised for the duplicate check: USt-IdNr., else tax
// number, else legal registration, else the name (case and spaces ignored).
QString incomingSellerKey(const IncomingInvoice& inv);

// Why this invoice cannot be booked (errors of the check, another currency than
// euro, booked before); empty when it can. Reads the data file.
QString incomingBookingRefusal(const IncomingReadResult& read,
                               const QList<IncomingFinding>& findings);

// The revenue account preselected for incoming invoices (ErloeskontoID, 0 for none).
int incomingDefaultAccount();

// Books it; erloeskontoId 0 books without account. `today` is the creation day.
IncomingBookingResult bookIncomingInvoice(const IncomingReadResult& read, int erloeskontoId,
                                          const QDate& today = QDate::currentDate());

} // namespace zrv
