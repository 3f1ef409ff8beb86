/*
 * Returns the single DataEvents object, created on first use.
 */
#include "DataEvents.h"

namespace zrv {

DataEvents& DataEvents::instance() {
    static DataEvents events;
    return events;
}

} // namespace zrv
