/*
 * A small browser window for the maker's web address. Local files are shown in place; any other
 * address goes to the external opener, and a short note page with a link is shown instead.
 * navigate marks the window busy and finishes on the next turn of the event loop. A 5 ms timer,
 * started by Aufruf, shows a "connecting" title while busy and the location's title once done,
 * then stops.
 */
#include "frmBrowser.h"

#include "ExternalOpen.h"

#include "data/Session.h"
#include "ui/WindowHost.h"

#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace zrv {

frmBrowser::frmBrowser(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowTitle(QStringLiteral("Webbrowser"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_brw = new QTextBrowser(this);
    m_brw->setObjectName(QStringLiteral("brwWebBrowser"));
    // Clicked links go through navigate, so web pages also go to the external opener instead of
    // being loaded here.
    m_brw->setOpenLinks(false);
    connect(m_brw, &QTextBrowser::anchorClicked, this, &frmBrowser::navigate);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("timTimer"));
    m_timer->setInterval(5);
    connect(m_timer, &QTimer::timeout, this, &frmBrowser::timTimer_Timer);

    auto* layout = new QVBoxLayout(this);
    // At 96 dpi: 100 / 1440 * 96 / 2 is about 3.3, which rounds to a 3-pixel margin.
    const int margin = qRound(100.0 / 1440.0 * logicalDpiX() / 2.0);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(m_brw);
}

void frmBrowser::Aufruf() {
    showChildWindow(this);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMaximized();
    else
        showMaximized();
    m_timer->start();
    // The maker's address is taken as the user would type it; for example, an address without a
    // scheme becomes an http URL.
    navigate(QUrl::fromUserInput(Config::makerWebAddress()));
}

void frmBrowser::navigate(const QUrl& url) {
    m_busy = true;
    // Finished on the next turn of the event loop, so the window shows that it
    // is connecting first.
    QTimer::singleShot(0, this, [this, url] { completeNavigation(url); });
}

void frmBrowser::completeNavigation(const QUrl& url) {
    // Only an existing local file is shown inside the window. A missing local file goes the
    // external way like any web address.
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) {
        m_brw->setSource(url);
        const QString title = m_brw->documentTitle();
        // If the page has no title, the file name is used, for example "index.html".
        m_location = title.isEmpty() ? QFileInfo(url.toLocalFile()).fileName() : title;
    } else {
        const QString address = url.toDisplayString();
        const bool opened = openExternalUrl(url);
        m_location = address;
        // Both the address and its display text are HTML-escaped, so characters such as "&" or "<"
        // in the URL do not break the note page.
        const QString link = QStringLiteral("<a href=\"%1\">%2</a>")
                                 .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                      address.toHtmlEscaped());
        m_brw->setHtml(opened ? QStringLiteral("<p>Die Seite %1 wurde in Ihrem Webbrowser "
                                               "geöffnet.</p>").arg(link)
                              : QStringLiteral("<p>Die Seite %1 konnte nicht geöffnet werden: "
                                               "Es ist kein Webbrowser eingerichtet.</p>")
                                    .arg(link));
    }
    m_busy = false;
    // This sets the plain location title. The next timer tick adds the "Browser: " prefix, but
    // only while the timer is still running.
    setWindowTitle(m_location);
}

void frmBrowser::timTimer_Timer() {
    if (m_busy) {
        setWindowTitle(QStringLiteral("Browser: Verbinde mit ZRV"));
        return;
    }
    // Only Aufruf starts the timer. After it stops here, later navigations keep the plain title
    // set by completeNavigation.
    m_timer->stop();
    setWindowTitle(QStringLiteral("Browser: ") + m_location);
}

} // namespace zrv
