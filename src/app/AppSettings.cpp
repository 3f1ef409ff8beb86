/*
 * Reads and writes per-user settings in one QSettings store and converts screen positions between
 * pixels and twips. Keys are matched by scanning the stored key names without regard to letter
 * case, and writeSetting drops a stored key that differs only in case, so each setting keeps a
 * single spelling.
 */
#include "AppSettings.h"

#include <QSettings>
#include <cmath>

namespace zrv {

namespace {

// Answers the stored spelling of key, e.g. "WindowLeft" when asked for "windowleft"; empty when no
// stored key matches.
QString storedKey(const QSettings& s, const QString& key) {
    const QStringList keys = s.childKeys();
    for (const QString& k : keys)
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return k;
    return {};
}
} // namespace

QVariant readSetting(const QString& key, const QVariant& fallback) {
    const QSettings s(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings"));
    const QString k = storedKey(s, key);
    return k.isEmpty() ? fallback : s.value(k, fallback);
}

void writeSetting(const QString& key, const QVariant& value) {
    QSettings s(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings"));
    const QString old = storedKey(s, key);
    // Removing the old spelling first keeps two case variants of one key from standing side by
    // side.
    if (!old.isEmpty() && old != key)
        s.remove(old);
    s.setValue(key, value);
}

bool readBoolSetting(const QString& key, bool fallback) {
    const QString v = readSetting(key, fallback ? QStringLiteral("true") : QStringLiteral("false"))
                          .toString()
                          .trimmed()
                          .toLower();
    // German words and "-1" also count as true; any other text, e.g. "ja", gives the fallback.
    if (v == QLatin1String("true") || v == QLatin1String("wahr") || v == QLatin1String("1") ||
        v == QLatin1String("-1"))
        return true;
    if (v == QLatin1String("false") || v == QLatin1String("falsch") || v == QLatin1String("0"))
        return false;
    return fallback;
}

double pixelsToTwips(int pixels, double dpi) {
    // A dpi of zero or less is taken as 96: 96 pixels at 96 dpi give 96 * 1440 / 96 = 1440 twips.
    return pixels * 1440.0 / (dpi > 0 ? dpi : 96.0);
}

int twipsToPixels(double twips, double dpi) {
    return int(std::lround(twips * (dpi > 0 ? dpi : 96.0) / 1440.0));
}

} // namespace zrv
