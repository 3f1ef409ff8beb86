#pragma once
#include "data/Database.h"

#include <QStringList>
#include <QVector>

namespace zrv {

// The rows a layout is run against: one parent per distinct combination of the
// grouping columns (in the order of first appearance) with its rows as children.
// Without grouping columns all rows form one group.
struct ReportRows {
    struct Group {
        QVector<QVariant> key;
        QVector<int> rows;
    };

    QueryResult data;
    QStringList groupBy;
    QVector<Group> groups;

    static ReportRows grouped(QueryResult data, const QStringList& groupBy);

    bool isEmpty() const { return data.rows.isEmpty(); }
    int column(const QString& name) const { return data.column(name); }
};

} // namespace zrv
