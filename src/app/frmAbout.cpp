/*
 * The program's information window: the drawn program picture, the version and the maker's web
 * address. An event filter makes the address behave like a link: it is underlined while the
 * pointer is over it and opens the address on a mouse release. Aufruf shows the window centred in
 * the main window and sets a status text, which closeEvent clears again.
 */
#include "frmAbout.h"

#include "ToolIcons.h"

#include "data/Session.h"
#include "ui/WindowHost.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace zrv {

frmAbout::frmAbout(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("ZRV Tallmark..."));
    setProperty("zrvFixedFrame", true);
    setAttribute(Qt::WA_DeleteOnClose);

    const QSize pictureSize(420, 150);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    // Drawn for the widget's pixel ratio at construction time, so the picture is sharp on that
    // screen.
    picture->setPixmap(programPicture(pictureSize, devicePixelRatioF()));
    picture->setFixedSize(pictureSize);

    // When the application sets no version, "Version 1.0" is shown.
    auto* version = new QLabel(QStringLiteral("Version %1")
                                   .arg(QCoreApplication::applicationVersion().isEmpty()
                                            ? QStringLiteral("1.0")
                                            : QCoreApplication::applicationVersion()),
                               this);
    version->setObjectName(QStringLiteral("lblVersion"));

    m_www = new QLabel(Config::makerWebAddress(), this);
    m_www->setObjectName(QStringLiteral("www"));
    QFont f = m_www->font();
    f.setBold(true);
    m_www->setFont(f);
    m_www->setStyleSheet(QStringLiteral("color: #0000ff;"));
    m_www->setCursor(Qt::PointingHandCursor);
    m_www->setMouseTracking(true);
    // This window filters the label's events, which is how eventFilter below receives the pointer
    // and mouse events.
    m_www->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(version, 0, Qt::AlignHCenter);
    layout->addWidget(m_www, 0, Qt::AlignHCenter);
    // The window keeps the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmAbout::Aufruf() {
    showChildWindow(this);
    CenterInMainWindow(this);
    SetStatusText(QStringLiteral("Information über das Programm"));
}

bool frmAbout::eventFilter(QObject* o, QEvent* e) {
    if (o == m_www) {
        // Underlined while the pointer is over the address, as a link is.
        if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
            QFont f = m_www->font();
            f.setUnderline(e->type() == QEvent::Enter);
            m_www->setFont(f);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            // Any mouse button's release opens the label's text as a URL. Returning true stops the
            // event from going any further.
            QDesktopServices::openUrl(QUrl(m_www->text()));
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void frmAbout::closeEvent(QCloseEvent* e) {
    // Clears the status text that Aufruf set.
    SetStatusText(QString());
    e->accept();
}

} // namespace zrv
