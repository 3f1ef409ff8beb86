#pragma once
#include "Database.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace zrv {

// One kept document: an issued invoice's PDF or e-invoice, or the original file of
// an incoming e-invoice.
struct ArchivedDocument {
    qint64 id = 0;      // row in its year's archive, set by store()
    QString kind;       // Art: "Rechnung-PDF", "E-Rechnung-CII", "E-Rechnung-UBL",
                        // "ZUGFeRD-PDF", "Eingangsrechnung", ...
    QString refKind;    // Bezug: DocumentArchive::kRefRechnung or kRefBuchungsjournal
    int refYear = 0;    // RechnungsJahr of the invoice or journal entry; also the archive year
    int refNumber = 0;  // RechnungsNr of the invoice or journal entry
    QString fileName;   // as handed to a user or received, without folder
    QString mimeType;   // "application/pdf", "application/xml"
    QByteArray content; // the bytes, unchanged
    QDateTime moment;   // when it was stored (issued, received)
    QString user;       // Anwender who stored it
    QByteArray sha256;  // of content; computed by store(), checked by read()
    qint64 size = 0;    // bytes of content (also filled by list(), which leaves content empty)
};

// The archive of kept documents: one encrypted file per year beside the data file,
// `<folder of Daten.mdb>/Archiv-YYYY.mdb`, keyed with the data file's pass phrase.
// It only grows: rows are appended and never changed or deleted (the file itself
// refuses UPDATE and DELETE), so nothing the program does to invoices or journal
// entries can lose a kept document. A document belongs to the year of what it
// refers to (invoice 2026-17 -> Archiv-2026.mdb).
//
// Storing together with a change of the data file (issuing an invoice, booking an
// incoming one) is all-or-nothing through one transaction over both files:
//
//     auto db = OpenDataFile();
//     DocumentArchive::attach(*db, year);        // before the transaction
//     Transaction t(*db, true);
//     ... read and change the invoice's state on db ...
//     DocumentArchive::store(*db, doc);          // same transaction
//     t.commit();                                // both files or neither
//
// attach() creates the year's file when it is missing and must be called outside a
// transaction (the engine refuses ATTACH inside one). Do not store through a
// connection of its own while a data-file transaction is open: a crash between the
// two commits would leave a document without its state change (harmless but
// orphaned) or, worse, a state change without its document.
class DocumentArchive {
  public:
    static inline const QString kRefRechnung = QStringLiteral("Rechnung");
    static inline const QString kRefBuchungsjournal = QStringLiteral("Buchungsjournal");

    // Archiv-YYYY.mdb beside the given data file.
    static QString pathFor(const QString& dataFile, int year);
    // The schema name under which attach() makes the year's archive reachable.
    static QString schemaFor(int year);
    // Years that have an archive file beside the data file, ascending.
    static QList<int> years(const QString& dataFile);

    // Makes the year's archive part of the data-file connection `db` (created when
    // missing). Throws DbError. Not inside a transaction.
    static void attach(Database& db, int year, const QString& password);
    static void attach(Database& db, int year); // with the configured pass phrase

    // Appends the document inside the caller's transaction on `db`; the year is
    // doc.refYear, whose archive must have been attached. Fills doc.id, doc.sha256,
    // doc.size. Throws DbError (Err::InvalidCall for an incomplete document).
    static qint64 store(Database& db, ArchivedDocument& doc);

    // The document with its content, read through a connection of its own (or
    // through `db` when its archive is attached there). Throws DbError 3021 when
    // there is no such document, and a DbError when the stored bytes no longer
    // match their SHA-256.
    static ArchivedDocument read(int year, qint64 id);
    static ArchivedDocument read(Database& db, int year, qint64 id);

    // The documents kept for one invoice or journal entry, oldest first, without
    // their content. Empty when the year has no archive.
    static QList<ArchivedDocument> list(const QString& refKind, int refYear, int refNumber);

  private:
    static void createFile(const QString& path, const QString& password);
};

} // namespace zrv
