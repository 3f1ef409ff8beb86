#pragma once

namespace zrv {

// For the start-up benchmark: with ZRV_ERSTES_BILD set to a window's object name
// ("frmLogin", "frmSplash"), the program writes "ERSTES_BILD" to standard error
// once that window has been painted for the first time, and ends at once.
// Without the variable this does nothing.
void installFirstFrameProbe();

} // namespace zrv
