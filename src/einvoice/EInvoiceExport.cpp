/*
 * Produces the e-invoice file for one stored invoice. writeEInvoice reads the document through
 * readDocument and stops on NotFound, refusals or a DbError. It then checks what the format
 * requires with missingData and builds the bytes: CII or UBL XML through xmlFor, or, for ZUGFeRD,
 * the printed invoice rendered as PDF/A with the CII embedded by makeFacturX. The bytes are
 * written through QSaveFile. Each failure returns an ExportResult with a German message, and
 * engine and write failures are also logged. cancellationFor derives a cancellation document from
 * an invoice.
 */
#include "EInvoiceExport.h"

#include "DataCheck.h"
#include "DocumentSource.h"
#include "FacturXPdf.h"
#include "XmlWriters.h"
#include "data/ErrorLog.h"
#include "reports/BerichtVorschauDrucken.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

namespace zrv::einvoice {

namespace {

// Function name recorded with every log entry of this file.
const QString kFunction = QStringLiteral("writeEInvoice");

void logFailure(const QString& text, const QString& description) {
    LogError(Err::General, text, description, kFunction, QDateTime::currentDateTime(),
             Session::CurrentUser);
}

ExportResult failed(ExportResult::Outcome outcome, const QString& message) {
    ExportResult r;
    r.outcome = outcome;
    r.message = message;
    return r;
}

// The printed invoice as PDF/A-1b, the carrier of the hybrid. Empty on failure,
// with the message set.
QByteArray printedPdf(int year, int number, bool credit, QString* message) {
    // The temporary directory and the PDF in it are removed when dir goes out of scope, which
    // happens after the bytes have been read into memory.
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Rechnung.pdf");
    ReportRequest req;
    // Credit notes print through the credit note report; everything else prints through the
    // invoice report.
    req.strBericht = credit ? QStringLiteral("rptGutschrift") : QStringLiteral("rptRechnung");
    req.intRechnungsNr = number;
    req.intJahr = year;
    req.pdfArchival = true;
    const ReportRunResult run = runReport(req, ReportDestination::PdfFile, file);
    QFile f(file);
    // A failed report run and an unreadable file both produce the same message. The empty result
    // is how the caller detects the failure.
    if (run.outcome != ReportRunResult::Done || !f.open(QIODevice::ReadOnly)) {
        *message = QStringLiteral("Die Rechnung %1-%2 konnte nicht als PDF erzeugt werden.")
                       .arg(year)
                       .arg(number);
        return {};
    }
    return f.readAll();
}

} // namespace

QByteArray xmlFor(const Document& doc, Format format) {
    switch (format) {
    case Format::XRechnungCii:
        return writeCii(doc, CiiProfile::XRechnung);
    case Format::XRechnungUbl:
        return writeUbl(doc);
    case Format::Zugferd:
        return writeCii(doc, CiiProfile::FacturXEn16931);
    }
    // Reached only for a value outside the enum; the result is empty XML.
    return {};
}

Document cancellationFor(const Document& original, const QString& number, const QDate& issued) {
    // The copy keeps the lines, amounts and parties. Due date and discounts are cleared because
    // the buyer pays nothing.
    Document d = original;
    d.cancellation = true;
    d.number = number;
    d.issueDate = issued;
    d.dueDate = {};
    d.skonto.clear();
    d.paymentTerms = QStringLiteral("Der Betrag wird Ihnen erstattet.");
    d.precedingNumber = original.number;
    d.precedingDate = original.issueDate;
    d.notes = {
        QStringLiteral("Stornorechnung zu Rechnung %1 vom %2")
            .arg(original.number, original.issueDate.toString(QStringLiteral("dd.MM.yyyy")))};
    return d;
}

QByteArray zugferdPdf(const QByteArray& printedPdf, const Document& doc) {
    PdfMetadata meta;
    // The title prefix follows the kind of document: an invoice gets "Rechnung", a cancellation
    // "Stornorechnung", otherwise a credit note gets "Gutschrift"; for example "Stornorechnung
    // 2026-18".
    meta.title = (doc.sellerIsPaid() ? QStringLiteral("Rechnung ")
                  : doc.cancellation ? QStringLiteral("Stornorechnung ")
                                     : QStringLiteral("Gutschrift ")) +
                 doc.number;
    meta.author = doc.seller.name;
    // The current time is used, so each generation of the same invoice carries a different
    // timestamp.
    meta.moment = QDateTime::currentDateTime();
    return makeFacturX(printedPdf, writeCii(doc, CiiProfile::FacturXEn16931), meta);
}

ExportResult writeEInvoice(int year, int number, Format format, const QString& file) {
    Document doc;
    try {
        auto db = OpenDataFile();
        QStringList refusals;
        bool exists = false;
        doc = readDocument(*db, year, number, &refusals, &exists);
        if (!exists)
            return failed(ExportResult::NotFound, refusals.value(0));
        // Checked only after exists, so a missing invoice is reported as NotFound, never as
        // Refused.
        if (!refusals.isEmpty()) {
            ExportResult r = failed(ExportResult::Refused, refusals.join(u'\n'));
            r.findings = refusals;
            return r;
        }
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Lesen der Rechnung für die E-Rechnung"), kFunction);
        return failed(ExportResult::DataError,
                      QStringLiteral("Die Rechnung %1-%2 konnte nicht gelesen werden.")
                          .arg(year)
                          .arg(number));
    }
    const QStringList findings = missingData(doc, format);
    if (!findings.isEmpty()) {
        // Findings go both into one joined German message and into the list for the user
        // interface.
        ExportResult r = failed(ExportResult::Refused, missingDataMessage(findings, format));
        r.findings = findings;
        return r;
    }

    QByteArray bytes;
    if (format == Format::Zugferd) {
        QString message;
        // doc.creditNote selects the credit note report for the printed carrier.
        const QByteArray pdf = printedPdf(year, number, doc.creditNote, &message);
        if (pdf.isEmpty())
            return failed(ExportResult::OutputError, message);
        try {
            // makeFacturX reports failure by throwing. The library's text goes to the log, and the
            // user gets a generic German message.
            bytes = zugferdPdf(pdf, doc);
        } catch (const std::exception& e) {
            logFailure(QString::fromUtf8(e.what()),
                       QStringLiteral("Fehler beim Erzeugen der ZUGFeRD-Datei"));
            return failed(ExportResult::OutputError,
                          QStringLiteral("Die ZUGFeRD-Datei konnte nicht erzeugt werden."));
        }
    } else {
        bytes = xmlFor(doc, format);
    }

    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit therefore leaves any existing file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        logFailure(out.errorString(), QStringLiteral("Fehler beim Schreiben der E-Rechnung"));
        return failed(ExportResult::OutputError,
                      QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(file));
    }
    // A default ExportResult means Done with an empty message.
    return {};
}

} // namespace zrv::einvoice
