/*
 * Tests the sign-in window frmLogin and the sign-in functions: the password check, the
 * AnwenderLogin rows written at sign-in and sign-out, Logbuch entries, the remembered user in
 * QSettings, and the password kept in an installed PasswordStore. init builds a fresh Fixture,
 * installs an in-memory keyring, clears the static Session state, creates the main window and adds
 * a user with one right. The login helper opens the window, picks the user and types the password,
 * and ok clicks OK. Each test then checks the Session globals, table counts and the dialogs the
 * fixture recorded.
 */
#include "Fixture.h"
#include "ShellTestHelpers.h"

#include "admin/frmAnwender.h"
#include "app/SignIn.h"
#include "app/frmLogin.h"
#include "app/frmMDI.h"
#include "data/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace zrv;
using namespace zrv::test;

class TestSignIn : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    std::unique_ptr<frmMDI> mdi;
    // Non-owning; PasswordStore holds the object after install, and a later install in a test
    // replaces it.
    MemoryPasswordStore* keyring = nullptr;

    // Session fields are static and outlive a test, so each test starts from a signed-out state.
    void signedOut() {
        Session::CurrentUser.clear();
        Session::CurrentPassword.clear();
        Session::IsAdmin = false;
        Session::LoginSucceeded = false;
    }
    // Opens the sign-in window, chooses the user and types the password.
    std::unique_ptr<frmLogin> login(const QString& user, const QString& password) {
        auto w = std::make_unique<frmLogin>(mdi.get());
        w->show();
        auto* list = w->findChild<QComboBox*>("cmdAnwender");
        // findText gives -1 for an unknown user, which leaves no selection.
        list->setCurrentIndex(list->findText(user));
        auto* pw = w->findChild<QLineEdit*>("txtPassword");
        // Cleared first because the window may already have filled the field from the keyring.
        pw->clear();
        // Typed as key events, so the field's maxLength applies; longestPasswordSignsIn relies on
        // that.
        QTest::keyClicks(pw, password);
        return w;
    }
    static void ok(frmLogin* w) { w->findChild<QPushButton*>("cmdOK")->click(); }

  private slots:
    void init() {
        f = std::make_unique<Fixture>();
        clearSettings();
        // The flag true makes the keyring available; withoutKeyringNothingIsRemembered passes
        // false and expects a disabled checkbox.
        auto store = std::make_unique<MemoryPasswordStore>(true);
        keyring = store.get();
        PasswordStore::install(std::move(store));
        signedOut();
        mdi = std::make_unique<frmMDI>();
        // The one right StammdatenKunden is what signInOpensTheMenu expects to open.
        addUser(*f, "Meier", "Sommer7", {"StammdatenKunden"});
    }
    void cleanup() {
        mdi.reset();
        f.reset();
        PasswordStore::install(nullptr);
    }

    // The administrator password is accepted in any case, while a wrong or empty one is refused.
    // The user's own password in mixed case is accepted, and the administrator password does not
    // open the user's account.
    void signIn_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("admin as stored") << "Administrator" << kAdminPassword << true;
        QTest::newRow("admin lower case") << "Administrator" << kAdminPassword.toLower() << true;
        QTest::newRow("admin upper case") << "Administrator" << kAdminPassword.toUpper() << true;
        QTest::newRow("admin wrong") << "Administrator"
                                     << "Geheim-2" << false;
        QTest::newRow("admin empty") << "Administrator"
                                     << "" << false;
        QTest::newRow("meier mixed case") << "Meier"
                                          << "sOMMER7" << true;
        QTest::newRow("meier with admin password") << "Meier" << kAdminPassword << false;
    }
    void signIn() {
        QFETCH(QString, user);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        auto w = login(user, typed);
        ok(w.get());
        QCOMPARE(Session::LoginSucceeded, accepted);
        // A login row is written only for an accepted sign-in.
        QCOMPARE(f->count("AnwenderLogin", "Anwender = ?", {user}), accepted ? 1 : 0);
        if (accepted) {
            QCOMPARE(w->result(), int(QDialog::Accepted));
            QCOMPARE(Session::CurrentUser, user);
            // The password is kept as typed, not in the case that was compared.
            QCOMPARE(Session::CurrentPassword, typed);
            QCOMPARE(Session::IsAdmin, user == "Administrator");
            QCOMPARE(mdi->windowTitle(),
                     QString("ZRV Tallmark [Server-Version]  - Anwender: " + user.toUpper()));
            QVERIFY(mdi->timer1()->isActive());
            // After sign-in timer1 runs with a 10-second interval.
            QCOMPARE(mdi->timer1()->interval(), 10000);
            QCOMPARE(setting("User").toString(), user);
            // The Kennwort setting stays empty; the password never goes to the settings file.
            QCOMPARE(setting("Kennwort").toString(), QString());
            QCOMPARE(f->dialogs()->entries.size(), 0);
        } else {
            QVERIFY(w->isVisible());
            QCOMPARE(mdi->windowTitle(), QString("ZRV Tallmark"));
            QCOMPARE(f->dialogs()->entries.size(), 1);
            QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
            QCOMPARE(f->dialogs()->last()->text,
                     QString("Anwender unbekannt oder ungültiges Kennwort. Bitte versuchen Sie es "
                             "noch einmal!"));
            // After a refusal, focus returns to the password field for a new try.
            QCOMPARE(w->focusWidget(), w->findChild<QLineEdit*>("txtPassword"));
            // The log names the user and never holds the typed password.
            const auto row = f->db()->query(
                "SELECT FehlerNr, Beschreibung, Funktionsname, Anwender FROM Logbuch");
            QCOMPARE(row.size(), 1);
            QCOMPARE(row.value(0, "FehlerNr").toInt(), 5);
            QCOMPARE(row.value(0, "Beschreibung").toString(), QString("Fehler beim Anmelden"));
            QCOMPARE(row.value(0, "Funktionsname").toString(), QString("AnwenderLogin"));
            QCOMPARE(row.value(0, "Anwender").toString(), user);
            // SQLite's instr finds an empty needle in any non-null text, so an empty password
            // counts the one log row; any other typed password must appear in no row.
            QCOMPARE(f->count("Logbuch",
                              "instr(upper(Anwender), ?) > 0 OR instr(upper(Description), ?) > 0",
                              {typed.toUpper(), typed.toUpper()}),
                     typed.isEmpty() ? 1 : 0);
        }
    }

    // Names match without regard to case and go into the query as bound values, so an apostrophe
    // works and an appended quote clause does not match.
    void userNamesMatchWithoutCaseAndAreBound_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("other case") << "Meier"
                                    << "mEIER";
        QTest::newRow("apostrophe") << "O'Brien"
                                    << "o'brien";
    }
    void userNamesMatchWithoutCaseAndAreBound() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        // The first row's user already exists from init.
        if (stored != "Meier")
            addUser(*f, stored, "Sommer7", {});
        // The password is given in upper case, and CurrentUser keeps the name as typed.
        QVERIFY(CheckPassword(typed, "SOMMER7"));
        QCOMPARE(Session::CurrentUser, typed);
        QVERIFY(!CheckPassword(typed + "' OR '1'='1", "SOMMER7"));
    }

    void noUserChosen() {
        // With the administrator deleted and an unknown name remembered, neither the remembered
        // user nor the fallback exists, so the list has no selection.
        f->exec("DELETE FROM Anwender WHERE Anwender = 'Administrator'");
        QSettings(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings"))
            .setValue("User", "Niemand");
        frmLogin w(mdi.get());
        w.show();
        QCOMPARE(w.findChild<QComboBox*>("cmdAnwender")->currentIndex(), -1);
        ok(&w);
        // An empty choice gives an information message and leaves the window open.
        QCOMPARE(f->dialogs()->texts(), QStringList{"Bitte die Felder vollständig ausfüllen!"});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
        QVERIFY(!Session::LoginSucceeded);
        QVERIFY(w.isVisible());
    }

    void rememberedUserAndKeyring() {
        // Ticked: the keyring keeps the password, the settings file does not.
        {
            auto w = login("Meier", "Sommer7");
            w->findChild<QCheckBox*>("chkKennwort")->setChecked(true);
            ok(w.get());
            QVERIFY(Session::LoginSucceeded);
        }
        // Ticking stores the password in the keyring only.
        QCOMPARE(keyring->read("Meier").value_or(QString()), QString("Sommer7"));
        QCOMPARE(setting("Kennwort").toString(), QString());
        {
            // A new window fills user, password and the ticked box from settings and keyring;
            // unticking before sign-in removes the keyring entry.
            frmLogin w(mdi.get());
            QCOMPARE(w.findChild<QComboBox*>("cmdAnwender")->currentText(), QString("Meier"));
            QCOMPARE(w.findChild<QLineEdit*>("txtPassword")->text(), QString("Sommer7"));
            QVERIFY(w.findChild<QCheckBox*>("chkKennwort")->isChecked());
            w.findChild<QCheckBox*>("chkKennwort")->setChecked(false);
            w.show();
            ok(&w);
            QVERIFY(Session::LoginSucceeded);
        }
        // Unticked: forgotten, the next start opens empty.
        QVERIFY(!keyring->read("Meier").has_value());
        frmLogin w(mdi.get());
        QCOMPARE(w.findChild<QComboBox*>("cmdAnwender")->currentText(), QString("Meier"));
        QCOMPARE(w.findChild<QLineEdit*>("txtPassword")->text(), QString());
        QVERIFY(!w.findChild<QCheckBox*>("chkKennwort")->isChecked());
    }

    // A remembered name missing from the list falls back to Administrator, with no password filled
    // even though the keyring holds one under the unknown name.
    void unknownRememberedUserFallsBackToAdministrator() {
        QSettings(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings"))
            .setValue("User", "Gelöscht");
        keyring->write("Gelöscht", "x");
        frmLogin w(mdi.get());
        QCOMPARE(w.findChild<QComboBox*>("cmdAnwender")->currentText(), QString("Administrator"));
        QCOMPARE(w.findChild<QLineEdit*>("txtPassword")->text(), QString());
        QVERIFY(!w.findChild<QCheckBox*>("chkKennwort")->isChecked());
    }

    void withoutKeyringNothingIsRemembered() {
        // Replaces the keyring from init with one flagged unavailable.
        PasswordStore::install(std::make_unique<MemoryPasswordStore>(false));
        auto w = login("Meier", "Sommer7");
        auto* box = w->findChild<QCheckBox*>("chkKennwort");
        QVERIFY(!box->isEnabled());
        QVERIFY(box->toolTip().contains("Schlüsselbund"));
        ok(w.get());
        QVERIFY(Session::LoginSucceeded);
        QCOMPARE(setting("Kennwort").toString(), QString());
        frmLogin again(mdi.get());
        QCOMPARE(again.findChild<QLineEdit*>("txtPassword")->text(), QString());
    }

    // Whatever the user window lets a password be, the sign-in box takes.
    void longestPasswordSignsIn() {
        // The user window's password field sets the limit; the test password is padded with x up
        // to exactly that length.
        frmAnwender users;
        const int longest = users.findChild<QLineEdit*>("txtPasswort")->maxLength();
        const QString pw = QString("Lang-").leftJustified(longest, 'x');
        addUser(*f, "Lange", pw, {});
        // The extra characters must be cut off at the same length, so the whole password and
        // nothing more reaches the check.
        auto w = login("Lange", pw + "zu viel");
        QCOMPARE(w->findChild<QLineEdit*>("txtPassword")->text(), pw);
        ok(w.get());
        QVERIFY(Session::LoginSucceeded);
        QCOMPARE(Session::CurrentPassword, pw);
    }

    void keyringRefusingTheWriteIsTold() {
        // A keyring that answers but will not store (locked, or access denied).
        struct Refusing : MemoryPasswordStore {
            bool write(const QString&, const QString&) override { return false; }
        };
        PasswordStore::install(std::make_unique<Refusing>());
        auto w = login("Meier", "Sommer7");
        w->findChild<QCheckBox*>("chkKennwort")->setChecked(true);
        ok(w.get());
        QVERIFY(Session::LoginSucceeded);
        QCOMPARE(f->dialogs()->entries.size(), 1);
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Warning);
        QVERIFY(f->dialogs()->last()->text.startsWith(
            "Das Kennwort konnte nicht gespeichert werden"));
        QCOMPARE(setting("Kennwort").toString(), QString());
    }

    // Before a sign-in nothing of the data can be reached; the sign-in opens the
    // menu as far as the user's rights go.
    void signInOpensTheMenu() {
        // Before sign-in the data menus and the toolbar button are disabled.
        QVERIFY(!mdi->menuEntry("mnuKunden")->isEnabled());
        QVERIFY(!mdi->menuEntry("mnuAnwender")->isEnabled());
        QVERIFY(!mdi->menuEntry("mStammdaten")->isEnabled());
        QVERIFY(!mdi->toolButton("KundenAnlegen")->isEnabled());
        auto w = login("Meier", "Sommer7");
        ok(w.get());
        QVERIFY(Session::LoginSucceeded);
        // With only the StammdatenKunden right, master data and customers open; invoice creation
        // in the menu and the options stay closed, while the invoice toolbar button is enabled.
        QVERIFY(mdi->menuEntry("mStammdaten")->isEnabled());
        QVERIFY(mdi->menuEntry("mnuKunden")->isEnabled());
        QVERIFY(!mdi->menuEntry("mnuRechnungErstellen")->isEnabled());
        QVERIFY(!mdi->menuEntry("mOptionen")->isEnabled());
        QVERIFY(mdi->toolButton("RechnungErstellen")->isEnabled());
    }

    void cancel() {
        auto w = login("Administrator", kAdminPassword);
        w->findChild<QPushButton*>("cmdCancel")->click();
        // Cancel rejects the dialog, signs nobody in and writes no login row.
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(!Session::LoginSucceeded);
        QCOMPARE(f->count("AnwenderLogin"), 0);
    }

    void signInLogRows() {
        // Two sign-ins give two rows for today with times in HH:MM form.
        for (int i = 0; i < 2; ++i) {
            auto w = login("Meier", "Sommer7");
            ok(w.get());
            QVERIFY(Session::LoginSucceeded);
        }
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(f->count("AnwenderLogin", "Anwender = 'Meier' AND Datum = ?", {today}), 2);
        QCOMPARE(f->count("AnwenderLogin", "UhrzeitEingeloggt GLOB '[0-2][0-9]:[0-5][0-9]'"), 2);
        // A row of yesterday is not touched by today's sign-out.
        f->exec("INSERT INTO AnwenderLogin (Anwender, Datum, UhrzeitEingeloggt) VALUES ('Meier', "
                "?, '23:50')",
                {QDate::currentDate().addDays(-1)});
        // Ordered by ID, the first of today's rows stays open, the later one gets the current
        // HH:mm, and the inserted row of yesterday stays open, so only the newest row of today is
        // closed.
        LogSignOut("Meier");
        const auto rows = f->db()->query(
            "SELECT Datum, Uhrzeitausgeloggt FROM AnwenderLogin ORDER BY AnwenderLoginID");
        QCOMPARE(rows.size(), 3);
        QVERIFY(rows.value(0, "Uhrzeitausgeloggt").toString().isEmpty());
        QCOMPARE(rows.value(1, "Uhrzeitausgeloggt").toString(),
                 QTime::currentTime().toString("HH:mm"));
        QVERIFY(rows.value(2, "Uhrzeitausgeloggt").toString().isEmpty());
    }

    void signOutWithoutRowWritesNothing() {
        // Neither an empty name nor a user without login rows writes anything, not even a log
        // entry.
        LogSignOut(QString());
        LogSignOut("Meier");
        QCOMPARE(f->count("AnwenderLogin"), 0);
        QCOMPARE(f->count("Logbuch"), 0);
    }

    void emptyUserTableIsLogged() {
        // With no users, AnwenderLesen empties the list and logs the missing user once under 'Kein
        // Anwender'.
        f->exec("DELETE FROM Anwender");
        QComboBox list;
        list.addItem("alt");
        AnwenderLesen(&list);
        QCOMPARE(list.count(), 0);
        QCOMPARE(f->count("Logbuch",
                          "Funktionsname = 'AnwenderLesen' AND Anwender = 'Kein Anwender' "
                          "AND Beschreibung = 'Anwender konnte nicht ermittelt werden'"),
                 1);
    }

    void operatingSystemUserName() {
        // The name is non-empty and at most 255 characters.
        const QString name = GetWindowsUserName();
        QVERIFY(!name.isEmpty());
        QVERIFY(name.size() <= 255);
    }
};

// main is written out so initTestEnvironment runs after the QApplication exists and before the
// tests.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zrv::test::initTestEnvironment();
    TestSignIn t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_signin.moc"
