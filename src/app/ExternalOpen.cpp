/*
 * Opens external addresses through a replaceable function kept in a function-local static, and
 * falls back to QDesktopServices when none is set.
 */
#include "ExternalOpen.h"

#include <QDesktopServices>

namespace zrv {

namespace {
UrlOpener& opener()
{
    // Created on first use and empty until setExternalUrlOpener is called.
    static UrlOpener o;
    return o;
}
} // namespace

bool openExternalUrl(const QUrl& url)
{
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setExternalUrlOpener(UrlOpener o) { opener() = std::move(o); }

bool externalUrlOpenerReplaced() { return bool(opener()); }

} // namespace zrv
