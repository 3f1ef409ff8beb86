#pragma once
#include <QDate>
#include <QString>
#include <QTime>

namespace zrv {

class RecordSet;

// Deletes the current appointment of the record set. The number serves the
// error log only. Failures are logged; answers whether the row went.
bool TerminLoeschen(RecordSet& rs, int TerminID);

// The due appointment found last by Terminholen.
struct Erinnerung {
    QTime beginn, ende;
    int intervall = 0; // minutes
};
const Erinnerung& letzteErinnerung();

// Whether the user has an appointment due for a reminder; prmUhrZeit is the
// time of day plus the look-ahead. Any failure counts as nothing due.
bool Terminholen(const QString& prmAnwender, const QDate& prmDatum, const QTime& prmUhrZeit);

} // namespace zrv
