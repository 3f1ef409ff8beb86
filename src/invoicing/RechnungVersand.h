#pragma once
#include "einvoice/MailSending.h"

#include <QString>

namespace zrv {

// The e-mail of an issued invoice, credit note or cancellation invoice to its
// customer, in the format the customer gets: the issued PDF; the ZUGFeRD PDF; or
// the XRechnung with the PDF as a copy to read. Every document is the one kept
// with the issued invoice, unchanged.
struct RechnungsMail {
    bool ok = false;
    bool fehler = false; // the data file or the archive failed (logged)
    QString meldung;     // German, when not ok
    QString hinweis;     // German, something the user should know before sending
    QString formatText;  // "ZUGFeRD", "XRechnung (CII) mit PDF", "PDF"
    InvoiceMailRequest anfrage;
};
RechnungsMail rechnungsMailVorbereiten(int nr, int jahr);

// "Rechnung", "Gutschrift" or "Stornorechnung" for invoice nr/jahr; "Rechnung"
// when it cannot be read.
QString belegArtText(int nr, int jahr);

} // namespace zrv
