/*
 * Keeps openers in a function-local static hash, created on first use, so registration does not
 * depend on static initialisation order.
 */
#include "WindowRegistry.h"

#include <QHash>

namespace zrv {

namespace {
QHash<QString, WindowRegistry::Opener>& openers()
{
    static QHash<QString, WindowRegistry::Opener> map;
    return map;
}
} // namespace

void WindowRegistry::add(const QString& menuName, Opener opener)
{
    // Inserting replaces any opener already registered under the same name.
    openers().insert(menuName, std::move(opener));
}

bool WindowRegistry::has(const QString& menuName) { return openers().contains(menuName); }

bool WindowRegistry::open(const QString& menuName)
{
    auto it = openers().constFind(menuName);
    if (it == openers().constEnd())
        return false;
    (*it)();
    return true;
}

} // namespace zrv
