/*
 * Hands out consecutive numbers from the NummernKreise table, one row per key. storedRange reads a
 * row's value and label, checked adds the step and bounds the result, and the Database overload of
 * NextNumber writes it back. The key-only NextNumber wraps those steps in its own write
 * transaction and retries on a locked file. PeekNumber runs only the first two steps and writes
 * nothing.
 */
#include "NumberRanges.h"

#include "ErrorLog.h"

namespace zrv {

namespace {
struct Range {
    qint64 value = 0;
    QString bezeichnung;
};

Range storedRange(Database& db, const QString& key)
{
    const QueryResult r = db.query(
        QStringLiteral("SELECT Wert, Bezeichnung FROM NummernKreise WHERE Schluessel = ?"), {key});
    // An unknown key ends the draw before anything is written.
    if (r.isEmpty())
        throw DbError(Err::NoCurrentRecord,
                      QStringLiteral("Nummernkreis '%1' nicht vorhanden.").arg(key));
    return {r.rows[0][0].toLongLong(), r.rows[0][1].toString()};
}

qint64 checked(const Range& range, int step, const QString& key)
{
    const qint64 value = range.value + step;
    const qint64 maximum = numberRangeMax(key);
    // The lower bound lets a negative step reach -2147483648 at most, so the result always fits
    // the int the callers return. For the key Branche at 255 with step 1, value is 256 and the
    // range counts as exhausted.
    if (value > maximum || value < -kNumberRangeMax - 1)
        throw NumberRangeExhausted(key, range.bezeichnung, maximum);
    return value;
}
} // namespace

qint64 numberRangeMax(const QString& Schluessel)
{
    // The trade's key is a byte.
    if (Schluessel.compare(QLatin1String("Branche"), Qt::CaseInsensitive) == 0)
        return 255;
    return kNumberRangeMax;
}

NumberRangeExhausted::NumberRangeExhausted(const QString& Schluessel, const QString& Bezeichnung,
                                           qint64 maximum)
    : DbError(Err::Overflow,
              QStringLiteral("Der Nummernkreis „%1“ (%2) ist ausgeschöpft: Es kann keine weitere "
                             "Nummer vergeben werden (höchster Wert %3).\r\nEs wurde nichts "
                             "gespeichert. Bitte wenden Sie sich an Ihren Administrator.")
                  .arg(Bezeichnung.isEmpty() ? Schluessel : Bezeichnung, Schluessel)
                  .arg(maximum)),
      m_key(Schluessel)
{
}

int NextNumber(Database& db, const QString& Schluessel, int step)
{
    // The value is read and checked inside the caller's transaction, so the write that follows
    // stores exactly the value that passed the check.
    const qint64 next = checked(storedRange(db, Schluessel), step, Schluessel);
    db.exec(QStringLiteral("UPDATE NummernKreise SET Wert = ? WHERE Schluessel = ?"),
            {next, Schluessel});
    return static_cast<int>(next);
}

int NextNumber(const QString& Schluessel, int step)
{
    // The write lock is taken before reading, so two processes never read the
    // same value. A busy file is waited for by the connection's busy timeout; the
    // engine's waiting is not fair, so a draw that still met a lock tries again.
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        try {
            auto db = OpenDataFile();
            Transaction t(*db, true);
            const int next = NextNumber(*db, Schluessel, step);
            t.commit();
            return next;
        } catch (const DbError& e) {
            // Only a lock is retried, each time with a fresh connection and transaction; any other
            // error, or a lock on the third attempt, reaches the caller.
            if (e.number() != Err::TableLocked || attempt == kAttempts)
                throw;
        }
    }
}

int PeekNumber(const QString& Schluessel, int step)
{
    auto db = OpenDataFile();
    return static_cast<int>(checked(storedRange(*db, Schluessel), step, Schluessel));
}

} // namespace zrv
