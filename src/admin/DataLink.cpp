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
    try {
        const QString password = Config::databasePassword();
        Database::open(ProgramFolder::localDataFile(), password);
        auto server = Database::open(serverDataFile, password);
        // Only a data file of the program is taken: the link covers every table.
        if (!server->tableExists(QStringLiteral("Anwender")))
            throw DbError(Err::FileNotFound, QStringLiteral("Keine Datendatei des Programms."));
        ProgramFolder::setLinkedDataFile(serverDataFile);
        SetReportConnection();
        return true;
    } catch (const DbError& e) {
        if (e.number() == Err::FileNotFound) {
            msgError(QStringLiteral("In dem gewählten Verzeichnis befindet nicht die Serverdatenbank."),
                     kMsgTitle, owner);
            return false;
        }
        LogError(e, QStringLiteral("Fehler Bericht Verknüpfen der Daten"), QStringLiteral("DatenTabellenVerknuepfen;"));
        return false;
    }
}

void closeChildWindow(QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->close();
    else
        w->close();
}

} // namespace zrv
