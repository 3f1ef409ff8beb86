/*
 * Builds a grouped row set. It first resolves the grouping columns, then makes a single pass over
 * the rows and adds each row index to the group of its key values, creating groups in order of
 * first appearance.
 */
#include "ReportRows.h"

#include "ReportError.h"

#include <QHash>

namespace zrv {

ReportRows ReportRows::grouped(QueryResult data, const QStringList& groupBy) {
    ReportRows r;
    r.data = std::move(data);
    r.groupBy = groupBy;
    QVector<int> cols;
    for (const QString& g : groupBy) {
        const int c = r.data.column(g);
        // A missing grouping column throws before any row is grouped.
        if (c < 0)
            throw ReportError(RptErr::Unexpected,
                              QStringLiteral("Gruppierungsspalte '%1' fehlt").arg(g));
        cols << c;
    }
    QHash<QString, int> index;
    for (int i = 0; i < r.data.rows.size(); ++i) {
        const auto& row = r.data.rows.at(i);
        QString key;
        QVector<QVariant> values;
        for (int c : cols) {
            const QVariant& v = row.at(c);
            values << v;
            // Type-tagged so that NULL, "" and 0 stay three different parents.
            key += v.isNull() ? QStringLiteral("\x1fN") : QStringLiteral("\x1fV") + v.toString();
        }
        auto it = index.find(key);
        if (it == index.end()) {
            // index maps a key to the group's position in r.groups.
            it = index.insert(key, r.groups.size());
            r.groups.append({values, {}});
        }
        r.groups[*it].rows << i;
    }
    return r;
}

} // namespace zrv
