/*
 * Draws the tool bar icons and the program's picture with QPainter at run time, so no image files
 * are needed. Icon shapes are laid out on a 24 x 24 grid. DrawnIcon scales the painter so that
 * grid fills whatever rectangle Qt asks for, then calls paint with the icon's key. paint builds
 * each icon from the shared helpers sheet, lines, badge and pencil. programPicture reuses sheet
 * and lines for its mark and fits the two text lines into the space beside it.
 */
#include "ToolIcons.h"

#include <QFontMetricsF>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zrv {

namespace {
const QColor kInk(40, 60, 90);
const QColor kPaper(250, 250, 245);
const QColor kBlue(52, 101, 164);
const QColor kGreen(78, 154, 6);
const QColor kRed(204, 0, 0);
const QColor kAmber(237, 170, 0);

// Draws on a 24 x 24 grid; the painter is already scaled.
void sheet(QPainter& p, QColor fill = kPaper) {
    // The outline runs from the top-left corner across to the fold, diagonally down to (19.5, 7),
    // and down the right edge. The two lines after it draw the folded corner.
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(fill);
    QPainterPath path;
    path.moveTo(5, 2.5);
    path.lineTo(15, 2.5);
    path.lineTo(19.5, 7);
    path.lineTo(19.5, 21.5);
    path.lineTo(5, 21.5);
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(QPointF(15, 2.5), QPointF(15, 7));
    p.drawLine(QPointF(15, 7), QPointF(19.5, 7));
}

// Draws horizontal rules 2.5 units apart from `from` to `to` inclusive. For example, lines(p, 10,
// 15) draws rules at y = 10, 12.5 and 15. The step is exact in floating point, so the last rule is
// not lost.
void lines(QPainter& p, qreal from, qreal to, qreal left = 7.5, qreal right = 17) {
    p.setPen(QPen(QColor(120, 130, 150), 1.0));
    for (qreal y = from; y <= to; y += 2.5)
        p.drawLine(QPointF(left, y), QPointF(right, y));
}

// A disc of radius 5.5 in the lower right corner, drawn over whatever lies below it. With plus
// false only the coloured disc appears.
void badge(QPainter& p, QColor c, bool plus) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(17.5, 17.5), 5.5, 5.5);
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    if (plus) {
        p.drawLine(QPointF(17.5, 14.5), QPointF(17.5, 20.5));
        p.drawLine(QPointF(14.5, 17.5), QPointF(20.5, 17.5));
    }
}

void pencil(QPainter& p) {
    // save/restore keep the shifted and rotated coordinates from affecting anything drawn after
    // the pencil.
    p.save();
    p.translate(17, 15);
    p.rotate(45);
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(kAmber);
    p.drawRect(QRectF(-1.8, -8, 3.6, 11));
    p.setBrush(QColor(240, 200, 160));
    QPainterPath tip;
    tip.moveTo(-1.8, 3);
    tip.lineTo(1.8, 3);
    tip.lineTo(0, 7);
    tip.closeSubpath();
    p.drawPath(tip);
    p.restore();
}

// Any key not listed here draws nothing, which leaves an empty, transparent icon.
void paint(QPainter& p, const QString& key) {
    p.setRenderHint(QPainter::Antialiasing);
    if (key == QLatin1String("KundenAnlegen")) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(10, 7.5), 4.2, 4.2);
        QPainterPath body;
        body.moveTo(2.5, 21.5);
        body.cubicTo(2.5, 13, 17.5, 13, 17.5, 21.5);
        body.closeSubpath();
        p.drawPath(body);
        badge(p, kGreen, true);
    } else if (key == QLatin1String("KopfFusstexte")) {
        sheet(p);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRect(QRectF(7, 4.5, 7, 3));
        p.drawRect(QRectF(7, 17.5, 10.5, 2.5));
        lines(p, 10, 15);
    } else if (key == QLatin1String("RechnungErstellen")) {
        sheet(p);
        lines(p, 6, 13.5, 7.5, 13);
        badge(p, kGreen, true);
    } else if (key == QLatin1String("RechnungBearbeiten")) {
        sheet(p);
        lines(p, 6, 16, 7.5, 13);
        pencil(p);
    } else if (key == QLatin1String("Mahnung")) {
        sheet(p);
        lines(p, 6, 11);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        QPainterPath tri;
        tri.moveTo(17, 11);
        tri.lineTo(23, 22);
        tri.lineTo(11, 22);
        tri.closeSubpath();
        p.drawPath(tri);
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(17, 14.5), QPointF(17, 18));
        p.drawPoint(QPointF(17, 20.3));
    } else if (key == QLatin1String("Termine")) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(2.5, 4, 19, 17.5), 1.5, 1.5);
        p.setBrush(kRed);
        p.drawRect(QRectF(2.5, 4, 19, 4.5));
        p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 2), QPointF(7, 6));
        p.drawLine(QPointF(17, 2), QPointF(17, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 130, 150));
        // Twelve day cells in 3 rows and 4 columns: x = 4.5, 8.5, 12.5, 16.5 and y = 10.5, 14,
        // 17.5.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.drawRect(QRectF(4.5 + c * 4, 10.5 + r * 3.5, 2.5, 2));
        // Paints over the cell in the third column, second row, to mark one day.
        p.setBrush(kBlue);
        p.drawRect(QRectF(12.5, 14, 2.5, 2));
    } else if (key == QLatin1String("Statistik")) {
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(QPointF(3, 2.5), QPointF(3, 21.5));
        p.drawLine(QPointF(3, 21.5), QPointF(22, 21.5));
        const QColor colors[] = {kBlue, kGreen, kAmber, kRed};
        const qreal heights[] = {8, 13, 10, 16};
        // Bars stand on the axis at y = 21.5 and rise by their height. For example, i = 3 gives x
        // from 18.1 to 21.3 and a top at 5.5.
        for (int i = 0; i < 4; ++i) {
            p.setBrush(colors[i]);
            p.drawRect(QRectF(5.5 + i * 4.2, 21.5 - heights[i], 3.2, heights[i]));
        }
    } else if (key == QLatin1String("Backup")) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(180, 190, 205));
        p.drawRoundedRect(QRectF(2.5, 12, 19, 9.5), 1.5, 1.5);
        p.setBrush(kGreen);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(18, 16.75), 1.4, 1.4);
        p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(12, 2.5), QPointF(12, 9.5));
        p.drawLine(QPointF(8.5, 6.5), QPointF(12, 10));
        p.drawLine(QPointF(15.5, 6.5), QPointF(12, 10));
    } else if (key == QLatin1String("Hilfe")) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        // The question mark uses the painter's font in bold at 14 grid units, since the painter is
        // already scaled.
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(2.5, 2.5, 19, 19), Qt::AlignCenter, QStringLiteral("?"));
    }
}

