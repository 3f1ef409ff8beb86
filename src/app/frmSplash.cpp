/*
 * Shows a frameless, always-on-top start picture over a strip whose bar and progress bar grow
 * while a shadowed caption names the current step. The 10 ms timer starts only when the dialog is
 * shown. Each tick() raises m_n by one and adds it to m_barTwips, so the bar grows faster with
 * every tick. Once the bar reaches kBarEndTwips, the timer stops and the dialog accepts itself.
 */
#include "frmSplash.h"

#include "AppSettings.h"
#include "ToolIcons.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace zrv {

namespace {
const QString kEncryption = QStringLiteral("Datenverschlüsselung ...");
const QString kConnecting = QStringLiteral("Datenverbindung herstellen ...");
// Bar length in twips at which the splash ends: m_barTwips starts at 10 and gains 1, 2, 3 and so
// on, so it is 5470 after tick 104 and 5575 after tick 105, which closes the dialog.
constexpr int kBarEndTwips = 5566;
} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setModal(true);
    setWindowTitle(QStringLiteral("ZRV Tallmark"));

    const int barMax = twipsToPixels(kBarEndTwips, logicalDpiX());
    // The picture is 40 pixels wider than the full bar, matching the strip's 20-pixel left and
    // right margins, and its height is two fifths of that width.
    const QSize pictureSize(barMax + 40, (barMax + 40) * 2 / 5);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgSplash"));
    picture->setPixmap(programPicture(pictureSize, devicePixelRatioF()));
    picture->setFixedSize(pictureSize);

    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("Picture1"));
    strip->setStyleSheet(QStringLiteral("#Picture1 { background: #1c3a66; }"));
    m_bar = new QFrame(strip);
    m_bar->setObjectName(QStringLiteral("Picture2"));
    m_bar->setStyleSheet(QStringLiteral("#Picture2 { background: #6fa0dc; }"));
    m_bar->setFixedHeight(6);
    m_bar->setFixedWidth(qMax(1, twipsToPixels(m_barTwips, logicalDpiX())));
    auto* barRow = new QHBoxLayout;
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->addWidget(m_bar);
    barRow->addStretch();

    m_progress = new QProgressBar(strip);
    m_progress->setObjectName(QStringLiteral("PrgBar"));
    m_progress->setRange(0, 600);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(8);

    // Two labels with the same text, one a pixel off, make a shadowed caption.
    m_shadow = new QLabel(strip);
    m_shadow->setObjectName(QStringLiteral("lblS_0"));
    m_shadow->setStyleSheet(QStringLiteral("color: #808080;"));
    // Both labels share one grid cell; these opposite margins push the grey copy one pixel right
    // and down while both keep the same size.
    m_shadow->setContentsMargins(1, 1, 0, 0);
    m_text = new QLabel(strip);
    m_text->setObjectName(QStringLiteral("lblS_1"));
    m_text->setStyleSheet(QStringLiteral("color: #ffffff;"));
    m_text->setContentsMargins(0, 0, 1, 1);
    auto* caption = new QGridLayout;
    caption->setContentsMargins(0, 0, 0, 0);
    caption->addWidget(m_shadow, 0, 0);
    caption->addWidget(m_text, 0, 0);

    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(20, 8, 20, 10);
    stripLayout->setSpacing(6);
    stripLayout->addLayout(barRow);
    stripLayout->addWidget(m_progress);
    stripLayout->addLayout(caption);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(picture);
    layout->addWidget(strip);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setStatus(kEncryption);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &frmSplash::tick);
}

void frmSplash::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Centres on the dialog's own screen, or on the primary screen when it has none yet, and only
    // then starts the timer, so no tick runs before the splash is visible.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect r = s->geometry();
        move(r.center() - rect().center());
    }
    m_timer->start();
}

QString frmSplash::statusText() const {
    return m_text->text();
}

void frmSplash::setStatus(const QString& text) {
    // Both labels always get the same text, so the shadow stays under the caption; statusText()
    // reads the front label.
    m_shadow->setText(text);
    m_text->setText(text);
}

void frmSplash::tick() {
    ++m_n;
    m_progress->setValue(qMin(m_n, m_progress->maximum()));
    m_barTwips += m_n;
    m_bar->setFixedWidth(qMax(1, twipsToPixels(m_barTwips, logicalDpiX())));
    // The caption switches to the connecting text at tick 100 (5060 twips, up from 4960 after tick
    // 99); a value from 5000 to 5010 would leave the text unchanged.
    if (m_barTwips < 5000)
        setStatus(kEncryption);
    else if (m_barTwips > 5010)
        setStatus(kConnecting);
    // Counting alone would reach 6000 only long after the bar is full, so this assignment is what
    // stops the timer and accepts the dialog; the progress bar (range 600) is then at 105.
    if (m_barTwips >= kBarEndTwips)
        m_n = 6000;
    if (m_n == 6000) {
        m_timer->stop();
        accept();
    }
}

} // namespace zrv
