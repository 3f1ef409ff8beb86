/*
 * Answers for one user, date and time whether an appointment is due for a reminder, and deletes
 * the current appointment row of a record set. Terminholen runs a stored query and, on success
 * only, stores the found begin, end and interval in a function-local static; letzteErinnerung
 * returns that static. A false result therefore leaves the previous reminder in place.
 */
#include "modTermine.h"

#include "data/ErrorLog.h"
#include "data/RecordSet.h"
#include "data/StoredQueries.h"

namespace zrv {

namespace {
// Created on first use; until Terminholen first succeeds it holds invalid times and interval 0.
Erinnerung& erinnerung() {
    static Erinnerung e;
    return e;
}

// "HH:mm:ss" is tried first, then "H:mm": "09:30:00" parses with the first, "9:30" with the
// second. Any other text gives an invalid QTime, which is stored as is.
QTime zeitAusDb(const QVariant& v) {
    const QString t = v.toString().trimmed();
    QTime z = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
    if (!z.isValid())
        z = QTime::fromString(t, QStringLiteral("H:mm"));
    return z;
}
} // namespace

bool TerminLoeschen(RecordSet& rs, int TerminID) {
    try {
        rs.deleteCurrent();
        return true;
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim löschen der Termindaten: TerminID= ") +
                     QString::number(TerminID), QStringLiteral("modTermine.TerminLoeschen"));
        return false;
    }
}

const Erinnerung& letzteErinnerung() {
    return erinnerung();
}

bool Terminholen(const QString& prmAnwender, const QDate& prmDatum, const QTime& prmUhrZeit) {
    try {
        const StoredQuery* q = findStoredQuery(QStringLiteral("qryprmTermineIntervall"));
        if (!q)
            return false;
        // The time goes in as text in the same "HH:mm:ss" form that zeitAusDb reads back.
        const QueryResult r = OpenDataFile()->query(
            q->sql, QVariantMap{{QStringLiteral("prmDatum"), prmDatum},
                                {QStringLiteral("prmUhrZeit"),
                                 prmUhrZeit.toString(QStringLiteral("HH:mm:ss"))},
                                {QStringLiteral("prmAnwender"), prmAnwender}});
        if (r.isEmpty())
            return false;
        const QVariant intervall = r.value(0, QStringLiteral("Erinnerungsintervall"));
        bool ok = false;
        const int minuten = intervall.toInt(&ok);
        // A NULL, non-numeric, zero or negative interval means no reminder. "15" passes as 15
        // minutes; "0" returns false and leaves the stored reminder unchanged.
        if (intervall.isNull() || !ok || minuten <= 0)
            return false;
        // Only row 0 is used, however many rows the query returns.
        erinnerung() = {zeitAusDb(r.value(0, QStringLiteral("ZeitBeginn"))),
                        zeitAusDb(r.value(0, QStringLiteral("ZeitEnde"))), minuten};
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace zrv
