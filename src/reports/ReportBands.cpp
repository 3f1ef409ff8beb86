/*
 * Measures one report section into a Band: which controls are placed, where, and how tall the band
 * becomes. measure gets each control's text through textOf and lays it out with layoutText to
 * learn its height. It then builds a VerticalMap from collapsed and growing controls and moves
 * each control's design top through that map. Page-anchored controls bypass the map. The placed
 * items are finally sorted back into the section's control order for painting.
 */
#include "ReportBands.h"

#include "ReportFormat.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextOption>
#include <algorithm>
#include <numeric>

namespace zrv {

namespace {

// Tolerance for comparing positions and heights.
constexpr double kEps = 1e-6;

// Design y -> printed y: collapsed controls take their room out, growing
// controls push what starts below them further down.
class VerticalMap {
  public:
    void removeInterval(double a, double b) { m_removed.append({a, b}); }
    void insertAt(double y, double extra) { m_inserted.append({y, extra}); }
    // Subtracts the part of each removed interval that lies above y and adds every insertion at or
    // above y, e.g. with (10, 20) removed and 3 inserted at 5, y = 15 maps to 15 − 5 + 3 = 13 and
    // y = 25 maps to 25 − 10 + 3 = 18.
    double map(double y) const {
        double out = y;
        for (const auto& r : m_removed)
            out -= std::clamp(y - r.first, 0.0, r.second - r.first);
        for (const auto& i : m_inserted)
            if (i.first <= y + kEps)
                out += i.second;
        return out;
    }

  private:
    QVector<QPair<double, double>> m_removed, m_inserted;
};

bool collapsedOn(const ReportControl& c, const QString& text, const BandContext& ctx) {
    // A first-page-only control collapses on every later page, even when it cannot shrink.
    if (c.firstPageOnly && !ctx.firstPage)
        return true;
    // A picture collapses only when it can shrink and is either hidden or has neither a picture
    // nor an image.
    if (c.kind == ControlKind::Picture)
        return c.canShrink && (!c.visible || (c.picture.isEmpty() && c.image.isNull()));
    return c.canShrink && text.isEmpty();
}

// The parts of the collapsed intervals that no other control occupies.
void removeCollapsed(const QVector<QPair<double, double>>& collapsed,
                     const QVector<QPair<double, double>>& occupied, VerticalMap& map) {
    // Every interval end becomes a cut; a piece is removed when its midpoint lies in a collapsed
    // interval and in no occupied one, e.g. with (10, 20) collapsed and (15, 30) occupied, only
    // 10..15 is removed.
    QVector<double> cuts;
    for (const auto& i : collapsed)
        cuts << i.first << i.second;
    for (const auto& i : occupied)
        cuts << i.first << i.second;
    std::sort(cuts.begin(), cuts.end());
    for (int k = 0; k + 1 < cuts.size(); ++k) {
        const double a = cuts[k], b = cuts[k + 1];
        // Zero-length pieces come from duplicate cuts and are skipped.
        if (b - a < kEps)
            continue;
        const double mid = (a + b) / 2;
        auto inside = [mid](const QPair<double, double>& i) {
            return i.first < mid && mid < i.second;
        };
        if (std::any_of(collapsed.begin(), collapsed.end(), inside) &&
            std::none_of(occupied.begin(), occupied.end(), inside))
            map.removeInterval(a, b);
    }
}

} // namespace

bool hasPagePlaceholder(const QString& text) {
    return text.contains(QLatin1String("%p")) || text.contains(QLatin1String("%P"));
}

BandMeasurer::BandMeasurer(QPaintDevice* device) : m_device(device) {
    m_scale.dpiX = device->logicalDpiX();
    m_scale.dpiY = device->logicalDpiY();
}

std::shared_ptr<QTextLayout> BandMeasurer::layoutText(const ReportControl& c, const QString& text,
                                                      double* heightMm,
                                                      QVector<double>* lineTops) const {
    // Every line-break form becomes QChar::LineSeparator, where QTextLayout breaks the line within
    // a single paragraph.
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    t.replace(u'\n', QChar::LineSeparator);
    auto layout = std::make_shared<QTextLayout>(t, c.font, m_device);
    QTextOption opt(c.align);
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(opt);
    layout->setCacheEnabled(true);
    const double width = m_scale.x(c.rect.width());
    double y = 0;
    layout->beginLayout();
    // Lines are stacked from the top, each at the control's width; lineTops gets each line's top
    // and heightMm the total, both in millimetres.
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        if (lineTops)
            lineTops->append(m_scale.mmY(y));
        y += line.height();
    }
    layout->endLayout();
    if (heightMm)
        *heightMm = m_scale.mmY(y);
    return layout;
}

