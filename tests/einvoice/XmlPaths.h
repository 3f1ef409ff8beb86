/*
 * Flattens an XML document into a list of (path, text) pairs in document order, so tests can look
 * values up by slash-joined local names. Each element and each of its attributes gets an entry
 * when the element starts, and the element's text is filled in at its end. Every lookup scans the
 * whole list.
 */
#pragma once
// Reads an XML file into "Root/Child/Leaf" -> texts (local names, document order),
// and attributes as "Root/Child/Leaf/@name".
#include <QByteArray>
#include <QMultiMap>
#include <QStringList>
#include <QXmlStreamReader>

namespace zrv::test {

class XmlPaths {
  public:
    explicit XmlPaths(const QByteArray& xml) {
        QXmlStreamReader r(xml);
        QStringList path;
        QString text;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                // name() is the local name, so namespace prefixes never appear in paths.
                path << r.name().toString();
                text.clear();
                const QString here = path.join(u'/');
                for (const QXmlStreamAttribute& a : r.attributes())
                    m_values.append(
                        {here + QStringLiteral("/@") + a.name().toString(), a.value().toString()});
                // An element's attributes are entered before the element itself, under the same
                // path prefix.
                m_values.append({here, QString()});
            } else if (r.isCharacters()) {
                text += r.text();
            } else if (r.isEndElement()) {
                const QString here = path.join(u'/');
                // The most recent entry with exactly this path belongs to the element being
                // closed; any entries after it belong to its children and have longer paths.
                for (auto it = m_values.rbegin(); it != m_values.rend(); ++it)
                    if (it->first == here) {
                        // Whitespace-only text is stored as empty; any other text keeps its
                        // spacing.
                        it->second = text.trimmed().isEmpty() ? QString() : text;
                        break;
                    }
                text.clear();
                path.removeLast();
            }
        }
        // Parsing stops at the first error, and the entries read up to then stay.
        m_error = r.hasError() ? r.errorString() : QString();
    }

    QString error() const { return m_error; }
    // Every value at that path, in document order.
    QStringList all(const QString& path) const {
        QStringList out;
        for (const auto& v : m_values)
            if (v.first == path)
                out << v.second;
        return out;
    }
    // The first value, or empty when the path is absent; has() tells an empty value apart from a
    // missing one.
    QString value(const QString& path) const { return all(path).value(0); }
    bool has(const QString& path) const { return !all(path).isEmpty(); }

  private:
    QVector<QPair<QString, QString>> m_values;
    QString m_error;
};

} // namespace zrv::test
