#pragma once
#include <QVariant>

namespace zrv {

// The per-user settings store: application "ZRV Tallmark", section "Settings".
// Keys are matched without regard to letter case.
QVariant readSetting(const QString& key, const QVariant& fallback);
void writeSetting(const QString& key, const QVariant& value);
bool readBoolSetting(const QString& key, bool fallback);

// Screen positions are kept in twips (1/1440 inch).
double pixelsToTwips(int pixels, double dpi);
int twipsToPixels(double twips, double dpi);

} // namespace zrv
