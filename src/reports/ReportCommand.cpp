/*
 * Runs one report from the command line straight into a PDF file and maps every outcome to a
 * process exit code, with a German message on stderr or stdout. runReportCommand checks its
 * options in a fixed order: report name, output file, data file, optional company, then either an
 * invoice number or a year and month. It stops at the first failure, so a bad name or a missing
 * output path returns before any database is opened. Only when every check passes does it build a
 * ReportRequest and call runReport.
 */
#include "ReportCommand.h"

#include "BerichtVorschauDrucken.h"
#include "ReportError.h"
#include "data/ErrorLog.h"

#include <QFileInfo>
#include <QTextStream>

namespace zrv {

namespace {

// Exit codes: 2 for wrong options, 3 when the requested data do not exist, 4 when the data file is
// missing or unreadable, and 5 for engine and output failures.
enum Exit { Ok = 0, Usage = 2, NoData = 3, DataFileError = 4, OutputError = 5 };

// The five accepted report names, the same ones prepareReport dispatches on.
const QStringList kReports = {QStringLiteral("rptRechnung"), QStringLiteral("rptGutschrift"),
                              QStringLiteral("rptMahnung"), QStringLiteral("rptBuchungsjournal"),
                              QStringLiteral("rptTermine")};

// Writes the message and a newline to stderr and returns the code unchanged, so callers can return
// fail(...) in one step.
int fail(int code, const QString& message) {
    QTextStream(stderr) << message << '\n';
    return code;
}

// "2026-17": the year is the first four characters, the number everything from the sixth.
bool parseInvoice(const QString& s, qint32* year, qint32* number) {
    // "2026-17" has length 7 and '-' at index 4, giving year 2026 and number 17. "2026-0" is
    // refused because n < 1, and "26-17" because the dash is in the wrong position.
    if (s.size() < 6 || s.at(4) != u'-')
        return false;
    bool okYear = false, okNumber = false;
    const int y = s.left(4).toInt(&okYear);
    const int n = s.mid(5).toInt(&okNumber);
    // toInt refuses what does not fit 32 bits, the width of the number columns
    if (!okYear || !okNumber || n < 1)
        return false;
    *year = y;
    *number = n;
    return true;
}

} // namespace

int runReportCommand(const StartOptions& opt) {
    const QString& name = opt.report;
    if (!kReports.contains(name))
        return fail(Usage, QStringLiteral("Unbekannter Bericht \"%1\". Möglich sind: %2.")
                               .arg(name, kReports.join(QStringLiteral(", "))));
    if (opt.pdfFile.isEmpty())
        return fail(Usage, QStringLiteral("Bitte mit --pdf DATEI angeben, wohin der Bericht "
                                          "geschrieben wird."));
    if (!QFileInfo::exists(ProgramFolder::dataFile()))
        return fail(DataFileError, QStringLiteral("Die Datendatei %1 wurde nicht gefunden.")
                                       .arg(ProgramFolder::dataFile()));
    // Without --anwender the current user falls back to the USER environment variable.
    Session::CurrentUser = opt.anwender.isEmpty() ? qEnvironmentVariable("USER") : opt.anwender;
    if (!opt.mandantText.isEmpty()) {
        // A number that names no Mandant would print a letterhead from nowhere.
        try {
            // Checked only when a company was given as text. A number below 1 fails without a
            // query; any other number must exist as an AdressenID.
            if (opt.mandant < 1 ||
                OpenDataFile()
                    ->query(QStringLiteral("SELECT 1 FROM Adressen WHERE AdressenID = ?"),
                            {opt.mandant})
                    .isEmpty())
                return fail(NoData, QStringLiteral("Den Mandanten \"%1\" gibt es nicht.")
                                        .arg(opt.mandantText));
        } catch (const DbError& e) {
            return fail(DataFileError,
                        QStringLiteral("Die Datendatei kann nicht gelesen werden: ") + e.text());
        }
    }

    ReportRequest req;
    req.strBericht = name;
    req.bolKopie = opt.kopie;
    req.intMandant = opt.mandant;
    // The command line always prints a single copy.
    req.bytKopien = 1;
    const bool byInvoice = name == QLatin1String("rptRechnung") ||
                           name == QLatin1String("rptGutschrift") ||
                           name == QLatin1String("rptMahnung");
    if (byInvoice) {
        if (!parseInvoice(opt.rechnung, &req.intJahr, &req.intRechnungsNr))
            return fail(Usage, QStringLiteral("Bitte die Rechnung mit --rechnung JAHR-NR angeben, "
                                              "zum Beispiel --rechnung 2026-17."));
        if (name == QLatin1String("rptMahnung")) {
            if (opt.mahnstufe < 1 || opt.mahnstufe > 3)
                return fail(Usage, QStringLiteral("Bitte die Mahnstufe mit --mahnstufe 1, 2 "
                                                  "oder 3 angeben."));
            req.bytMahnstufe = quint8(opt.mahnstufe);
        }
        try {
            auto db = OpenDataFile();
            // The invoice is looked up before the report runs, so an unknown number gives exit 3
            // with a clear message instead of an empty report.
            if (db->query(QStringLiteral("SELECT 1 FROM RechnungsKopf WHERE RechnungsJahr = ? "
                                         "AND RechnungsNr = ?"),
                          {req.intJahr, req.intRechnungsNr})
                    .isEmpty())
                return fail(NoData,
                            QStringLiteral("Die Rechnung %1 gibt es nicht.").arg(opt.rechnung));
        } catch (const DbError& e) {
            return fail(DataFileError,
                        QStringLiteral("Die Datendatei kann nicht gelesen werden: ") + e.text());
        }
    } else {
        // Month-based reports need a year from 1 to 9999 and a month from 1 to 12. rptTermine also
        // needs an employee name.
        if (opt.jahr < 1 || opt.jahr > 9999 || opt.monat < 1 || opt.monat > 12)
            return fail(Usage, QStringLiteral("Bitte Jahr und Monat mit --jahr JAHR und "
                                              "--monat 1-12 angeben."));
        req.intJahr = opt.jahr;
        req.bytMonat = quint8(opt.monat);
        if (name == QLatin1String("rptTermine")) {
            if (opt.anwender.isEmpty())
                return fail(Usage, QStringLiteral("Bitte den Mitarbeiter mit --anwender NAME "
                                                  "angeben."));
            req.strAnwender = opt.anwender;
        }
    }

    const ReportRunResult r = runReport(req, ReportDestination::PdfFile, opt.pdfFile);
    switch (r.outcome) {
    case ReportRunResult::Done:
        // On success the target path and page count go to stdout.
        QTextStream(stdout)
            << QStringLiteral("%1 geschrieben (%2 Seite(n)).\n").arg(opt.pdfFile).arg(r.pages);
        return Ok;
    case ReportRunResult::Empty:
        return fail(NoData, QStringLiteral("Für diesen Bericht gibt es keine Daten; es wurde "
                                           "keine Datei geschrieben."));
    case ReportRunResult::UnknownReport:
        return fail(Usage, QStringLiteral("Unbekannter Bericht \"%1\".").arg(name));
    case ReportRunResult::DataError:
        return fail(DataFileError,
                    QStringLiteral("Die Daten konnten nicht gelesen werden: ") + r.errorText);
    case ReportRunResult::EngineError: {
        // Starts with the registered message for the error number, with CRLF turned into LF for
        // the console. The detail text follows on its own line when that message is non-empty.
        QString msg = reportErrorMessage(r.errorNumber).text;
        msg.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (!msg.isEmpty())
            msg += u'\n';
        return fail(OutputError, msg + r.errorText);
    }
    }
    // Reached only for an outcome that no case of the switch names.
    return OutputError;
}

} // namespace zrv
