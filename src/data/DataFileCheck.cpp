/*
 * Decides whether a file can serve as the data file. ensureCurrentSchema guards every new
 * connection: equal versions pass, newer and never-filled files are refused, older ones are
 * migrated. checkDataFile tests a file from the cheapest step to the costliest and changes
 * nothing: existence, readability, header, opening with the key, schema version and user table,
 * then an optional page check. It maps each failure onto a DataFileProblem with an error number
 * and a log text. dataFileProblemText supplies the German sentence shown to the user for each
 * problem.
 */
#include "DataFile.h"

#include <QFile>
#include <QFileInfo>

namespace zrv {

void ensureCurrentSchema(Database& db)
{
    const int have = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
    if (have == currentSchemaVersion())
        return;
    if (have > currentSchemaVersion())
        throw DbError(Err::NewerVersion,
                      QStringLiteral("Die Datendatei stammt von einer neueren Programmversion "
                                     "(Datenstand %1, dieses Programm kennt höchstens %2).")
                          .arg(have)
                          .arg(currentSchemaVersion()));
    // Version 0 is a file the program never wrote: it is not filled with tables.
    if (have < 1)
        throw DbError(Err::FileNotFound, dataFileProblemText(DataFileProblem::NotADataFile));
    // migrateDataFile re-reads the version inside each step's transaction, so another program
    // upgrading the same file at the same time does not repeat a step.
    migrateDataFile(db);
}

namespace {
// Without an engine text, the user-facing sentence serves as the log text too.
DataFileCheck problem(DataFileProblem p, int number, const QString& engineText = {})
{
    return {p, number, engineText.isEmpty() ? dataFileProblemText(p) : engineText};
}

// An encrypted file is whole pages of the engine's page size; anything else
// that will not open is no data file at all.
bool looksEncrypted(qint64 size) { return size >= 1024 && size % 1024 == 0; }
} // namespace

DataFileCheck checkDataFile(const QString& path, const QString& password, bool thorough)
{
    const QFileInfo info(path);
    if (!info.exists())
        return problem(DataFileProblem::Missing, Err::FileNotFound);
    QFile file(path);
    // A directory passes the existence test but counts as unreadable.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return problem(DataFileProblem::Unreadable, Err::FileInUse, file.errorString());
    // A plain SQLite file starts with the 16-byte header "SQLite format 3" followed by a zero
    // byte; an encrypted file shows other bytes there. An empty file would open without a key as a
    // new, empty database.
    const QByteArray head = file.read(16);
    const qint64 size = file.size();
    file.close();
    // A plain SQLite file opens without a key: it is some other program's.
    if (size == 0 || head.startsWith("SQLite format 3"))
        return problem(DataFileProblem::NotADataFile, Err::FileNotFound);
    DatabasePtr db;
    try {
        db = Database::open(path, password);
    } catch (const DbError& e) {
        switch (e.number()) {
        case Err::WrongPassword:
            // A rejected key only means WrongKey when the size fits whole pages: 40960 bytes gives
            // WrongKey, 40000 bytes gives NotADataFile.
            return problem(looksEncrypted(size) ? DataFileProblem::WrongKey
                                                : DataFileProblem::NotADataFile,
                           e.number(), e.engineText());
        case Err::TableLocked:
            // The busy handler gave up while another program held the file.
            return problem(DataFileProblem::InUse, e.number(), e.engineText());
        case Err::FileNotFound:
        case Err::FileInUse:
        case Err::DiskError:
            return problem(DataFileProblem::Unreadable, e.number(), e.engineText());
        default:
            return problem(DataFileProblem::Damaged, e.number(), e.engineText());
        }
    }
    // The key opened the file: what fails from here on is the file itself.
    try {
        const int version = db->scalar(QStringLiteral("PRAGMA user_version")).toInt();
        // A file that the key opens but that lacks version 1 or the user table was written by
        // something else.
        if (version < 1 || !db->tableExists(QStringLiteral("Anwender")))
            return problem(DataFileProblem::NotADataFile, Err::FileNotFound);
        if (version > currentSchemaVersion())
            return problem(DataFileProblem::Newer, Err::NewerVersion,
                           QStringLiteral("Datenstand %1, dieses Programm kennt höchstens %2")
                               .arg(version)
                               .arg(currentSchemaVersion()));
        if (thorough) {
            // quick_check returns the single row "ok", or else text naming the problems it found,
            // which is kept as the log text.
            const QString result = db->scalar(QStringLiteral("PRAGMA quick_check")).toString();
            if (result != QLatin1String("ok"))
                return problem(DataFileProblem::Damaged, Err::Damaged, result);
        }
    } catch (const DbError& e) {
        // A lock can also hit here, on the first read after opening.
        if (e.number() == Err::TableLocked)
            return problem(DataFileProblem::InUse, e.number(), e.engineText());
        return problem(DataFileProblem::Damaged, e.number(), e.engineText());
    }
    // A default DataFileCheck: problem None, number 0.
    return {};
}

QString dataFileProblemText(DataFileProblem p)
{
    switch (p) {
    case DataFileProblem::None:
        // No problem, no sentence.
        return {};
    case DataFileProblem::Missing:
        return QStringLiteral("In dem gewählten Verzeichnis befindet nicht die Serverdatenbank.");
    case DataFileProblem::Unreadable:
        return QStringLiteral("Die gewählte Datei kann nicht gelesen werden.\r\n"
                              "Bitte prüfen Sie die Zugriffsrechte auf die Datei und ihren Ordner.");
    case DataFileProblem::NotADataFile:
        return QStringLiteral("Die gewählte Datei ist keine Datendatei von ZRV Tallmark.");
    case DataFileProblem::WrongKey:
        return QStringLiteral("Die gewählte Datendatei lässt sich mit dem Datenbankkennwort dieser "
                              "Installation nicht öffnen.\r\nSie wurde mit einem anderen "
                              "Datenbankkennwort angelegt, oder sie ist beschädigt.");
    case DataFileProblem::Damaged:
        return QStringLiteral("Die gewählte Datendatei ist beschädigt und kann nicht verwendet "
                              "werden.\r\nBitte spielen Sie eine Datensicherung ein.");
    case DataFileProblem::Newer:
        return QStringLiteral("Die gewählte Datendatei stammt von einer neueren Version von ZRV "
                              "Tallmark.\r\nBitte installieren Sie zuerst die neue "
                              "Programmversion.");
    case DataFileProblem::InUse:
        return QStringLiteral("Die Datenbank ist von einem anderen in Benutzung und kann nicht "
                              "geöffnet werden!\r\nBitte schließen Sie die Anwendung und "
                              "versuchen Sie es erneut!");
    }
    // Reached only for a value outside the enum.
    return {};
}

} // namespace zrv