// Icon engine that holds only the key and redraws the icon at every requested size and mode.
class DrawnIcon : public QIconEngine {
  public:
    explicit DrawnIcon(QString key) : m_key(std::move(key)) {}
    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        p->save();
        // Moves to the rectangle's corner and scales, so the 24-unit grid fills it. A 48 x 48
        // rectangle gives a scale of 2. A rectangle that is not square stretches the drawing.
        p->translate(rect.topLeft());
        p->scale(rect.width() / 24.0, rect.height() / 24.0);
        if (mode == QIcon::Disabled)
            p->setOpacity(0.4);
        zrv::paint(*p, m_key);
        // Restores the caller's painter state, including the opacity set for disabled icons.
        p->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        // Filled transparent first, so areas outside the shapes stay see-through. The size is
        // taken as pixels, unscaled.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    // QIcon copies its engine through clone; the copy keeps only the key.
    QIconEngine* clone() const override { return new DrawnIcon(m_key); }

  private:
    QString m_key;
};
} // namespace

QIcon toolIcon(const QString& imageKey) {
    // The QIcon takes ownership of the engine.
    return QIcon(new DrawnIcon(imageKey));
}

QPixmap programPicture(const QSize& size, qreal dpr) {
    // The pixmap is sized in device pixels, and the pixel ratio lets the drawing below use logical
    // units. For example, 420 x 150 at ratio 2 gives 840 x 300 pixels drawn as 420 x 150.
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(28, 58, 102));
    g.setColorAt(1, QColor(70, 120, 180));
    // The gradient covers the whole rectangle, so the pixmap needs no clearing first.
    p.fillRect(r, g);
    // a stack of sheets as the program's mark
    const qreal s = r.height() * 0.5;
    p.save();
    p.translate(r.height() * 0.18, r.height() * 0.25);
    p.scale(s / 24.0, s / 24.0);
    sheet(p);
    lines(p, 8, 18);
    p.restore();
    // Continuing the example for a width of 420: left = 27 + 75 + 18 = 120, room = 420 - 120 - 12
    // = 288.
    const qreal left = r.height() * 0.18 + s + r.height() * 0.12;
    const qreal room = r.width() - left - r.height() * 0.08;
    // Shrinks a font until the text fits the room beside the mark.
    auto fitted = [&](QFont f, int pixels, const QString& text) {
        f.setPixelSize(pixels);
        // Shrinks one pixel at a time and stops at 8 pixels even if the text is still wider than
        // room.
        while (f.pixelSize() > 8 && QFontMetricsF(f).horizontalAdvance(text) > room)
            f.setPixelSize(f.pixelSize() - 1);
        return f;
    };
    const QString name = QStringLiteral("ZRV Tallmark");
    const QString claim = QStringLiteral("Rechnungen und Büro für Handwerksbetriebe");
    QFont title = p.font();
    title.setBold(true);
    // For a height of 150 this starts at 33 pixels. The minimum of 12 applies only to short
    // pictures.
    p.setFont(fitted(title, qMax(12, int(r.height() * 0.22)), name));
    p.setPen(Qt::white);
    p.drawText(QRectF(left, r.height() * 0.18, room, r.height() * 0.36),
               Qt::AlignLeft | Qt::AlignVCenter, name);
    // Starts from the title font, which is bold, so bold has to be switched off again.
    QFont sub = p.font();
    sub.setBold(false);
    // For a height of 150 this starts at max(9, 13) = 13 pixels.
    p.setFont(fitted(sub, qMax(9, int(r.height() * 0.09)), claim));
    p.setPen(QColor(220, 230, 245));
    p.drawText(QRectF(left, r.height() * 0.54, room, r.height() * 0.2),
               Qt::AlignLeft | Qt::AlignVCenter, claim);
    return pm;
}

} // namespace zrv
