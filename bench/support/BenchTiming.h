/*
 * Gives all benchmarks one shared stdout stream, plus helpers to time one call, take a median,
 * format milliseconds and print a pass or fail line that is flushed at once.
 */
#pragma once
// Small timing helpers shared by the benchmarks.
#include <QElapsedTimer>
#include <QString>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <vector>

namespace zrv::bench {

inline QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

inline double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // For an even count it averages the two middle values, so {1, 3, 5, 9} gives 4. An empty input
    // gives 0.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Milliseconds of one call.
inline double timeMs(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

inline bool verdict(const QString& what, bool ok) {
    out() << "  " << (ok ? "OK    " : "FEHLER") << "  " << what << '\n';
    out().flush();
    return ok;
}

inline QString ms(double v, int decimals = 3) {
    return QString::number(v, 'f', decimals);
}

} // namespace zrv::bench
