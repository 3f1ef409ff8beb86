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
    // local one (DB/Verknuepfung.ini); empty on a server. Setting an empty path
    // or the local file itself removes the link.
    static QString linkedDataFile();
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
QString databasePassword();
QString makerWebAddress();
QString makerSupportEmail();
} // namespace Config

} // namespace zrv
