/*
 * Keeps the registered invoice text target in one file-level pointer, which a target's destructor
 * clears when it is the current one.
 */
#include "InvoiceTextTarget.h"

namespace zrv {

namespace {
InvoiceTextTarget* g_target = nullptr;
}

InvoiceTextTarget::~InvoiceTextTarget() {
    if (g_target == this)
        g_target = nullptr;
}

InvoiceTextTarget* InvoiceTextTarget::current() {
    return g_target;
}
void InvoiceTextTarget::setCurrent(InvoiceTextTarget* target) {
    g_target = target;
}

} // namespace zrv
