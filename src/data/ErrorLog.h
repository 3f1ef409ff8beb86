#pragma once
#include "Database.h"
#include "Session.h"

#include <QDateTime>
#include <exception>

namespace zrv {

// Opens the data file with its key. Each data procedure opens it at its start and
// lets the returned pointer go when it ends.
DatabasePtr OpenDataFile();

// Appends one row to the error log. Shows nothing; never throws. When the data
// file cannot take it, the row goes to fallbackLogFile() and the answer is false.
bool LogError(int FehlerNr, const QString& Description, const QString& Beschreibung,
              const QString& Funktionsname, const QDateTime& Datum, const QString& Anwender);

// A text file in the program folder for rows the data file could not take.
QString fallbackLogFile();

// The usual case: a caught failure, logged now under the signed-in user.
bool LogError(const DbError& e, const QString& Beschreibung, const QString& Funktionsname);

// The shape of a data procedure: run the body; on a failure write the error log
// with the procedure's name and description and answer the empty result.
template <class T, class F>
T runLogged(const QString& funktionsname, const QString& beschreibung, T empty, F&& body)
{
    try {
        return body();
    } catch (const DbError& e) {
        LogError(e, beschreibung, funktionsname);
    } catch (const std::exception& e) {
        LogError(Err::General, QString::fromUtf8(e.what()), beschreibung, funktionsname,
                 QDateTime::currentDateTime(), Session::CurrentUser);
    }
    return empty;
}

// The same for procedures with no result; answers whether the body succeeded.
template <class F>
bool runLoggedVoid(const QString& funktionsname, const QString& beschreibung, F&& body)
{
    return runLogged(funktionsname, beschreibung, false, [&] {
        body();
        return true;
    });
}

} // namespace zrv
