#pragma once

namespace zrv {

// The data file's pass phrase lives in the desktop's keyring where there is
// one, else in the setting "Datenbankkennwort" (ZRV_DB_KENNWORT overrides
// both). Reads it into this run and installs the keeper that stores a new one
// (Config::keepDatabasePassword) the same way.
void loadDatabasePassword();

} // namespace zrv
