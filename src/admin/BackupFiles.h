#pragma once
#include <QString>
#include <memory>

namespace zrv {

// A consistent copy of an encrypted data (or archive) file into a new file,
// encrypted with targetKey. The source is read inside one read transaction, so
// the copy is one committed state even while others write; it is rebuilt page
// by page, so it is compacted. The copy is never written without a key: an
// engine backup into an unkeyed file would be plain text. The program's
// presence rows are not carried over. Throws DbError (3261 while another program
// holds the source locked longer than the busy timeout) or FileError; the
// target is removed on failure.
void exportEncrypted(const QString& source, const QString& sourceKey, const QString& target,
                     const QString& targetKey);

// Whether a copy counts: it opens with the key, PRAGMA integrity_check says
// "ok", and (for a data file) its schema version is one this program knows.
struct CopyCheck {
    bool ok = false;
    bool wrongKey = false; // the key does not open it (or it is no data file at all)
    bool damaged = false;  // cut off, or its pages do not hold together
    int schemaVersion = 0;
    QString problem; // German, for the message box
    QString detail;  // the engine's own words, for the error log
};
CopyCheck checkCopy(const QString& path, const QString& key, bool isDataFile);

// A connection that keeps every other connection from writing to the file (it
// may still be read) until it is let go; taken before a file is replaced, so
// no write is lost in between. Fails with 3261 when someone writes for longer
// than a moment.
class Database;
std::shared_ptr<Database> holdAgainstWriters(const QString& path, const QString& key);

// Removes a database file together with the journal the engine may have left.
void removeDatabaseFile(const QString& path);

} // namespace zrv
