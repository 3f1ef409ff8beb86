#include "NumberRanges.h"

#include "ErrorLog.h"

namespace zrv {

namespace {
constexpr qint64 kMaxValue = 2147483647; // the widest the number columns hold

qint64 storedValue(Database& db, const QString& key)
{
    const QVariant v =
        db.scalar(QStringLiteral("SELECT Wert FROM NummernKreise WHERE Schluessel = ?"), {key});
    if (!v.isValid())
        throw DbError(Err::NoCurrentRecord,
                      QStringLiteral("Nummernkreis '%1' nicht vorhanden.").arg(key));
    return v.toLongLong();
}

void checkRange(qint64 value, const QString& key)
{
    if (value > kMaxValue || value < -kMaxValue - 1)
        throw DbError(Err::Overflow,
                      QStringLiteral("Der Nummernkreis '%1' ist erschöpft (höchster Wert %2).")
                          .arg(key)
                          .arg(kMaxValue));
}
} // namespace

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
            const qint64 next = storedValue(*db, Schluessel) + step;
            checkRange(next, Schluessel);
            db->exec(QStringLiteral("UPDATE NummernKreise SET Wert = ? WHERE Schluessel = ?"),
                     {next, Schluessel});
            t.commit();
            return static_cast<int>(next);
        } catch (const DbError& e) {
            if (e.number() != Err::TableLocked || attempt == kAttempts)
                throw;
        }
    }
}

int PeekNumber(const QString& Schluessel, int step)
{
    auto db = OpenDataFile();
    const qint64 next = storedValue(*db, Schluessel) + step;
    checkRange(next, Schluessel);
    return static_cast<int>(next);
}

} // namespace zrv
