/*
 * Turns bound values into the text a layout prints, and converts amounts to and from whole cents.
 * formatLayoutValue picks one of three paths: plain output when there is no format, the German
 * locale for date and time patterns, and otherwise a number pattern. parsePattern reduces a number
 * pattern to a NumberPattern, and applyPattern renders a value with it. The layout patterns and
 * the runner's patterns share this parser, with the grouping and decimal characters swapped. The
 * output always uses German separators.
 */
#include "ReportFormat.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace zrv {

namespace {

// A parsed number pattern: literal text before and after the digits, whether to group thousands,
// how many integer digits are forced, and the minimum and maximum number of decimals.
struct NumberPattern {
    QString prefix, suffix;
    bool grouping = false;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
};

// Example with group '.' and dec ',': "#.##0,00 \"€\"" gives grouping, minInt 1, minDec 2, maxDec
// 2, an empty prefix and the suffix " €".
NumberPattern parsePattern(const QString& fmt, QChar group, QChar dec) {
    NumberPattern p;
    bool started = false, inQuote = false, afterDec = false;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        // Literal text goes to the prefix until the first placeholder or separator, and to the
        // suffix from then on.
        QString& literal = started ? p.suffix : p.prefix;
        if (inQuote) {
            if (c == u'"')
                inQuote = false;
            else
                literal += c;
        } else if (c == u'"') {
            inQuote = true;
        } else if (c == u'\\' && i + 1 < fmt.size()) {
            literal += fmt.at(++i);
        } else if (c == u'#' || c == u'0') {
            started = true;
            if (afterDec) {
                ++p.maxDec;
                // minDec becomes the position of the last '0' after the separator, so "0,#0"
                // forces two decimals and "0,0#" forces one.
                if (c == u'0')
                    p.minDec = p.maxDec;
            } else if (c == u'0') {
                ++p.minInt;
            }
        } else if (c == group && !afterDec && !p.suffix.size()) {
            started = true;
            p.grouping = true;
        } else if (c == dec && !afterDec && !p.suffix.size()) {
            started = true;
            afterDec = true;
        } else {
            literal += c;
        }
    }
    return p;
}

// Scales the value to whole units of its last decimal, rounds, and splits it by integer division.
// Example: 1234.5 with "#.##0,00" gives scale 100 and n 123450, which splits into "1234" and "50"
// and prints as "1.234,50".
QString applyPattern(double v, const NumberPattern& p) {
    // Infinity and NaN print as empty text.
    if (!std::isfinite(v))
        return {};
    double scale = 1;
    for (int i = 0; i < p.maxDec; ++i)
        scale *= 10;
    const double scaled = v * scale;
    bool negative = false;
    QString digits, frac;
    // Below 9e15 the scaled value stays within the whole numbers a double holds exactly, and
    // llround cannot overflow.
    if (std::abs(scaled) < 9e15) {
        // The epsilon keeps 1.005 (stored as 1.00499...) rounding up as it was typed.
        const qint64 n = std::llround(scaled + (scaled >= 0 ? 1e-6 : -1e-6));
        // The sign is taken apart from the digits and put back after the prefix. A value that
        // rounds to 0 prints without a minus.
        const quint64 a = quint64(n < 0 ? -n : n);
        const quint64 s = quint64(scale);
        negative = n < 0;
        digits = QString::number(a / s);
        // The remainder is padded to the full number of decimals, so 5 cents becomes "05".
        frac = p.maxDec ? QString::number(a % s).rightJustified(p.maxDec, u'0') : QString();
    } else {
        // Beyond exact whole numbers of cents: the digits as the value has them,
        // never an integer overflow.
        negative = v < 0;
        // Fixed notation with maxDec decimals. The digits are split at the point.
        const QString f = QString::number(std::abs(v), 'f', p.maxDec);
        const qsizetype point = f.indexOf(u'.');
        digits = point < 0 ? f : f.left(point);
        frac = point < 0 ? QString() : f.mid(point + 1);
    }
    // An integer part of only '#' would print ",50"; a zero in front reads better.
    while (digits.size() < std::max(p.minInt, 1))
        digits.prepend(u'0');
    if (p.grouping)
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, u'.');
    // Trailing zeros beyond minDec are dropped: 1.50 with "0,0#" prints "1,5".
    while (frac.size() > p.minDec && frac.endsWith(u'0'))
        frac.chop(1);
    QString out = p.prefix;
    if (negative)
        out += u'-';
    out += digits;
    if (!frac.isEmpty())
        out += u',' + frac;
    return out + p.suffix;
}

