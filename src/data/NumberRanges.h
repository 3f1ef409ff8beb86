#pragma once
#include <QString>

namespace zrv {

// Draws the next value of a number range and stores it; atomic across processes
// sharing the data file. Throws DbError: 3021 for an unknown key, 6 (overflow)
// when the value would pass 2147483647, 3261 when the range stays locked.
int NextNumber(const QString& Schluessel, int step = 1);
// The value the next draw would give, without storing anything.
int PeekNumber(const QString& Schluessel, int step = 1);

} // namespace zrv
