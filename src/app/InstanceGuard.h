#pragma once
#include <QString>

namespace zrv {

// One running program per user and program folder: a lock on a file in the
// user's runtime folder, freed by the system when the process ends (however it
// ends, so no lock is ever left behind).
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
    int m_fd = -1; // open and locked while this instance runs
};

} // namespace zrv
