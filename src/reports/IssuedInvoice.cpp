/*
 * Reads how far an invoice has got from RechnungsKopf, fetches the PDF stored when it was issued,
 * and adjusts a layout to its state. readInvoiceIssue yields the InvoiceIssue that both issuedPdf
 * and fillIssueCaptions take. fillIssueCaptions marks drafts and removes their GiroCode, and it
 * retitles cancellation invoices and clears their payment captions.
 */
#include "IssuedInvoice.h"

#include <QImage>

#include "data/DbError.h"
#include "data/DocumentArchive.h"

namespace zrv {

const QString kDraftMark = QStringLiteral("Entwurf");

namespace {
// Sets the caption only when the section has such a control; otherwise the layout is left
// unchanged.
void setIfPresent(ReportLayout& l, const QString& section, const QString& control,
                  const QString& caption) {
    if (ReportControl* c = l.section(section).control(control))
        c->caption = caption;
}
} // namespace

InvoiceIssue readInvoiceIssue(Database& db, int nr, int jahr) {
    const QueryResult r = db.query(
        QStringLiteral("SELECT Verarbeitungsstatus, GutschriftJN, ArchivDokumentID, StornoZuNr, "
                       "StornoZuJahr FROM RechnungsKopf WHERE RechnungsNr = ? AND "
                       "RechnungsJahr = ?"),
        {nr, jahr});
    InvoiceIssue i;
    // No row: exists stays false, which keeps fillIssueCaptions from marking a draft.
    if (r.isEmpty())
        return i;
    // Columns are read by position, in the order of the SELECT.
    const auto& row = r.rows[0];
    i.exists = true;
    i.status = row[0].toInt();
    i.credit = row[1].toInt() != 0;
    i.documentId = row[2].toLongLong();
    i.cancelsNr = row[3].toInt();
    i.cancelsYear = row[4].toInt();
    return i;
}

QByteArray issuedPdf(const InvoiceIssue& issue, int jahr) {
    // An id of 0 or below means no document was stored, reported as no current record.
    if (issue.documentId <= 0)
        throw DbError(
            Err::NoCurrentRecord,
            QStringLiteral("Zu dieser Rechnung ist kein ausgestelltes Dokument gespeichert."));
    return DocumentArchive::read(jahr, issue.documentId).content;
}

void fillIssueCaptions(ReportLayout& l, const InvoiceIssue& issue, bool ausstellung) {
    // Only an existing, unissued invoice outside the issuing run counts as a draft.
    if (issue.exists && !issue.issued() && !ausstellung) {
        l.watermark = kDraftMark;
        // A draft is not a bill: nothing on it invites payment.
        const QString rf = QStringLiteral("Berichtsfuß");
        // The image and its label are both cleared, so the draft shows no GiroCode.
        if (ReportControl* code = l.section(rf).control(QStringLiteral("imgGiroCode")))
            code->image = QImage();
        setIfPresent(l, rf, QStringLiteral("lblGiroCode"), QString());
    }
    if (!issue.cancellation())
        return;
    const QString rk = QStringLiteral("Berichtskopf");
    const QString title = QStringLiteral("Stornorechnung");
    setIfPresent(l, rk, QStringLiteral("lblUeberschrift"), title);
    setIfPresent(l, rk, QStringLiteral("lblUeberschrift1"), title);
    // Nothing is to be paid: the amounts are given back.
    const QString rf = QStringLiteral("Berichtsfuß");
    setIfPresent(l, rf, QStringLiteral("lblZahlungsbedingung"), QString());
    setIfPresent(l, rf, QStringLiteral("lblZahlungsArt"), QString());
    // Only the text "Rechnung " is replaced, e.g. "Rechnung 17" becomes "Stornorechnung 17"; a
    // title without it stays as it is.
    l.title.replace(QStringLiteral("Rechnung "), title + u' ');
}

} // namespace zrv
