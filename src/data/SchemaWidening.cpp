#include "SchemaWidening.h"

#include "Database.h"

namespace zrv {

namespace {
const QString kNarrow = QStringLiteral("BETWEEN -32768 AND 32767");
const QString kWide = QStringLiteral("BETWEEN -2147483648 AND 2147483647");
} // namespace

void widenNumberColumns(Database& db) {
    // SQLite cannot change a CHECK constraint with ALTER TABLE. Its documented
    // way for a change that every stored row already satisfies (a wider range
    // does) is to rewrite the table's definition text and bump the schema
    // version, so that every connection reads the definitions again. Rewriting
    // the text in place keeps whatever columns other upgrades have added.
    const int version = db.scalar(QStringLiteral("PRAGMA schema_version")).toInt();
    db.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    try {
        db.exec(QStringLiteral("UPDATE sqlite_master SET sql = replace(replace(sql, ?, ?), ?, ?) "
                               "WHERE type = 'table' AND instr(sql, ?) > 0"),
                {kNarrow, kWide,
                 QStringLiteral("-- the numbers drawn are 16-bit; a range that would pass "
                                "32767 refuses the draw"),
                 QStringLiteral("-- the numbers drawn are 32-bit; a range that would pass "
                                "2147483647 refuses the draw"),
                 kNarrow});
        db.exec(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
    } catch (...) {
        db.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
        throw;
    }
    db.exec(QStringLiteral("PRAGMA writable_schema = OFF"));

    // This connection keeps the definitions it has read until it is told they
    // changed: rolling back to a savepoint after a schema change makes it read
    // them again. Without this, its checks would stay 16-bit and a later
    // ALTER TABLE in the same upgrade would write into the old text's offsets.
    db.exec(QStringLiteral("SAVEPOINT Definitionen"));
    db.exec(QStringLiteral("ROLLBACK TO Definitionen"));
    db.exec(QStringLiteral("RELEASE Definitionen"));

    // Proof that the wider definitions are in force here, before anything else
    // of the upgrade relies on them.
    db.exec(QStringLiteral("SAVEPOINT Probe"));
    try {
        db.exec(QStringLiteral("UPDATE NummernKreise SET Wert = 2147483647 "
                               "WHERE rowid = (SELECT min(rowid) FROM NummernKreise)"));
    } catch (const DbError&) {
        db.exec(QStringLiteral("ROLLBACK TO Probe"));
        db.exec(QStringLiteral("RELEASE Probe"));
        throw DbError(Err::General,
                      QStringLiteral("Die Nummernkreise konnten nicht erweitert werden."));
    }
    db.exec(QStringLiteral("ROLLBACK TO Probe"));
    db.exec(QStringLiteral("RELEASE Probe"));
}

} // namespace zrv
