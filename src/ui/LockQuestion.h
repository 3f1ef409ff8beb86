#pragma once
#include <QString>

namespace zrv {

// The question shown when another workstation holds the data file longer than
// a few seconds.
inline const QString kDateiInBenutzung =
    QStringLiteral("Die Datei wird gerade von einem anderen Arbeitsplatz benutzt.\r\n"
                   "„Wiederholen“ versucht es noch einmal. Bei „Abbrechen“ wird der Vorgang "
                   "nicht ausgeführt; Ihre Eingaben bleiben erhalten.");

// Lets the data layer ask the user (through the dialog service) instead of
// freezing the window while the file is locked.
void installLockQuestion();

} // namespace zrv
