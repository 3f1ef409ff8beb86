/*
 * Tests that frmLogin asks a keyring which answers later, only after the window is shown, and
 * ignores the answer once the user has acted. It also checks that a sign-in replaces a password
 * hash made with other Argon2id parameters. SlowKeyring reports that it cannot answer at once and
 * counts each readLater request. It keeps a callback that the test runs through answer(). init
 * installs it, remembers the user in QSettings and stores that user's password in it, so a request
 * is answered with the password.
 */
#include "Fixture.h"
#include "ShellTestHelpers.h"

#include "app/SignIn.h"
#include "app/frmLogin.h"
#include "app/frmMDI.h"
#include "data/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <sodium.h>

using namespace zrv;
using namespace zrv::test;

namespace {
// A keyring that answers through another process, as the desktop's does: it
// is asked without waiting and answers when the test lets it.
class SlowKeyring : public MemoryPasswordStore {
  public:
    // false makes the window ask through readLater instead of reading directly.
    bool answersAtOnce() const override { return false; }
    void readLater(const QString& user, QObject* context,
                   std::function<void(std::optional<QString>)> done) override {
        ++asked;
        // The QPointer becomes null when the window is destroyed, so a late answer then calls
        // nothing; the password is read only when answer() runs.
        answer = [this, user, ctx = QPointer<QObject>(context), done] {
            if (ctx)
                done(read(user));
        };
    }
    int asked = 0;
    // Empty until the first request, so tests call it only after asked reaches 1.
    std::function<void()> answer;
};
} // namespace

// The sign-in window shows before the keyring is asked; the keyring's answer
// fills the password only where the user has not acted meanwhile. A sign-in
// renews a password hash made with other parameters.
class TestSignInLater : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    std::unique_ptr<frmMDI> mdi;
    SlowKeyring* keyring = nullptr;

    QLineEdit* password(QWidget* w) { return w->findChild<QLineEdit*>("txtPassword"); }

  private slots:
    void init() {
        f = std::make_unique<Fixture>();
        clearSettings();
        auto store = std::make_unique<SlowKeyring>();
        keyring = store.get();
        PasswordStore::install(std::move(store));
        mdi = std::make_unique<frmMDI>();
        addUser(*f, "Meier", "Sommer7", {"StammdatenKunden"});
        QSettings(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings"))
            .setValue("User", "Meier");
        keyring->write("Meier", "Sommer7");
    }
    void cleanup() {
        mdi.reset();
        f.reset();
        PasswordStore::install(nullptr);
    }

    // Building the window does not ask; showing it does, after a pass of the event loop, which
    // QTRY_COMPARE waits for.
    void keyringIsAskedOnceTheWindowIsOnScreen() {
        frmLogin w(mdi.get());
        QCOMPARE(keyring->asked, 0);
        QCOMPARE(password(&w)->text(), QString());
        w.show();
        QTRY_COMPARE(keyring->asked, 1);
        keyring->answer();
        QCOMPARE(password(&w)->text(), QString("Sommer7"));
        QVERIFY(w.findChild<QCheckBox*>("chkKennwort")->isChecked());
        QApplication::processEvents();
        // Further events must not ask again.
        QCOMPARE(keyring->asked, 1); // once per window
    }

    void answerAfterTheUserActedIsDropped_data() {
        QTest::addColumn<bool>("typed");
        QTest::newRow("password typed") << true;
        QTest::newRow("other user chosen") << false;
    }
    // Typing a password or choosing another user before the answer makes the window drop it: the
    // typed text stays or the field stays empty, and the box stays unticked.
    void answerAfterTheUserActedIsDropped() {
        QFETCH(bool, typed);
        frmLogin w(mdi.get());
        w.show();
        QTRY_COMPARE(keyring->asked, 1);
        auto* users = w.findChild<QComboBox*>("cmdAnwender");
        if (typed)
            QTest::keyClicks(password(&w), "Herbst");
        else
            users->setCurrentIndex(users->findText("Administrator"));
        keyring->answer();
        QCOMPARE(password(&w)->text(), typed ? QString("Herbst") : QString());
        QVERIFY(!w.findChild<QCheckBox*>("chkKennwort")->isChecked());
    }

    void signInRenewsAnOldHash() {
        // The old hash is made from the upper-case form, which the check accepts for a password
        // typed in any case.
        const QByteArray pw = QByteArray("SOMMER7");
        char old[crypto_pwhash_STRBYTES];
        // Argon2id with opslimit 3 and memlimit 16 * 1024 = 16384 bytes; the test expects a
        // successful sign-in to store a new hash that no longer needs rehashing and still checks.
        QCOMPARE(crypto_pwhash_str_alg(old, pw.constData(), pw.size(), 3, 16 * 1024,
                                       crypto_pwhash_ALG_ARGON2ID13),
                 0);
        f->exec("UPDATE Anwender SET Passwort = ? WHERE Anwender = 'Meier'",
                {QString::fromLatin1(old)});
        QVERIFY(CheckPassword("Meier", "sommer7"));
        const QString now =
            f->scalar("SELECT Passwort FROM Anwender WHERE Anwender = 'Meier'").toString();
        QVERIFY(now != QString::fromLatin1(old));
        QVERIFY(!passwordNeedsRehash(now));
        QVERIFY(CheckPassword("Meier", "Sommer7"));
        // The renewed hash still refuses a wrong password.
        QVERIFY(!CheckPassword("Meier", "Sommer8"));
    }
};

// main is written out so initTestEnvironment runs after the QApplication exists.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    initTestEnvironment();
    TestSignInLater t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_signinlater.moc"
