#pragma once
#include <QString>

namespace zrv {

// Names of the processing states, as the statistics and the reprint list show them.
inline QString statusName(int status) {
    switch (status) {
    case 10: return QStringLiteral("erfasst");
    case 20: return QStringLiteral("gedruckt");
    case 50: return QStringLiteral("gebucht");
    case 200: return QStringLiteral("storno");
    }
    return {};
}

} // namespace zrv
