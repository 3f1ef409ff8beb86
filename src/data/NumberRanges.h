#pragma once
#include "Database.h"

#include <QString>

namespace zrv {

// The largest value a number range hands out: the widest the number columns hold.
constexpr qint64 kNumberRangeMax = 2147483647;
// The largest value of one range: less where the field it fills is smaller.
qint64 numberRangeMax(const QString& Schluessel);

// A range that has no number left (error 6, overflow). Its text is the message
// for the user: which range, and that nothing was saved.
class NumberRangeExhausted : public DbError {
public:
    NumberRangeExhausted(const QString& Schluessel, const QString& Bezeichnung, qint64 maximum);
    const QString& key() const { return m_key; }

private:
    QString m_key;
};

// Draws the next value of a number range and stores it; atomic across processes
// sharing the data file. Throws DbError: 3021 for an unknown key,
// NumberRangeExhausted when the value would pass numberRangeMax(), 3261 when the
// range stays locked.
int NextNumber(const QString& Schluessel, int step = 1);
// The same inside the caller's write transaction (begun IMMEDIATE), so that the
// number and the record that takes it are stored together or not at all.
int NextNumber(Database& db, const QString& Schluessel, int step = 1);
// The value the next draw would give, without storing anything.
int PeekNumber(const QString& Schluessel, int step = 1);

} // namespace zrv
