/*
 * Runs the headless import of one incoming e-invoice and turns each stage into a process exit
 * code. It checks the arguments and the data file, reads and parses the file, prints a summary
 * with the check findings, then books it. Every refusal or failure goes to stderr; only success
 * writes the booking message to stdout.
 */
#include "IncomingCommand.h"

#include "IncomingBooking.h"
#include "IncomingText.h"
#include "data/ErrorLog.h"

#include <QFileInfo>
#include <QTextStream>

namespace zrv {

namespace {
enum Exit { Ok = 0, Usage = 2, Refused = 3, DataFileError = 4 };

int fail(int code, const QString& message) {
    QTextStream(stderr) << message << '\n';
    return code;
}
} // namespace

int runIncomingInvoiceCommand(const QString& file, const QString& anwender) {
    if (file.isEmpty())
        return fail(Usage, QStringLiteral("Bitte die Datei angeben: --eingangsrechnung DATEI."));
    // The data file is checked before anything is read, so a missing data file gives code 4 even
    // when the invoice itself would be refused.
    if (!QFileInfo(file).isFile())
        return fail(Usage, QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(file));
    if (!QFileInfo::exists(ProgramFolder::dataFile()))
        return fail(DataFileError, QStringLiteral("Die Datendatei %1 wurde nicht gefunden.")
                                       .arg(ProgramFolder::dataFile()));
    // With no user given, the login name from the USER environment variable becomes the current
    // user.
    Session::CurrentUser = anwender.isEmpty() ? qEnvironmentVariable("USER") : anwender;

    const IncomingReadResult read = readIncomingFile(file);
    if (!read.ok) {
        LogError(Err::General, read.detail,
                 QStringLiteral("Eingangsrechnung nicht lesbar: ") + file,
                 QStringLiteral("runIncomingInvoiceCommand"), QDateTime::currentDateTime(),
                 Session::CurrentUser);
        return fail(Refused, read.message);
    }
    // The summary is printed whatever the findings say.
    const QList<IncomingFinding> findings = checkIncomingInvoice(read.invoice);
    QTextStream(stdout) << incomingSummary(read.invoice, findings) << '\n';

    const IncomingBookingResult r = bookIncomingInvoice(read, incomingDefaultAccount());
    switch (r.outcome) {
    case IncomingBookingResult::Outcome::Booked:
        QTextStream(stdout) << r.message << '\n';
        return Ok;
    case IncomingBookingResult::Outcome::Refused:
        return fail(Refused, r.message);
    // Failed leaves the switch and ends at the last return, which gives exit code 4.
    case IncomingBookingResult::Outcome::Failed:
        break;
    }
    return fail(DataFileError, r.message);
}

} // namespace zrv
