#include "ErrorLog.h"

namespace zrv {

DatabasePtr OpenDataFile()
{
    return Database::open(ProgramFolder::dataFile(), Config::databasePassword());
}

bool LogError(int FehlerNr, const QString& Description, const QString& Beschreibung,
              const QString& Funktionsname, const QDateTime& Datum, const QString& Anwender)
{
    try {
        auto db = OpenDataFile();
        db->exec(QStringLiteral("INSERT INTO Logbuch (FehlerNr, Description, Beschreibung, "
                                "Funktionsname, Datum, Anwender) VALUES (?, ?, ?, ?, ?, ?)"),
                 {qBound(-32768, FehlerNr, 32767), Description, Beschreibung, Funktionsname,
                  Datum, Anwender});
        return true;
    } catch (...) {
        // A log that cannot be written is never logged again nor shown.
        return false;
    }
}

} // namespace zrv
