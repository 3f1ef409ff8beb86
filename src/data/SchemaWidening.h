#pragma once

namespace zrv {

class Database;

// Widens every number column that was held to 16 bits (the number ranges and
// the keys and references they fill) to 32 bits. Part of a schema upgrade: runs
// inside the upgrade's transaction and keeps every column the tables have,
// whichever upgrades added them.
void widenNumberColumns(Database& db);

} // namespace zrv
