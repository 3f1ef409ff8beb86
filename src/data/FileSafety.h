#pragma once
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace zrv {

// A file operation the system refused: the errno and a German sentence naming
// the file and the reason, fit for a message box.
class FileError : public std::runtime_error {
  public:
    FileError(int code, const QString& text)
        : std::runtime_error(text.toStdString()), m_code(code), m_text(text) {}
    int code() const { return m_code; }
    const QString& text() const { return m_text; }

  private:
    int m_code;
    QString m_text;
};

// The reason behind an errno in German ("Keine Berechtigung.", "Der Datenträger
// ist voll.", ...), never the system's English text.
QString fileErrorReason(int code);
// "<what> '<path>': <reason>" as a FileError.
[[noreturn]] void throwFileError(int code, const QString& what, const QString& path);

// Creates the folder and its parents; the reason in German when it cannot.
void makeFolder(const QString& folder);

// Data files and their copies are readable by the owner only, or by the owner's
// group too where the folder is shared by group (group-writable).
unsigned privateFileMode(const QString& folder);
// Creates an empty file with that mode; fails when it exists already.
void createPrivateFile(const QString& path);

// The content (or the entry) is on disk before anything relies on it.
void syncFile(const QString& path);
void syncFolder(const QString& folder);
// Syncs the file, renames it over the target and syncs the target's folder.
void renameDurably(const QString& from, const QString& to);
// Copies into a new private file, synced; answers the SHA-256 of what was written.
QByteArray copyFileDurably(const QString& from, const QString& to);
QByteArray fileSha256(const QString& path);

// Gives the file the owner, group and mode of the reference file. Where the
// system does not allow keeping the owner, the file is still acceptable when
// its group can read and write it; otherwise this fails, so that nobody who
// could work with the reference file loses access to its replacement.
void adoptOwnerAndMode(const QString& path, const QString& reference);

// Whether two paths lie on the same file system (a rename between them works).
bool sameFileSystem(const QString& a, const QString& b);

// Removes the file; a missing file is no failure, any other failure is ignored.
void removeQuietly(const QString& path);

// Holds an advisory lock on a file for as long as it lives; the system frees it
// when the process ends, however it ends.
class FolderLock {
  public:
    explicit FolderLock(const QString& lockFile);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // False when another process holds it.
    bool tryLock();

  private:
    QString m_path;
    int m_fd = -1;
};

} // namespace zrv
