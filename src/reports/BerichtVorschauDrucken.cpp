/*
 * Runs one report to a printer, a preview or a PDF file. runReport loads the company data, opens
 * the data file and, for an issued invoice or credit note with a stored document, puts out that
 * document with reprint marks. Otherwise it prepares the report and hands the engine to output,
 * where drafts are routed to the draft print handler instead of the printer. Three process-wide
 * settings live in function-local statics: the printer factory, the draft print handler and one
 * reserved printer. A reserved printer is taken by the next makePrinter call, so reservePrinter
 * must come right before the print meant to use it. Failures end up in the ReportRunResult and in
 * the error log.
 */
#include "BerichtVorschauDrucken.h"

#include "Firmendaten.h"
#include "IssuedInvoice.h"
#include "PdfMarks.h"
#include "PdfPages.h"
#include "ReportBranches.h"
#include "ReportEngine.h"
#include "ReportError.h"
#include "ReportPreview.h"
#include "data/ErrorLog.h"
#include "ui/DialogService.h"
#include "ui/PrinterChoice.h"

#include <QApplication>
#include <QSaveFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <new>

namespace zrv {

namespace {

// Empty by default, which makes makePrinter use the system printers; setPrinterFactory replaces
// it.
PrinterFactory& printerFactory() {
    static PrinterFactory f;
    return f;
}

DraftPrintHandler& draftPrintHandler() {
    static DraftPrintHandler h;
    return h;
}

// Only these two layouts can have an issued document stored for them.
bool isInvoiceLayout(const QString& name) {
    return name == QLatin1String("rptRechnung") || name == QLatin1String("rptGutschrift");
}

// Holds at most one printer, set by reservePrinter and emptied by the move in makePrinter or by
// releasePrinter.
std::unique_ptr<QPrinter>& reservedPrinter() {
    static std::unique_ptr<QPrinter> p;
    return p;
}

// A reserved printer is handed out once, and moving it leaves the static empty, so the next call
// builds a new printer. The reserved printer went through the same checks when it was reserved.
// With a factory set, the check for installed printers is skipped.
std::unique_ptr<QPrinter> makePrinter() {
    if (reservedPrinter())
        return std::move(reservedPrinter());
    std::unique_ptr<QPrinter> printer;
    if (printerFactory()) {
        printer = printerFactory()();
    } else {
        // Without any printer Qt would quietly write a PDF file nobody asked for.
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            throw ReportError(RptErr::PrinterInit,
                              QStringLiteral("Es ist kein Drucker eingerichtet."));
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    // The printer of "Druckereinrichtung"; when it is gone, nothing is printed
    // on another one unasked.
    if (!applyChosenPrinter(*printer))
        throw ReportError(RptErr::PrinterInit,
                          QStringLiteral("Der eingerichtete Drucker \"%1\" ist nicht verfügbar.")
                              .arg(chosenPrinter()));
    return printer;
}

// The hourglass while a run lasts; it returns to normal however the run ends.
class BusyCursor {
  public:
    // The cursor is set only under a QApplication; under a plain QCoreApplication nothing is set,
    // and the destructor restores nothing.
    BusyCursor() {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_set = true;
        }
    }
    ~BusyCursor() {
        if (m_set)
            QApplication::restoreOverrideCursor();
    }

  private:
    bool m_set = false;
};

void logRunError(const QString& report, int number, const QString& text) {
    LogError(number, text, QStringLiteral("Fehler Bericht Drucken"),
             QStringLiteral("BerichtVorschauDrucken;") + report, QDateTime::currentDateTime(),
             Session::CurrentUser);
}

void output(const ReportEngine& engine, const ReportRequest& req, ReportDestination dest,
            const QString& pdfFile, ReportRunResult& result) {
    switch (dest) {
    case ReportDestination::PdfFile:
        result.pages = engine.writePdf(pdfFile, req.pdfArchival);
        break;
    case ReportDestination::Printer:
        // A non-empty watermark marks the layout as a draft.
        if (!engine.layout().watermark.isEmpty()) {
            // A draft is not printed: the invoice is issued first, and the issued
            // document printed; a refusal has been reported by then.
            if (!draftPrintHandler())
                throw ReportError(RptErr::PrintFailed,
                                  QStringLiteral("Die Rechnung ist nicht ausgestellt."));
            // A refused issue yields an Empty outcome rather than an error.
            if (!draftPrintHandler()(req))
                result.outcome = ReportRunResult::Empty;
            break;
        }
        // One job per copy, each on its own printer, so at most the first copy uses a reserved
        // printer. pages keeps the count of the last job, and zero copies print nothing and leave
        // jobs at 0.
        for (int i = 0; i < req.bytKopien; ++i) {
            std::unique_ptr<QPrinter> printer = makePrinter();
            result.pages = engine.print(*printer);
            ++result.jobs;
        }
        break;
    case ReportDestination::Preview: {
        PreviewPrinting printing;
        if (!engine.layout().watermark.isEmpty()) {
            // A draft: its print button issues the invoice first, or does nothing.
            printing.allowed = bool(draftPrintHandler());
            if (printing.allowed) {
                ReportRequest print = req;
                // The request is captured by value so the button does not depend on req. The
                // handler is checked again at click time because setDraftPrintHandler may have
                // cleared it since.
                printing.instead = [print] {
                    return draftPrintHandler() && draftPrintHandler()(print);
                };
            }
        }
        // The preview receives its own copy of the engine, shared by pointer.
        result.pages = showReportPreview(std::make_shared<ReportEngine>(engine), printing);
        break;
    }
    }
}

// The issued document as stored, with the marks this run asks for.
void outputIssued(const QByteArray& pdf, const QString& title, const ReportRequest& req,
                  ReportDestination dest, const QString& pdfFile, ReportRunResult& result) {
    switch (dest) {
    case ReportDestination::PdfFile: {
        // QSaveFile replaces the target only on commit, so a failed write leaves any existing file
        // as it was.
        QSaveFile file(pdfFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
            throw ReportError(RptErr::AccessDenied,
                              QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                                  .arg(pdfFile, file.errorString()));
        // The page count is read from the stored bytes, because no engine ran.
        result.pages = PdfPages(pdf).count();
        break;
    }
    case ReportDestination::Printer:
        for (int i = 0; i < req.bytKopien; ++i) {
            std::unique_ptr<QPrinter> printer = makePrinter();
            result.pages = printPdf(pdf, *printer, title);
            ++result.jobs;
        }
        break;
    case ReportDestination::Preview:
        result.pages = showPdfPreview(pdf, title);
        break;
    }
}

// Runs of an issued invoice or credit note whose document was kept put out that
// document; false for every other run.
bool outputIfIssued(Database& db, const ReportRequest& req, ReportDestination dest,
                    const QString& pdfFile, ReportRunResult& result) {
    // The issuing run and every non-invoice layout are always rendered from the data.
    if (req.ausstellung || !isInvoiceLayout(req.strBericht))
        return false;
    const InvoiceIssue issue = readInvoiceIssue(db, req.intRechnungsNr, req.intJahr);
    // An invoice that is not issued, or has no stored document id, is rendered from the data as
    // well.
    if (!issue.issued() || issue.documentId <= 0)
        return false;
    QByteArray stored;
    try {
        stored = issuedPdf(issue, req.intJahr);
    } catch (const DbError&) {
        // The user's message is set before rethrowing, so runReport records a DataError and
        // BerichtVorschauDrucken shows this text.
        result.message =
            QStringLiteral("Der ausgestellte Beleg %1-%2 kann nicht aus dem Archiv gelesen "
                           "werden. Bitte wenden Sie sich an den Systemadministrator.")
                .arg(req.intJahr)
                .arg(req.intRechnungsNr);
        throw;
    }
    const QByteArray pdf =
        withReprintMarks(stored, req.bolKopie, issue.cancelled() && !issue.credit);
    // A credit note takes precedence over a cancellation; the title is the kind, then the year and
    // the number joined by a hyphen.
    const QString title =
        (issue.credit ? QStringLiteral("Gutschrift ")
                      : issue.cancellation() ? QStringLiteral("Stornorechnung ")
                                             : QStringLiteral("Rechnung ")) +
        QString::number(req.intJahr) + u'-' + QString::number(req.intRechnungsNr);
    outputIssued(pdf, title, req, dest, pdfFile, result);
    return true;
}

} // namespace

// Passing an empty function restores the system printers.
void setPrinterFactory(PrinterFactory factory) {
    printerFactory() = std::move(factory);
}

ReportRunResult reservePrinter(const QString& report) {
    ReportRunResult result;
    // Any older reservation is dropped first, so a failed reservation leaves none behind; on
    // success the result is a plain Done.
    reservedPrinter().reset();
    try {
        reservedPrinter() = makePrinter();
    } catch (const ReportError& e) {
        result.outcome = ReportRunResult::EngineError;
        result.errorNumber = e.number();
        result.errorText = e.text();
        logRunError(report, e.number(), e.text());
    }
    return result;
}

void releasePrinter() {
    reservedPrinter().reset();
}

void setDraftPrintHandler(DraftPrintHandler handler) {
    draftPrintHandler() = std::move(handler);
}

// The busy cursor covers the whole run and is restored on every return. Empty and UnknownReport
// end quietly; only EngineError and DataError are logged.
ReportRunResult runReport(const ReportRequest& req, ReportDestination dest,
                          const QString& pdfFile) {
    ReportRunResult result;
    BusyCursor busy;
    try {
        // Mandant 0 keeps the company data already loaded; a missing company also keeps the
        // previous values, and database failures pass on to the catches below.
        if (req.intMandant != 0)
            FirmendatenLaden(req.intMandant);
        auto db = OpenDataFile();
        if (outputIfIssued(*db, req, dest, pdfFile, result))
            return result;
        std::optional<PreparedReport> prepared = prepareReport(*db, req);
        if (!prepared) {
            result.outcome = ReportRunResult::UnknownReport;
            return result;
        }
        // No rows on the second reading or no command means there is nothing to output.
        if (prepared->secondReadingRows == 0 || prepared->command.isEmpty()) {
            result.outcome = ReportRunResult::Empty;
            return result;
        }
        const ReportEngine engine(std::move(prepared->layout), std::move(prepared->command));
        output(engine, req, dest, pdfFile, result);
    } catch (const ReportError& e) {
        result.outcome = ReportRunResult::EngineError;
        result.errorNumber = e.number();
        result.errorText = e.text();
    } catch (const DbError& e) {
        result.outcome = ReportRunResult::DataError;
        result.errorNumber = e.number();
        result.errorText = e.text();
    } catch (const std::bad_alloc&) {
        result.outcome = ReportRunResult::EngineError;
        result.errorNumber = RptErr::OutOfMemory;
        result.errorText = QStringLiteral("Nicht genügend Speicher.");
    } catch (const std::exception& e) {
        result.outcome = ReportRunResult::DataError;
        result.errorNumber = Err::General;
        result.errorText = QString::fromUtf8(e.what());
    }
    if (result.outcome == ReportRunResult::EngineError ||
        result.outcome == ReportRunResult::DataError)
        logRunError(req.strBericht, result.errorNumber, result.errorText);
    return result;
}

void BerichtVorschauDrucken(const QString& strBericht, bool bolDrucken, quint8 bytKopien,
                            qint32 intRechnungsNr, qint32 intJahr, quint8 bytMonat,
                            const QString& strAnwender, bool bolKopie, qint32 intMandant,
                            quint8 bytMahnstufe) {
    // pdfArchival and ausstellung stay false, so an issued invoice puts out its stored document
    // here.
    ReportRequest req;
    req.strBericht = strBericht;
    req.bytKopien = bytKopien;
    req.intRechnungsNr = intRechnungsNr;
    req.intJahr = intJahr;
    req.bytMonat = bytMonat;
    req.strAnwender = strAnwender;
    req.bolKopie = bolKopie;
    req.intMandant = intMandant;
    req.bytMahnstufe = bytMahnstufe;
    const ReportRunResult r =
        runReport(req, bolDrucken ? ReportDestination::Printer : ReportDestination::Preview);
    // Engine errors go to the engine's own message handling; any other outcome shows only a
    // message the run set itself.
    if (r.outcome == ReportRunResult::EngineError)
        handleReportEngineError(ReportError(r.errorNumber, r.errorText));
    else if (!r.message.isEmpty())
        msgError(r.message);
}

} // namespace zrv
