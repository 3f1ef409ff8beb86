#pragma once
#include "data/Database.h"

#include <QDate>
#include <QString>
#include <functional>

namespace zrv {

// The processing states of an invoice or credit note.
namespace Verarbeitungsstatus {
constexpr int Erfasst = 10;
constexpr int Gedruckt = 20;
constexpr int Gebucht = 50;
constexpr int Storniert = 200;
} // namespace Verarbeitungsstatus

// The one place where an invoice changes its processing state. Every move reads
// the state in the same write transaction that changes it, so a window left open
// while another window or workstation moved the invoice on never moves it back:
// no state ever goes down. A refused move writes nothing, is logged and answers
// a German message for the user.
namespace InvoiceLifecycle {

struct Result {
    enum Code {
        Done,      // the state was changed
        Unchanged, // nothing to change: printing an invoice that is printed already
        Refused,   // the move is not allowed from the state found
        NotFound,
        Failed // the data file failed; logged
    };
    Code code = Failed;
    int status = -1; // the state found, -1 when none was read
    QString message; // for the user, whenever ok() is false
    bool ok() const { return code == Done || code == Unchanged; }
};

// Issuing: printing or saving the document the customer receives. 10 -> 20, the
// printed flag set, the remark emptied. A printed invoice stays as it is; a booked
// or cancelled one is refused. `inSameStep` runs inside the transaction once the
// move is accepted, before the state is written: what it writes is committed with
// the state or not at all (a throw leaves everything as it was).
Result ausstellen(int nr, int jahr, const std::function<void(Database&)>& inSameStep = {});
// Whether ausstellen() would go ahead now; writes nothing but the log row of a
// refusal. Asked before the document is produced.
Result ausstellenPruefen(int nr, int jahr);
// Booking: 20 -> 50 with the booking date. Only printed invoices that are not
// booked yet; a cancelled invoice stays cancelled.
Result buchen(int nr, int jahr, const QDate& datum);
// Cancelling: 20 -> 200 with the reason as the remark.
Result stornieren(int nr, int jahr, const QString& grund);

// Whether a dunning letter may be written for the invoice: printed, neither booked
// nor cancelled, and no credit note (that is money the business owes). Reads in
// the caller's transaction; an empty text means yes.
QString mahnungVerweigert(Database& db, int nr, int jahr);

} // namespace InvoiceLifecycle

} // namespace zrv
