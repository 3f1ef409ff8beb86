#pragma once
#include <memory>

namespace zrv {

struct StartOptions;
class frmMDI;
class InstanceGuard;

enum class StartResult { Running, Ended };

// Shows the missing-data-file message when DB/Daten.mdb is not there.
bool checkDataFilePresent();
// Whether the start picture is shown (not in tests, not with --ohne-startbild).
bool splashWanted(const StartOptions& opt);
// The whole start-up up to the signed-in main window. Running: the caller runs
// the event loop; Ended: the program ends (nothing is left open).
StartResult runStartupSequence(const StartOptions& opt, std::unique_ptr<frmMDI>& mdi,
                               InstanceGuard& guard);

} // namespace zrv
