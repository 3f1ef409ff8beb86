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
} // namespace Err

// The one failure type of the data layer: the error number and the engine's text.
class DbError : public std::runtime_error {
public:
    DbError(int number, const QString& text)
        : std::runtime_error(text.toStdString()), m_number(number), m_text(text) {}
    int number() const { return m_number; }
    const QString& text() const { return m_text; }

private:
    int m_number;
    QString m_text;
};

// Translates an SQLite (extended) result code into the program's error number.
int errorNumberFromSqlite(int extendedCode);
// German system text for an error number, used where the engine gives none.
QString systemErrorText(int number);

} // namespace zrv
