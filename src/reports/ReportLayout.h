#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zrv {

enum class SectionKind {
    ReportHeader, // Berichtskopf: once, at the top of the first page
    PageHeader,   // Seitenkopf: top of every page
    GroupHeader,  // Gruppenkopf: before the rows of each group
    Detail,       // Detailbereich: one band per row
    GroupFooter,  // Gruppenfuss: after the rows of each group
    PageFooter,   // Seitenfuß: bottom of every page
    ReportFooter  // Berichtsfuß: once, after the last group
};

enum class ControlKind { Label, TextBox, Line, Picture, Box };

// One control of a section. Geometry in millimetres, relative to the section's top
// left corner, or to the paper's corner when pageAnchored.
struct ReportControl {
    QString name;
    ControlKind kind = ControlKind::Label;
    QRectF rect;
    QString caption; // labels; "%p" and "%P" become page number and page count
    QString field;   // text boxes
    QString format;  // text boxes: number or date format in German notation
    QFont font;
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft;
    bool visible = true;
    bool canGrow = false;       // grows downwards for long text, pushing what is below
    bool canShrink = false;     // takes no room when its text is empty
    bool firstPageOnly = false; // in a page header: only on the first page
    bool pageAnchored = false;  // fold marks and the like: fixed on the paper
    double lineWidth = 0.25;    // lines and box borders, mm (0: no border)
    QColor fill;                // boxes: invalid for none
    QString picture;            // resource or file path
    QImage image;               // a picture made at run time; wins over picture
};

struct ReportSection {
    QString name;
    SectionKind kind = SectionKind::Detail;
    double height = 0;
    bool visible = true;
    bool keepTogether = true;
    QVector<ReportControl> controls;

    ReportControl* control(const QString& name);
    const ReportControl* control(const QString& name) const;
};

// A banded layout, loaded from a resource and changed by the runner before it is
// rendered: captions and visibility by section and control name.
class ReportLayout {
  public:
    // Loads ":/layouts/<name>.json". Throws ReportError for an unknown or broken layout.
    static ReportLayout load(const QString& name);
    static ReportLayout fromJson(const QByteArray& json);

    QString name;
    QString title;
    QPageSize pageSize{QPageSize::A4};
    QMarginsF margins; // mm
    QStringList groupBy;
    QVector<ReportSection> sections;

    // Unknown names throw ReportError, as a misspelt name must not pass silently.
    ReportSection& section(const QString& name);
    const ReportSection& section(const QString& name) const;
    const ReportSection* sectionOfKind(SectionKind kind) const;
    ReportControl& control(const QString& section, const QString& control);

    void setCaption(const QString& section, const QString& control, const QString& caption);
    void setVisible(const QString& section, const QString& control, bool visible);
    void setSectionVisible(const QString& section, bool visible);
    void setPicture(const QString& section, const QString& control, const QString& path);
    void setImage(const QString& section, const QString& control, const QImage& image);
};

// The family used for a family the system may lack (Trebuchet MS, Arial, Verdana).
QString substituteFontFamily(const QString& family);

} // namespace zrv
