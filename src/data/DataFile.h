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

// Brings an existing file up to the current schema (or the given version), each
// step in one transaction.
void migrateDataFile(Database& db, int upTo = currentSchemaVersion());

// Run on every newly opened connection before anything else touches the file:
// an older file is upgraded in place, a file of a newer program is refused
// (Err::NewerVersion), and a file the program never wrote is refused too.
void ensureCurrentSchema(Database& db);

// Why a file cannot serve as the data file.
enum class DataFileProblem {
    None,
    Missing,      // no file at the path
    Unreadable,   // no permission, or the disk cannot be read
    NotADataFile, // some other file
    WrongKey,     // an encrypted file the pass phrase of this installation does not open
    Damaged,
    Newer,        // written by a newer program version
    InUse,        // held by another program for too long
};
struct DataFileCheck {
    DataFileProblem problem = DataFileProblem::None;
    int number = 0;     // error number for the log
    QString engineText; // the cause in the engine's words, for the log
};
// Looks whether the program can work on the file with this pass phrase; changes
// nothing. Thorough also reads every page (a second or so on a large file).
DataFileCheck checkDataFile(const QString& path, const QString& password, bool thorough);
// The German sentence that tells the user what is wrong with the chosen file.
QString dataFileProblemText(DataFileProblem problem);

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
