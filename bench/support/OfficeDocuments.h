#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVector>

namespace zrv::office {

struct Customer {
    int nr = 0;
    QString name, vorname, strasse, plz, ort;
    bool business = false;
};

// What the printed document of one generated invoice shows, as the generator
// wrote it into the data file.
struct PrintedPosition {
    int position = 0;
    QString text;
    double quantity = 0;
    double price = 0;    // hourly or daily rate
    double discount = 0; // percent
    double rate = -1;    // VAT percent; -1: none typed, the standard rate
};

struct IssuedRecord {
    int nr = 0;
    int year = 0;
    QDate issued;
    QDate service;
    bool keepNotice = false; // the notice to keep the invoice (§ 14b UStG)
    int customer = 0;        // KundenNr
    bool credit = false;
    bool withVat = true;
    bool reverseCharge = false;
    int trips = 0; // travel costs: trips of km each at 0.30 per km
    double km = 0;
    QString terms;
    QString headText;
    QVector<PrintedPosition> positions;
};

struct YearDocuments {
    int year = 0;
    QList<IssuedRecord> issued;
};

// The generator's stand-in for the issued PDF: one valid A4 page that shows
// this invoice's own text (number, date, customer, positions, totals), padded
// to the size of a real issued document by an image the page carries but does
// not paint (incompressible bytes, as an embedded font subset would be). It is
// not the report renderer's output, which costs tens of milliseconds a page.
QByteArray standInPdf(const IssuedRecord& invoice, const Customer& customer,
                      const QString& company);

struct DocumentCounts {
    int pdfs = 0, xrechnungen = 0, zugferd = 0;
    double eInvoiceSeconds = 0; // spent reading and writing e-invoices, all threads
};

// Stores every issued invoice's documents as issuing keeps them: its PDF
// ("Rechnung-PDF") in Archiv-<year>.mdb beside the data file, linked from its
// header (ArchivDokumentID), and the e-invoice the customer's invoice format
// plans, made by the program's e-invoice writer from the data file. One thread
// per archive file (at most `threads` at a time). Throws DbError.
DocumentCounts writeIssuedDocuments(const QString& dataFile, const QString& password,
                                    const QList<YearDocuments>& years,
                                    const QList<Customer>& customers, const QString& company,
                                    int threads);

} // namespace zrv::office
