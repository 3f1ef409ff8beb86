/*
 * A fixed table of unit texts with their Rec 20 codes, built once on the first call. einheitCode
 * scans it in order using exact, case-sensitive text matches.
 */
#include "Einheiten.h"

namespace zrv {

const QList<Einheit>& Einheiten() {
    static const QList<Einheit> list = {
        {QStringLiteral("Stück"), QStringLiteral("H87")},
        {QStringLiteral("Std."), QStringLiteral("HUR")},
        {QStringLiteral("Tag"), QStringLiteral("DAY")},
        {QStringLiteral("m"), QStringLiteral("MTR")},
        {QStringLiteral("m²"), QStringLiteral("MTK")},
        {QStringLiteral("m³"), QStringLiteral("MTQ")},
        {QStringLiteral("kg"), QStringLiteral("KGM")},
        {QStringLiteral("l"), QStringLiteral("LTR")},
        {QStringLiteral("km"), QStringLiteral("KMT")},
        {QStringLiteral("pauschal"), QStringLiteral("LS")},
    };
    return list;
}

QString einheitCode(const QString& text) {
    // "Std" without the dot, or "stück", is not matched and yields an empty code.
    for (const Einheit& e : Einheiten())
        if (e.text == text)
            return e.code;
    return {};
}

// This text must stay in the list so that its code, H87, can be found.
QString standardEinheit() { return QStringLiteral("Stück"); }

} // namespace zrv
