#include "DataLink.h"

#include "data/DataFile.h"
#include "data/ErrorLog.h"
#include "ui/DialogService.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QStandardPaths>

namespace zrv {

QString ChooseServerFolder(QWidget* owner, const QString& titleSuffix)
{
    const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString folder = DialogService::instance().existingDirectory(
        owner, QStringLiteral("ZRV Vorlin 2004 ") + titleSuffix, start);
    if (folder.isEmpty())
        return {};
    // A root folder already ends with its separator; it is not doubled.
    folder = QDir::toNativeSeparators(QDir::cleanPath(folder));
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

bool LinkDataTables(const QString& serverDataFile, QWidget* owner)
{
    // Every way a file can be unfit is told in German and logged: at start-up
    // the data file's own log may be the one that cannot be reached, and then
    // the row goes to the text log beside it.
    const DataFileCheck check = checkDataFile(serverDataFile, Config::databasePassword(), true);
    if (check.problem != DataFileProblem::None) {
        LogError(check.number, check.engineText + QStringLiteral(" (") + serverDataFile +
                     QStringLiteral(")"),
                 QStringLiteral("Fehler Bericht Verknüpfen der Daten"),
                 QStringLiteral("DatenTabellenVerknuepfen;"), QDateTime::currentDateTime(),
                 Session::CurrentUser);
        msgError(dataFileProblemText(check.problem), kMsgTitle, owner);
        return false;
    }
    // The running program stays on the file its user signed in on.
    ProgramFolder::setLinkedDataFile(serverDataFile);
    return true;
}

void closeChildWindow(QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->close();
    else
        w->close();
}

} // namespace zrv
