#pragma once
#include <QString>
#include <optional>

namespace zrv {

// Every number a user types goes through this one reader, so that what a check
// accepts is exactly what is stored. German notation only: an optional sign,
// digits either plain ("1234") or grouped in threes by points ("1.234.567"),
// and decimals after a comma ("1.234,50", ",5"). A point is never a decimal
// point: "2.500" is two thousand five hundred and "2.50" is no number. Texts
// such as "nan", "inf" or "1e300" are no numbers, nor is anything with more
// than twelve digits before the comma.
std::optional<double> parseGermanNumber(const QString& text);
bool isGermanNumber(const QString& text);
// True while text can still grow into a number by typing on ("", "-", "1.2", "12,").
bool isGermanNumberPrefix(const QString& text);

// Rounds half away from zero to the given number of decimals.
double roundHalfAway(double v, int decimals);

// German notation with grouping and exactly the given decimals ("1.234,50"),
// rounded half away from zero; never exponent notation. Empty for nan and inf.
QString germanFixed(double v, int decimals);
// German notation with grouping and as many decimals as the value needs, up to
// maxDecimals ("1.234,5", "7", "0,125"); never exponent notation.
QString germanNumber(double v, int maxDecimals = 6);

} // namespace zrv
