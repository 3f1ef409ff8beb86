/*
 * Drives the first start when no data file is found: runStartupSequence shows the missing-file
 * message, then the frmErsterStart window, whose choice decides whether a new data file is created
 * and sign-in follows, the data link window opens, or the start ends. init gives each test a fresh
 * Fixture for recorded dialogs and settings, an in-memory password store and an empty temporary
 * folder as program folder; cleanup undoes them. whenModal callbacks act on each modal window as
 * it appears, so they are registered before start() is called. The tests on password pairs and
 * shared folders drive frmErsterStart directly, with folder and message answers queued in the
 * fixture's dialog recorder.
 */
#include "Fixture.h"
#include "ShellTestHelpers.h"

#include "app/InstanceGuard.h"
#include "app/StartOptions.h"
#include "app/Startup.h"
#include "app/frmErsterStart.h"
#include "app/frmLogin.h"
#include "app/frmMDI.h"
#include "data/DataFile.h"
#include "data/Session.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace zrv;
using namespace zrv::test;

// The first start without a data file, as a person starting the program from the
// menu meets it: create a file, link to one elsewhere, or end.
class TestErsterStart : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f; // dialog recorder and settings; its own file is not used
    // Receives the main window from runStartupSequence; stays null when the start ends.
    std::unique_ptr<frmMDI> mdi;
    // A new empty folder for each test, used as program folder, so no data file is found and
    // newFile() points inside it.
    std::unique_ptr<QTemporaryDir> empty;
    StartOptions opt;

    // The InstanceGuard on the program folder is scoped to this one call.
    StartResult start() {
        InstanceGuard guard(opt.programFolder);
        return runStartupSequence(opt, mdi, guard);
    }
    // Types by key clicks rather than setText, so the fields receive keystrokes as typed input.
    static void typePasswords(frmErsterStart* w, const QString& a, const QString& b) {
        QTest::keyClicks(w->findChild<QLineEdit*>("txtKennwort"), a);
        QTest::keyClicks(w->findChild<QLineEdit*>("txtKennwortWiederholen"), b);
    }
    // Where a file created in the default place must appear: DB/Daten.mdb below the temporary
    // program folder.
    QString newFile() const { return empty->filePath("DB/Daten.mdb"); }

  private slots:
    void init() {
        f = std::make_unique<Fixture>();
        clearSettings();
        // An in-memory password store is installed for the test; cleanup installs nullptr again.
        PasswordStore::install(std::make_unique<MemoryPasswordStore>(true));
        empty = std::make_unique<QTemporaryDir>();
        // ProgramFolder and the start options both point at the empty folder, so the start finds
        // no data file.
        ProgramFolder::set(empty->path());
        opt = StartOptions();
        opt.programFolder = empty->path();
    }
    void cleanup() {
        // ExitConfirmed is set to 1 before the main window is destroyed, so its close is not held
        // up by the exit window.
        Session::ExitConfirmed = 1;
        mdi.reset();
        // Replaces the counting opener from linkOpensTheDataLinkWindow, whose lambda refers to a
        // local of that test that no longer exists afterwards.
        WindowRegistry::add("frmDatenverknuepfung", [] {});
        PasswordStore::install(nullptr);
        f.reset();
    }

    // Create: the missing-file message, then the window; the new file holds the
    // administrator with the typed password, and the sign-in follows at once.
    void createThenSignIn_data() {
        QTest::addColumn<bool>("demo");
        QTest::newRow("empty office") << false;
        QTest::newRow("demo office") << true;
    }
    void createThenSignIn() {
        QFETCH(bool, demo);
        // Both callbacks are registered first and run while start() shows the windows modally.
        whenModal<frmErsterStart>([&](frmErsterStart* w) {
            typePasswords(w, "Meister-2026", "Meister-2026");
            // chkDemodaten decides whether the new file gets sample data; the Adressen count below
            // tells the two rows apart.
            w->findChild<QCheckBox*>("chkDemodaten")->setChecked(demo);
            w->findChild<QPushButton*>("cmdWeiter")->click();
        });
        bool signInShown = false;
        whenModal<frmLogin>([&](frmLogin* w) {
            signInShown = true;
            QTest::keyClicks(w->findChild<QLineEdit*>("txtPassword"), "Meister-2026");
            w->findChild<QPushButton*>("cmdOK")->click();
        });
        QCOMPARE(start(), StartResult::Running);
        QVERIFY(signInShown);
        QVERIFY(Session::LoginSucceeded);
        QVERIFY(QFileInfo::exists(newFile()));
        QVERIFY(QFileInfo::exists(empty->filePath("Backup")));
        auto db = Database::open(newFile(), Config::databasePassword());
        // Exactly one row in Anwender: the administrator created with the typed password, who then
        // signs in.
        QCOMPARE(db->scalar("SELECT count(*) FROM Anwender").toInt(), 1);
        QCOMPARE(db->scalar("SELECT count(*) FROM Adressen").toInt() > 0, demo);
        // The missing-file message came first, and nothing else was said.
        QCOMPARE(f->dialogs()->entries.size(), 1);
        QVERIFY(f->dialogs()->last()->text.startsWith("Die Datenbank wurde nicht gefunden."));
    }

    // A refused pair keeps the window open and writes no file; the corrected pair
    // goes on.
    void refusedPasswordPair_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("message");
        QTest::newRow("different") << "Meister-2026" << "Meister-2025"
                                   << "Die beiden Kennwörter stimmen nicht überein.";
        QTest::newRow("empty") << "" << ""
                               << "Bitte geben Sie ein Kennwort für den Administrator ein.";
    }
    void refusedPasswordPair() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        // Driven directly rather than through start(), so clicks return at once and w.result() can
        // be read while the window stays open.
        frmErsterStart w;
        typePasswords(&w, first, second);
        w.findChild<QPushButton*>("cmdWeiter")->click();
        // A result of 0 means the window was neither accepted nor rejected and is still open.
        QCOMPARE(w.result(), 0);
        QVERIFY(!QFileInfo::exists(newFile()));
        QCOMPARE(f->dialogs()->texts(), QStringList{message});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Warning);
        // After a refusal the repeat field is emptied, so the second try has to fill in both
        // fields again.
        QVERIFY(w.findChild<QLineEdit*>("txtKennwortWiederholen")->text().isEmpty());

        typePasswords(&w, "", "");
        // Typing empty strings adds nothing; setText then replaces whatever the refused attempt
        // left in the first field.
        w.findChild<QLineEdit*>("txtKennwort")->setText("Richtig-1");
        w.findChild<QLineEdit*>("txtKennwortWiederholen")->setText("Richtig-1");
        w.findChild<QPushButton*>("cmdWeiter")->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.choice(), frmErsterStart::Choice::Angelegt);
        QVERIFY(QFileInfo::exists(newFile()));
    }

    void linkOpensTheDataLinkWindow() {
        int opened = 0;
        // Counts requests for the data link window; the start keeps running without any sign-in
        // and without creating a file.
        WindowRegistry::add("frmDatenverknuepfung", [&opened] { ++opened; });
        whenModal<frmErsterStart>([](frmErsterStart* w) {
            w->findChild<QRadioButton*>("optVerknuepfen")->setChecked(true);
            w->findChild<QPushButton*>("cmdWeiter")->click();
        });
        QCOMPARE(start(), StartResult::Running);
        QCOMPARE(opened, 1);
        QVERIFY(Session::StartedFromStartup);
        QVERIFY(!Session::LoginSucceeded);
        QVERIFY(!QFileInfo::exists(newFile()));
        QCOMPARE(f->dialogs()->entries.size(), 1); // only the missing-file message
    }

    void endEndsWithoutAFile_data() {
        QTest::addColumn<QString>("button");
        // Both the end option confirmed with Weiter and the cancel button must end the start.
        QTest::newRow("option Beenden") << "cmdWeiter";
        QTest::newRow("Abbrechen") << "cmdAbbrechen";
    }
    void endEndsWithoutAFile() {
        QFETCH(QString, button);
        whenModal<frmErsterStart>([&](frmErsterStart* w) {
            w->findChild<QRadioButton*>("optBeenden")->setChecked(true);
            w->findChild<QPushButton*>(button)->click();
        });
        QCOMPARE(start(), StartResult::Ended);
        QVERIFY(!mdi);
        QVERIFY(!QFileInfo::exists(newFile()));
        // Not even the DB or Backup folder may be left behind in the program folder.
        QVERIFY(QDir(empty->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    // A folder a group shares: the file is made there, readable and writable by
    // the group, and the choice is kept for the next start.
    void sharedFolderIsKept() {
        // The folder is made readable, writable and searchable for the group before it is chosen,
        // as a folder shared by a group would be.
        QTemporaryDir shared;
        QFile::setPermissions(shared.path(), QFile::permissions(shared.path()) |
                                                 QFile::ReadGroup | QFile::WriteGroup |
                                                 QFile::ExeGroup);
        // The queued path is the answer the folder choice behind cmdOrdner receives.
        f->dialogs()->fileAnswers.enqueue(shared.path());
        frmErsterStart w;
        w.findChild<QPushButton*>("cmdOrdner")->click();
        typePasswords(&w, "Team-Kennwort", "Team-Kennwort");
        w.findChild<QPushButton*>("cmdWeiter")->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const QString file = QDir(shared.path()).filePath("DB/Daten.mdb");
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(!QFileInfo::exists(newFile()));
        // stat reads the raw mode bits: the new file must carry group read and write, but no read
        // for others.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QVERIFY(st.st_mode & S_IRGRP);
        QVERIFY(st.st_mode & S_IWGRP);
        QVERIFY(!(st.st_mode & S_IROTH));
        QCOMPARE(ProgramFolder::chosenFolder(), shared.path());
        // With neither option nor environment value given, resolve falls back to the stored
        // choice.
        QCOMPARE(ProgramFolder::resolve(QString(), QString()), shared.path());
        // option and environment still come first
        QCOMPARE(ProgramFolder::resolve(empty->path(), QString()), empty->path());
    }

    // Choosing a folder that already holds a colleague's data file uses it as it is.
    void sharedFolderWithAFileIsUsed() {
        QTemporaryDir shared;
        QDir(shared.path()).mkpath("DB");
        // A copy of the fixture's data file is placed in the shared folder, and its bytes are kept
        // to show it is not rewritten.
        QFile::copy(f->dataFile(), QDir(shared.path()).filePath("DB/Daten.mdb"));
        const QByteArray before = [&] {
            QFile in(QDir(shared.path()).filePath("DB/Daten.mdb"));
            in.open(QIODevice::ReadOnly);
            return in.readAll();
        }();
        f->dialogs()->fileAnswers.enqueue(shared.path());
        // A Yes is queued for the question asked when a file is found; no passwords are typed, as
        // the existing file is used.
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        frmErsterStart w;
        w.findChild<QPushButton*>("cmdOrdner")->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(ProgramFolder::path(), shared.path());
        QCOMPARE(ProgramFolder::chosenFolder(), shared.path());
        QFile after(QDir(shared.path()).filePath("DB/Daten.mdb"));
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }
};

int main(int argc, char** argv) {
    QTemporaryDir runtime;
    // The private runtime folder is set before QApplication is built, so the application sees it
    // from the start.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QApplication app(argc, argv);
    zrv::test::initTestEnvironment();
    TestErsterStart t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_erststart.moc"
