/*
 * Command-line entry points that issue an invoice and export its e-invoice without a window. Both
 * commands go through checkStart, which parses the reference, checks that the data file exists and
 * sets Session::CurrentUser. issue() maps Ausstellung's outcome to an exit code, writeIssued
 * renders rptRechnung into a PDF file, and runEInvoiceCommand fetches the archived e-invoice and
 * writes it with belegDateiSchreiben. Success lines go to stdout, and failures go to stderr
 * through fail().
 */
#include "IssueCommand.h"

#include "BelegSpeichern.h"
#include "RechnungAusstellen.h"
#include "RechnungsReferenz.h"
#include "data/ErrorLog.h"
#include "reports/BerichtVorschauDrucken.h"
#include "reports/ReportError.h"

#include <QFileInfo>
#include <QTextStream>

namespace zrv {

namespace {

// These values are the exit codes the header documents for both commands.
enum Exit { Ok = 0, Usage = 2, Refused = 3, DataFileError = 4, OutputError = 5 };

// Prints the message unchanged and hands the code back, so callers can write return fail(...).
int fail(int code, const QString& message) {
    QTextStream(stderr) << message << '\n';
    return code;
}

int writeIssued(const RechnungsReferenz& ref, const QString& file) {
    ReportRequest req;
    req.strBericht = QStringLiteral("rptRechnung");
    req.intRechnungsNr = ref.nr;
    req.intJahr = ref.jahr;
    // Runs after issuing, so the PDF shows the invoice as it stands once it has been issued.
    const ReportRunResult r = runReport(req, ReportDestination::PdfFile, file);
    switch (r.outcome) {
    case ReportRunResult::Done:
        QTextStream(stdout)
            << QStringLiteral("%1 geschrieben (%2 Seite(n)).\n").arg(file).arg(r.pages);
        return Ok;
    case ReportRunResult::EngineError: {
        // The engine error number is turned into text with CRLF changed to LF, and the raw error
        // text follows on its own line; when the lookup is empty, only the raw text is printed.
        QString msg = reportErrorMessage(r.errorNumber).text;
        msg.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        return fail(OutputError, (msg.isEmpty() ? QString() : msg + u'\n') + r.errorText);
    }
    // Every other outcome counts as a data file error (4): r.message is preferred, otherwise a
    // generic text followed by errorText.
    default:
        return fail(DataFileError, r.message.isEmpty()
                                       ? QStringLiteral("Die Rechnung konnte nicht ausgegeben "
                                                        "werden: ") +
                                             r.errorText
                                       : r.message);
    }
}

} // namespace

namespace {

int checkStart(const StartOptions& opt, RechnungsReferenz* ref) {
    *ref = RechnungsReferenz::parse(opt.rechnung);
    // A parse failure, or a number or year of 0 or below, gives exit 2.
    if (!ref->ok || ref->nr < 1 || ref->jahr < 1)
        return fail(Usage, QStringLiteral("Bitte die Rechnung mit --rechnung JAHR-NR angeben, zum "
                                          "Beispiel --rechnung 2026-17."));
    if (!QFileInfo::exists(ProgramFolder::dataFile()))
        return fail(DataFileError, QStringLiteral("Die Datendatei %1 wurde nicht gefunden.")
                                       .arg(ProgramFolder::dataFile()));
    // Without --anwender the USER environment variable is used, which may itself be empty.
    Session::CurrentUser = opt.anwender.isEmpty() ? qEnvironmentVariable("USER") : opt.anwender;
    return Ok;
}

// The issuing step; Ok when the invoice is issued now or was before.
int issue(const RechnungsReferenz& ref) {
    const Ausstellung::Ergebnis e = Ausstellung::ausstellen(ref.nr, ref.jahr);
    switch (e.code) {
    case Ausstellung::Ergebnis::Ausgestellt:
        QTextStream(stdout) << QStringLiteral("Rechnung %1 ausgestellt.\n")
                                   .arg(RechnungsReferenz::text(ref.jahr, ref.nr));
        if (!e.pruefung.warnungen.isEmpty())
            QTextStream(stderr) << e.pruefung.text() << '\n';
        return Ok;
    case Ausstellung::Ergebnis::BereitsAusgestellt:
        QTextStream(stdout) << QStringLiteral("Rechnung %1 war bereits ausgestellt.\n")
                                   .arg(RechnungsReferenz::text(ref.jahr, ref.nr));
        return Ok;
    // These three refusals share exit 3, and only their messages tell them apart.
    case Ausstellung::Ergebnis::Unvollstaendig:
    case Ausstellung::Ergebnis::Verweigert:
    case Ausstellung::Ergebnis::NichtGefunden:
        return fail(Refused, e.meldung);
    case Ausstellung::Ergebnis::Fehler:
        break;
    }
    // Fehler ends here with exit 4.
    return fail(DataFileError, e.meldung);
}

} // namespace

int runIssueCommand(const StartOptions& opt) {
    // "--ausstellen --erechnung ..." asks for the e-invoice of the issued invoice.
    if (!opt.erechnung.isEmpty())
        return runEInvoiceCommand(opt);
    RechnungsReferenz ref;
    // The reference is checked before issuing, and the PDF is written only after issue() succeeds;
    // without --pdf, issuing alone is the whole job.
    if (const int code = checkStart(opt, &ref); code != Ok)
        return code;
    if (const int code = issue(ref); code != Ok)
        return code;
    if (opt.pdfFile.isEmpty())
        return Ok;
    return writeIssued(ref, opt.pdfFile);
}

int runEInvoiceCommand(const StartOptions& opt) {
    einvoice::Format format;
    // The format is checked first, so an unknown name gives exit 2 without the data file being
    // touched.
    if (!einvoice::formatFromName(opt.erechnung, &format))
        return fail(Usage, QStringLiteral("Unbekanntes E-Rechnungsformat \"%1\": bitte "
                                          "xrechnung-cii, xrechnung-ubl oder zugferd angeben.")
                               .arg(opt.erechnung));
    if (opt.ausgabe.isEmpty())
        return fail(Usage, QStringLiteral("Bitte die Zieldatei mit --ausgabe DATEI angeben."));
    RechnungsReferenz ref;
    if (const int code = checkStart(opt, &ref); code != Ok)
        return code;
    // With --ausstellen a refused or failed issue stops here, before any e-invoice is fetched.
    if (opt.ausstellen)
        if (const int code = issue(ref); code != Ok)
            return code;
    const ERechnungAusArchiv e = gespeicherteERechnung(ref.nr, ref.jahr, format);
    switch (e.code) {
    case ERechnungAusArchiv::Fertig:
        break;
    case ERechnungAusArchiv::NichtAusgestellt:
        return fail(Refused, e.meldung + QStringLiteral(" Mit --ausstellen wird sie vorher "
                                                        "ausgestellt (mit Prüfung)."));
    case ERechnungAusArchiv::NichtGefunden:
    case ERechnungAusArchiv::Unvollstaendig:
        return fail(Refused, e.meldung);
    case ERechnungAusArchiv::Fehler:
        return fail(DataFileError, e.meldung);
    }
    // Only Fertig gets this far; belegDateiSchreiben returns empty on success and otherwise the
    // system's reason.
    if (const QString fehler = belegDateiSchreiben(e.inhalt, opt.ausgabe); !fehler.isEmpty())
        return fail(OutputError, QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                                     .arg(opt.ausgabe, fehler));
    QTextStream(stdout) << QStringLiteral("%1 geschrieben.\n").arg(opt.ausgabe);
    return Ok;
}

} // namespace zrv
