#pragma once
#include "ReportLayout.h"
#include "ReportRows.h"

#include <QTextLayout>
#include <memory>

class QPaintDevice;

namespace zrv {

// Millimetres and device pixels.
struct DeviceScale {
    double dpiX = 72, dpiY = 72;
    double x(double mm) const { return mm * dpiX / 25.4; }
    double y(double mm) const { return mm * dpiY / 25.4; }
    double mmY(double px) const { return px * 25.4 / dpiY; }
};

// One control as placed in one printed band.
struct PlacedControl {
    const ReportControl* control = nullptr;
    QRectF rect; // mm, relative to the band (or the paper)
    QString text;
    std::shared_ptr<QTextLayout> layout; // null for page-number texts, laid out when painted
    QVector<double> lineTops;            // mm from the control's top, one per text line
    double textHeight = 0;               // mm
    bool overflows = false;              // text taller than a control that may not grow
};

// A section filled for one row (or one group, or one page), measured for a device.
struct Band {
    const ReportSection* section = nullptr;
    QVector<PlacedControl> items;
    double height = 0;
};

// Where the report's data stand when a band is measured.
struct BandContext {
    const ReportRows* rows = nullptr;
    int row = -1;   // child row of text boxes in the detail section
    int group = -1; // parent of the group sections
    bool firstPage = true;
};

class BandMeasurer {
  public:
    BandMeasurer(QPaintDevice* device);
    Band measure(const ReportSection& section, const BandContext& ctx) const;
    const DeviceScale& scale() const { return m_scale; }
    QPaintDevice* device() const { return m_device; }

    // Lays out a text in the control's font and width; height in mm.
    std::shared_ptr<QTextLayout> layoutText(const ReportControl& c, const QString& text,
                                            double* heightMm, QVector<double>* lineTops) const;

  private:
    QString textOf(const ReportControl& c, const BandContext& ctx) const;
    QPaintDevice* m_device;
    DeviceScale m_scale;
};

bool hasPagePlaceholder(const QString& text);

} // namespace zrv