QString BandMeasurer::textOf(const ReportControl& c, const BandContext& ctx) const {
    // Labels show their caption; only text boxes read data, and every other kind has no text.
    if (c.kind == ControlKind::Label)
        return c.caption;
    if (c.kind != ControlKind::TextBox || !ctx.rows || ctx.rows->isEmpty())
        return {};
    const ReportRows& rows = *ctx.rows;
    int row = ctx.row;
    // Without a row, a group band reads the group's first row, and any other band reads row 0.
    if (row < 0 && ctx.group >= 0)
        row = rows.groups.at(ctx.group).rows.first();
    if (row < 0)
        row = 0;
    const int col = rows.column(c.field);
    // A field that is not among the columns gives empty text.
    if (col < 0)
        return {};
    return formatLayoutValue(rows.data.rows.at(row).at(col), c.format);
}

Band BandMeasurer::measure(const ReportSection& section, const BandContext& ctx) const {
    Band band;
    band.section = &section;
    QVector<PlacedControl> flow;
    QVector<QPair<double, double>> collapsed, occupied;
    QVector<bool> isCollapsed;
    for (const ReportControl& c : section.controls) {
        PlacedControl p;
        p.control = &c;
        p.rect = c.rect;
        const bool isText = c.kind == ControlKind::Label || c.kind == ControlKind::TextBox;
        if (isText && c.visible)
            p.text = textOf(c, ctx);
        // Page-anchored controls keep their design rectangle and take no part in collapsing or
        // growing.
        if (c.pageAnchored) {
            if (c.visible && !(c.firstPageOnly && !ctx.firstPage))
                band.items.append(p);
            continue;
        }
        const bool gone = collapsedOn(c, p.text, ctx);
        // Text with page placeholders is not laid out here and keeps its design height.
        if (isText && c.visible && !gone && !p.text.isEmpty() && !hasPagePlaceholder(p.text)) {
            double h = 0;
            p.layout = layoutText(c, p.text, &h, &p.lineTops);
            p.textHeight = h;
            // Text taller than the control either grows the rectangle or, when the control cannot
            // grow, is flagged as overflowing.
            if (h > c.rect.height() + kEps) {
                if (c.canGrow)
                    p.rect.setHeight(h);
                else
                    p.overflows = true;
            }
        }
        // A collapsed control gets height zero and its design interval counts as collapsed; any
        // other control counts as occupied, even when hidden.
        if (gone) {
            p.rect.setHeight(0);
            collapsed.append({c.rect.top(), c.rect.bottom()});
        } else {
            occupied.append({c.rect.top(), c.rect.bottom()});
        }
        isCollapsed << gone;
        flow.append(p);
    }

    VerticalMap map;
    removeCollapsed(collapsed, occupied, map);
    QVector<int> order(flow.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorted by design top, then bottom, so each growth is inserted before the controls below it
    // are mapped; the stable sort keeps layout order on ties.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QRectF &ra = flow[a].control->rect, &rb = flow[b].control->rect;
        return ra.top() < rb.top() || (ra.top() == rb.top() && ra.bottom() < rb.bottom());
    });
    double bottom = 0;
    for (int i : order) {
        PlacedControl& p = flow[i];
        const QRectF design = p.control->rect;
        p.rect.moveTop(map.map(design.top()));
        // How far the placed bottom passes the mapped design bottom, e.g. design 10..20 grown to
        // height 15 at mapped top 10 needs 25 − 20 = 5, and everything at or below design 20 moves
        // down 5.
        const double need = p.rect.bottom() - map.map(design.bottom());
        if (need > kEps && !isCollapsed[i])
            map.insertAt(design.bottom(), need);
        if (!isCollapsed[i])
            bottom = std::max(bottom, p.rect.bottom());
        if (p.control->visible && !isCollapsed[i])
            band.items.append(p);
    }
    // The band is as tall as the mapped design height or the lowest placed control, whichever is
    // larger.
    band.height = std::max(map.map(section.height), bottom);
    // Painted in the layout's order, so that a shadow lies under its text.
    std::sort(band.items.begin(), band.items.end(),
              [](const PlacedControl& a, const PlacedControl& b) { return a.control < b.control; });
    return band;
}

} // namespace zrv
