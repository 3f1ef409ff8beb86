/*
 * Turns a report engine error number into the program's own German message, its icon and whether
 * the engine's text is shown as well, and shows these through the dialog service.
 * reportErrorMessage only maps the number; handleReportEngineError fetches the mapping for a
 * caught ReportError and puts up the messages in a fixed order: first the program's text, then the
 * engine's.
 */
#include "ReportError.h"

#include "ui/DialogService.h"

namespace zrv {

// Listed numbers get a fixed German text. Unexpected and PrintFailed share one text, and they,
// PrinterError and PrinterInit hide the engine's text. MissingFont and PrinterInit use the
// Information icon instead of Critical.
ReportErrorMessage reportErrorMessage(int number) {
    // The parts of a two-part message are joined by CR LF, so they show on separate lines.
    const QString crlf = QStringLiteral("\r\n");
    switch (number) {
    case RptErr::Unexpected:
    case RptErr::PrintFailed:
        return {QStringLiteral("Drucken fehlgeschlagen!") + crlf +
                    QStringLiteral("Bitte kontrollieren Sie die Verbindung zu Ihrem Drucker!"),
                QMessageBox::Critical, false};
    case RptErr::OutOfMemory:
        return {QStringLiteral("Sie verfügen über zu wenig Speicher um den Vorgang fortzusetzten"),
                QMessageBox::Critical, true};
    case RptErr::ExportFileExists:
        return {QStringLiteral("Beim exportieren trat ein Fehler auf!") + crlf +
                    QStringLiteral("Die Datei ist bereits vorhanden!"),
                QMessageBox::Critical, true};
    case RptErr::AccessDenied:
        return {QStringLiteral("Der Zugriff wurde verweigert!") + crlf +
                    QStringLiteral("Bitte wenden Sie sich an den Systemadministrator!"),
                QMessageBox::Critical, true};
    case RptErr::FileInUse:
        return {QStringLiteral("Auf die Datei kann nicht zugegriffen werden, da sie von einem "
                               "anderen") +
                    QStringLiteral("verwendet wird!"),
                QMessageBox::Critical, true};
    case RptErr::InvalidTemplate:
        return {QStringLiteral("Sie haben eine ungültige Format-Vorlage beim exportieren "
                               "angegeben!"),
                QMessageBox::Critical, true};
    case RptErr::PrinterError:
        return {QStringLiteral("Ein Druckfehler trat auf. ") + crlf +
                    QStringLiteral("Bitte kontrollieren Sie die Verbindung zu Ihrem Drucker!") +
                    QStringLiteral("Gegebenfalls ist eine Neuinstallation nötig!"),
                QMessageBox::Critical, false};
    case RptErr::MissingFont:
        return {QStringLiteral("Ihr System verfügt nicht über die benötigte Schriftart (Verdana)") +
                    crlf + QStringLiteral("Bitte installieren Sie diese nach!"),
                QMessageBox::Information, true};
    case RptErr::PrinterInit:
        return {QStringLiteral("Beim Initialisieren Ihres Druckers trat ein Fehler auf!") + crlf +
                    QStringLiteral("Bitte kontrollieren Sie die Verbindung zu Ihrem Drucker!"),
                QMessageBox::Information, false};
    // An unlisted number gets no text of its own but lets the engine's text through, so the user
    // still learns what happened.
    default:
        return {QString(), QMessageBox::Critical, true};
    }
}

// Shows at most two messages, one after the other: the mapped text with its icon, then the
// engine's text, always with the Critical icon. An empty text skips its message, so an unlisted
// number with an empty engine text shows nothing.
void handleReportEngineError(const ReportError& error) {
    const ReportErrorMessage m = reportErrorMessage(error.number());
    auto& dialogs = DialogService::instance();
    if (!m.text.isEmpty())
        dialogs.message(nullptr, m.icon, kMsgTitle, m.text);
    if (m.showEngineMessage && !error.text().isEmpty())
        dialogs.message(nullptr, QMessageBox::Critical, kMsgTitle, error.text());
}

} // namespace zrv
