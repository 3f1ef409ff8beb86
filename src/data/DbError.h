#pragma once
#include <QString>
#include <stdexcept>

namespace zrv {

// Error numbers the windows react to. They are kept stable because they are
// written to the error log and compared by callers.
namespace Err {
constexpr int InvalidCall = 5;
constexpr int Overflow = 6;
constexpr int InvalidNull = 94;
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022;
constexpr int FileNotFound = 3024;
constexpr int WrongPassword = 3031;
constexpr int FileInUse = 3045;
constexpr int RowReferenced = 3200;
constexpr int TableLocked = 3261;
constexpr int NullNotAllowed = 3314;
constexpr int ValidationRule = 3317;
constexpr int General = 3000;
constexpr int DiskError = 3043;
constexpr int Damaged = 3049;
// The program's own: the file was written by a newer program version.
constexpr int NewerVersion = 3400;
} // namespace Err

// The one failure type of the data layer: the error number, a German text fit
// for a message, and the engine's own words, which only the error log gets.
class DbError : public std::runtime_error {
public:
    // A failure the program describes itself (German).
    DbError(int number, const QString& text)
        : std::runtime_error(text.toStdString()), m_number(number), m_text(text),
          m_engineText(text) {}
    // A failure the engine reported in its own (English) words: messages show the
    // German text for the number instead.
    static DbError fromEngine(int number, const QString& engineText);
    int number() const { return m_number; }
    const QString& text() const { return m_text; }
    const QString& engineText() const { return m_engineText; }

private:
    int m_number;
    QString m_text;
    QString m_engineText;
};

// Translates an SQLite (extended) result code into the program's error number.
int errorNumberFromSqlite(int extendedCode);
// German system text for an error number, used where the engine gives none.
QString systemErrorText(int number);

} // namespace zrv
