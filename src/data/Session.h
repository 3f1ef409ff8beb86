#pragma once
#include <QString>
#include <QTime>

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
    // folder when it holds DB/, the user's data folder.
    static QString resolve(const QString& fromOption, const QString& executableDir);
    static void set(const QString& folder);
    static QString path();
    // The data file the program works on: the server's file on a linked client
    // installation, else the local one.
    static QString dataFile();
    static QString localDataFile(); // <folder>/DB/Daten.mdb
    // A client installation keeps the path of the server's data file beside its
    // local one (DB/Verknuepfung.ini); empty on a server. Setting an empty path
    // or the local file itself removes the link.
    static QString linkedDataFile();
    static void setLinkedDataFile(const QString& path);
    static QString backupDir();  // <folder>/Backup
    static QString helpDir();    // <folder>/Hilfe
};

// Settings kept in the per-user settings store ("ZRV Tallmark" / "Settings").
namespace Config {
// The data file's pass phrase (ZRV_DB_KENNWORT overrides the setting). Read once
// and kept, since every data procedure opens the file with it.
QString databasePassword();
// Stores a new pass phrase in the settings and in the kept value.
void setDatabasePassword(const QString& password);
// Makes the next databasePassword() read the settings again, after the setting
// was changed from outside this program run.
void forgetDatabasePassword();
QString makerWebAddress();
QString makerSupportEmail();
} // namespace Config

} // namespace zrv
