/*
 * Parses postal-code and bank-code import files from raw bytes into a ParsedImport with rows, a
 * refused count and up to ten reasons, a skipped count, a format name and an error text. The bytes
 * are decoded as UTF-8 (dropping a BOM) or as Latin-1, then split into numbered non-blank lines.
 * Those lines are read as CSV, either with a header or in fixed columns when there is none, or,
 * for bank codes, as fixed-width Bundesbank text records. Bad single rows are refused and counted,
 * while structural problems set error and stop parsing. parseImportFile clears the rows whenever
 * error is set.
 */
#include "ReferenceImport.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace zrv {

namespace {
// Only the first ten reasons are kept, but refused counts every rejected row.
constexpr int kMaxReasons = 10;
// Exact character length of one line in the Bundesbank text format.
constexpr int kBundesbankRecord = 168;

// number is the 1-based line number in the file, counted before blank lines are dropped.
struct Line {
    int number;
    QString text;
};

QVector<Line> splitLines(const QString& text) {
    QVector<Line> out;
    const QStringList raw = text.split(QLatin1Char('\n'));
    for (int i = 0; i < raw.size(); ++i) {
        QString l = raw[i];
        // Trailing carriage returns and 0x1A characters are stripped, so CRLF files behave like LF
        // files.
        while (!l.isEmpty() && (l.back() == QLatin1Char('\r') || l.back() == QChar(0x1A)))
            l.chop(1);
        if (!l.trimmed().isEmpty())
            out.append({i + 1, l});
    }
    return out;
}

// Decided from the first line only: semicolon wins over tab, and tab over comma, so "plz;ort,x"
// uses ';'.
QChar separatorOf(const QString& line) {
    if (line.contains(QLatin1Char(';')))
        return QLatin1Char(';');
    if (line.contains(QLatin1Char('\t')))
        return QLatin1Char('\t');
    return QLatin1Char(',');
}

// Header names are compared trimmed and lower-cased, so " PLZ " matches "plz".
QString headerName(const QString& field) {
    return field.trimmed().toLower();
}

// Returns the first column whose name is in names or, if prefix is non-empty, starts with it; -1
// if none.
int findColumn(const QStringList& header, const QStringList& names, const QString& prefix = {}) {
    for (int i = 0; i < header.size(); ++i) {
        const QString h = headerName(header[i]);
        if (names.contains(h) || (!prefix.isEmpty() && h.startsWith(prefix)))
            return i;
    }
    return -1;
}

// True only for exactly length characters, all in '0'–'9': "12345" passes for 5, "1234" and
// "1234a" fail.
bool allDigits(const QString& s, int length) {
    if (s.size() != length)
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Every refusal is counted, but its reason is stored only while fewer than kMaxReasons are kept.
void refuse(ParsedImport& p, int line, const QString& why) {
    ++p.refused;
    if (p.reasons.size() < kMaxReasons)
        p.reasons << QStringLiteral("Zeile %1: %2").arg(line).arg(why);
}

// A column of -1 or past the end of the line reads as an empty string, which makes optional
// columns work.
QString field(const QStringList& f, int column) {
    return column >= 0 && column < f.size() ? f[column].trimmed() : QString();
}

// found fills %2 and expected fills %3, matching the wording of the message.
QString shortFieldsError(int line, int expected, int found) {
    return QStringLiteral("Zeile %1 enthält %2 statt mindestens %3 Felder.")
        .arg(line)
        .arg(found)
        .arg(expected);
}

} // namespace

// The stateless decoder flags any invalid sequence, and then the whole file, without its BOM, is
// reread as Latin-1.
QString decodeImportText(const QByteArray& data) {
    QByteArray bytes = data;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

// Quotes switch quoting on and off and are not kept; inside quotes, a doubled quote gives one
// quote and the separator is plain text. With ';', a;"b;""c""";d yields a, b;"c", d.
QStringList splitCsvLine(const QString& line, QChar sep) {
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    cur += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == sep) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last field is always appended, so a trailing separator gives an empty last field and
    // every line has at least one field.
    out << cur;
    return out;
}

ParsedImport parsePlzFile(const QByteArray& data) {
    ParsedImport p;
    const QVector<Line> lines = splitLines(decodeImportText(data));
    if (lines.isEmpty()) {
        p.error = QStringLiteral("Die Datei ist leer.");
        return p;
    }
    // The separator and the header are taken from the first non-blank line.
    const QChar sep = separatorOf(lines[0].text);
    const QStringList first = splitCsvLine(lines[0].text, sep);
    int plzCol = findColumn(first, {QStringLiteral("plz"), QStringLiteral("postleitzahl")});
    int ortCol = findColumn(first, {QStringLiteral("ort"), QStringLiteral("ortsname")});
    int vorwahlCol = findColumn(first, {QStringLiteral("vorwahl")});
    int start = 1;
    // With no plz or ort header, a first line whose first field has five digits and which has at
    // least two fields is taken as data in fixed columns plz, ort, vorwahl, starting at that line.
    if (plzCol < 0 || ortCol < 0) {
        if (!allDigits(first[0].trimmed(), 5) || first.size() < 2) {
            p.error = QStringLiteral("Die Datei ist keine Postleitzahlenliste: Die erste Zeile "
                                     "muss die Spalten plz;ort;vorwahl nennen.");
            return p;
        }
        plzCol = 0, ortCol = 1, vorwahlCol = 2, start = 0;
    }
    p.format = QStringLiteral("Postleitzahlenliste (CSV)");
    // Only plz and ort must be present: for a header ort;plz, needed is 2, and a missing vorwahl
    // reads as empty.
    const int needed = qMax(plzCol, ortCol) + 1;
    // Allows only digits, spaces, '/' and '-'; the empty string also matches, so the area code is
    // optional.
    static const QRegularExpression phone(QStringLiteral("^[0-9 /-]*$"));
    for (int i = start; i < lines.size(); ++i) {
        const QStringList f = splitCsvLine(lines[i].text, sep);
        // A line with too few fields aborts the whole file instead of being refused.
        if (f.size() < needed) {
            p.error = shortFieldsError(lines[i].number, needed, f.size());
            return p;
        }
        const QString plz = field(f, plzCol), ort = field(f, ortCol),
                      vorwahl = field(f, vorwahlCol);
        // Checks run in order, and only the first failing one gives the reason.
        if (!allDigits(plz, 5))
            refuse(p, lines[i].number,
                   QStringLiteral("Die Postleitzahl \"%1\" hat nicht fünf Ziffern.").arg(plz));
        else if (ort.isEmpty())
            refuse(p, lines[i].number, QStringLiteral("Der Ort fehlt."));
        else if (!phone.match(vorwahl).hasMatch())
            refuse(p, lines[i].number,
                   QStringLiteral("Die Vorwahl \"%1\" ist ungültig.").arg(vorwahl));
        else
            p.rows.append({lines[i].number, plz, ort, vorwahl});
    }
    // An error is set when no row passed, even if every line was read.
    if (p.rows.isEmpty())
        p.error = QStringLiteral("Die Datei enthält keine gültigen Postleitzahlen.");
    return p;
}

namespace {
void addBank(ParsedImport& p, int line, const QString& blz, const QString& name,
             const QString& kurz) {
    // The bank code must have exactly eight digits, then the name and the short name must be
    // non-empty, in that order.
    if (!allDigits(blz, 8))
        refuse(p, line, QStringLiteral("Die Bankleitzahl \"%1\" hat nicht acht Ziffern.").arg(blz));
    else if (name.isEmpty())
        refuse(p, line, QStringLiteral("Der Name der Bank fehlt."));
    else if (kurz.isEmpty())
        refuse(p, line, QStringLiteral("Das Kürzel der Bank fehlt."));
    else
        p.rows.append({line, blz, name, kurz});
}

bool isBundesbankRecord(const QString& l) {
    // Recognised by the first line only: 168 characters, eight digits, then '1' or '2' at position
    // 8.
    return l.size() == kBundesbankRecord && allDigits(l.left(8), 8) &&
           (l[8] == QLatin1Char('1') || l[8] == QLatin1Char('2'));
}

void parseBundesbankText(ParsedImport& p, const QVector<Line>& lines) {
    p.format = QStringLiteral("Bankleitzahlendatei der Bundesbank (Textformat)");
    for (const Line& l : lines) {
        // Every line must have the exact record length; the first line that differs stops parsing
        // with an error.
        if (l.text.size() != kBundesbankRecord) {
            p.error = QStringLiteral("Zeile %1 hat %2 statt %3 Zeichen; die Datei ist nicht im "
                                     "Format der Bundesbank.")
                          .arg(l.number)
                          .arg(l.text.size())
                          .arg(kBundesbankRecord);
            return;
        }
        // Only the record that holds the code (Merkmal 1); codes deleted with
        // this release are left out.
        if (l.text[8] != QLatin1Char('1') || l.text[158] == QLatin1Char('D')) {
            ++p.skipped;
            continue;
        }
        // Fixed offsets: code at characters 0–7, name at 9–66, short name at 107–133, with the
        // text fields trimmed.
        addBank(p, l.number, l.text.left(8), l.text.mid(9, 58).trimmed(),
                l.text.mid(107, 27).trimmed());
    }
}

void parseBankCsv(ParsedImport& p, const QVector<Line>& lines) {
    const QChar sep = separatorOf(lines[0].text);
    const QStringList first = splitCsvLine(lines[0].text, sep);
    int blzCol = findColumn(first, {QStringLiteral("bankleitzahl"), QStringLiteral("blz")});
    int nameCol = findColumn(first, {QStringLiteral("bezeichnung"), QStringLiteral("name")});
    // The short-name column matches by exact name or by the prefix "kurzbez".
    int kurzCol = findColumn(first, {QStringLiteral("kuerzel"), QStringLiteral("kürzel")},
                             QStringLiteral("kurzbez"));
    const int merkmalCol = findColumn(first, {QStringLiteral("merkmal")});
    // The merkmal and change-flag columns are optional and only used for skipping rows.
    const int aenderungCol = findColumn(first, {}, QStringLiteral("änderungskennz"));
    int start = 1;
    // With no full header, a first line whose first field has eight digits and which has at least
    // three fields is read as data in columns code, name, short name.
    if (blzCol < 0 || nameCol < 0 || kurzCol < 0) {
        if (!allDigits(first[0].trimmed(), 8) || first.size() < 3) {
            p.error = QStringLiteral("Die Datei ist keine Bankleitzahlendatei: Erwartet wird die "
                                     "Datei der Bundesbank (Text oder CSV) oder eine CSV-Datei "
                                     "mit den Spalten blz;name;kurzbezeichnung.");
            return;
        }
        blzCol = 0, nameCol = 1, kurzCol = 2, start = 0;
    }
    // The format name depends only on whether a merkmal column exists.
    p.format = merkmalCol >= 0 ? QStringLiteral("Bankleitzahlendatei der Bundesbank (CSV)")
                               : QStringLiteral("Bankleitzahlenliste (CSV)");
    const int needed = qMax(blzCol, qMax(nameCol, kurzCol)) + 1;
    for (int i = start; i < lines.size(); ++i) {
        const QStringList f = splitCsvLine(lines[i].text, sep);
        if (f.size() < needed) {
            p.error = shortFieldsError(lines[i].number, needed, f.size());
            return;
        }
        // Rows with Merkmal 2 or change flag D are skipped and counted, as in the text format.
        if ((merkmalCol >= 0 && field(f, merkmalCol) == QLatin1String("2")) ||
            (aenderungCol >= 0 && field(f, aenderungCol) == QLatin1String("D"))) {
            ++p.skipped;
            continue;
        }
        addBank(p, lines[i].number, field(f, blzCol), field(f, nameCol), field(f, kurzCol));
    }
}
} // namespace

ParsedImport parseBlzFile(const QByteArray& data) {
    ParsedImport p;
    const QVector<Line> lines = splitLines(decodeImportText(data));
    if (lines.isEmpty()) {
        p.error = QStringLiteral("Die Datei ist leer.");
        return p;
    }
    // The format is chosen from the first line: a Bundesbank record means the text parser,
    // anything else the CSV parser.
    if (isBundesbankRecord(lines[0].text))
        parseBundesbankText(p, lines);
    else
        parseBankCsv(p, lines);
    // No error yet but no valid row still counts as a failed import.
    if (p.error.isEmpty() && p.rows.isEmpty())
        p.error = QStringLiteral("Die Datei enthält keine gültigen Bankleitzahlen.");
    // Rows are dropped on any error, so a caller never gets partial bank data.
    if (!p.error.isEmpty())
        p.rows.clear();
    return p;
}

ParsedImport parseImportFile(ImportKind kind, const QByteArray& data) {
    // Every kind other than Plz is parsed as a bank-code file.
    ParsedImport p = kind == ImportKind::Plz ? parsePlzFile(data) : parseBlzFile(data);
    if (!p.error.isEmpty())
        p.rows.clear();
    return p;
}

} // namespace zrv
