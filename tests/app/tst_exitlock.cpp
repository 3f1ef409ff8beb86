/*
 * Checks the exit window and the program lock on a signed-in main window. init signs the
 * administrator in by hand, setting session fields, caption, menu rights and the sign-in log, and
 * shows frmMDI with ExitConfirmed at 0, so closing the main window opens frmBeenden as a child
 * window instead. Choosing quit sets ExitConfirmed to 1 and hides the main window; choosing log
 * out opens frmProgrammSperren modally, which whenModal callbacks drive until the right user and
 * password release it. Records in AnwenderLogin show whether a sign-out time was written.
 */
#include "Fixture.h"
#include "ShellTestHelpers.h"

#include "app/SignIn.h"
#include "app/frmBeenden.h"
#include "app/frmMDI.h"
#include "app/frmProgrammSperren.h"
#include "data/Session.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

using namespace zrv;
using namespace zrv::test;

class TestExitAndLock : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    std::unique_ptr<frmMDI> mdi;

    // Looks through the MDI sub-windows for one hosting frmBeenden; returns null once none is
    // left, including after deferred deletion.
    frmBeenden* exitWindow() const {
        for (QMdiSubWindow* s : mdi->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<frmBeenden*>(s->widget()))
                return w;
        return nullptr;
    }
    // Types into the lock and presses "Entsperren".
    static void tryUnlock(frmProgrammSperren* lock, const QString& user, const QString& password) {
        auto* name = lock->findChild<QLineEdit*>("txtUsername");
        name->setText(user);
        auto* pw = lock->findChild<QLineEdit*>("txtPasswort");
        // The password field is cleared first, so earlier attempts leave nothing behind; the name
        // is set whole.
        pw->clear();
        QTest::keyClicks(pw, password);
        lock->findChild<QPushButton*>("cmdEntsperren")->click();
    }

  private slots:
    void init() {
        f = std::make_unique<Fixture>();
        clearSettings();
        // A second user holding one right, signed in as the current user in lockFromTheMenu.
        addUser(*f, "Meier", "Sommer7", {"StammdatenKunden"});
        Session::ExitConfirmed = 0;
        Session::CurrentUser = "Administrator";
        Session::CurrentPassword = kAdminPassword;
        mdi = std::make_unique<frmMDI>();
        mdi->setWindowTitle(signedInCaption(Session::CurrentUser));
        // These steps stand where the sign-in window would: caption, menu rights, and a login
        // record in AnwenderLogin.
        ApplyMenuRights(mdi.get(), Session::CurrentUser);
        LogSignIn(Session::CurrentUser);
        mdi->show();
    }
    void cleanup() {
        Session::ExitConfirmed = 1;
        mdi.reset();
        f.reset();
    }

    void closeOpensExitWindow() {
        // With ExitConfirmed at 0 each close is refused; the second close must not add a second
        // exit window, so exactly one sub-window exists.
        QVERIFY(!mdi->close());
        QVERIFY(mdi->isVisible());
        QVERIFY(!mdi->close());
        QCOMPARE(mdi->mdiArea()->subWindowList().size(), 1);
        frmBeenden* w = exitWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Programm beenden?"));
        QCOMPARE(Session::ExitConfirmed, 0);
        auto* logout = w->findChild<QRadioButton*>("optBeenden_0");
        auto* quit = w->findChild<QRadioButton*>("optBeenden_1");
        auto* button = w->findChild<QPushButton*>("cmdBeenden");
        QCOMPARE(logout->text(), QString("Abmelden"));
        QCOMPARE(logout->toolTip(), QString("Abmelden und Programm sperren"));
        QCOMPARE(quit->toolTip(), QString("Beendet das Programm"));
        QVERIFY(quit->isChecked());
        QCOMPARE(button->text(), QString("&Beenden"));
        QVERIFY(button->font().bold());
        // The button caption follows the chosen option.
        logout->setChecked(true);
        QCOMPARE(button->text(), QString("&Abmelden"));
        quit->setChecked(true);
        QCOMPARE(button->text(), QString("&Beenden"));
        // closing the exit window by its own close box leaves the program running
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        QVERIFY(mdi->isVisible());
        // A simply closed exit window writes no sign-out time.
        QCOMPARE(f->count("AnwenderLogin", "Uhrzeitausgeloggt IS NOT NULL"), 0);
    }

    void quitEndsTheProgram_data() {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("button") << false;
        QTest::newRow("enter on option") << true;
    }
    void quitEndsTheProgram() {
        QFETCH(bool, byEnter);
        // Hides the tool bar first, so the setting written on quitting can be checked afterwards.
        mdi->runEntry("mnuSymbolleiste");
        mdi->menuEntry("mnuBeenden")->trigger();
        frmBeenden* w = exitWindow();
        QVERIFY(w);
        // Return on the focused quit option must act like the button.
        if (byEnter)
            QTest::keyClick(w->findChild<QRadioButton*>("optBeenden_1"), Qt::Key_Return);
        else
            w->findChild<QPushButton*>("cmdBeenden")->click();
        QCOMPARE(Session::ExitConfirmed, 1);
        QVERIFY(!mdi->isVisible());
        QCOMPARE(setting("Toolbar").toString(), QString("false"));
        // The administrator's login record gets the current time as HH:mm as sign-out time.
        QCOMPARE(f->count("AnwenderLogin", "Anwender = 'Administrator' AND Uhrzeitausgeloggt = ?",
                          {QTime::currentTime().toString("HH:mm")}),
                 1);
    }

    void logoutLocksUntilTheRightPassword() {
        // A user with a valid password of their own, used to show that only the locking user can
        // release the lock.
        addUser(*f, "Huber", "Winter9", {});
        mdi->close();
        frmBeenden* w = exitWindow();
        w->findChild<QRadioButton*>("optBeenden_0")->setChecked(true);
        QStringList seen;
        bool released = false;
        whenModal<frmProgrammSperren>([&](frmProgrammSperren* lock) {
            seen << lock->windowTitle() << lock->findChild<QLineEdit*>("txtUsername")->text();
            QVERIFY(lock->findChild<QLabel*>("lblUeberschrift")
                        ->text()
                        .startsWith("ZRV Tallmark wurde vom Anwender exklusiv gesperrt"));
            // Neither reject nor close hides the lock, so Escape and the close box cannot get past
            // it.
            lock->reject(); // Escape does not unlock
            QVERIFY(lock->isVisible());
            lock->close();
            QVERIFY(lock->isVisible());
            // The right password in lower case fails: the check keeps letter case.
            tryUnlock(lock, "Administrator", kAdminPassword.toLower());
            QVERIFY(lock->isVisible());
            tryUnlock(lock, "Huber", "Winter9");
            QVERIFY(lock->isVisible());
            tryUnlock(lock, "Administrator", kAdminPassword);
            released = !lock->isVisible();
        });
        w->findChild<QPushButton*>("cmdBeenden")->click();
        QVERIFY(released);
        QCOMPARE(seen, QStringList({"Programm gesperrt", "Administrator"}));
        // Two refusals give two error messages; the third, correct try passes silently.
        QCOMPARE(f->dialogs()->texts(), QStringList(2, "Benutzername und Kennwort ungültig!"));
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
        // the same user works on with the same rights
        QCOMPARE(Session::ExitConfirmed, 0);
        QCOMPARE(Session::CurrentUser, QString("Administrator"));
        QVERIFY(mdi->isVisible());
        QVERIFY(mdi->menuEntry("mOptionen")->isEnabled());
        QCOMPARE(mdi->windowTitle(), signedInCaption("Administrator"));
        QVERIFY(!exitWindow() || !exitWindow()->isVisible());
        // The exit window is only hidden at first and is gone once deferred deletes are processed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!exitWindow());
        // a later close opens the exit window again
        QVERIFY(!mdi->close());
        QVERIFY(exitWindow());
    }

    void lockFromTheMenu() {
        // The lock checks against the session's current user and password: the password stored for
        // this user fails, so does the name in another letter case, and only the session's exact
        // pair releases it.
        Session::CurrentUser = "Meier";
        Session::CurrentPassword = "sOMMER7";
        bool released = false;
        whenModal<frmProgrammSperren>([&](frmProgrammSperren* lock) {
            tryUnlock(lock, "Meier", "Sommer7");
            QVERIFY(lock->isVisible());
            tryUnlock(lock, "meier", "sOMMER7");
            QVERIFY(lock->isVisible());
            tryUnlock(lock, "Meier", "sOMMER7");
            released = !lock->isVisible();
        });
        mdi->menuEntry("mnuProgrammSperren")->trigger();
        QVERIFY(released);
        QCOMPARE(f->dialogs()->entries.size(), 2);
        QVERIFY(mdi->isVisible());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zrv::test::initTestEnvironment();
    TestExitAndLock t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_exitlock.moc"
