/*
 * Picks out the used-up number range among database errors by its dynamic type and shows that
 * error's text.
 */
#include "NumberRangeMessage.h"

#include "DialogService.h"
#include "data/NumberRanges.h"

namespace zrv {

bool msgNumberRangeUsedUp(const DbError& e, QWidget* parent) {
    if (!dynamic_cast<const NumberRangeExhausted*>(&e))
        return false;
    msgError(e.text(), kMsgTitle, parent);
    return true;
}

} // namespace zrv
