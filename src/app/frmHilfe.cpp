/*
 * Shows the program's help pages in a QTextBrowser with Zurück, Vor, Inhalt and Schließen buttons.
 * Every clicked link goes through openLink: local and relative addresses load inside the browser,
 * and others go to openExternalUrl. zeigen is the entry point. With no modal window active, it
 * reuses the MDI child found under the name frmHilfe or creates one. Under a modal window it
 * creates a separate top-level window owned by that modal widget. Each window deletes itself when
 * closed.
 */
#include "frmHilfe.h"

#include "AppWindows.h"
#include "ExternalOpen.h"

#include "ui/WindowHost.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zrv {

frmHilfe::frmHilfe(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmHilfe"));
    setWindowTitle(QStringLiteral("Hilfe – ZRV Tallmark"));
    // The widget is destroyed on close, so after closing, zeigen finds no window and builds a new
    // one.
    setAttribute(Qt::WA_DeleteOnClose);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("brwHilfe"));
    // With automatic link handling off, anchorClicked hands every link to openLink and the browser
    // never navigates by itself.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &frmHilfe::openLink);

    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    auto* back = button(QStringLiteral("cmdZurueck"), QStringLiteral("&Zurück"));
    auto* forward = button(QStringLiteral("cmdVor"), QStringLiteral("&Vor"));
    auto* home = button(QStringLiteral("cmdInhalt"), QStringLiteral("&Inhalt"));
    auto* close = button(QStringLiteral("cmdSchliessen"), QStringLiteral("&Schließen"));
    close->setProperty("zrvCancel", true);
    // Both history buttons start disabled; the backwardAvailable and forwardAvailable connections
    // below enable them once there is history.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    // index.html is resolved against the current page, so Inhalt goes to the index in the same
    // folder. Example: .../hilfe/kunden.html leads to .../hilfe/index.html.
    connect(home, &QPushButton::clicked, m_browser, [this] {
        m_browser->setSource(m_browser->source().resolved(QUrl(QStringLiteral("index.html"))));
    });
    // Inside an MDI frame the frame is closed together with its content; as a stand-alone window
    // the widget closes itself.
    connect(close, &QPushButton::clicked, this, [this] {
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
            parentWidget()->close();
        else
            this->close();
    });
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(home);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser, 1);
}

QSize frmHilfe::sizeHint() const {
    // Starts from 820 by 600 pixels and, inside an MDI frame, shrinks each side to the area's
    // viewport less a 40 by 60 margin. Example: a 700 by 500 viewport gives 660 by 440.
    QSize room(820, 600);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
        room = room.boundedTo(sub->mdiArea()->viewport()->size() - QSize(40, 60));
    return room;
}

QUrl frmHilfe::page() const {
    return m_browser->source();
}

void frmHilfe::openLink(const QUrl& url) {
    // Pages of the help open here; addresses outside it go to the desktop.
    if (url.isLocalFile() || url.isRelative())
        m_browser->setSource(m_browser->source().resolved(url));
    else
        openExternalUrl(url);
}

frmHilfe* frmHilfe::zeigen(const QUrl& page) {
    // Under a modal window the help must stand beside it to be usable.
    QWidget* modal = QApplication::activeModalWidget();
    // With a modal window active, the lookup is skipped, so a fresh window is always made. A found
    // window that is not an frmHilfe casts to null and is also replaced by a new one.
    auto* w = qobject_cast<frmHilfe*>(modal ? nullptr : findChildWindow(QStringLiteral("frmHilfe")));
    const bool created = !w;
    if (created) {
        // The window is owned by the modal widget, and the Window flag makes it a top-level window
        // of its own rather than a child drawn inside that widget.
        w = new frmHilfe(modal);
        if (modal)
            w->setWindowFlag(Qt::Window);
    }
    // The page is set on every call, for a new or a reused window alike.
    w->m_browser->setSource(page);
    if (modal) {
        w->show();
        w->raise();
        w->activateWindow();
    } else {
        showChildWindow(w);
        // Only a new window is centred, so a reused one keeps where the user moved it.
        if (created)
            CenterInMainWindow(w);
        raiseChildWindow(QStringLiteral("frmHilfe"));
    }
    return w;
}

} // namespace zrv
