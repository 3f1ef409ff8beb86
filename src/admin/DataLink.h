#pragma once
#include <QString>

class QWidget;

namespace zrv {

// The folder picker for the server's installation: the chosen folder with a
// trailing separator, or empty text when the user cancels.
QString ChooseServerFolder(QWidget* owner, const QString& titleSuffix);

// Points this installation at the server's data file: from the next start on
// every table is read and written there. False (after a German message that
// says why, and a log entry) when the file cannot serve as the data file.
bool LinkDataTables(const QString& serverDataFile, QWidget* owner = nullptr);

// Closes a window whether it sits in the main window or stands alone.
void closeChildWindow(QWidget* w);

} // namespace zrv
