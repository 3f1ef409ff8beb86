#include "Fixture.h"
#include "ShellTestHelpers.h"

#include "app/InstanceGuard.h"
#include "app/StartOptions.h"
#include "app/Startup.h"
#include "app/frmErsterStart.h"
#include "app/frmLogin.h"
#include "app/frmMDI.h"
#include "app/frmSplash.h"
#include "data/Session.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace zrv;
using namespace zrv::test;

class TestStartup : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    std::unique_ptr<frmMDI> mdi;
    StartOptions opt;

    StartResult start(InstanceGuard* guard = nullptr) {
        InstanceGuard own(opt.programFolder);
        return runStartupSequence(opt, mdi, guard ? *guard : own);
    }
    static void signIn(frmLogin* w, const QString& password) {
        auto* pw = w->findChild<QLineEdit*>("txtPassword");
        pw->clear();
        QTest::keyClicks(pw, password);
        w->findChild<QPushButton*>("cmdOK")->click();
    }

  private slots:
    void init() {
        f = std::make_unique<Fixture>();
        clearSettings();
        PasswordStore::install(std::make_unique<MemoryPasswordStore>(true));
        Session::CurrentUser.clear();
        Session::CurrentPassword.clear();
        opt = StartOptions();
        opt.programFolder = f->folder();
    }
    void cleanup() {
        Session::ExitConfirmed = 1;
        mdi.reset();
        f.reset();
        PasswordStore::install(nullptr);
    }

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
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }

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
        QVERIFY(InstanceGuard(other.path()).acquire());
    }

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
    void failedDataConnection() {
        QFETCH(bool, dataLinkWindow);
        int opened = 0;
        if (dataLinkWindow)
            WindowRegistry::add("frmDatenverknuepfung", [&opened] { ++opened; });
        f->exec("DELETE FROM Anwender");
        const StartResult r = start();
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

    void splashWindow() {
        frmSplash s;
        s.show();
        QCOMPARE(s.findChild<QLabel*>("lblS_0")->text(), QString("Datenverschlüsselung ..."));
        int ticks = 0;
        int switchedAt = 0;
        while (s.isVisible() && ticks < 200) {
            s.tick();
            ++ticks;
            if (!switchedAt && s.statusText() == "Datenverbindung herstellen ...")
                switchedAt = ticks;
            QCOMPARE(s.findChild<QLabel*>("lblS_0")->text(),
                     s.findChild<QLabel*>("lblS_1")->text());
        }
        QCOMPARE(ticks, 105);
        QCOMPARE(s.barTwips(), 10 + 105 * 106 / 2);
        // 10 + k(k+1)/2 passes 5010 at k = 100
        QCOMPARE(switchedAt, 100);
        QCOMPARE(s.result(), int(QDialog::Accepted));
    }

    void splashRunsOnItsTimer() {
        frmSplash s;
        QElapsedTimer clock;
        clock.start();
        s.exec();
        QCOMPARE(s.counter(), 6000);
        QVERIFY(clock.elapsed() >= 900);
        opt.ohneStartbild = true;
        QVERIFY(!splashWanted(opt));
    }
};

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
