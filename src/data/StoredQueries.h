#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace zrv {

// A stored query that takes parameters. The queries without parameters are
// views in the data file; these are kept here because the engine stores no
// parameterised statements.
struct StoredQuery {
    const char* name;
    QStringList parameters; // prm... names in the order callers list them
    // SQLite, with named placeholders :prmName. Each placeholder first appears in
    // the order of parameters, so placeholder index i + 1 is parameters[i].
    QString sql;
    // The table whose rows the query returns unchanged, for the queries whose
    // record sets are edited; nullptr for read-only queries.
    const char* table = nullptr;
};

// The query of that name, matched without regard to case; nullptr when unknown.
const StoredQuery* findStoredQuery(const QString& name);

const QList<StoredQuery>& storedQueries();

} // namespace zrv
