/*
 * Turns raw bytes into an owned XNode tree with QXmlStreamReader and offers lookups on that tree
 * by local name. Parsing refuses DTDs, entity references, more than two million elements and
 * nesting beyond 64 levels. On any refusal or parse error it returns a null root together with a
 * German message and a log detail. The lookups ignore namespaces and scan children in order, so
 * the first element with a matching local name wins.
 */
#include "IncomingXml.h"

#include <QXmlStreamReader>

namespace zrv {

namespace {
constexpr int kMaxDepth = 64;
constexpr qint64 kMaxElements = 2'000'000;
} // namespace

const XNode* XNode::child(QStringView local) const {
    for (const auto& c : children)
        if (c->name == local)
            return c.get();
    return nullptr;
}

const XNode* XNode::at(QStringView path) const {
    const XNode* n = this;
    // Each part steps one level down, and any missing step yields null. Example:
    // "PostalAddress/CityName" finds the first PostalAddress and then its first CityName.
    for (QStringView part : path.split(u'/')) {
        n = n->child(part);
        if (!n)
            return nullptr;
    }
    return n;
}

QString XNode::textAt(QStringView path) const {
    const XNode* n = at(path);
    return n ? n->text : QString();
}

QList<const XNode*> XNode::all(QStringView local) const {
    QList<const XNode*> out;
    for (const auto& c : children)
        if (c->name == local)
            out.append(c.get());
    return out;
}

QString XNode::attribute(QStringView local) const {
    for (const auto& a : attributes)
        if (a.first == local)
            return a.second;
    return {};
}

XmlParseResult parseIncomingXml(const QByteArray& bytes) {
    XmlParseResult out;
    QXmlStreamReader r(bytes);
    std::vector<XNode*> stack;
    qint64 elements = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
            out.error = QStringLiteral("Die Datei enthält eine Dokumenttyp-Deklaration (DTD). "
                                       "Solche Dateien werden aus Sicherheitsgründen nicht "
                                       "gelesen; eine E-Rechnung hat keine.");
            out.detail = QStringLiteral("DTD present");
            out.root.reset();
            return out;
        case QXmlStreamReader::EntityReference:
            out.error = QStringLiteral("Die Datei verweist auf eine Entität. Solche Dateien werden "
                                       "aus Sicherheitsgründen nicht gelesen.");
            out.detail = QStringLiteral("entity reference %1").arg(r.name());
            out.root.reset();
            return out;
        case QXmlStreamReader::StartElement: {
            // The counter includes the refused element. The depth test runs before the push, so
            // the stack of open elements reaches at most 64 entries.
            if (++elements > kMaxElements || int(stack.size()) >= kMaxDepth) {
                out.error = QStringLiteral("Die Datei ist zu groß oder zu tief verschachtelt, um "
                                           "eine E-Rechnung zu sein.");
                out.detail = QStringLiteral("element limit at line %1").arg(r.lineNumber());
                out.root.reset();
                return out;
            }
            auto node = std::make_unique<XNode>();
            node->ns = r.namespaceUri().toString();
            node->name = r.name().toString();
            for (const QXmlStreamAttribute& a : r.attributes())
                node->attributes.append({a.name().toString(), a.value().toString().trimmed()});
            // The raw pointer stays valid after the unique_ptr moves into its parent, because
            // moving the owner does not move the node.
            XNode* raw = node.get();
            if (stack.empty()) {
                if (out.root) { // cannot happen in well-formed XML; kept for safety
                    out.error = QStringLiteral("Die Datei ist kein gültiges XML.");
                    return out;
                }
                out.root = std::move(node);
            } else {
                // Children are kept in document order, which child() and all() rely on for "first"
                // and for their ordering.
                stack.back()->children.push_back(std::move(node));
            }
            stack.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!stack.empty()) {
                // Character chunks from around child elements were concatenated and are trimmed
                // only once the element closes: for <a> x<b/>y </a> the text becomes "xy".
                stack.back()->text = stack.back()->text.trimmed();
                stack.pop_back();
            }
            break;
        case QXmlStreamReader::Characters:
            if (!stack.empty())
                stack.back()->text += r.text();
            break;
        default:
            break;
        }
    }
    // Empty input reaches here with no root and is reported as invalid XML. Any partial tree left
    // after a reader error is discarded.
    if (r.hasError() || !out.root) {
        out.root.reset();
        out.error = QStringLiteral("Die Datei ist kein gültiges XML und damit keine E-Rechnung "
                                   "(Fehler in Zeile %1).")
                        .arg(r.lineNumber());
        out.detail = r.errorString();
    }
    return out;
}

} // namespace zrv
