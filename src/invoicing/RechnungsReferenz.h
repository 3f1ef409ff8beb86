#pragma once
#include <QString>

namespace zrv {

// An invoice as one text "JJJJ-Nr": the year is the first four characters, the
// number everything from the sixth on; the number is 32-bit like its column.
struct RechnungsReferenz {
    int nr = 0;
    int jahr = 0;
    bool ok = false;

    static RechnungsReferenz parse(const QString& text) {
        RechnungsReferenz r;
        bool nrOk = false, jahrOk = false;
        r.jahr = text.left(4).toInt(&jahrOk);
        r.nr = text.mid(5).trimmed().toInt(&nrOk);
        // toInt refuses numbers beyond 32 bits
        r.ok = nrOk && jahrOk && text.size() > 5 && text.at(4) == QLatin1Char('-');
        return r;
    }
    static QString text(int jahr, int nr) {
        return QString::number(jahr) + QLatin1Char('-') + QString::number(nr);
    }
};

} // namespace zrv
