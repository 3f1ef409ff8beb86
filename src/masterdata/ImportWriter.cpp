/*
 * Merges parsed postal-code or bank-code rows into the PLZ or BLZ table inside one transaction. It
 * first loads every stored row into a hash, keyed the way the table identifies a row. Each parsed
 * row is then inserted, updated or counted as unchanged. The hash is kept current, so a row
 * repeated later in the same file meets the entry just written. Refused and skipped counts and the
 * refusal reasons come straight from the parse. Progress is reported every 500 rows and once more
 * with the total after the commit.
 */
#include "ReferenceImport.h"

#include "data/Session.h"

#include <QDateTime>
#include <QHash>

namespace zrv {

namespace {
// SQLite's NOCASE folds only the ASCII letters; the lookup of existing rows
// must treat "KÖLN" and "Köln" exactly as the table's unique index does.
QString nocaseKey(const QString& s) {
    // Only code points below 128 are lowered: "KÖLN" becomes "kÖln" and "Köln" becomes "köln",
    // which stay distinct just as they do under NOCASE.
    QString out = s;
    for (QChar& c : out)
        if (c.unicode() < 128)
            c = c.toLower();
    return out;
}
} // namespace

ImportResult writeImport(Database& db, ImportKind kind, const ParsedImport& parsed,
                         const ImportProgress& progress) {
    // Only the parse's own counts are copied; added, changed and unchanged are incremented row by
    // row below.
    ImportResult r;
    r.refused = parsed.refused;
    r.skipped = parsed.skipped;
    r.reasons = parsed.reasons;
    // One timestamp and one user are written to every row touched in this run.
    const QDateTime now = QDateTime::currentDateTime();
    const QString& user = Session::CurrentUser;
    const int total = parsed.rows.size();

    // Cached state of a stored row: its id, plus Ort and Vorwahl for PLZ or Name and kuerzel for
    // BLZ, so changes can be detected without another query.
    struct Existing {
        qint64 id;
        QString first, second;
    };
    QHash<QString, Existing> existing;
    // Loading and all writes share this transaction; commit is reached only after the last row, so
    // an exception from exec skips it.
    Transaction tx(db, true);
    if (kind == ImportKind::Plz) {
        db.forEach(QStringLiteral("SELECT PLZID, plz, Ort, Vorwahl FROM PLZ"), {},
                   [&](const QVector<QVariant>& v) {
                       // The key is plz and Ort joined by U+001F. The separator keeps "1234" with
                       // "5x" apart from "12345" with "x", which plain concatenation would merge.
                       existing.insert(nocaseKey(v[1].toString()) + QChar(0x1F) +
                                           nocaseKey(v[2].toString()),
                                       {v[0].toLongLong(), v[2].toString(), v[3].toString()});
                   });
    } else {
        db.forEach(QStringLiteral("SELECT BLZ, Name, kuerzel FROM BLZ"), {},
                   [&](const QVector<QVariant>& v) {
                       // Bank codes are keyed by their numeric value as text, and parsed keys go
                       // through the same toLongLong and number conversion below, so leading zeros
                       // never split a match.
                       existing.insert(QString::number(v[0].toLongLong()),
                                       {v[0].toLongLong(), v[1].toString(), v[2].toString()});
                   });
    }
    for (int i = 0; i < total; ++i) {
        const ImportRow& row = parsed.rows[i];
        if (kind == ImportKind::Plz) {
            const QString key = nocaseKey(row.key) + QChar(0x1F) + nocaseKey(row.first);
            auto it = existing.find(key);
            if (it == existing.end()) {
                db.exec(QStringLiteral("INSERT INTO PLZ (plz, Ort, Vorwahl, Anwender, DatumAnlage) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {row.key, row.first, row.second, user, now});
                // Recording the insert makes a second identical plz and Ort pair later in the file
                // count as existing rather than inserted twice.
                existing.insert(key, {db.lastInsertRowId(), row.first, row.second});
                ++r.added;
            } else if (!row.second.isEmpty() && row.second != it->second) {
                // An empty area code in the list never wipes one kept by hand.
                db.exec(QStringLiteral("UPDATE PLZ SET Vorwahl = ?, AenderungsAnwender = ?, "
                                       "DatumAenderung = ? WHERE PLZID = ?"),
                        {row.second, user, now, it->id});
                // Updating the cache makes a later duplicate row with the same area code count as
                // unchanged.
                it->second = row.second;
                ++r.changed;
            } else {
                ++r.unchanged;
            }
        } else {
            // A key that is not a number gives 0 from toLongLong and is then matched and stored as
            // bank code 0.
            const qint64 blz = row.key.toLongLong();
            auto it = existing.find(QString::number(blz));
            if (it == existing.end()) {
                db.exec(
                    QStringLiteral("INSERT INTO BLZ (BLZ, Name, kuerzel, Anwender, DatumAnlage) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {blz, row.first, row.second, user, now});
                existing.insert(QString::number(blz), {blz, row.first, row.second});
                ++r.added;
            } else if (row.first != it->first || row.second != it->second) {
                db.exec(QStringLiteral("UPDATE BLZ SET Name = ?, kuerzel = ?, AenderungsAnwender = "
                                       "?, DatumAenderung = ? WHERE BLZ = ?"),
                        {row.first, row.second, user, now, blz});
                it->first = row.first;
                it->second = row.second;
                ++r.changed;
            } else {
                ++r.unchanged;
            }
        }
        // The callback fires at i = 0, 500, 1000 and so on; with 1200 rows it sees 0, 500 and
        // 1000, then 1200 after the commit.
        if (progress && (i % 500 == 0))
            progress(i, total);
    }
    tx.commit();
    if (progress)
        progress(total, total);
    return r;
}

} // namespace zrv
