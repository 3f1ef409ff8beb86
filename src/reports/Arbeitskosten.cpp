/*
 * Derives an invoice's labour share from its query rows. Labour lines are summed in cents per VAT
 * rate, and VAT is computed once for each rate's total and then added up. The VAT flag, the travel
 * flag and the travel price are read from the first row only. No rows give zero net and zero VAT.
 */
#include "Arbeitskosten.h"

#include "ReportFormat.h"

#include <QMap>
#include <cmath>

namespace zrv {

namespace {
qint64 vatOf(qint64 netCents, double ratePercent) {
    const double raw = double(netCents) * ratePercent / 100.0;
    return qint64(std::llround(raw + (raw < 0 ? -1e-7 : 1e-7)));
}
} // namespace

Arbeitskosten arbeitskostenAus(const QueryResult& rows, const QString& valueColumn) {
    Arbeitskosten a;
    if (rows.isEmpty())
        return a;
    // One flag for the whole invoice: without VAT every line goes into rate 0, and the VAT total
    // stays 0.
    const bool withVat = rows.value(0, QStringLiteral("MwStJN")).toInt() != 0;
    // Summed per rate and taxed once per rate, as the invoice's own VAT lines are.
    QMap<qint64, qint64> netByRate;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.value(i, QStringLiteral("LohnJN")).toInt() == 0)
            continue;
        const qint64 cents = toCents(rows.value(i, valueColumn).toDouble());
        // MwSt is read as a fraction, so 0.19 becomes 19.0 percent here.
        const double rate = withVat ? rows.value(i, QStringLiteral("MwSt")).toDouble() * 100.0 : 0;
        // The map key is the rate in hundredths of a percent (19.0 gives 1900, 7.0 gives 700), so
        // rates that differ only by floating-point noise share one bucket.
        netByRate[std::llround(rate * 100.0)] += cents;
    }
    // Travel costs are added once, from the first row, even when no row is a labour line.
    if (rows.value(0, QStringLiteral("FahrtkostenJN")).toInt() != 0) {
        const double rate =
            withVat ? rows.value(0, QStringLiteral("FahrpreisMwSt")).toDouble() * 100.0 : 0;
        netByRate[std::llround(rate * 100.0)] +=
            toCents(rows.value(0, QStringLiteral("Fahrpreis")).toDouble());
    }
    for (auto it = netByRate.cbegin(); it != netByRate.cend(); ++it) {
        a.netCents += it.value();
        // The key is turned back into percent, so 1900 becomes 19.0.
        a.vatCents += vatOf(it.value(), double(it.key()) / 100.0);
    }
    return a;
}

} // namespace zrv
