/*
 * Tests the program's start sequence from the data-file check through the single-instance lock,
 * the sign-in window and the main window, plus the splash screen. Each test builds a fresh Fixture
 * in init(), points StartOptions at its folder, and calls start(), which runs runStartupSequence
 * with the member mdi. Modal windows are answered ahead of time with whenModal, so start() does
 * not block on them. Results are read back from the returned StartResult, from the dialogs the
 * fixture recorded, from Session statics and from the fixture's tables. cleanup() takes everything
 * down again.
 */
#include "Fixture.h"
#include "ShellTestHelpers.h"

#include "app/InstanceGuard.h"
#include "app/StartOptions.h"
#include "app/Startup.h"
#include "app/frmErsterStart.h"
#include "app/frmLogin.h"
#include "app/frmMDI.h"
#include "app/frmSplash.h"
#include "data/DataFile.h"
#include "data/Session.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace zrv;
using namespace zrv::test;

class TestStartup : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // Filled by runStartupSequence when the start reaches the main window; stays null when the
    // start ends before that.
    std::unique_ptr<frmMDI> mdi;
    StartOptions opt;

    // Without a guard from the caller, the guard is local to this call. It then only competes with
    // guards the test itself holds, as secondInstance does.
    StartResult start(InstanceGuard* guard = nullptr) {
        InstanceGuard own(opt.programFolder);
        return runStartupSequence(opt, mdi, guard ? *guard : own);
    }
    // Clears the field first so the typed text is exactly the given password and nothing left over
    // from the window's own filling.
    static void signIn(frmLogin* w, const QString& password) {
        auto* pw = w->findChild<QLineEdit*>("txtPassword");
        pw->clear();
        QTest::keyClicks(pw, password);
        w->findChild<QPushButton*>("cmdOK")->click();
    }

  private slots:
    // Session members are statics that outlive a test function, so user, password and options are
    // reset here. opt.programFolder needs the fixture that is created first.
    void init() {
        f = std::make_unique<Fixture>();
        clearSettings();
        PasswordStore::install(std::make_unique<MemoryPasswordStore>(true));
        Session::CurrentUser.clear();
        Session::CurrentPassword.clear();
        opt = StartOptions();
        opt.programFolder = f->folder();
    }
    // Session is changed before the main window is destroyed. The password store is uninstalled
    // only after the main window and fixture that could use it are gone.
    void cleanup() {
        Session::ExitConfirmed = 1;
        mdi.reset();
        f.reset();
        PasswordStore::install(nullptr);
    }

    // Both the program folder and the start options point to an empty temporary folder, so no data
    // file can be found. The first-start window is offered and cancelled, and only the critical
    // message remains.
    void missingDataFile() {
        QTemporaryDir empty;
        ProgramFolder::set(empty.path());
        opt.programFolder = empty.path();
        bool offered = false;
        whenModal<frmErsterStart>([&](frmErsterStart* w) {
            offered = true;
            w->findChild<QPushButton*>("cmdAbbrechen")->click();
        });
        QCOMPARE(start(), StartResult::Ended);
        QVERIFY(offered);
        QVERIFY(!mdi);
        QCOMPARE(f->dialogs()->entries.size(), 1);
        const auto* e = f->dialogs()->last();
        QCOMPARE(e->icon, QMessageBox::Critical);
        QCOMPARE(e->title, QString("ZR Quantor 2003 Professional"));
        QCOMPARE(e->text, QString("Die Datenbank wurde nicht gefunden.\r\n"
                                  "Bitte überprüfen Sie das Installationsverzeichnis.\r\n"
                                  "Die Datenbank muß sich im Verzeichnis: %1/DB befinden.\r\n"
                                  "Das Programm kann nicht fortgesetzt werden!")
                              .arg(empty.path()));
        // Nothing of the failed start may stay on screen, not even a hidden top-level window.
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    // The test holds the lock itself, so the guard made inside start() cannot acquire it and the
    // start ends with the information message.
    void secondInstance() {
        InstanceGuard first(f->folder());
        QVERIFY(first.acquire());
        QCOMPARE(start(), StartResult::Ended);
        QVERIFY(!mdi);
        QCOMPARE(f->dialogs()->texts(), QStringList{"Das Programm wurde bereits geladen!"});
        QCOMPARE(f->dialogs()->last()->title, QString("Startvorgang"));
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        // another program folder is another program
        QTemporaryDir other;
        // A temporary guard for a different folder acquires while the first one is still held, so
        // the lock is per folder.
        QVERIFY(InstanceGuard(other.path()).acquire());
    }

    // The PDF, mail and keyring libraries are loaded when first used, never by
    // a start: the sign-in window's first frame does not wait for them.
    void startLoadsNoPdfMailOrKeyringLibrary() {
        whenModal<frmLogin>([&](frmLogin* w) { signIn(w, kAdminPassword); });
        QCOMPARE(start(), StartResult::Running);
        QVERIFY(mdi && mdi->isVisible());
        // Linux lists every mapped shared object of the process here, so a library name missing
        // from the text means it was never loaded.
        QFile maps("/proc/self/maps");
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray loaded = maps.readAll();
        QVERIFY(loaded.contains("libQt6Widgets")); // the check reads what it should
        for (const char* lib : {"zrv-pdf.so", "libqpdf", "libQt6Pdf", "libcurl",
                                "zrv-keyring.so", "libqt6keychain"})
            QVERIFY2(!loaded.contains(lib), lib);
    }

    // The inner block lets the first guard go out of scope, as a program ending does, while the
    // lock file's path is kept for the checks after it.
    void lockEndsWithItsProgram() {
        QString path;
        {
            InstanceGuard first(f->folder());
            QVERIFY(first.acquire());
            path = first.lockFilePath();
            QVERIFY(!InstanceGuard(f->folder()).acquire());
        }
        // The file a crashed program leaves behind holds no lock.
        QVERIFY(QFileInfo::exists(path));
        // Writing arbitrary content over the left-over file shows that acquiring does not depend
        // on what the file holds.
        QFile leftOver(path);
        QVERIFY(leftOver.open(QIODevice::WriteOnly | QIODevice::Truncate));
        leftOver.write("4711\nzrv-tallmark\n");
        leftOver.close();
        InstanceGuard next(f->folder());
        QVERIFY(next.acquire());
        // The new holder's lock works again: a further guard for the same folder is refused.
        QVERIFY(!InstanceGuard(f->folder()).acquire());
    }

    // The password is typed in upper case and still accepted. The caption shows the user in upper
    // case, and exactly one sign-in row is written with no message shown.
    void signInStartsTheProgram() {
        QString caption;
        whenModal<frmLogin>([&](frmLogin* w) {
            caption = w->windowTitle();
            QCOMPARE(w->findChild<QComboBox*>("cmdAnwender")->currentText(),
                     QString("Administrator"));
            signIn(w, kAdminPassword.toUpper());
        });
        QCOMPARE(start(), StartResult::Running);
        QCOMPARE(caption, QString("System-Anmeldung"));
        QVERIFY(mdi && mdi->isVisible());
        QCOMPARE(mdi->windowTitle(),
                 QString("ZRV Tallmark [Server-Version]  - Anwender: ADMINISTRATOR"));
        QVERIFY(mdi->timer1()->isActive());
        QCOMPARE(f->count("AnwenderLogin"), 1);
        QCOMPARE(f->dialogs()->entries.size(), 0);
    }

    // Cancelling the sign-in ends the start with one information message and leaves the main
    // window hidden. It also leaves the toolbar setting stored as the text "true" and writes no
    // sign-in row.
    void cancelledSignInEndsTheProgram() {
        whenModal<frmLogin>([](frmLogin* w) { w->findChild<QPushButton*>("cmdCancel")->click(); });
        QCOMPARE(start(), StartResult::Ended);
        QCOMPARE(f->dialogs()->texts(),
                 QStringList{"Anwender unbekannt!\r\nProgramm wird beendet."});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        QVERIFY(!mdi->isVisible());
        QCOMPARE(Session::ExitConfirmed, 1);
        QCOMPARE(setting("Toolbar").toString(), QString("true"));
        QCOMPARE(f->count("AnwenderLogin"), 0);
    }

    void failedDataConnection_data() {
        QTest::addColumn<bool>("dataLinkWindow");
        QTest::newRow("data-link window") << false;
        QTest::newRow("counted opener") << true;
    }
    // With every user deleted, the start still returns Running and shows the main window without a
    // sign-in. In the "counted opener" row the registry entry is replaced by a counter, so the
    // real data-link window must not appear. In the other row the real window must appear.
    void failedDataConnection() {
        QFETCH(bool, dataLinkWindow);
        int opened = 0;
        if (dataLinkWindow)
            WindowRegistry::add("frmDatenverknuepfung", [&opened] { ++opened; });
        f->exec("DELETE FROM Anwender");
        const StartResult r = start();
        // The counting lambda holds a reference to the local opened, so it is replaced before the
        // test returns to leave no dangling capture in the registry.
        WindowRegistry::add("frmDatenverknuepfung", [] {});
        QCOMPARE(r, StartResult::Running);
        QCOMPARE(opened, dataLinkWindow ? 1 : 0);
        QCOMPARE(mdi->findChild<QWidget*>("frmDatenverknuepfung") != nullptr, !dataLinkWindow);
        QVERIFY(Session::StartedFromStartup);
        QVERIFY(!Session::LoginSucceeded);
        QCOMPARE(f->dialogs()->texts(),
                 QStringList{"Die Datenverbindung kann nicht hergestellt werden.\r\n"
                             "Das Programm muss die Verbindung erst aufbauen!"});
        QVERIFY(mdi->isVisible());
    }

    // With the data out of reach nobody signs in, and nothing but the data link,
    // help, information and exit can be used.
    void nothingReachableWithoutSignIn() {
        // A previous test may have left a no-op entry for the data-link window, so the real
        // windows are registered again.
        registerAdminWindows(); // the real data-link window, whatever a test put in its place
        f->exec("DELETE FROM Anwender");
        QCOMPARE(start(), StartResult::Running);
        // Dialogs of the start itself are cleared so the final check counts only what the menu
        // calls below show.
        f->dialogs()->clear();
        const QStringList usable = {"mDatei",   "mnuBeenden",      "mAnsicht",
                                    "mnuSymbolleiste", "mnuStatuszeile", "mFenster",
                                    "mHilfe",   "mnuInfo",         "mOptionen",
                                    "mnuDatensicherung"};
        int checked = 0;
        for (QMenu* m : mdi->findChildren<QMenu*>()) {
            for (QAction* a : m->actions()) {
                // A submenu entry is checked by its menu's object name, so whole menus such as the
                // file or help menu count as one entry.
                const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
                if (name.isEmpty() || a->isSeparator() || name == "mStartbildAnzeigen")
                    continue;
                ++checked;
                QVERIFY2(a->isEnabled() == usable.contains(name), qPrintable(name));
            }
        }
        // The lower bound proves the loop really walked the menus; an empty list would otherwise
        // pass every check.
        QVERIFY(checked > 60);
        for (QAction* a : mdi->toolBar()->actions())
            if (!a->isSeparator())
                QCOMPARE(a->isEnabled(), a->objectName() == "Hilfe" || a->objectName() == "Backup");

        // Not even a shortcut or a direct call opens a window on the data.
        const int open = mdi->mdiArea()->subWindowList().size();
        // runEntry bypasses the enabled state of the actions, so these calls test the guard inside
        // the program itself.
        for (const char* entry : {"mnuAnwender", "mnuKunden", "mnuRechnungErstellen",
                                  "mnuNummerkreiseBearbeiten", "mnuProgrammSperren"})
            mdi->runEntry(entry);
        QCOMPARE(mdi->mdiArea()->subWindowList().size(), open);
        QVERIFY(!mdi->findChild<QWidget*>("frmAnwender"));
        // F12 leads to the data link, the one thing left to do.
        mdi->mdiArea()->closeAllSubWindows();
        // closeAllSubWindows only schedules deletion; flushing the deferred deletes keeps the
        // findChild checks below from seeing the closed windows.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mdi->runEntry("mnuDatensicherung");
        QVERIFY(mdi->findChild<QWidget*>("frmDatenverknuepfung"));
        QVERIFY(!mdi->findChild<QWidget*>("frmDatensicherung"));
        QCOMPARE(f->dialogs()->entries.size(), 0);
    }

    void newerDataFileIsNotOpened() {
        // Sets the data file's schema version one above what the program knows. The start must end
        // without changing that version and without writing to the log table.
        f->exec(QString("PRAGMA user_version = %1").arg(currentSchemaVersion() + 1));
        // The sign-in window is the first thing on screen; the file is looked at
        // right behind its first frame, and the window closes again without
        // anybody signing in.
        QCOMPARE(start(), StartResult::Ended);
        // The sign-in window opened for the check must be closed again, with no modal window left
        // behind.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(f->dialogs()->entries.size(), 1);
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
        QVERIFY(f->dialogs()->last()->text.startsWith(
            QString("Die Datendatei %1 wurde von einer neueren Version von ZRV Tallmark "
                    "geschrieben.").arg(f->dataFile())));
        QVERIFY(f->dialogs()->last()->text.endsWith("Das Programm wird beendet."));
        QCOMPARE(f->scalar("PRAGMA user_version").toInt(), currentSchemaVersion() + 1);
        QCOMPARE(f->count("Logbuch"), 0);
        QVERIFY(!Session::LoginSucceeded);
    }

    // The standard dialogs speak German.
    void qtSpeaksGerman() {
        // The start is only needed for the translators it installs; cancelling the sign-in ends it
        // early, and its result is not checked.
        whenModal<frmLogin>([](frmLogin* w) { w->findChild<QPushButton*>("cmdCancel")->click(); });
        start();
        QMessageBox box(QMessageBox::Question, "T", "?",
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QString("&Ja"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QString("&Nein"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString("Abbrechen"));
        QCOMPARE(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"),
                 QString("Druckvorschau"));
    }

    // Drives the splash by hand with tick() instead of its timer. Both status labels must show the
    // same text after every tick.
    void splashWindow() {
        frmSplash s;
        s.show();
        QCOMPARE(s.findChild<QLabel*>("lblS_0")->text(), QString("Datenverschlüsselung ..."));
        int ticks = 0;
        int switchedAt = 0;
        // The cap of 200 ticks makes a splash that never hides fail the count instead of hanging
        // the test.
        while (s.isVisible() && ticks < 200) {
            s.tick();
            ++ticks;
            if (!switchedAt && s.statusText() == "Datenverbindung herstellen ...")
                switchedAt = ticks;
            QCOMPARE(s.findChild<QLabel*>("lblS_0")->text(),
                     s.findChild<QLabel*>("lblS_1")->text());
        }
        QCOMPARE(ticks, 105);
        // The expected bar is 10 plus 1+2+…+105, that is 10 + 5565 = 5575.
        QCOMPARE(s.barTwips(), 10 + 105 * 106 / 2);
        // 10 + k(k+1)/2 passes 5010 at k = 100
        QCOMPARE(switchedAt, 100);
        QCOMPARE(s.result(), int(QDialog::Accepted));
    }

    // exec() runs on the splash's own timer until it closes. The counter ends at 6000, and the run
    // takes at least 900 ms of wall time.
    void splashRunsOnItsTimer() {
        frmSplash s;
        QElapsedTimer clock;
        clock.start();
        s.exec();
        QCOMPARE(s.counter(), 6000);
        QVERIFY(clock.elapsed() >= 900);
        // The no-splash option alone is enough for splashWanted to refuse.
        opt.ohneStartbild = true;
        QVERIFY(!splashWanted(opt));
    }
};

// The runtime folder is set before QApplication exists, so every lock the tests take lands in a
// folder that is removed when the run ends.
int main(int argc, char** argv) {
    // The lock of the running program lives in the user's runtime folder.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QApplication app(argc, argv);
    zrv::test::initTestEnvironment();
    TestStartup t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_startup.moc"
