#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace zrv {

// A small read-only element tree for incoming e-invoices. Built with
// QXmlStreamReader, which never loads anything from outside; documents with a
// DTD are refused outright, so no entity of any kind is expanded.
struct XNode {
    QString ns;                                // namespace URI
    QString name;                              // local name
    QString text;                              // the element's own character data, trimmed
    QList<QPair<QString, QString>> attributes; // local name, value
    std::vector<std::unique_ptr<XNode>> children;

    // The first child with this local name, or null.
    const XNode* child(QStringView local) const;
    // The first element along a path of local names ("A/B/C"), or null.
    const XNode* at(QStringView path) const;
    // Text at a path; empty when missing.
    QString textAt(QStringView path) const;
    // All children with this local name.
    QList<const XNode*> all(QStringView local) const;
    QString attribute(QStringView local) const;
};

struct XmlParseResult {
    std::unique_ptr<XNode> root;
    QString error;  // German, for the user; empty when parsed
    QString detail; // the parser's own text, for the log
};

// Parses at most a few million elements nested at most 64 deep; anything else
// is refused with a message.
XmlParseResult parseIncomingXml(const QByteArray& bytes);

} // namespace zrv
