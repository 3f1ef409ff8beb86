/*
 * An MDI sub-window that wraps one content widget. It watches the content through an event filter
 * and its destroyed signal, and closes itself on the next event-loop turn once the content is
 * gone, or hidden while the frame is showing. Esc clicks a cancel button found by its text or by
 * the zrvCancel property. On the first show it checks whether the content fits the MDI viewport.
 * If it does not, it moves the content's layout into a scroll area and fixes the frame's size.
 */
#include "ChildWindowFrame.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiArea>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zrv {

ChildWindowFrame::ChildWindowFrame(QWidget* content, bool fixedFrame) : m_content(content) {
    // The frame is deleted when it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowContextHelpButtonHint;
    // A fixed frame leaves out the min/max buttons and takes its layout's fixed size.
    if (fixedFrame)
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint;
    else
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWidget(content);
    if (fixedFrame && layout())
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    content->installEventFilter(this);
    // m_content is cleared first, so the queued check closes the frame instead of touching the
    // freed widget.
    connect(content, &QObject::destroyed, this, [this] {
        m_content = nullptr;
        closeWhenContentGone();
    });
}

QAbstractButton* ChildWindowFrame::cancelButton(QWidget* content) {
    if (!content)
        return nullptr;
    const auto buttons = content->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons) {
        QString text = b->text();
        // Mnemonic ampersands are removed so that "&Abbrechen" matches.
        text.remove(QLatin1Char('&'));
        // The first visible, enabled match in findChildren order wins.
        if ((text == QLatin1String("Abbrechen") || b->property("zrvCancel").toBool()) &&
            b->isVisibleTo(content) && b->isEnabled())
            return b;
    }
    return nullptr;
}

void ChildWindowFrame::closeWhenContentGone() {
    // Later, so that a window replacing itself has finished doing so.
    QTimer::singleShot(0, this, [this] {
        // Hidden content closes the frame only while the frame itself is shown, not minimized and
        // not shaded.
        if (!m_content || (m_content->isHidden() && !isHidden() && !isMinimized() && !isShaded()))
            close();
    });
}

bool ChildWindowFrame::eventFilter(QObject* o, QEvent* e) {
    if (o == m_content && (e->type() == QEvent::Hide || e->type() == QEvent::Close))
        closeWhenContentGone();
    // The filter only watches; every event still goes on to QMdiSubWindow.
    return QMdiSubWindow::eventFilter(o, e);
}

void ChildWindowFrame::keyPressEvent(QKeyEvent* e) {
    // Only plain Esc is taken; without a cancel button the key goes to the default handling.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (QAbstractButton* b = cancelButton(m_content)) {
            b->click();
            e->accept();
            return;
        }
    }
    QMdiSubWindow::keyPressEvent(e);
}

void ChildWindowFrame::showEvent(QShowEvent* e) {
    QMdiSubWindow::showEvent(e);
    // Fitting happens on the first show only; later shows keep the size it set.
    if (!m_fitted) {
        m_fitted = true;
        fitIntoArea();
    }
}

bool ChildWindowFrame::fitIntoArea() {
    QMdiArea* area = mdiArea();
    if (!area || !m_content || !m_content->layout())
        return false;
    // Both layouts are activated so the size hints reflect the current content.
    if (layout())
        layout()->activate();
    m_content->layout()->activate();
    const QSize room = area->viewport()->size();
    // chrome is what the frame adds around the content: title bar and borders.
    const QSize chrome = sizeHint() - m_content->sizeHint();
    const QSize need = m_content->minimumSizeHint().expandedTo(m_content->minimumSize()) + chrome;
    const QSize want = sizeHint();
    // Both the minimum need and the preferred size must fit: room 800x600 with want 900x500 leads
    // to scrolling.
    if (need.width() <= room.width() && need.height() <= room.height() &&
        want.width() <= room.width() && want.height() <= room.height())
        return false;

    // The content moves into a scroll area inside the window, so the window
    // keeps its name, its controls and its place in the area.
    const QSize contentHint = m_content->sizeHint();
    auto* inner = new QWidget;
    inner->setObjectName(m_content->objectName() + QStringLiteral("_Inhalt"));
    // Moving the layout to inner reparents its widgets there and leaves m_content without a
    // layout, so the new QVBoxLayout can be set; the cleared size limits let the content shrink.
    inner->setLayout(m_content->layout());
    m_content->setMinimumSize(0, 0);
    m_content->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto* scroll = new QScrollArea(m_content);
    scroll->setObjectName(QStringLiteral("zrvScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);
    auto* l = new QVBoxLayout(m_content);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(scroll);
    if (layout())
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    // The scroll bar thickness is added so the full content shows without bars when the room
    // allows it.
    const QSize bars(scroll->verticalScrollBar()->sizeHint().width(),
                     scroll->horizontalScrollBar()->sizeHint().height());
    const QSize full = contentHint + chrome + bars;
    // Bounded by the room: full 900x700 in a room of 800x600 gives 800x600, and the bars appear.
    setFixedSize(full.boundedTo(room));
    return true;
}

} // namespace zrv
