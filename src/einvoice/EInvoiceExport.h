#pragma once
#include "EInvoice.h"

#include <QByteArray>

namespace zrv::einvoice {

struct ExportResult {
    enum Outcome { Done, NotFound, Refused, DataError, OutputError } outcome = Done;
    QStringList findings; // what the user must fix first (Refused), German
    QString message;      // one German text for the user; empty when done
};

// The XML of a document: CII (XRechnung or, for ZUGFeRD, the EN 16931 profile) or UBL.
QByteArray xmlFor(const Document& doc, Format format);

// The cancellation invoice of an invoice: the same content with type 381 under its
// own number and date, referring to the cancelled invoice (BT-25, BT-26).
Document cancellationFor(const Document& original, const QString& number, const QDate& issued);

// Writes the e-invoice of the invoice (year, number) in the data file: reads it
// through the same computation as the printed invoice, checks what the format's
// rules require, and only then writes the file (atomically; nothing is left behind
// when anything fails). ZUGFeRD runs the printed invoice through the report engine.
// Failures of the engine are written to the error log; the result carries the
// German message.
ExportResult writeEInvoice(int year, int number, Format format, const QString& file);

// The ZUGFeRD hybrid from a printed PDF/A-1b and a document.
QByteArray zugferdPdf(const QByteArray& printedPdf, const Document& doc);

} // namespace zrv::einvoice
