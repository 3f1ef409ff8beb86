/*
 * Runs the issuing step for the windows and for the draft preview's print button, showing each
 * refused or failed outcome in a dialog. rechnungAusstellenMitMeldungen calls the read-only
 * pruefen first, asks about warnings, and then calls ausstellen, which checks again inside its
 * transaction.
 */
#include "RechnungAusstellenUi.h"

#include "RechnungAusstellen.h"
#include "reports/BerichtVorschauDrucken.h"
#include "reports/ReportError.h"
#include "ui/DataEvents.h"
#include "ui/DialogService.h"

namespace zrv {

namespace {
void melden(const Ausstellung::Ergebnis& e, QWidget* parent) {
    // Fehler gets an error dialog; every other outcome reported here gets a warning.
    if (e.code == Ausstellung::Ergebnis::Fehler)
        msgError(e.meldung, kMsgTitle, parent);
    else
        msgWarning(e.meldung, kMsgTitle, parent);
}
} // namespace

bool rechnungAusstellenMitMeldungen(QWidget* parent, int nr, int jahr,
                                    Ausstellung::Ergebnis::Code* code) {
    Ausstellung::Ergebnis::Code dummy;
    // Callers may pass no code pointer; the outcome is then written to a local.
    Ausstellung::Ergebnis::Code& out = code ? *code : dummy;
    const Ausstellung::Ergebnis vorher = Ausstellung::pruefen(nr, jahr);
    out = vorher.code;
    // An invoice issued before needs no dialog and counts as success.
    if (vorher.code == Ausstellung::Ergebnis::BereitsAusgestellt)
        return true;
    if (!vorher.ok()) {
        melden(vorher, parent);
        return false;
    }
    if (!vorher.pruefung.warnungen.isEmpty() &&
        !askYesNo(vorher.pruefung.text() +
                      QStringLiteral("\n\nSoll die Rechnung trotzdem ausgestellt werden?"),
                  kMsgTitle, parent))
        return false;
    const Ausstellung::Ergebnis e = Ausstellung::ausstellen(nr, jahr);
    out = e.code;
    if (!e.ok()) {
        melden(e, parent);
        return false;
    }
    // This is emitted whenever ausstellen reports ok, and that includes BereitsAusgestellt.
    emit DataEvents::instance().invoiceIssued(nr, jahr);
    return true;
}

void registerDraftPrinting() {
    setDraftPrintHandler([](const ReportRequest& req) {
        // The printer is reserved before issuing; if issuing fails, the reservation is released
        // and nothing prints.
        const ReportRunResult p = reservePrinter(req.strBericht);
        if (p.outcome == ReportRunResult::EngineError) {
            handleReportEngineError(ReportError(p.errorNumber, p.errorText));
            return false;
        }
        if (!rechnungAusstellenMitMeldungen(nullptr, req.intRechnungsNr, req.intJahr)) {
            releasePrinter();
            return false;
        }
        BerichtVorschauDrucken(req.strBericht, true, req.bytKopien, req.intRechnungsNr, req.intJahr,
                               0, QString(), false, req.intMandant, 0);
        return true;
    });
}

} // namespace zrv
