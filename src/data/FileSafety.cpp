/*
 * Wraps POSIX file calls so that creating, copying, renaming and locking data files either
 * completes on disk or throws a FileError whose German text names the file and the reason behind
 * the errno. Small helpers convert paths to the system's byte encoding, close descriptors on every
 * exit and loop over partial writes. The durable steps build on one another: copyFileDurably
 * creates its target through createPrivateFile, hashes while it writes and syncs before closing,
 * and renameDurably syncs the source, renames it and then syncs the folders holding the entries.
 * FolderLock keeps a descriptor open for as long as it holds its flock.
 */
#include "FileSafety.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zrv {

namespace {
// Converts the path into the byte encoding that QFile uses for the system calls.
QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// Gives the path as it appears in messages, with the platform's separators.
QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Owns a descriptor and closes it when it leaves scope, so a throwFileError between open and
// return still closes it. A negative value means there is nothing to close.
class Fd {
  public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    // Hands the descriptor over without closing it, so the caller can close it itself and check
    // what close returns.
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

  private:
    int m_fd;
};

// write may store fewer bytes than asked, so the loop advances by what was written until size
// reaches zero, e.g. 1048576 bytes written as 700000 and then 348576. EINTR retries the same
// chunk; any other error throws.
void writeAll(int fd, const char* data, qint64 size, const QString& path) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwFileError(errno, QStringLiteral("Die Datei kann nicht geschrieben werden"), path);
        }
        data += n;
        size -= n;
    }
}
} // namespace

// Related codes share one sentence: ENOSPC and EDQUOT both report a full disk, and all the network
// codes report an unreachable network drive. An unlisted code gives its number, e.g. 22 gives
// "Systemfehler Nr. 22.".
QString fileErrorReason(int code) {
    switch (code) {
    case ENOENT:
        return QStringLiteral("Die Datei oder das Verzeichnis gibt es nicht.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Keine Berechtigung.");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Auf dem Datenträger ist nicht genügend Platz.");
    case EIO:
        return QStringLiteral("Lese- oder Schreibfehler des Datenträgers.");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfades ist kein Verzeichnis.");
    case EISDIR:
        return QStringLiteral("Das Ziel ist ein Verzeichnis.");
    case EEXIST:
        return QStringLiteral("Die Datei besteht bereits.");
    case EXDEV:
        return QStringLiteral("Quelle und Ziel liegen auf verschiedenen Datenträgern.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Die Datei ist in Benutzung.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Pfad ist zu lang.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Zu viele geöffnete Dateien.");
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ETIMEDOUT:
        return QStringLiteral("Das Netzlaufwerk ist nicht erreichbar.");
    default:
        return QStringLiteral("Systemfehler Nr. %1.").arg(code);
    }
}

// Builds "<what> '<path>': <reason>", e.g. ENOENT for /a/b gives "Die Datei kann nicht gelesen
// werden '/a/b': Die Datei oder das Verzeichnis gibt es nicht."
void throwFileError(int code, const QString& what, const QString& path) {
    throw FileError(code,
                    QStringLiteral("%1 '%2': %3").arg(what, shown(path), fileErrorReason(code)));
}

// Recursion walks up to the first existing folder and creates each level on the way back down. The
// parent != folder test stops at the root, whose absolutePath is itself. EEXIST is tolerated
// because another process may create the folder in between. The final isDir check catches a name
// that exists as something other than a folder.
void makeFolder(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && !QFileInfo(parent).isDir())
        makeFolder(parent);
    if (::mkdir(native(folder).constData(), 0777) != 0 && errno != EEXIST)
        throwFileError(errno, QStringLiteral("Das Verzeichnis kann nicht angelegt werden"), folder);
    if (!QFileInfo(folder).isDir())
        throwFileError(ENOTDIR, QStringLiteral("Das Verzeichnis kann nicht angelegt werden"),
                       folder);
}

// Returns 0660 for a group-writable folder and 0600 otherwise, including when stat fails.
unsigned privateFileMode(const QString& folder) {
    struct stat st;
    if (::stat(native(folder).constData(), &st) == 0 && (st.st_mode & S_IWGRP))
        return 0660;
    return 0600;
}

