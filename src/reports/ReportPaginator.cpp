/*
 * Distributes measured report bands over pages. For each page it produces a list of slices, each
 * naming which vertical part of a band is printed at which page y. paginate walks the groups of
 * the row set and hands every header, detail and footer band to place, which fits the band, moves
 * it to a new page or splits it. startPage and finishPage open and close a page and add its page
 * header and page footer. m_y, m_contentTop and m_bodyBottom are the cursor and limits of the
 * current page, so a page must be started before anything is placed.
 */
#include "ReportPaginator.h"

namespace zrv {

namespace {
// Tolerance for comparing summed floating heights, so a band that fits to within a millionth still
// counts as fitting.
constexpr double kEps = 1e-6;
}

ReportPaginator::ReportPaginator(const ReportLayout& layout, const ReportRows& rows,
                                 QPaintDevice* device)
    : m_layout(layout), m_rows(rows), m_measurer(device) {
    m_pageHeight = layout.pageSize.size(QPageSize::Millimeter).height();
}

// std::deque::push_back leaves earlier elements in place, so the pointers already held by slices
// stay valid.
const Band* ReportPaginator::keep(Band b) {
    m_bands.push_back(std::move(b));
    return &m_bands.back();
}

const ReportSection* ReportPaginator::visibleSection(SectionKind kind) const {
    const ReportSection* s = m_layout.sectionOfKind(kind);
    // Missing and hidden sections both give null, and callers then skip them.
    return s && s->visible ? s : nullptr;
}

QVector<PagePlan> ReportPaginator::paginate() {
    // Both lists are cleared so a repeated call starts afresh; the cached m_laterPageRoom is kept.
    m_pages.clear();
    m_bands.clear();
    startPage();
    const ReportSection* groupHeader = visibleSection(SectionKind::GroupHeader);
    const ReportSection* detail = visibleSection(SectionKind::Detail);
    const ReportSection* groupFooter = visibleSection(SectionKind::GroupFooter);
    for (int g = 0; g < m_rows.groups.size(); ++g) {
        const auto& group = m_rows.groups.at(g);
        if (groupHeader) {
            // A group heading never stands alone at the foot of a page.
            double next = 0;
            // The first row's height is passed as keepWithNext. The heading then moves on unless
            // that row fits below it. The value stays 0 when there is no detail section or the
            // group has no rows.
            if (detail && !group.rows.isEmpty())
                next = m_measurer.measure(*detail, {&m_rows, group.rows.first(), g, false}).height;
            place(keep(m_measurer.measure(*groupHeader, {&m_rows, -1, g, false})), next);
        }
        if (detail)
            for (int row : group.rows)
                place(keep(m_measurer.measure(*detail, {&m_rows, row, g, false})));
        if (groupFooter)
            place(keep(m_measurer.measure(*groupFooter, {&m_rows, -1, g, false})));
    }
    if (const ReportSection* footer = visibleSection(SectionKind::ReportFooter))
        place(keep(m_measurer.measure(*footer, {&m_rows, -1, -1, false})));
    // Only the last page's footer is added here; place closes every earlier page itself.
    finishPage();
    return m_pages;
}

void ReportPaginator::startPage() {
    // Only the first page gets the report header, and only there are the sections measured with
    // the last context field true.
    const bool first = m_pages.isEmpty();
    m_pages.append(PagePlan());
    m_y = m_layout.margins.top();
    m_contentTop = m_y;
    m_footer = nullptr;
    double footerHeight = 0;
    if (const ReportSection* pf = visibleSection(SectionKind::PageFooter)) {
        m_footer = keep(m_measurer.measure(*pf, {&m_rows, -1, -1, first}));
        footerHeight = m_footer->height;
    }
    // Example: page height 297, bottom margin 10 and a 12-high footer put the body's end at 275.
    m_bodyBottom = m_pageHeight - m_layout.margins.bottom() - footerHeight;
    const ReportSection* ph = visibleSection(SectionKind::PageHeader);
    if (first) {
        if (const ReportSection* rh = visibleSection(SectionKind::ReportHeader))
            place(keep(m_measurer.measure(*rh, {&m_rows, -1, -1, true})));
        if (ph)
            place(keep(m_measurer.measure(*ph, {&m_rows, -1, -1, true})));
    } else if (ph) {
        // A later page's header is printed whole, even if absurdly tall.
        const Band* b = keep(m_measurer.measure(*ph, {&m_rows, -1, -1, false}));
        // Later page headers bypass place, so they are never split or moved and may run past
        // m_bodyBottom.
        m_pages.last().slices.append({b, 0, b->height, m_y});
        m_y += b->height;
    }
    // place treats a page as empty while m_y is still at this point.
    m_contentTop = m_y;
}

void ReportPaginator::finishPage() {
    // The footer sits at a fixed position just above the bottom margin, whatever m_y has reached.
    if (m_footer)
        m_pages.last().slices.append({m_footer, 0, m_footer->height,
                                      m_pageHeight - m_layout.margins.bottom() - m_footer->height});
}

double ReportPaginator::emptyPageRoom() {
    // The value is computed once and cached; -1 means not yet. It is the body room of a non-first
    // page, used to judge whether moving a band to a new page can help.
    if (m_laterPageRoom < 0) {
        double room = m_pageHeight - m_layout.margins.top() - m_layout.margins.bottom();
        if (const ReportSection* pf = visibleSection(SectionKind::PageFooter))
            room -= m_measurer.measure(*pf, {&m_rows, -1, -1, false}).height;
        if (const ReportSection* ph = visibleSection(SectionKind::PageHeader))
            room -= m_measurer.measure(*ph, {&m_rows, -1, -1, false}).height;
        m_laterPageRoom = room;
    }
    return m_laterPageRoom;
}

void ReportPaginator::place(const Band* band, double keepWithNext) {
    // from is the band coordinate up to which earlier pages already printed the band.
    double from = 0;
    for (;;) {
        const double room = m_bodyBottom - m_y;
        const double rest = band->height - from;
        const bool empty = m_y <= m_contentTop + kEps;
        // keepWithNext counts only for the band's first piece.
        const bool withNextFits =
            keepWithNext <= 0 || from > 0 || rest + keepWithNext <= room + kEps;
        if (rest <= room + kEps && (withNextFits || empty)) {
            m_pages.last().slices.append({band, from, band->height, m_y});
            m_y += rest;
            return;
        }
        const bool keepTogether = band->section->keepTogether || keepWithNext > 0;
        // A band moves only if it has not started, the page holds something, and the band plus its
        // follower fit on a fresh page. Example: rest 40, keepWithNext 8 and room 250 move it.
        if (from <= 0 && !empty && keepTogether && rest + keepWithNext <= emptyPageRoom() + kEps) {
            finishPage();
            startPage();
            continue;
        }
        if (rest <= room + kEps) { // kept with the next band but that cannot be helped
            m_pages.last().slices.append({band, from, band->height, m_y});
            m_y += rest;
            return;
        }
        if (room <= kEps && empty) { // a page without any room: print it over the foot
            m_pages.last().slices.append({band, from, band->height, m_y});
            m_y += rest;
            return;
        }
        // The first attempt is a cut at the page's end, which splitPoint may move upward.
        double cut = splitPoint(*band, from, from + room);
        // If no cut is possible, a page that holds something gives way to a new one. On an empty
        // page the band is cut at the limit.
        if (cut <= from + kEps) {
            if (!empty) {
                finishPage();
                startPage();
                continue;
            }
            cut = from + room; // a single line taller than a page: cut through it
        }
        m_pages.last().slices.append({band, from, cut, m_y});
        // The loop resumes on the new page with the part below the cut.
        from = cut;
        finishPage();
        startPage();
    }
}

// The cut starts at limit and is moved up to the top of any control it crosses, or above its first
// text line that does not fit whole. This repeats because a higher cut may cross another control.
// Page-anchored controls are ignored. The return value is from when nothing can go on this page.
double ReportPaginator::splitPoint(const Band& band, double from, double limit) const {
    double cut = limit;
    for (bool changed = true; changed;) {
        changed = false;
        for (const PlacedControl& p : band.items) {
            if (p.control->pageAnchored)
                continue;
            const double top = p.rect.top(), bottom = p.rect.bottom();
            // Only controls the cut passes strictly through matter.
            if (!(top + kEps < cut && cut < bottom - kEps))
                continue;
            double newCut = top;
            if (!p.layout && (top < from + kEps || bottom - top > limit - from))
                continue; // a frame begun earlier or taller than a page is cut anyway
            if (p.layout) {
                // Cut above the first line that does not fit whole.
                newCut = top + p.textHeight;
                for (int k = 0; k < p.lineTops.size(); ++k) {
                    const double lineBottom =
                        k + 1 < p.lineTops.size() ? p.lineTops[k + 1] : p.textHeight;
                    if (top + lineBottom > cut + kEps) {
                        newCut = top + p.lineTops[k];
                        break;
                    }
                }
                if (newCut >= cut - kEps)
                    continue; // the cut lies in the space below the text
            }
            // The cut only moves up, and never above from.
            if (newCut < cut - kEps && newCut > from - kEps) {
                cut = std::max(newCut, from);
                changed = true;
            } else if (newCut <= from) {
                cut = from;
                changed = true;
            }
        }
        // Returning from tells place that no piece fits.
        if (cut <= from + kEps)
            return from;
    }
    return cut;
}

} // namespace zrv
