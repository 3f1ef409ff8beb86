#pragma once
#include "Database.h"

namespace zrv {

// The schema version this program writes; older files are upgraded in place.
int currentSchemaVersion();

// Creates a new data file with the whole schema, the reference rows a new office
// needs and the user "Administrator" with the given password. Refuses to
// overwrite an existing file (3022 is not fitting: it throws 3045, file in use).
void createDataFile(const QString& path, const QString& password,
                    const QString& administratorPassword, bool withDemoData);

// Brings an existing file up to the current schema, each step in one transaction.
void migrateDataFile(Database& db);

// Fills an existing file with the demo office.
void addDemoData(Database& db);

// True when the data can be reached and the user table has a row.
bool CheckDataConnection();

// The hand-over of the data connection to the report side: the path and key
// reports open their own connection with.
struct ReportConnection {
    QString dataFile;
    QString password;
};
void SetReportConnection();
ReportConnection reportConnection();

} // namespace zrv
