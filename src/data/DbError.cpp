/*
 * Turns SQLite result codes into the program's stable error numbers and supplies German message
 * texts for those numbers. fromEngine pairs the German text for a number with the engine's own
 * words, which go only to the error log. errorNumberFromSqlite checks exact extended constraint
 * codes first, then falls back to the primary code in the low byte.
 */
#include "DbError.h"

#include <sqlite3.h>

namespace zrv {

DbError DbError::fromEngine(int number, const QString& engineText)
{
    DbError e(number, systemErrorText(number));
    // When the engine gave no words, the log text repeats the German message. systemErrorText
    // always returns some text, so engineText() is never empty here.
    e.m_engineText = engineText.isEmpty() ? e.m_text : engineText;
    return e;
}

int errorNumberFromSqlite(int code)
{
    // Extended constraint codes are matched before masking, because masking reduces all of them to
    // SQLITE_CONSTRAINT. For example, SQLITE_CONSTRAINT_FOREIGNKEY becomes RowReferenced here, but
    // after masking it would be DuplicateKey.
    switch (code) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        return Err::DuplicateKey;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return Err::RowReferenced;
    case SQLITE_CONSTRAINT_NOTNULL:
        return Err::NullNotAllowed;
    case SQLITE_CONSTRAINT_CHECK:
        return Err::ValidationRule;
    default:
        break;
    }
    // The low byte of an extended code is its primary code. So SQLITE_BUSY_SNAPSHOT masks to
    // SQLITE_BUSY and reports as TableLocked.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Err::TableLocked;
    case SQLITE_CANTOPEN:
        return Err::FileNotFound;
    case SQLITE_NOTADB:
        return Err::WrongPassword;
    case SQLITE_PERM:
    case SQLITE_READONLY:
        return Err::FileInUse;
    case SQLITE_MISUSE:
    case SQLITE_RANGE:
        return Err::InvalidCall;
    // Any remaining constraint kind lands here, for example SQLITE_CONSTRAINT_TRIGGER from the
    // archive's RAISE(ABORT) triggers.
    case SQLITE_CONSTRAINT:
        return Err::DuplicateKey;
    case SQLITE_CORRUPT:
        return Err::Damaged;
    case SQLITE_IOERR:
    case SQLITE_FULL:
        return Err::DiskError;
    default:
        return Err::General;
    }
}

QString systemErrorText(int number)
{
    switch (number) {
    case Err::InvalidCall: return QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument");
    case Err::Overflow: return QStringLiteral("Überlauf");
    case Err::InvalidNull: return QStringLiteral("Unzulässige Verwendung von Null");
    case Err::NoCurrentRecord: return QStringLiteral("Kein aktueller Datensatz.");
    case Err::DuplicateKey: return QStringLiteral("Doppelte Werte im Index, Primärschlüssel oder in der Beziehung.");
    case Err::FileNotFound: return QStringLiteral("Datei konnte nicht gefunden werden.");
    case Err::WrongPassword: return QStringLiteral("Kein gültiges Kennwort.");
    case Err::FileInUse: return QStringLiteral("Die Datei wird bereits verwendet.");
    case Err::RowReferenced: return QStringLiteral("Der Datensatz kann nicht gelöscht oder geändert werden, da er in einer verknüpften Tabelle verwendet wird.");
    case Err::TableLocked: return QStringLiteral("Die Datei wird gerade von einem anderen Arbeitsplatz benutzt.");
    case Err::DiskError: return QStringLiteral("Die Datendatei konnte nicht gelesen oder geschrieben werden (Datenträger voll oder nicht erreichbar).");
    case Err::Damaged: return QStringLiteral("Die Datendatei ist beschädigt.");
    case Err::NewerVersion: return QStringLiteral("Die Datendatei stammt von einer neueren Programmversion.");
    case Err::NullNotAllowed: return QStringLiteral("Das Feld darf keinen Nullwert enthalten.");
    case Err::ValidationRule: return QStringLiteral("Der Wert verletzt eine Gültigkeitsregel der Tabelle.");
    // Numbers without a case of their own fall through to this generic text, including
    // Err::General, which reads "Nr. 3000".
    default: return QStringLiteral("Die Datenbank meldet einen Fehler (Nr. %1); Einzelheiten stehen im Logbuch.").arg(number);
    }
}

} // namespace zrv
