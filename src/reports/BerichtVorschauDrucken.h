#pragma once
#include <QString>
#include <functional>
#include <memory>

class QPrinter;

namespace zrv {

// The one way to print or preview a document. strBericht is one of "rptRechnung",
// "rptGutschrift", "rptBuchungsjournal", "rptMahnung", "rptTermine"; any other name
// does nothing. Failures are written to the error log; printing problems are
// shown with the report engine's messages. Empty data end silently.
void BerichtVorschauDrucken(const QString& strBericht, bool bolDrucken, quint8 bytKopien,
                            qint32 intRechnungsNr, qint32 intJahr, quint8 bytMonat,
                            const QString& strAnwender, bool bolKopie, qint32 intMandant,
                            quint8 bytMahnstufe);

// The arguments of one run.
struct ReportRequest {
    QString strBericht;
    quint8 bytKopien = 1;
    qint32 intRechnungsNr = 0;
    qint32 intJahr = 0;
    quint8 bytMonat = 0;
    QString strAnwender;
    bool bolKopie = false;
    qint32 intMandant = 0;
    quint8 bytMahnstufe = 0;
    bool pdfArchival = false; // PDF/A-1b, for documents that are archived or embedded
    // The run that makes the document an invoice is issued with: from the data as
    // it stands, without the draft mark. Every other run of an issued invoice or
    // credit note puts out the document stored when it was issued.
    bool ausstellung = false;
};

enum class ReportDestination { Printer, Preview, PdfFile };

struct ReportRunResult {
    enum Outcome { Done, Empty, UnknownReport, DataError, EngineError } outcome = Done;
    int errorNumber = 0;
    QString errorText;
    int pages = 0;
    int jobs = 0;    // print jobs sent
    QString message; // for the user, where the run has one of its own (German)
};

// One run without any message of its own: the runner's frame and branch, writing
// the error log on failure. BerichtVorschauDrucken and the command line build on it.
ReportRunResult runReport(const ReportRequest& request, ReportDestination destination,
                          const QString& pdfFile = {});

// Where print jobs go; tests direct them into PDF files. Null restores the default
// printer.
using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
void setPrinterFactory(PrinterFactory factory);

// Opens the printer the next print job goes to, before a step that must not happen
// when nothing can be printed (issuing an invoice). An EngineError result says why
// there is none (logged). releasePrinter() drops a printer that was not used.
ReportRunResult reservePrinter(const QString& report);
void releasePrinter();

// What the print button of a draft's preview does instead of printing the draft:
// the issuing step, which then prints the issued document; true when it was
// issued. Without a handler the button of a draft's preview is disabled: nothing
// unissued reaches paper.
using DraftPrintHandler = std::function<bool(const ReportRequest& request)>;
void setDraftPrintHandler(DraftPrintHandler handler);

} // namespace zrv
