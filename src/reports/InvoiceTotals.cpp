#include "InvoiceTotals.h"

#include "ReportFormat.h"

#include <QMap>
#include <cmath>

namespace zrv {

namespace {

// Rates are compared in hundredths of a percent, so 0.19 and 19 % meet.
qint64 rateKey(double ratePercent) {
    return std::llround(ratePercent * 100.0);
}

double ratePercentOf(const QueryResult& rows, int row, const char* percentCol,
                     const char* fractionCol) {
    const QVariant percent = rows.value(row, QLatin1String(percentCol));
    if (percentCol && !percent.isNull() && percent.isValid())
        return percent.toDouble();
    return rows.value(row, QLatin1String(fractionCol)).toDouble() * 100.0;
}

qint64 vatOf(qint64 netCents, qint64 key) {
    // net × rate, exact in integers, rounded half away from zero
    const qint64 num = netCents * key; // cents × hundredths of a percent
    const qint64 den = 10000;
    const qint64 q = num / den, r = num % den;
    if (2 * std::llabs(r) >= den)
        return q + (num < 0 ? -1 : 1);
    return q;
}

} // namespace

InvoiceTotals computeInvoiceTotals(const QueryResult& rows, const QString& valueColumn) {
    InvoiceTotals t;
    if (rows.isEmpty())
        return t;
    const bool withVat = rows.value(0, QStringLiteral("MwStJN")).toInt() != 0;
    QMap<qint64, qint64> netByRate; // rate key -> net cents
    for (int i = 0; i < rows.size(); ++i) {
        const qint64 cents = toCents(rows.value(i, valueColumn).toDouble());
        t.netCents += cents;
        netByRate[withVat ? rateKey(ratePercentOf(rows, i, "MwStSatz", "MwSt")) : 0] += cents;
    }
    if (rows.value(0, QStringLiteral("FahrtkostenJN")).toInt() != 0) {
        const qint64 travel = toCents(rows.value(0, QStringLiteral("Fahrpreis")).toDouble());
        t.netCents += travel;
        const double rate = rows.value(0, QStringLiteral("FahrpreisMwSt")).toDouble() * 100.0;
        netByRate[withVat ? rateKey(rate) : 0] += travel;
    }
    // Every rate used has its line, 0 % included, so that the lines' net amounts
    // add up to the document's net total.
    for (auto it = netByRate.end(); withVat && it != netByRate.begin();) {
        --it;
        const qint64 vat = vatOf(it.value(), it.key());
        t.vat.append({double(it.key()) / 100.0, it.value(), vat});
        t.vatCents += vat;
    }
    t.grossCents = t.netCents + t.vatCents;
    return t;
}

QString ratePercentText(double ratePercent) {
    QString s = QString::number(std::round(ratePercent * 100.0) / 100.0, 'f', 2);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s.replace(u'.', u',') + QStringLiteral(" %");
}

} // namespace zrv
