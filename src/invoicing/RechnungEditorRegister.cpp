#include "frmRechnung.h"

#include "ui/EditWindow.h"
#include "ui/WindowRegistry.h"

#include <QPointer>

namespace zrv {

namespace {
QPointer<frmRechnung> g_editor;

void follow(frmRechnung* w) {
    g_editor = w;
    QObject::connect(w, &frmRechnung::replacedBy, w, [](frmRechnung* next) { follow(next); });
}

// One editor at a time: the open one comes forward in its own mode, another
// mode replaces it.
void openEditor(const QString& mode) {
    if (g_editor && g_editor->mode() == mode) {
        showFixedChildWindow(g_editor);
        return;
    }
    if (g_editor)
        g_editor->close();
    auto* w = new frmRechnung;
    follow(w);
    w->Aufruf(mode);
}
} // namespace

void registerRechnungEditorWindows() {
    WindowRegistry::add(QStringLiteral("mnuRechnungErstellen"), [] { openEditor(kErstellen); });
    WindowRegistry::add(QStringLiteral("mnuRechnungBearbeiten"), [] { openEditor(kBearbeiten); });
}

} // namespace zrv
