#pragma once
#include "ReportBands.h"

#include <deque>

namespace zrv {

// A piece of a band on a page: band coordinates [from, to) printed at page y (mm).
struct BandSlice {
    const Band* band = nullptr;
    double from = 0, to = 0;
    double y = 0;
    bool whole() const { return from <= 0 && to >= band->height - 1e-6; }
};

struct PagePlan {
    QVector<BandSlice> slices;
};

// First pass: measures every band for the device and distributes the bands over
// pages, so that the page count is known before anything is painted. Bands that
// keep together move to the next page; taller ones are split between text lines.
class ReportPaginator {
  public:
    ReportPaginator(const ReportLayout& layout, const ReportRows& rows, QPaintDevice* device);
    QVector<PagePlan> paginate();
    const BandMeasurer& measurer() const { return m_measurer; }

  private:
    const Band* keep(Band b);
    const ReportSection* visibleSection(SectionKind kind) const;
    void startPage();
    void finishPage();
    void place(const Band* band, double keepWithNext = 0);
    double splitPoint(const Band& band, double from, double limit) const;
    double emptyPageRoom();

    const ReportLayout& m_layout;
    const ReportRows& m_rows;
    BandMeasurer m_measurer;
    std::deque<Band> m_bands; // stable addresses for the slices
    QVector<PagePlan> m_pages;
    double m_pageHeight = 297;
    double m_y = 0;
    double m_contentTop = 0;
    double m_bodyBottom = 0;
    const Band* m_footer = nullptr;
    double m_laterPageRoom = -1;
};

} // namespace zrv
