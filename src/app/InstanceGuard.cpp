#include "InstanceGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace zrv {

InstanceGuard::InstanceGuard(const QString& programFolder) { setProgramFolder(programFolder); }

void InstanceGuard::setProgramFolder(const QString& programFolder) {
    if (m_lock && m_lock->isLocked())
        return;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    const QByteArray id = QCryptographicHash::hash(
        QFileInfo(programFolder).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1);
    m_path = QDir(dir).filePath(
        QStringLiteral("zrv-tallmark-%1.lock").arg(QString::fromLatin1(id.toHex().left(16))));
}

InstanceGuard::~InstanceGuard() = default;

bool InstanceGuard::acquire() {
    if (m_lock && m_lock->isLocked())
        return true;
    m_lock = std::make_unique<QLockFile>(m_path);
    // A lock left by a process that no longer runs counts as free; age does not.
    m_lock->setStaleLockTime(0);
    return m_lock->tryLock(0);
}

} // namespace zrv
