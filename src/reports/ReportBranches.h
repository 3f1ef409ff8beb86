#pragma once
#include "BerichtVorschauDrucken.h"
#include "ReportLayout.h"
#include "data/Database.h"

#include <optional>

namespace zrv {

// A layout with its labels filled and the rows of its command.
struct PreparedReport {
    ReportLayout layout;
    QueryResult command;
    int secondReadingRows = 0;
};

// The branch of the named report: reads the command, reads the same stored query a
// second time, and fills the labels from that second reading. nullopt for a name
// outside the five. An empty second reading leaves the labels untouched.
std::optional<PreparedReport> prepareReport(Database& db, const ReportRequest& request);

// A stored query with its parameters by name (matched without regard to case).
QueryResult readStoredQuery(Database& db, const QString& name, const QVariantMap& params);

} // namespace zrv
