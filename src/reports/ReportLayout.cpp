/*
 * Builds ReportLayout values from JSON, either a compiled-in resource or raw bytes, and offers
 * name-based access for changing them before rendering. Parsing runs from the root through each
 * section to each control. Fonts cascade from the root to the section to the control, and each
 * level overrides only the keys it names. Unknown kinds, a malformed rect, a page size other than
 * A4 and broken JSON throw ReportError with InvalidTemplate. Lookups by name ignore case and
 * return the first match. The setters throw Unexpected when a section or control name is unknown,
 * so nothing is changed under a wrong name.
 */
#include "ReportLayout.h"

#include "ReportError.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The macro stays at global scope, outside namespace zrv, as Qt requires. load calls it first so
// that the reports resource is registered before it is read.
static void initReportResources() {
    Q_INIT_RESOURCE(reports);
}

namespace zrv {

namespace {

// Kind strings must match exactly, including case. A missing "kind" reads as empty text and throws
// like any unknown one.
SectionKind sectionKind(const QString& s) {
    static const QHash<QString, SectionKind> kinds = {
        {QStringLiteral("reportHeader"), SectionKind::ReportHeader},
        {QStringLiteral("pageHeader"), SectionKind::PageHeader},
        {QStringLiteral("groupHeader"), SectionKind::GroupHeader},
        {QStringLiteral("detail"), SectionKind::Detail},
        {QStringLiteral("groupFooter"), SectionKind::GroupFooter},
        {QStringLiteral("pageFooter"), SectionKind::PageFooter},
        {QStringLiteral("reportFooter"), SectionKind::ReportFooter},
    };
    const auto it = kinds.find(s);
    if (it == kinds.end())
        throw ReportError(RptErr::InvalidTemplate, QStringLiteral("Unbekannter Bereich: ") + s);
    return *it;
}

// The "type" key is matched the same way, and a control without a type throws.
ControlKind controlKind(const QString& s) {
    static const QHash<QString, ControlKind> kinds = {
        {QStringLiteral("label"), ControlKind::Label},
        {QStringLiteral("textbox"), ControlKind::TextBox},
        {QStringLiteral("line"), ControlKind::Line},
        {QStringLiteral("picture"), ControlKind::Picture},
        {QStringLiteral("box"), ControlKind::Box},
    };
    const auto it = kinds.find(s);
    if (it == kinds.end())
        throw ReportError(RptErr::InvalidTemplate,
                          QStringLiteral("Unbekanntes Steuerelement: ") + s);
    return *it;
}

// Only keys present in the object override the incoming font, so a section font with just "bold"
// keeps the base family and size. A named family passes through substituteFontFamily.
QFont applyFont(QFont font, const QJsonObject& o) {
    if (o.contains(QStringLiteral("family")))
        font.setFamily(substituteFontFamily(o.value(QStringLiteral("family")).toString()));
    if (o.contains(QStringLiteral("size")))
        font.setPointSizeF(o.value(QStringLiteral("size")).toDouble());
    if (o.contains(QStringLiteral("bold")))
        font.setBold(o.value(QStringLiteral("bold")).toBool());
    if (o.contains(QStringLiteral("italic")))
        font.setItalic(o.value(QStringLiteral("italic")).toBool());
    if (o.contains(QStringLiteral("underline")))
        font.setUnderline(o.value(QStringLiteral("underline")).toBool());
    return font;
}

// Four numbers: x, y, width, height in millimetres. Any other count throws, and a non-numeric
// entry reads as 0.
QRectF rectOf(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    if (a.size() != 4)
        throw ReportError(RptErr::InvalidTemplate, QStringLiteral("rect braucht vier Zahlen"));
    return QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
}

// Only the horizontal alignment is set. Anything but "right" or "center", including a missing key,
// means left.
Qt::Alignment alignOf(const QString& s) {
    if (s == QLatin1String("right"))
        return Qt::AlignRight;
    if (s == QLatin1String("center"))
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// Defaults when a key is missing: visible, with all other flags false. The text colour stays
// black, and the fill stays invalid, which means no fill.
ReportControl controlFrom(const QJsonObject& o, const QFont& baseFont) {
    ReportControl c;
    c.name = o.value(QStringLiteral("name")).toString();
    c.kind = controlKind(o.value(QStringLiteral("type")).toString());
    c.rect = rectOf(o.value(QStringLiteral("rect")));
    c.caption = o.value(QStringLiteral("caption")).toString();
    c.field = o.value(QStringLiteral("field")).toString();
    c.format = o.value(QStringLiteral("format")).toString();
    c.font = applyFont(baseFont, o.value(QStringLiteral("font")).toObject());
    if (o.contains(QStringLiteral("color")))
        c.color = QColor(o.value(QStringLiteral("color")).toString());
    c.align = alignOf(o.value(QStringLiteral("align")).toString());
    c.visible = o.value(QStringLiteral("visible")).toBool(true);
    c.canGrow = o.value(QStringLiteral("canGrow")).toBool(false);
    c.canShrink = o.value(QStringLiteral("canShrink")).toBool(false);
    c.firstPageOnly = o.value(QStringLiteral("firstPageOnly")).toBool(false);
    c.pageAnchored = o.value(QStringLiteral("pageAnchored")).toBool(false);
    // Boxes default to a width of 0, which means no border. Every other kind defaults to 0.25 mm.
    c.lineWidth = o.value(QStringLiteral("width")).toDouble(c.kind == ControlKind::Box ? 0 : 0.25);
    if (o.contains(QStringLiteral("fill")))
        c.fill = QColor(o.value(QStringLiteral("fill")).toString());
    c.picture = o.value(QStringLiteral("picture")).toString();
    return c;
}

} // namespace

// An installed family is returned unchanged. Otherwise the lowercase name selects a list of
// candidates, and the first installed one wins. An unlisted family tries only DejaVu Sans. If no
// candidate is installed, the name is returned as given and Qt's own font matching decides.
QString substituteFontFamily(const QString& family) {
    if (QFontDatabase::hasFamily(family))
        return family;
    static const QHash<QString, QStringList> substitutes = {
        {QStringLiteral("trebuchet ms"),
         {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("arial"),
         {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("verdana"),
         {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")}},
        {QStringLiteral("times new roman"),
         {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")}},
    };
    for (const QString& s : substitutes.value(family.toLower(), {QStringLiteral("DejaVu Sans")}))
        if (QFontDatabase::hasFamily(s))
            return s;
    return family;
}

// Returns the first control whose name matches regardless of case, or null if none does.
ReportControl* ReportSection::control(const QString& n) {
    for (ReportControl& c : controls)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const ReportControl* ReportSection::control(const QString& n) const {
    // Reuses the non-const lookup, which only reads.
    return const_cast<ReportSection*>(this)->control(n);
}

// A missing resource throws InvalidTemplate naming the layout. Parsing errors come from fromJson.
ReportLayout ReportLayout::load(const QString& name) {
    initReportResources();
    QFile f(QStringLiteral(":/layouts/%1.json").arg(name));
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(RptErr::InvalidTemplate,
                          QStringLiteral("Berichtsvorlage %1 fehlt").arg(name));
    return fromJson(f.readAll());
}

// Broken JSON, or a document that is not an object, throws InvalidTemplate with the parser's
// message.
ReportLayout ReportLayout::fromJson(const QByteArray& json) {
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (!doc.isObject())
        throw ReportError(RptErr::InvalidTemplate, err.errorString());
    const QJsonObject root = doc.object();
    ReportLayout l;
    l.name = root.value(QStringLiteral("name")).toString();
    // The title falls back to the name.
    l.title = root.value(QStringLiteral("title")).toString(l.name);
    const QJsonObject page = root.value(QStringLiteral("page")).toObject();
    // A missing size counts as A4, and any other size throws. pageSize itself always stays A4.
    if (page.value(QStringLiteral("size")).toString(QStringLiteral("A4")) != QLatin1String("A4"))
        throw ReportError(RptErr::InvalidTemplate, QStringLiteral("Nur A4 wird unterstützt"));
    const QJsonArray m = page.value(QStringLiteral("margins")).toArray();
    // Margins are set only from exactly four numbers, in the order left, top, right, bottom.
    // Otherwise they stay zero.
    if (m.size() == 4)
        l.margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    // The default family is used as written. Only a family named in the JSON goes through
    // substituteFontFamily.
    QFont base(QStringLiteral("DejaVu Sans"), 10);
    base = applyFont(base, root.value(QStringLiteral("font")).toObject());
    for (const QJsonValue& g : root.value(QStringLiteral("groupBy")).toArray())
        l.groupBy << g.toString();
    for (const QJsonValue& sv : root.value(QStringLiteral("sections")).toArray()) {
        const QJsonObject so = sv.toObject();
        ReportSection s;
        s.name = so.value(QStringLiteral("name")).toString();
        s.kind = sectionKind(so.value(QStringLiteral("kind")).toString());
        // A section without a height gets 0. keepTogether defaults to true, visible to true.
        s.height = so.value(QStringLiteral("height")).toDouble();
        s.visible = so.value(QStringLiteral("visible")).toBool(true);
        s.keepTogether = so.value(QStringLiteral("keepTogether")).toBool(true);
        // Each section's font starts from the root font, and each of its controls starts from the
        // section font.
        const QFont sectionFont = applyFont(base, so.value(QStringLiteral("font")).toObject());
        for (const QJsonValue& cv : so.value(QStringLiteral("controls")).toArray())
            s.controls.append(controlFrom(cv.toObject(), sectionFont));
        // Sections keep their file order, and sectionOfKind relies on that order to find the first
        // of a kind.
        l.sections.append(s);
    }
    return l;
}

// Throws Unexpected rather than InvalidTemplate, because the name comes from the calling code and
// not from the file.
ReportSection& ReportLayout::section(const QString& n) {
    for (ReportSection& s : sections)
        if (s.name.compare(n, Qt::CaseInsensitive) == 0)
            return s;
    throw ReportError(RptErr::Unexpected,
                      QStringLiteral("Bereich '%1' fehlt im Bericht %2").arg(n, name));
}

const ReportSection& ReportLayout::section(const QString& n) const {
    return const_cast<ReportLayout*>(this)->section(n);
}

// Returns null for a kind the layout lacks, so optional bands can be skipped without an exception.
const ReportSection* ReportLayout::sectionOfKind(SectionKind kind) const {
    for (const ReportSection& s : sections)
        if (s.kind == kind)
            return &s;
    return nullptr;
}

// Throws if either the section or the control is missing. The message names both.
ReportControl& ReportLayout::control(const QString& sectionName, const QString& controlName) {
    ReportControl* c = section(sectionName).control(controlName);
    if (!c)
        throw ReportError(
            RptErr::Unexpected,
            QStringLiteral("Steuerelement '%1' fehlt im Bereich %2").arg(controlName, sectionName));
    return *c;
}

// Every setter finds its target through control() or section(), so a wrong name throws before
// anything is changed.
void ReportLayout::setCaption(const QString& s, const QString& c, const QString& caption) {
    control(s, c).caption = caption;
}

void ReportLayout::setVisible(const QString& s, const QString& c, bool visible) {
    control(s, c).visible = visible;
}

void ReportLayout::setSectionVisible(const QString& s, bool visible) {
    section(s).visible = visible;
}

void ReportLayout::setPicture(const QString& s, const QString& c, const QString& path) {
    control(s, c).picture = path;
}

// A run-time image is kept beside the picture path and takes precedence over it when drawn.
void ReportLayout::setImage(const QString& s, const QString& c, const QImage& image) {
    control(s, c).image = image;
}

} // namespace zrv
