#include "Startup.h"
#include "StartOptions.h"

#include "InstanceGuard.h"
#include "Tools.h"
#include "frmErsterStart.h"
#include "frmLogin.h"
#include "frmMDI.h"
#include "frmSplash.h"

#include "data/DataFile.h"
#include "data/Session.h"
#include "ui/DialogService.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace zrv {

bool checkDataFilePresent() {
    // A linked workstation has no file of its own; the connection test finds out
    // whether the server's file can be reached.
    if (!ProgramFolder::linkedDataFile().isEmpty() ||
        QFileInfo::exists(ProgramFolder::localDataFile()))
        return true;
    msgError(QStringLiteral("Die Datenbank wurde nicht gefunden.\r\n"
                            "Bitte überprüfen Sie das Installationsverzeichnis.\r\n"
                            "Die Datenbank muß sich im Verzeichnis: ") +
                 QDir::toNativeSeparators(ProgramFolder::path()) +
                 QStringLiteral("/DB befinden.\r\nDas Programm kann nicht fortgesetzt werden!"),
             QStringLiteral("ZR Quantor 2003 Professional"));
    return false;
}

bool splashWanted(const StartOptions& opt) {
    return !opt.ohneStartbild && qEnvironmentVariableIsEmpty("ZRV_TEST");
}

StartResult runStartupSequence(const StartOptions& opt, std::unique_ptr<frmMDI>& mdi,
                               InstanceGuard& guard) {
    Session::LoginSucceeded = false;
    Session::ExitConfirmed = 0;
    Session::StartedFromStartup = false;
    bool linkFirst = false;
    if (!checkDataFilePresent()) {
        frmErsterStart first;
        if (first.exec() != QDialog::Accepted)
            return StartResult::Ended;
        linkFirst = first.choice() == frmErsterStart::Choice::Verknuepfen;
        guard.setProgramFolder(ProgramFolder::path());
    }
    if (!guard.acquire()) {
        msgInfo(QStringLiteral("Das Programm wurde bereits geladen!"),
                QStringLiteral("Startvorgang"));
        return StartResult::Ended;
    }
    if (!FontSizeIsSmall())
        msgInfo(QStringLiteral("In den Windows-Einstellungen für die Bildschirmanzeige ist die "
                               "Schriftgröße nicht auf 'kleine Schriftarten' eingestellt.\r\n"
                               "Dies führt in einigen Bildschirmmasken zu Darstellungsproblemen"));
    mdi = std::make_unique<frmMDI>();
    if (splashWanted(opt)) {
        frmSplash splash;
        splash.exec();
    }
    mdi->show();

    if (linkFirst) {
        Session::StartedFromStartup = true;
        if (WindowRegistry::open(QStringLiteral("frmDatenverknuepfung")))
            return StartResult::Running;
        Session::ExitConfirmed = 1;
        mdi->close();
        return StartResult::Ended;
    }
    if (!CheckDataConnection()) {
        msgInfo(QStringLiteral("Die Datenverbindung kann nicht hergestellt werden.\r\n"
                               "Das Programm muss die Verbindung erst aufbauen!"),
                kMsgTitle, mdi.get());
        Session::StartedFromStartup = true;
        if (WindowRegistry::open(QStringLiteral("frmDatenverknuepfung")))
            return StartResult::Running;
        Session::ExitConfirmed = 1;
        mdi->close();
        return StartResult::Ended;
    }

    {
        frmLogin login(mdi.get());
        login.exec();
    }
    if (Session::LoginSucceeded)
        return StartResult::Running;
    msgInfo(QStringLiteral("Anwender unbekannt!\r\nProgramm wird beendet."), kMsgTitle, mdi.get());
    Session::ExitConfirmed = 1;
    mdi->close();
    return StartResult::Ended;
}

int runStartup(const StartOptions& opt) {
    InstanceGuard guard(opt.programFolder);
    std::unique_ptr<frmMDI> mdi;
    if (runStartupSequence(opt, mdi, guard) != StartResult::Running)
        return 0;
    return QApplication::exec();
}

} // namespace zrv
