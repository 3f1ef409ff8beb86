#pragma once
#include "data/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace zrv {

// Import of the complete German postal-code list and the Bundesbank bank-code
// file into PLZ and BLZ. A file is read and checked completely before anything
// is written; the rows then go into the table in one transaction, existing
// entries are updated instead of refused as duplicates.

enum class ImportKind { Plz, Blz };

struct ImportRow {
    int line = 0;
    QString key;    // postal code, or bank code as digits
    QString first;  // Ort, or Name
    QString second; // Vorwahl, or kuerzel
};

struct ParsedImport {
    QString format;          // what was recognised, for the user
    QString error;           // non-empty: the file is refused as a whole
    QVector<ImportRow> rows; // rows to write
    int refused = 0;         // rows with unusable values
    int skipped = 0;         // rows the file marks as not to be taken (branches, deleted codes)
    QStringList reasons;     // the first refusals, "Zeile n: ..."
};

struct ImportResult {
    int added = 0, changed = 0, unchanged = 0, refused = 0, skipped = 0;
    QStringList reasons;
};

using ImportProgress = std::function<void(int done, int total)>;

// Largest file taken; the real lists are a few megabytes.
constexpr qint64 kMaxImportFileSize = 64 * 1024 * 1024;

// Postal codes: CSV "plz;ort;vorwahl" (header optional, ';' ',' or tab).
ParsedImport parsePlzFile(const QByteArray& data);
// Bank codes: the Bundesbank's fixed-width text file (168 characters per
// record) or its CSV form, or a CSV "blz;name;kurzbezeichnung".
ParsedImport parseBlzFile(const QByteArray& data);
ParsedImport parseImportFile(ImportKind kind, const QByteArray& data);

// Writes the parsed rows in one transaction; throws DbError (nothing written).
ImportResult writeImport(Database& db, ImportKind kind, const ParsedImport& parsed,
                         const ImportProgress& progress = {});

// Text of a file as UTF-8 when it is valid UTF-8, else as ISO-8859-1.
QString decodeImportText(const QByteArray& data);
// Splits one CSV line at sep, honouring double quotes.
QStringList splitCsvLine(const QString& line, QChar sep);

} // namespace zrv
