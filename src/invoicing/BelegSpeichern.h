#pragma once
#include "data/Database.h"
#include "einvoice/EInvoice.h"

#include <QByteArray>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace zrv {

// Which e-invoice is stored with an issued invoice, from the customer's invoice
// format: an XRechnung the customer asked for (`pflicht`: issuing waits until its
// data are complete), a ZUGFeRD invoice (chosen, or proposed for a business
// customer: stored when the data are complete, else the PDF alone is the invoice),
// or none (paper or PDF).
struct ERechnungsPlan {
    bool erstellen = false;
    einvoice::Format format = einvoice::Format::XRechnungCii;
    bool pflicht = false;
};
ERechnungsPlan eRechnungsPlan(Database& db, int nr, int jahr);

// The archive kind under which an e-invoice of the format is kept.
QString eRechnungsArt(einvoice::Format f);

// Why a step inside the issuing transaction stops: a German message and the items
// the user must fix. Thrown out of the transaction, which then writes nothing.
struct AusstellungAbbruch : std::runtime_error {
    AusstellungAbbruch(const QString& meldung, const QStringList& punkte = {})
        : std::runtime_error(meldung.toStdString()), meldung(meldung), punkte(punkte) {}
    QString meldung;
    QStringList punkte;
};

struct GespeicherterBeleg {
    qint64 pdfId = 0;
    qint64 eRechnungId = 0;     // 0: no e-invoice stored
    QStringList eRechnungFehlt; // why none was stored, when one was meant to be
    QByteArray pdf;
};

// Renders invoice nr/jahr as it stands in `db` (inside the caller's transaction, the
// year's archive attached), stores the PDF and the planned e-invoice in the archive
// and records the PDF in the invoice's header. `eRechnung` replaces the document
// read from the data (a cancellation invoice carries the cancelled one's content).
// Throws AusstellungAbbruch, DbError, ReportError or std::exception; nothing is
// written then once the transaction rolls back.
GespeicherterBeleg belegSpeichern(Database& db, int nr, int jahr,
                                  const std::optional<einvoice::Document>& eRechnung = {});

// The e-invoice of an issued invoice in one format, as it is kept with the issued
// document. An issued invoice that has none in that format yet (issued before
// e-invoices were kept, or its data were incomplete then) gets it made now, from
// the issued PDF where there is one, and stored, so that every later request
// gives the same bytes.
struct ERechnungAusArchiv {
    enum Code { Fertig, NichtGefunden, NichtAusgestellt, Unvollstaendig, Fehler } code = Fehler;
    QByteArray inhalt;
    QString dateiName; // as kept: "Rechnung_2026-17_xrechnung.xml"
    QString meldung;   // German, when not Fertig
};
ERechnungAusArchiv gespeicherteERechnung(int nr, int jahr, einvoice::Format format);

// Writes a kept document to a file, whole or not at all. Empty when written, else
// the system's reason (for the log).
QString belegDateiSchreiben(const QByteArray& inhalt, const QString& datei);

// The e-invoice model of an issued invoice; a cancellation invoice's is the
// cancelled invoice's content under its own number and date. Throws DbError.
einvoice::Document eRechnungsModell(Database& db, int nr, int jahr, QStringList* fehlt);

} // namespace zrv
