/*
 * Shared helpers of the editing windows: message boxes with the program title, the set-up of
 * fixed-frame child windows, and a button caption toggle. setupChildWindow prepares a window;
 * showFixedChildWindow then shows it and centres it only on the first show, remembered in a
 * dynamic property.
 */
#include "EditWindow.h"

#include "DialogService.h"
#include "WindowHost.h"

#include <QAbstractButton>
#include <QLayout>
#include <QWidget>

namespace zrv {

void msgStammdatenPflegen(QWidget* parent) {
    msgError(kStammdatenPflegen, kMsgTitle, parent);
}
void msgDatenGeaendert(QWidget* parent) {
    msgInfo(kDatenGeaendert, kMsgTitle, parent);
}
void msgDatenGespeichert(QWidget* parent) {
    msgInfo(kDatenGespeichert, kMsgTitle, parent);
}

namespace {
// CustomizeWindowHint replaces the default decorations, so only title, system menu and close
// button remain.
constexpr Qt::WindowFlags kFixedFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

void setupChildWindow(QWidget* w, const QString& objectName, const QString& caption) {
    w->setObjectName(objectName);
    w->setWindowTitle(caption);
    w->setWindowFlags(kFixedFrame);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The main window gives such windows a fixed frame in its MDI area.
    w->setProperty("zrvFixedFrame", true);
    if (w->layout())
        w->layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The lambda runs when the window is destroyed and clears the status text to one blank.
    QObject::connect(w, &QObject::destroyed, [] { SetStatusText(QStringLiteral(" ")); });
}

void showFixedChildWindow(QWidget* w) {
    // The property is unset on a new widget and reads false, which marks the first show.
    const bool first = !w->property("zrvShown").toBool();
    showChildWindow(w);
    if (first) {
        w->setProperty("zrvShown", true);
        CenterInMainWindow(w);
    }
}

CaptionToggle::CaptionToggle(QAbstractButton* button, QString idle, QString active)
    : m_button(button), m_idle(std::move(idle)), m_activeCaption(std::move(active)) {
    // The idle caption is shown as soon as the toggle is built.
    m_button->setText(m_idle);
}

void CaptionToggle::setActive(bool active) {
    m_active = active;
    m_button->setText(active ? m_activeCaption : m_idle);
}

} // namespace zrv
