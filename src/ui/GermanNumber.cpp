/*
 * Reads and writes numbers in German notation. parseGermanNumber matches the text against one
 * pattern, removes the grouping points, rebuilds a plain "1234.5" string and converts it to a
 * double. The writers round half away from zero before QLocale formats the number. germanNumber
 * also limits the decimals to those a double can carry and then trims trailing zeros.
 */
#include "GermanNumber.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace zrv {

namespace {
constexpr int kMaxIntegerDigits = 12;

const QLocale& german() {
    static const QLocale de(QLocale::German, QLocale::Germany);
    return de;
}

// A double carries about 15 significant digits; decimals beyond them would
// show the binary representation ("12345678,9000000004"), not the value.
int meaningfulDecimals(double v, int maxDecimals) {
    // Example: 12345678,9 has 8 integer digits, so at most 15 − 8 = 7 decimals, further clamped to
    // maxDecimals. A value below 1 counts as one integer digit.
    const double a = std::abs(v);
    const int integerDigits = a < 1 ? 1 : int(std::floor(std::log10(a))) + 1;
    return std::clamp(15 - integerDigits, 0, maxDecimals);
}
} // namespace

std::optional<double> parseGermanNumber(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d*)(?:,(\\d+))?\\s*$"));
    const auto m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QString integer = m.captured(2);
    const QString decimals = m.captured(3);
    // A lone sign or blank text matches the pattern with both parts empty; here it is rejected.
    if (integer.isEmpty() && decimals.isEmpty())
        return std::nullopt;
    integer.remove(QLatin1Char('.'));
    // The twelve-digit limit counts digits after the points are removed: "1.234.567.890.123" has
    // 13 and is rejected.
    if (integer.size() > kMaxIntegerDigits)
        return std::nullopt;
    const QString plain = (integer.isEmpty() ? QStringLiteral("0") : integer) +
                          (decimals.isEmpty() ? QString() : QLatin1Char('.') + decimals);
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    // "-0" is zero, not a negative number.
    return m.captured(1) == QLatin1String("-") && v != 0 ? -v : v;
}

bool isGermanNumber(const QString& text) {
    return parseGermanNumber(text).has_value();
}

bool isGermanNumberPrefix(const QString& text) {
    static const QRegularExpression prefix(
        QStringLiteral("^[+-]?(\\d{0,12}|\\d{1,3}(\\.\\d{3})*\\.\\d{0,3})(,\\d*)?$"));
    return prefix.match(text).hasMatch();
}

double roundHalfAway(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = v * scale;
    // Beyond this the value has no digits behind the places kept.
    if (!std::isfinite(scaled) || std::abs(scaled) >= 1e15)
        return v;
    // The epsilon keeps 0,335 (stored as 0.33499...) rounding up as it was typed.
    const double r = std::round(scaled + (scaled >= 0 ? 1e-6 : -1e-6)) / scale;
    // Returns +0.0 so that, say, -0,001 rounded to two decimals shows "0,00" rather than "-0,00".
    return r == 0 ? 0.0 : r;
}

QString germanFixed(double v, int decimals) {
    if (!std::isfinite(v))
        return {};
    return german().toString(roundHalfAway(v, decimals), 'f', decimals);
}

QString germanNumber(double v, int maxDecimals) {
    QString s = germanFixed(v, meaningfulDecimals(v, maxDecimals));
    // Zeros are trimmed only after a comma, so "100" keeps its zeros.
    if (maxDecimals > 0 && s.contains(QLatin1Char(','))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char(',')))
            s.chop(1);
    }
    return s;
}

} // namespace zrv
