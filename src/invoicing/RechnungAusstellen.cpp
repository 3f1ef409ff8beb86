/*
 * Decides whether an invoice can be issued and issues it, folding the results of InvoiceLifecycle,
 * the content check and document storage into one Ergebnis. pruefen only reads: it asks the
 * lifecycle whether issuing may go ahead, runs RechnungPruefen and, for a required e-invoice, adds
 * that invoice's gaps. ausstellen opens the data file, attaches the year's archive, then lets
 * InvoiceLifecycle::ausstellen run a callback that checks again, sets the issue date and stores
 * the documents. Failures are logged and come back as German messages naming the invoice.
 */
#include "RechnungAusstellen.h"

#include "BelegSpeichern.h"
#include "InvoiceLifecycle.h"
#include "RechnungsKopfAngaben.h"
#include "RechnungsReferenz.h"
#include "data/DocumentArchive.h"
#include "data/ErrorLog.h"
#include "einvoice/DataCheck.h"
#include "einvoice/DocumentSource.h"
#include "reports/ReportError.h"

namespace zrv::Ausstellung {

namespace {

const QString kFunktion = QStringLiteral("RechnungAusstellen");

// Failed, and any value not listed, falls through to Fehler.
Ergebnis::Code codeFor(InvoiceLifecycle::Result::Code c) {
    switch (c) {
    case InvoiceLifecycle::Result::Done:
        return Ergebnis::Ausgestellt;
    case InvoiceLifecycle::Result::Unchanged:
        return Ergebnis::BereitsAusgestellt;
    case InvoiceLifecycle::Result::Refused:
        return Ergebnis::Verweigert;
    case InvoiceLifecycle::Result::NotFound:
        return Ergebnis::NichtGefunden;
    case InvoiceLifecycle::Result::Failed:
        break;
    }
    return Ergebnis::Fehler;
}

// Logs the English cause and returns Fehler with a German message saying the invoice is unchanged.
Ergebnis fehler(const QString& englisch, int nr, int jahr) {
    LogError(Err::General, englisch, QStringLiteral("Fehler beim Ausstellen der Rechnung"),
             kFunktion, QDateTime::currentDateTime(), Session::CurrentUser);
    Ergebnis e;
    e.code = Ergebnis::Fehler;
    e.meldung = QStringLiteral("Die Rechnung %1 konnte nicht ausgestellt werden; sie ist "
                               "unverändert.")
                    .arg(RechnungsReferenz::text(jahr, nr));
    return e;
}

} // namespace

Ergebnis pruefen(int nr, int jahr) {
    Ergebnis e;
    const InvoiceLifecycle::Result zustand = InvoiceLifecycle::ausstellenPruefen(nr, jahr);
    e.code = codeFor(zustand.code);
    // Here Ausgestellt means issuing would go ahead; any other state ends the check with the
    // lifecycle's own message, before the data file is opened.
    if (e.code != Ergebnis::Ausgestellt) {
        e.meldung = zustand.message;
        return e;
    }
    try {
        auto db = OpenDataFile();
        e.pruefung = RechnungPruefen(*db, nr, jahr);
        const ERechnungsPlan plan = eRechnungsPlan(*db, nr, jahr);
        // E-invoice data are checked only when one is both planned and required. Gaps reported by
        // readDocument take precedence, and missingData runs only when that list is empty. The
        // "E-Rechnung: " prefix puts each gap among the blocking items.
        if (plan.erstellen && plan.pflicht) {
            QStringList fehlt;
            const einvoice::Document doc = einvoice::readDocument(*db, jahr, nr, &fehlt);
            if (fehlt.isEmpty())
                fehlt = einvoice::missingData(doc, plan.format);
            for (const QString& f : fehlt)
                e.pruefung.fehlend << QStringLiteral("E-Rechnung: ") + f;
        }
    } catch (const DbError& err) {
        LogError(err, QStringLiteral("Fehler beim Prüfen der Rechnung"), kFunktion);
        e.code = Ergebnis::Fehler;
        e.meldung = QStringLiteral("Die Rechnung %1 konnte nicht geprüft werden.")
                        .arg(RechnungsReferenz::text(jahr, nr));
        return e;
    }
    // Missing items make the result Unvollstaendig, with the full text of both lists; warnings
    // alone keep Ausgestellt.
    if (!e.pruefung.ausstellbar()) {
        e.code = Ergebnis::Unvollstaendig;
        e.meldung = e.pruefung.text();
    }
    return e;
}

Ergebnis ausstellen(int nr, int jahr) {
    Ergebnis e;
    DatabasePtr db;
    try {
        db = OpenDataFile();
        DocumentArchive::attach(*db, jahr);
    } catch (const DbError& err) {
        // No code is set on this path, so the default Fehler stands.
        LogError(err, QStringLiteral("Archiv für die Rechnung nicht verfügbar"), kFunktion);
        e.meldung = QStringLiteral("Das Archiv der ausgestellten Rechnungen %1 kann nicht "
                                   "geöffnet werden; die Rechnung %2 bleibt unverändert.")
                        .arg(jahr)
                        .arg(RechnungsReferenz::text(jahr, nr));
        return e;
    }
    GespeicherterBeleg beleg;
    InvoiceLifecycle::Result zustand;
    try {
        zustand = InvoiceLifecycle::ausstellen(*db, nr, jahr, [&](Database& t) {
            // The check runs again on the transaction's database t, so it sees the data the
            // documents are made from, even if they changed since pruefen.
            e.pruefung = RechnungPruefen(t, nr, jahr);
            if (!e.pruefung.ausstellbar())
                throw AusstellungAbbruch(e.pruefung.text(), e.pruefung.fehlend);
            // Set first, so that the document carries the date it is issued with.
            RechnungsDaten::ausstellungsdatumSetzen(t, nr, jahr, QDate::currentDate());
            beleg = belegSpeichern(t, nr, jahr);
        });
    } catch (const AusstellungAbbruch& a) {
        e.code = Ergebnis::Unvollstaendig;
        e.meldung = a.meldung;
        return e;
    } catch (const ReportError& err) {
        return fehler(err.text(), nr, jahr);
    } catch (const std::exception& err) {
        return fehler(QString::fromUtf8(err.what()), nr, jahr);
    }
    // Unchanged, Refused or NotFound return the lifecycle's message, and no document id is set.
    e.code = codeFor(zustand.code);
    if (e.code != Ergebnis::Ausgestellt) {
        e.meldung = zustand.message;
        return e;
    }
    e.dokumentId = beleg.pdfId;
    e.eRechnung = beleg.eRechnungId != 0;
    return e;
}

} // namespace zrv::Ausstellung
