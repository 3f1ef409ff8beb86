#pragma once
#include "ReportLayout.h"
#include "data/Database.h"

#include <QByteArray>

namespace zrv {

// What the output of an invoice or credit note depends on besides its data: whether
// it is issued, and the document that was stored when it was.
struct InvoiceIssue {
    bool exists = false;
    int status = 0;
    bool credit = false;
    // The issued PDF in the archive of the invoice's year; 0 when none is kept: not
    // issued yet, or issued before issued documents were kept.
    qint64 documentId = 0;
    // A cancellation invoice names the invoice it cancels.
    int cancelsNr = 0;
    int cancelsYear = 0;

    bool issued() const { return status >= 20; }
    bool cancelled() const { return status == 200; }
    bool cancellation() const { return cancelsYear != 0; }
};

// Throws DbError.
InvoiceIssue readInvoiceIssue(Database& db, int nr, int jahr);

// The issued PDF exactly as it was stored. Throws DbError when the archive cannot
// give it back (missing file, changed bytes).
QByteArray issuedPdf(const InvoiceIssue& issue, int jahr);

// The marks a run adds from the invoice's standing: "Entwurf" across a document
// that is not issued (unless this is the issuing run itself), and the title of a
// cancellation invoice, which asks for nothing to be paid.
void fillIssueCaptions(ReportLayout& layout, const InvoiceIssue& issue, bool ausstellung);

// "Entwurf"
extern const QString kDraftMark;

} // namespace zrv
