/*
 * Maps export formats to and from their names and titles, maps VAT categories to their codes, and
 * turns cents and decimals into the text that the XML writers emit.
 * Document::paymentTermsWithSkonto builds the BT-20 text from the free payment terms plus one
 * machine-readable line per discount rate.
 */
#include "EInvoice.h"

#include <cmath>

namespace zrv::einvoice {

bool formatFromName(const QString& name, Format* format) {
    // Trimmed and lowercased first, so " ZUGFeRD " is accepted. When nothing matches, *format is
    // left untouched and false is returned.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("xrechnung-cii"))
        *format = Format::XRechnungCii;
    else if (n == QLatin1String("xrechnung-ubl"))
        *format = Format::XRechnungUbl;
    else if (n == QLatin1String("zugferd"))
        *format = Format::Zugferd;
    else
        return false;
    return true;
}

QString formatName(Format format) {
    switch (format) {
    case Format::XRechnungCii:
        return QStringLiteral("xrechnung-cii");
    case Format::XRechnungUbl:
        return QStringLiteral("xrechnung-ubl");
    case Format::Zugferd:
        return QStringLiteral("zugferd");
    }
    // Reached only when format holds a value outside the three enumerators; the result is then an
    // empty string.
    return {};
}

QString formatTitle(Format format) {
    switch (format) {
    case Format::XRechnungCii:
        return QStringLiteral("XRechnung (CII)");
    case Format::XRechnungUbl:
        return QStringLiteral("XRechnung (UBL)");
    case Format::Zugferd:
        return QStringLiteral("ZUGFeRD");
    }
    return {};
}

QString categoryCode(VatCategory c) {
    switch (c) {
    case VatCategory::Standard:
        return QStringLiteral("S");
    case VatCategory::ZeroRated:
        return QStringLiteral("Z");
    case VatCategory::Exempt:
        return QStringLiteral("E");
    case VatCategory::ReverseCharge:
        return QStringLiteral("AE");
    }
    return {};
}

QString Document::paymentTermsWithSkonto() const {
    // A line of the text that began with '#' would read as a malformed discount line.
    QStringList lines;
    // Each line is trimmed and has all leading '#' stripped, so "## Zahlbar sofort" becomes
    // "Zahlbar sofort". Empty lines are dropped.
    for (QString line : paymentTerms.split(u'\n')) {
        line = line.trimmed();
        while (line.startsWith(u'#'))
            line = line.mid(1).trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    QString s = lines.join(u'\n');
    for (const Skonto& k : skonto) {
        if (!s.isEmpty())
            s += u'\n';
        // The percent is written as its absolute value with two decimals: days 14 and percent -2
        // give "#SKONTO#TAGE=14#PROZENT=2.00#".
        s += QStringLiteral("#SKONTO#TAGE=%1#PROZENT=%2#")
                 .arg(k.days)
                 .arg(QString::number(std::abs(k.percent), 'f', 2));
    }
    // Every discount line must be closed by a line break.
    if (!skonto.isEmpty())
        s += u'\n';
    return s;
}

QString amountText(qint64 cents) {
    // The sign is written separately from the magnitude, so -5 becomes "-0.05" rather than "0.-5".
    // 123450 becomes "1234.50".
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString decimalText(double value, int maxDecimals) {
    // Rounds to maxDecimals, then strips trailing zeros and a bare dot: 12.5 with 4 gives
    // "12.5000" and then "12.5". A tiny negative value gives "-0.00", then "-0", which is replaced
    // by "0".
    QString s = QString::number(value, 'f', maxDecimals);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

} // namespace zrv::einvoice