void createPrivateFile(const QString& path) {
    const mode_t mode = privateFileMode(QFileInfo(path).absolutePath());
    // O_EXCL makes creation fail when the file already exists, so an existing file is never reused
    // or truncated.
    Fd fd(::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (fd.get() < 0)
        throwFileError(errno, QStringLiteral("Die Datei kann nicht angelegt werden"), path);
    // The umask may have taken the group's rights away.
    if (::fchmod(fd.get(), mode) != 0)
        throwFileError(errno, QStringLiteral("Die Rechte der Datei können nicht gesetzt werden"),
                       path);
}

// Opens the file only to fsync it. A failed open is reported with the errno from open.
void syncFile(const QString& path) {
    Fd fd(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0)
        throwFileError(errno, QStringLiteral("Die Datei kann nicht gespeichert werden"), path);
}

// Syncing the folder stores its entries, such as a completed rename. Syncing the file itself does
// not cover them.
void syncFolder(const QString& folder) {
    Fd fd(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        throwFileError(errno, QStringLiteral("Das Verzeichnis kann nicht gelesen werden"), folder);
    // Some network file systems cannot sync a folder; their server orders it.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP)
        throwFileError(errno, QStringLiteral("Das Verzeichnis kann nicht gespeichert werden"),
                       folder);
}

// The content is synced before the rename, so the new name never points at unsynced data.
// Afterwards the target's folder is synced, and the source's folder too when it is a different
// one.
void renameDurably(const QString& from, const QString& to) {
    syncFile(from);
    if (::rename(native(from).constData(), native(to).constData()) != 0)
        throwFileError(errno, QStringLiteral("Die Datei kann nicht ersetzt werden"), to);
    const QString toFolder = QFileInfo(to).absolutePath();
    const QString fromFolder = QFileInfo(from).absolutePath();
    syncFolder(toFolder);
    if (fromFolder != toFolder)
        syncFolder(fromFolder);
}

// The target must not exist yet. createPrivateFile closes its own descriptor, so the target is
// opened again here for writing.
QByteArray copyFileDurably(const QString& from, const QString& to) {
    Fd in(::open(native(from).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        throwFileError(errno, QStringLiteral("Die Datei kann nicht gelesen werden"), from);
    createPrivateFile(to);
    Fd out(::open(native(to).constData(), O_WRONLY | O_CLOEXEC));
    if (out.get() < 0)
        throwFileError(errno, QStringLiteral("Die Datei kann nicht geschrieben werden"), to);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Holds 1 MiB (1 << 20 bytes), left uninitialized because each read overwrites the part that
    // is then used.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), size_t(buffer.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwFileError(errno, QStringLiteral("Die Datei kann nicht gelesen werden"), from);
        }
        // A read of zero bytes means the end of the file.
        if (n == 0)
            break;
        // Each chunk is hashed before it is written, so the result is the SHA-256 of exactly the
        // bytes passed to writeAll.
        hash.addData(QByteArrayView(buffer.constData(), n));
        writeAll(out.get(), buffer.constData(), n, to);
    }
    if (::fsync(out.get()) != 0)
        throwFileError(errno, QStringLiteral("Die Datei kann nicht gespeichert werden"), to);
    // Closing explicitly through release lets a failing close be reported. Fd's destructor would
    // ignore it.
    if (::close(out.release()) != 0)
        throwFileError(errno, QStringLiteral("Die Datei kann nicht gespeichert werden"), to);
    return hash.result();
}

QByteArray fileSha256(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throwFileError(ENOENT, QStringLiteral("Die Datei kann nicht gelesen werden"), path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the device to its end and answers false on a read error.
    if (!hash.addData(&f))
        throwFileError(EIO, QStringLiteral("Die Datei kann nicht gelesen werden"), path);
    return hash.result();
}

// When the reference is missing, the new file keeps what it has. Otherwise the mode is copied
// first and the owner and group are changed. If that is refused, only the group is changed. A stat
// then checks the outcome: the group must match, and the owner may differ only when the reference
// grants its group read and write (0060). For example, a reference with mode 0660 owned by another
// user is accepted; one with mode 0640 throws.
void adoptOwnerAndMode(const QString& path, const QString& reference) {
    struct stat ref;
    if (::stat(native(reference).constData(), &ref) != 0)
        return; // nothing to keep: the file is new
    const QByteArray p = native(path);
    if (::chmod(p.constData(), ref.st_mode & 07777) != 0)
        throwFileError(errno, QStringLiteral("Die Rechte der Datei können nicht gesetzt werden"),
                       path);
    if (::chown(p.constData(), ref.st_uid, ref.st_gid) != 0)
        (void)::chown(p.constData(), uid_t(-1), ref.st_gid);
    struct stat now;
    if (::stat(p.constData(), &now) != 0)
        throwFileError(errno, QStringLiteral("Die Datei kann nicht gelesen werden"), path);
    if (now.st_gid != ref.st_gid)
        throw FileError(EPERM, QStringLiteral("Die Gruppe der Datei '%1' kann nicht übernommen "
                                              "werden: Keine Berechtigung.")
                                   .arg(shown(reference)));
    if (now.st_uid != ref.st_uid && (ref.st_mode & 0060) != 0060)
        throw FileError(EPERM, QStringLiteral("Die Datei '%1' gehört einem anderen Benutzer und "
                                              "kann nur von ihm ersetzt werden.")
                                   .arg(shown(reference)));
    // chown may clear set-id bits; the mode is set once more afterwards.
    if (::chmod(p.constData(), ref.st_mode & 07777) != 0)
        throwFileError(errno, QStringLiteral("Die Rechte der Datei können nicht gesetzt werden"),
                       path);
}

// Also answers false when either path cannot be stat'ed.
bool sameFileSystem(const QString& a, const QString& b) {
    struct stat sa, sb;
    return ::stat(native(a).constData(), &sa) == 0 && ::stat(native(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev;
}

// The result of unlink is ignored.
void removeQuietly(const QString& path) {
    ::unlink(native(path).constData());
}

// Nothing is opened until tryLock is called.
FolderLock::FolderLock(const QString& lockFile) : m_path(lockFile) {}

FolderLock::~FolderLock() {
    if (m_fd >= 0)
        ::close(m_fd); // closing frees the lock
}

// When the lock is already held, this answers true without opening again. The lock file is created
// with the folder's private mode if it is absent and is left in place. LOCK_NB returns at once
// when another holder exists, and the new descriptor is then closed so that a failed attempt keeps
// nothing open. A failing open throws instead of answering false.
bool FolderLock::tryLock() {
    if (m_fd >= 0)
        return true;
    const mode_t mode = privateFileMode(QFileInfo(m_path).absolutePath());
    const int fd = ::open(native(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
    if (fd < 0)
        throwFileError(errno, QStringLiteral("Die Sperrdatei kann nicht angelegt werden"), m_path);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // Keeping the descriptor keeps the lock; the destructor closes it.
    m_fd = fd;
    return true;
}

} // namespace zrv
