#pragma once
#include <QUrl>
#include <functional>

namespace zrv {

// Hands an address to the desktop (web browser, mail program). Tests replace
// the opener so that nothing outside the program is started.
using UrlOpener = std::function<bool(const QUrl&)>;
bool openExternalUrl(const QUrl& url);
// Null restores the desktop's opener.
void setExternalUrlOpener(UrlOpener opener);
bool externalUrlOpenerReplaced();

} // namespace zrv
