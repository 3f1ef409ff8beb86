#pragma once
#include <QString>
#include <QTime>
#include <functional>

namespace zrv {

// Program-wide values, held for the whole run.
struct Session {
    static inline QString CurrentUser;
    static inline QString CurrentPassword;
    static inline bool IsAdmin = false;
    static inline bool LoginSucceeded = false;
    static inline int ExitConfirmed = 0;
    static inline bool StartedFromStartup = false;
    static inline QTime NextReminderTime;
    static inline QString ActiveDocument;
    // Address of the customer last shown by KundeAnzeigen.
    static inline QString KundeAnrede, KundeName, KundeVorname, KundeStrasse, KundePlz, KundeOrt;
};

// The program folder holds DB/, Backup/ and Hilfe/.
class ProgramFolder {
public:
    // Resolution order: the explicit option, ZRV_PROGRAMMORDNER, the executable's
    // folder when it holds DB/, the folder chosen at the first start, the user's
    // data folder.
    static QString resolve(const QString& fromOption, const QString& executableDir);
    static void set(const QString& folder);
    static QString path();
    // The data file the program works on: the server's file on a linked client
    // installation, else the local one.
    static QString dataFile();
    static QString localDataFile(); // <folder>/DB/Daten.mdb
    // A client installation keeps the path of the server's data file beside its
    // local one (DB/Verknuepfung.ini); empty on a server. The link in use is the
    // one read at start (set()); a new link is stored for the next start, since
    // the running program stays on the file its user signed in on. Setting an
    // empty path or the local file itself removes the link.
    static QString linkedDataFile();
    static QString storedLinkedDataFile();
    static void setLinkedDataFile(const QString& path);
    static QString backupDir();  // <folder>/Backup
    // <folder>/Hilfe, or the installed help when the program folder has none.
    static QString helpDir();
    // A folder the user chose at the first start (a folder shared by a group, say),
    // kept in the user's settings ("Programmordner"); empty when none was chosen.
    static QString chosenFolder();
    static void setChosenFolder(const QString& folder);
};

// Settings kept in the per-user settings store ("ZRV Tallmark" / "Settings").
namespace Config {
// The data file's pass phrase: the one set for this run, else ZRV_DB_KENNWORT,
// else the setting "Datenbankkennwort", else the pass phrase of a new installation.
QString databasePassword();
// Read from the environment or the settings once and kept, since every data
// procedure opens the file with it.
// Sets the pass phrase for this run (read from the keyring at start, typed in the
// data-link window, changed by the administrator); empty forgets it again.
void setDatabasePassword(const QString& password);
// Keeps a new pass phrase beyond this run and sets it for this run. The program
// installs a keeper that prefers the desktop's keyring; without one the setting
// "Datenbankkennwort" takes it. False when it could not be kept.
using PasswordKeeper = std::function<bool(const QString&)>;
void setDatabasePasswordKeeper(PasswordKeeper keeper);
bool keepDatabasePassword(const QString& password);
// Makes the next databasePassword() read the environment and the settings again,
// after the setting was changed from outside this program run.
void forgetDatabasePassword();
QString makerWebAddress();
QString makerSupportEmail();
} // namespace Config

} // namespace zrv
