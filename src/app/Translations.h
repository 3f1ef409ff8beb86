#pragma once

namespace zrv {

// Loads Qt's own German texts, so that the standard dialogs (question boxes,
// file picker, print preview, printer set-up) speak German. False when the
// translation is not installed (Debian: qt6-translations-l10n).
bool installQtGermanTranslation();

} // namespace zrv
