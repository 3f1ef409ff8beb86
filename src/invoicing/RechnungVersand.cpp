/*
 * Prepares the mail of an issued invoice. It checks that the invoice exists, is issued and has a
 * usable customer address, then collects the attachments from the kept documents and fills the
 * placeholders for the mail text. The PDF comes from the archive or, for an invoice without a
 * stored document, is rendered again into a temporary file. The stored e-invoice replaces the PDF
 * or is added to it, depending on the planned format. Database and other failures are logged and
 * returned with fehler set; only a result with ok set is meant for sending.
 */
#include "RechnungVersand.h"

#include "BelegSpeichern.h"
#include "RechnungsReferenz.h"
#include "data/ErrorLog.h"
#include "reports/BerichtVorschauDrucken.h"
#include "reports/IssuedInvoice.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

namespace zrv {

namespace {

const QString kFunktion = QStringLiteral("rechnungsMailVorbereiten");

QString artText(const InvoiceIssue& issue) {
    // A cancellation is tested first, so it is named Stornorechnung whatever its credit flag says.
    if (issue.cancellation())
        return QStringLiteral("Stornorechnung");
    return issue.credit ? QStringLiteral("Gutschrift") : QStringLiteral("Rechnung");
}

// The issued PDF; one issued before documents were kept is put out as any
// reprint of it is.
MailAttachment ausgestelltesPdf(const InvoiceIssue& issue, int nr, int jahr) {
    MailAttachment a;
    // The name is kind, underscore and reference, and a reprint also uses it for its temporary
    // file.
    a.fileName = artText(issue) + u'_' + RechnungsReferenz::text(jahr, nr) + QStringLiteral(".pdf");
    a.mimeType = QStringLiteral("application/pdf");
    // A positive documentId means the PDF was kept at issue, and it is sent as stored.
    if (issue.documentId > 0) {
        a.content = issuedPdf(issue, jahr);
        return a;
    }
    // The directory and the rendered file are removed when dir leaves scope, after the bytes have
    // been read.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error(dir.errorString().toStdString());
    ReportRequest req;
    req.strBericht = issue.credit ? QStringLiteral("rptGutschrift") : QStringLiteral("rptRechnung");
    req.intRechnungsNr = nr;
    req.intJahr = jahr;
    const QString datei = dir.filePath(a.fileName);
    const ReportRunResult r = runReport(req, ReportDestination::PdfFile, datei);
    QFile f(datei);
    // A report that does not finish, or a file that cannot be opened, throws;
    // rechnungsMailVorbereiten catches it as std::exception.
    if (r.outcome != ReportRunResult::Done || !f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            (QStringLiteral("reprint failed: ") + r.errorText + u' ' + r.message).toStdString());
    a.content = f.readAll();
    return a;
}

} // namespace

QString belegArtText(int nr, int jahr) {
    try {
        auto db = OpenDataFile();
        return artText(readInvoiceIssue(*db, nr, jahr));
    } catch (const DbError&) {
        return QStringLiteral("Rechnung");
    }
}

RechnungsMail rechnungsMailVorbereiten(int nr, int jahr) {
    RechnungsMail out;
    const QString ref = RechnungsReferenz::text(jahr, nr);
    // This is set before the data file is opened, so messages for early failures still name a
    // kind.
    QString art = QStringLiteral("Rechnung");
    try {
        auto db = OpenDataFile();
        const InvoiceIssue issue = readInvoiceIssue(*db, nr, jahr);
        if (!issue.exists) {
            out.meldung = QStringLiteral("Die Rechnung %1 gibt es nicht.").arg(ref);
            return out;
        }
        art = artText(issue);
        if (!issue.issued()) {
            out.meldung = QStringLiteral("Die %1 %2 ist noch nicht ausgestellt; gesendet wird nur "
                                         "ein ausgestelltes Dokument.")
                              .arg(art, ref);
            return out;
        }
        const QueryResult k = db->query(
            QStringLiteral("SELECT k.AdressenID, c.EMail FROM RechnungsKopf k LEFT JOIN Kunden c "
                           "ON c.KundenNr = k.KundenNr WHERE k.RechnungsNr = ? AND "
                           "k.RechnungsJahr = ?"),
            {nr, jahr});
        // Only the first row is read; the address id further down comes from the same row.
        const QString email = k.value(0, QStringLiteral("EMail")).toString().trimmed();
        if (email.isEmpty()) {
            out.meldung = QStringLiteral("Beim Kunden der %1 %2 ist keine E-Mail-Adresse "
                                         "eingetragen; es wurde nichts gesendet.\n\nBitte tragen "
                                         "Sie die Adresse in den Kundendaten ein.")
                              .arg(art, ref);
            return out;
        }
        if (!isPlausibleMailAddress(email)) {
            out.meldung = QStringLiteral("Die E-Mail-Adresse des Kunden \"%1\" ist ungültig; es "
                                         "wurde nichts gesendet.\n\nBitte berichtigen Sie sie in "
                                         "den Kundendaten.")
                              .arg(email);
            return out;
        }

        const MailAttachment pdf = ausgestelltesPdf(issue, nr, jahr);
        const ERechnungsPlan plan = eRechnungsPlan(*db, nr, jahr);
        out.anfrage.attachments = {pdf};
        out.formatText = QStringLiteral("PDF");
        // A finished ZUGFeRD replaces the PDF, since it is itself a PDF. A finished XRechnung goes
        // first, with the PDF after it. When the e-invoice is not ready, a required one or an
        // archive error stops the mail; otherwise the PDF goes alone, with a note.
        if (plan.erstellen) {
            const ERechnungAusArchiv e = gespeicherteERechnung(nr, jahr, plan.format);
            if (e.code == ERechnungAusArchiv::Fertig) {
                if (plan.format == einvoice::Format::Zugferd) {
                    out.anfrage.attachments = {
                        {e.dateiName, QStringLiteral("application/pdf"), e.inhalt}};
                    out.formatText = einvoice::formatTitle(plan.format);
                } else {
                    out.anfrage.attachments = {
                        {e.dateiName, QStringLiteral("application/xml"), e.inhalt}, pdf};
                    out.formatText =
                        einvoice::formatTitle(plan.format) + QStringLiteral(" mit PDF");
                }
            } else if (plan.pflicht || e.code == ERechnungAusArchiv::Fehler) {
                // The customer takes only the XRechnung: without it nothing goes out.
                out.fehler = e.code == ERechnungAusArchiv::Fehler;
                out.meldung = e.meldung;
                return out;
            } else {
                out.hinweis = QStringLiteral("Die Angaben für die ZUGFeRD-Rechnung sind "
                                             "unvollständig; gesendet wird das PDF allein.");
            }
        }

        // The gaps collected here are not used; the model only supplies the placeholders.
        QStringList fehlt;
        const einvoice::Document doc = eRechnungsModell(*db, nr, jahr, &fehlt);
        MailPlaceholders& v = out.anfrage.values;
        v.nummer = ref;
        v.datum = doc.issueDate;
        // Cents become currency units, so 11900 becomes 119.0.
        v.betrag = double(doc.grossCents) / 100.0;
        v.faellig = doc.dueDate;
        v.firma = doc.seller.name;
        v.kunde = doc.buyer.name;
        out.anfrage.adressenId = k.value(0, QStringLiteral("AdressenID")).toInt();
        out.anfrage.rechnungsJahr = jahr;
        out.anfrage.rechnungsNr = nr;
        out.anfrage.art = art;
        out.anfrage.to = email;
        out.ok = true;
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Vorbereiten des E-Mail-Versands"), kFunktion);
        out.fehler = true;
        out.meldung = QStringLiteral("Die %1 %2 konnte nicht für den Versand vorbereitet werden.")
                          .arg(art, ref);
    } catch (const std::exception& e) {
        LogError(Err::General, QString::fromUtf8(e.what()),
                 QStringLiteral("Fehler beim Vorbereiten des E-Mail-Versands"), kFunktion,
                 QDateTime::currentDateTime(), Session::CurrentUser);
        out.fehler = true;
        out.meldung = QStringLiteral("Die %1 %2 konnte nicht für den Versand vorbereitet werden.")
                          .arg(art, ref);
    }
    return out;
}

} // namespace zrv
