#include "InstanceGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zrv {

InstanceGuard::InstanceGuard(const QString& programFolder) { setProgramFolder(programFolder); }

void InstanceGuard::setProgramFolder(const QString& programFolder) {
    if (m_fd >= 0)
        return;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    const QByteArray id = QCryptographicHash::hash(
        QFileInfo(programFolder).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1);
    m_path = QDir(dir).filePath(
        QStringLiteral("zrv-tallmark-%1.lock").arg(QString::fromLatin1(id.toHex().left(16))));
}

InstanceGuard::~InstanceGuard() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool InstanceGuard::acquire() {
    if (m_fd >= 0)
        return true;
    // flock() rather than a lock file with the owner's process number: nothing to
    // write and sync before the first window, and nothing stale after a crash.
    const QByteArray path = QFile::encodeName(m_path);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

} // namespace zrv
