#pragma once
#include "data/FileSafety.h"

#include <QString>

namespace zrv {

// The backup folder while a backup, restore or pass-phrase change works with it:
// created when missing, locked so that only one such operation runs at a time
// (from any window or command line), and cleared of what an interrupted one
// left behind.
class BackupFolder {
  public:
    // Throws FileError when the folder cannot be created.
    BackupFolder(const QString& backupDir, const QString& liveFile, const QString& key);
    // False: another backup or restore works with the folder right now.
    bool locked() const { return m_locked; }
    QString path() const { return m_dir; }
    // Where the replacement of a file in the data folder is prepared: in the
    // backup folder when a rename from there works (so nothing is left in the
    // data folder when the work is cut off), else in the data folder itself.
    QString stagingPath(const QString& purpose, const QString& fileName) const;

    // Removes what an interrupted operation left: unfinished copies in the
    // backup folder and prepared replacements. A prepared archive replacement is
    // put in place when the live archive cannot be used with the current key and
    // the replacement can (a pass-phrase change cut off after the data file).
    static void cleanUp(const QString& backupDir, const QString& liveFile, const QString& key);

  private:
    QString m_dir;
    QString m_liveFolder;
    FolderLock m_lock;
    bool m_locked = false;
};

} // namespace zrv
