#pragma once
#include <QString>
#include <functional>

namespace zrv {

// Menu entries open windows through this registry, so the main window needs to
// know no window's internals: each area registers an opener under the object
// name of the menu entry (or tool-bar button) that opens it.
class WindowRegistry {
public:
    using Opener = std::function<void()>;
    static void add(const QString& menuName, Opener opener);
    static bool has(const QString& menuName);
    // Runs the opener; false when nothing is registered under the name.
    static bool open(const QString& menuName);
};

// Each window area registers its windows here; the main window calls them once.
void registerMasterdataWindows();
void registerAdminWindows();
void registerInvoicingWindows();
void registerDunningWindows();
void registerJournalWindows();
void registerAppointmentWindows();

} // namespace zrv
