#pragma once
#include <QString>

class QWidget;

namespace zrv {

// The message shown when the data file cannot be had for one operation alone.
inline const QString kExclusiveUse =
    QStringLiteral("Die Datenbank ist exklusiv in Benutzung.\r\n"
                   "Bitte führen Sie diese Funktion nach Programmstart aus.");

// Whether this program may replace the data file now: no other window of its
// own is open (it might hold the file) and no other program is present. A
// program that stopped answering may be declared gone by an administrator after
// a question. Otherwise the exclusive-use message names who works on the file,
// and the answer is false.
bool claimExclusiveUse(QWidget* window);

// The same without asking or telling: for compacting, which is simply left
// out while anyone else might use the file.
bool exclusiveUseFree(QWidget* window);

} // namespace zrv