// Any of d, M, y, H, h, m, s outside double quotes marks the format as a date or time pattern, so
// such a letter in a number format must be quoted.
bool isDatePattern(const QString& fmt) {
    bool inQuote = false;
    for (QChar c : fmt) {
        if (c == u'"')
            inQuote = !inQuote;
        else if (!inQuote && QStringLiteral("dMyHhms").contains(c))
            return true;
    }
    return false;
}

// As many decimals as the value has, in fixed notation (never "1e+20").
QString plainNumber(double v) {
    if (!std::isfinite(v))
        return {};
    // About 15 significant digits: more would show the binary representation.
    const int integerDigits = std::abs(v) < 1 ? 1 : int(std::log10(std::abs(v))) + 1;
    QString s = QString::number(v, 'f', std::clamp(15 - integerDigits, 0, 10));
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // A tiny negative value rounds to "-0", which prints as "0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    // Only the decimal separator changes to a comma. Plain numbers are never grouped.
    s.replace(u'.', u',');
    return s;
}

} // namespace

// Non-finite results give 0. The nudge of 1e-6 makes 1.005, whose scaled value is 100.4999…, round
// to 101.
qint64 toCents(double amount) {
    const double scaled = amount * 100.0;
    if (!std::isfinite(scaled))
        return 0;
    // Held within the whole numbers a double carries exactly, so that neither
    // the rounding nor a sum of such amounts can overflow.
    constexpr double kLimit = 9007199254740992.0; // 2^53
    return std::llround(std::clamp(scaled + (scaled >= 0 ? 1e-6 : -1e-6), -kLimit, kLimit));
}

double fromCents(qint64 cents) {
    return double(cents) / 100.0;
}

// Typed dates are taken directly. Text is tried against each format in turn, and then the first
// ten characters as an ISO date. If none of these fits, the result is an invalid QDate.
QDate valueAsDate(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    for (const char* f :
         {"yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "dd.MM.yyyy"}) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
        if (dt.isValid())
            return dt.date();
    }
    return QDate::fromString(s.left(10), Qt::ISODate);
}

// Time-only text is tried first ("H:mm" takes a one-digit hour), then text with a date and a time.
// If none fits, the result is an invalid QTime.
QTime valueAsTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    const QString s = v.toString().trimmed();
    for (const char* f : {"HH:mm:ss", "HH:mm", "H:mm"}) {
        const QTime t = QTime::fromString(s, QString::fromLatin1(f));
        if (t.isValid())
            return t;
    }
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm"}) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
        if (dt.isValid())
            return dt.time();
    }
    return {};
}

// Invalid or null values print as empty text. Without a format, doubles and floats go through
// plainNumber and everything else through toString.
QString formatLayoutValue(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull())
        return {};
    if (format.isEmpty()) {
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return plainNumber(value.toDouble());
        default:
            return value.toString();
        }
    }
    if (isDatePattern(format)) {
        const QLocale de(QLocale::German, QLocale::Germany);
        // A 'd', a 'y' or "MM" means a date is wanted. Otherwise the pattern is time-only, as in
        // "HH:mm", whose lowercase m does not count.
        const bool wantsDate =
            format.contains(u'd') || format.contains(u'y') || format.contains(QLatin1String("MM"));
        if (wantsDate) {
            const QDate d = valueAsDate(value);
            // A value that cannot be read as a date prints as its raw text.
            if (!d.isValid())
                return value.toString();
            // The value's own time is used when it has one, and midnight otherwise, so a pattern
            // with both date and time shows both.
            return de.toString(
                QDateTime(d, valueAsTime(value).isValid() ? valueAsTime(value) : QTime(0, 0)),
                format);
        }
        const QTime t = valueAsTime(value);
        return t.isValid() ? de.toString(t, format) : value.toString();
    }
    bool ok = false;
    double v = value.toDouble(&ok);
    // Text with a decimal comma, such as "12,5", is read as 12.5 after the comma becomes a point.
    if (!ok && value.typeId() == QMetaType::QString)
        v = QString(value.toString()).replace(u',', u'.').toDouble(&ok);
    if (!ok)
        return value.toString();
    // The layout notation: the point groups digits and the comma separates decimals.
    return applyPattern(v, parsePattern(format, u'.', u','));
}

QString formatRunnerNumber(double value, const QString& pattern) {
    // Same parser with the roles swapped. "#,###.00" renders 1234.5 as "1.234,50", and "#.00"
    // renders 0.5 as "0,50", because at least one integer digit is always printed.
    return applyPattern(value, parsePattern(pattern, u',', u'.'));
}

QString longDate(const QDate& date) {
    return QLocale(QLocale::German, QLocale::Germany).toString(date, QLocale::LongFormat);
}

} // namespace zrv
