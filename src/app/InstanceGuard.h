#pragma once
#include <QString>
#include <memory>

class QLockFile;

namespace zrv {

// One running program per user and program folder: a lock file in the user's
// runtime folder, freed by the system when the process ends.
class InstanceGuard {
  public:
    explicit InstanceGuard(const QString& programFolder);
    ~InstanceGuard();
    // The folder chosen at the first start; only before the lock is taken.
    void setProgramFolder(const QString& programFolder);
    // False when another instance holds the lock.
    bool acquire();
    QString lockFilePath() const { return m_path; }

  private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace zrv
