#pragma once
#include <QString>

namespace zrv {

// Names of the processing states: the statistics say "erfasst", the reprint
// list has always said "erfasset".
inline QString statusName(int status, bool reprintList = false) {
    switch (status) {
    case 10: return reprintList ? QStringLiteral("erfasset") : QStringLiteral("erfasst");
    case 20: return QStringLiteral("gedruckt");
    case 50: return QStringLiteral("gebucht");
    case 200: return QStringLiteral("storno");
    }
    return {};
}

} // namespace zrv
