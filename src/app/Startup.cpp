#include "Startup.h"
#include "StartOptions.h"

#include "AppWindows.h"
#include "DatabaseKey.h"
#include "FirstFrameProbe.h"
#include "InstanceGuard.h"
#include "PasswordStore.h"
#include "Tools.h"
#include "Translations.h"
#include "frmErsterStart.h"
#include "frmLogin.h"
#include "frmMDI.h"
#include "frmSplash.h"

#include "data/DataFile.h"
#include "data/ErrorLog.h"
#include "einvoice/MailSending.h"
#include "data/Session.h"
#include "ui/DialogService.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <thread>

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

namespace {
// Opening the file upgrades an older one before anything else touches it; a
// file of a newer program is not opened at all, so nothing of it can be lost.
bool refusedAsNewer(QWidget* parent) {
    try {
        OpenDataFile();
    } catch (const DbError& e) {
        if (e.number() != Err::NewerVersion)
            return false;
        LogError(e, QStringLiteral("Datendatei einer neueren Programmversion"),
                 QStringLiteral("Main"));
        msgError(QStringLiteral("Die Datendatei %1 wurde von einer neueren Version von ZRV "
                                "Tallmark geschrieben.\r\n%2\r\nSie wird nicht geöffnet, damit "
                                "nichts verloren geht. Bitte installieren Sie die neue "
                                "Programmversion.\r\nDas Programm wird beendet.")
                     .arg(QDir::toNativeSeparators(ProgramFolder::dataFile()), e.text()),
                 kMsgTitle, parent);
        return true;
    }
    return false;
}
} // namespace

StartResult runStartupSequence(const StartOptions& opt, std::unique_ptr<frmMDI>& mdi,
                               InstanceGuard& guard) {
    installQtGermanTranslation();
    Session::LoginSucceeded = false;
    Session::ExitConfirmed = 0;
    Session::StartedFromStartup = false;
    bool linkFirst = false;
    if (!checkDataFilePresent()) {
        loadDatabasePassword();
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
    if (linkFirst) {
        // The first start chose to link to a data file elsewhere.
        loadDatabasePassword();
        mdi = std::make_unique<frmMDI>();
        mdi->show();
        Session::StartedFromStartup = true;
        if (WindowRegistry::open(QStringLiteral("frmDatenverknuepfung")))
            return StartResult::Running;
        Session::ExitConfirmed = 1;
        mdi->close();
        return StartResult::Ended;
    }
    // Without the start picture the sign-in window is the first thing on
    // screen; the data file's pass phrase (from the keyring), the main window
    // and the data connection test follow right behind its first frame. The
    // key derivation runs beside the main window's construction (or the start
    // picture), so that the connection test finds the key ready.
    const bool splash = splashWanted(opt);
    auto deriveKeyAhead = [] {
        loadDatabasePassword();
        return std::jthread([file = ProgramFolder::dataFile(), pw = Config::databasePassword()] {
            Database::deriveKeyAhead(file, pw);
        });
    };
    auto showMainWindow = [&mdi] {
        if (!mdi) {
            mdi = std::make_unique<frmMDI>();
            mdi->show();
        }
    };
    bool connected = true;
    bool newer = false;
    if (splash) {
        const std::jthread key = deriveKeyAhead();
        mdi = std::make_unique<frmMDI>();
        frmSplash s;
        s.exec();
        mdi->show();
        newer = refusedAsNewer(mdi.get());
        connected = newer || CheckDataConnection();
    } else {
        frmLogin login(nullptr, [&] {
            const std::jthread key = deriveKeyAhead();
            showMainWindow();
            keepInFront(&login, mdi.get());
            newer = refusedAsNewer(mdi.get());
            return !newer && CheckDataConnection();
        });
        login.exec();
        connected = login.dataReachable();
    }
    if (newer) {
        Session::ExitConfirmed = 1;
        mdi->close();
        return StartResult::Ended;
    }
    if (!connected) {
        showMainWindow();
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

    if (splash) {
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
    installFirstFrameProbe();
    // The SMTP password of a company lives in the desktop's keyring too.
    setMailSecretReader([](const QString& key) { return PasswordStore::instance().read(key); });
    setMailSecretWriter([](const QString& key, const QString& secret) {
        return PasswordStore::instance().write(key, secret);
    });
    InstanceGuard guard(opt.programFolder);
    std::unique_ptr<frmMDI> mdi;
    if (runStartupSequence(opt, mdi, guard) != StartResult::Running)
        return 0;
    return QApplication::exec();
}

} // namespace zrv
