/*
 * Tests frmDatenverknuepfung, the window that links a client's program folder to a server's data
 * file. init builds a fixture and a separate server folder whose DB/Daten.mdb is a copy of the
 * client's file plus an Anreden row 999 named Server that the client lacks, so anredeInUse reveals
 * which file the program really reads. Tests pick a folder by queuing an answer and clicking
 * cmdDaten, confirm with cmdOK, then call ProgramFolder::set on the fixture folder to act as the
 * next start. cleanup closes any backup window the service keys opened, flushes deferred deletes
 * and resets the static StartedFromStartup flag before dropping both folders.
 */
#include "Fixture.h"

#include "admin/DataLink.h"
#include "admin/frmDatensicherung.h"
#include "admin/frmDatenverknuepfung.h"
#include "app/InstanceGuard.h"
#include "app/SignIn.h"
#include "app/StartOptions.h"
#include "app/Startup.h"
#include "app/frmMDI.h"
#include "data/DataFile.h"
#include "data/ErrorLog.h"
#include "data/Session.h"
#include "ui/WindowHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

class TestDatenverknuepfung : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // Recreated in each init and released in cleanup before the fixture, so every test starts from
    // an unlinked server copy.
    std::unique_ptr<QTemporaryDir> server;
    QPointer<frmDatenverknuepfung> w;

    template <class T> T* child(const QString& name) const { return w->findChild<T*>(name); }
    // The box holding the chosen server file; the user cannot type into it.
    QLineEdit* serverBox() const { return child<QLineEdit>("txtDaten_1"); }
    QPushButton* ok() const { return child<QPushButton>("cmdOK"); }
    QString serverDbFolder() const { return QDir(server->path()).filePath("DB"); }
    QString serverFile() const { return QDir(serverDbFolder()).filePath("Daten.mdb"); }
    void open() {
        w = new frmDatenverknuepfung;
        w->Aufruf();
    }
    // Queues the answer before clicking, because the click asks for the folder at once; an empty
    // answer acts as a cancel.
    void choose(const QString& folder) {
        f->dialogs()->fileAnswers.enqueue(folder);
        child<QPushButton>("cmdDaten")->click();
    }
    void settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Empty while the program reads the client's own file, and Server once it reads the server
    // copy.
    QString anredeInUse() const {
        return OpenDataFile()->scalar("SELECT Anrede FROM Anreden WHERE AnredeID = 999").toString();
    }
    // The backup window opened by the service keys shows up as a visible top-level widget, found
    // here by object name.
    static QWidget* topLevel(const QString& name) {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == name && t->isVisible())
                return t;
        return nullptr;
    }

  private slots:
    void init() {
        f = std::make_unique<Fixture>();
        // The flag is static and some tests set it, so each test starts from the menu case.
        Session::StartedFromStartup = false;
        // The server installation: its own folder with a data file that has a row
        // the client's file lacks.
        server = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(server->path()).mkpath("DB"));
        QVERIFY(QFile::copy(f->dataFile(), serverFile()));
        // Only the server copy gets row 999, which makes the two files distinguishable.
        Database::open(serverFile(), Config::databasePassword())
            ->exec("INSERT INTO Anreden (AnredeID, Anrede) VALUES (999, 'Server')");
    }
    void cleanup() {
        delete w;
        // Closed before settle so its deferred delete is processed within this test.
        if (QWidget* b = topLevel("frmDatensicherung"))
            b->close();
        settle();
        Session::StartedFromStartup = false;
        server.reset();
        f.reset();
    }

    void opening() {
        open();
        QCOMPARE(w->windowTitle(), QString("Datenverknüpfung [Client]"));
        // The client box shows the program's own DB folder with a trailing slash, and OK stays
        // disabled until a server folder is chosen.
        QCOMPARE(child<QLineEdit>("txtDaten_0")->text(), QDir(f->folder()).filePath("DB") + "/");
        QCOMPARE(serverBox()->text(), QString());
        QVERIFY(!serverBox()->isEnabled());
        QVERIFY(!ok()->isEnabled());
        QCOMPARE(currentStatusText(), QString("Datenverknüpfung herstellen ..."));
    }

    void chooseFolder_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("server folder") << "<server>" << "<server>/Daten.mdb";
        QTest::newRow("root") << "/" << "/Daten.mdb";
        QTest::newRow("cancelled") << "" << "";
    }
    void chooseFolder() {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        answer.replace("<server>", serverDbFolder());
        expected.replace("<server>", serverDbFolder());
        open();
        // A valid first choice enables OK, so the second choice shows whether a cancel clears the
        // box and disables OK again.
        choose(serverDbFolder());
        QVERIFY(ok()->isEnabled());
        choose(answer);
        QCOMPARE(serverBox()->text(), expected);
        // OK is enabled exactly when the box holds a file path.
        QCOMPARE(ok()->isEnabled(), !expected.isEmpty());
        QCOMPARE(f->dialogs()->entries.size(), 0);
    }

    void linkToServer() {
        QVERIFY(anredeInUse().isEmpty());
        open();
        choose(serverDbFolder());
        ok()->click();
        settle();
        QVERIFY(!w);
        // Also a signed-in user is told that the new link needs a restart.
        QCOMPARE(f->dialogs()->texts(), (QStringList{"Client-Datenbank aktualisiert.",
                                                     "Bitte starten Sie das Programm neu ..."}));
        QCOMPARE(f->dialogs()->entries.first().icon, QMessageBox::Information);
        // The running program stays on the file its user signed in on.
        QCOMPARE(ProgramFolder::dataFile(), f->dataFile());
        QVERIFY(anredeInUse().isEmpty());
        QVERIFY(signedInCaption("Administrator").contains("[Server-Version]"));
        // The next start works in the server's file, and the window shows the link.
        ProgramFolder::set(f->folder());
        SetReportConnection();
        QCOMPARE(ProgramFolder::dataFile(), serverFile());
        QCOMPARE(anredeInUse(), QString("Server"));
        QCOMPARE(reportConnection().dataFile, serverFile());
        QVERIFY(signedInCaption("Administrator").contains("[Client-Version]"));
        QVERIFY(CheckDataConnection());
        open();
        QCOMPARE(serverBox()->text(), serverFile());
        QVERIFY(ok()->isEnabled());
    }

    void serverMovedAway() {
        // Stores the link directly; renaming the server folder then leaves the link pointing at a
        // missing file.
        QVERIFY(LinkDataTables(serverFile()));
        ProgramFolder::set(f->folder());
        QVERIFY(QDir().rename(serverDbFolder(), server->filePath("DB-alt")));
        QVERIFY(!CheckDataConnection());
        try {
            // Opening the data file must fail with a file-not-found DbError rather than fall back
            // to another file.
            OpenDataFile();
            QFAIL("the missing server file was opened");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), Err::FileNotFound);
        }
        // As start-up opens the window: pick the new place and restart.
        Session::StartedFromStartup = true;
        open();
        // Even with the file gone, the box still shows the stored server path.
        QCOMPARE(serverBox()->text(), serverFile());
        choose(server->filePath("DB-alt"));
        ok()->click();
        settle();
        QVERIFY(!w);
        QCOMPARE(f->dialogs()->texts(), (QStringList{"Client-Datenbank aktualisiert.",
                                                     "Bitte starten Sie das Programm neu ..."}));
        ProgramFolder::set(f->folder());
        QVERIFY(CheckDataConnection());
        QCOMPARE(anredeInUse(), QString("Server"));
    }

    void startupWithTheServerMovedAway() {
        QVERIFY(LinkDataTables(serverFile()));
        ProgramFolder::set(f->folder());
        QVERIFY(QDir().rename(serverDbFolder(), server->filePath("DB-neu")));
        StartOptions opt;
        opt.programFolder = f->folder();
        InstanceGuard guard(opt.programFolder);
        std::unique_ptr<frmMDI> mdi;
        // Start-up keeps running despite the broken link and opens the data-link window inside the
        // MDI window.
        QCOMPARE(runStartupSequence(opt, mdi, guard), StartResult::Running);
        QCOMPARE(f->dialogs()->texts(),
                 QStringList{"Die Datenverbindung kann nicht hergestellt werden.\r\n"
                             "Das Programm muss die Verbindung erst aufbauen!"});
        f->dialogs()->clear();
        w = mdi->findChild<frmDatenverknuepfung*>("frmDatenverknuepfung");
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(serverBox()->text(), serverFile());
        // Nobody has signed in: the service keys do not lead to the backup.
        QTest::keyClicks(w, "kolbrimtaspfolkra");
        QVERIFY(!topLevel("frmDatensicherung") && !mdi->findChild<QWidget*>("frmDatensicherung"));
        choose(server->filePath("DB-neu"));
        ok()->click();
        settle();
        QVERIFY(!w);
        QCOMPARE(f->dialogs()->texts(), (QStringList{"Client-Datenbank aktualisiert.",
                                                     "Bitte starten Sie das Programm neu ..."}));
        // Still nobody signed in, still nothing but the data link to reach.
        QVERIFY(!Session::LoginSucceeded);
        // The customer menu stays disabled because no sign-in has happened.
        QVERIFY(!mdi->menuEntry("mnuKunden")->isEnabled());
        ProgramFolder::set(f->folder());
        QVERIFY(CheckDataConnection());
        QCOMPARE(anredeInUse(), QString("Server"));
        Session::ExitConfirmed = 1;
        mdi.reset();
    }

    // The window says why a chosen file cannot serve, and the cause is logged:
    // in the data file's log, or, with the data file out of reach, in the text log.
    void unusableFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("no data file")
            << "missing" << "In dem gewählten Verzeichnis befindet nicht die Serverdatenbank.";
        QTest::newRow("other file named Daten.mdb")
            << "text" << "Die gewählte Datei ist keine Datendatei von ZRV Tallmark.";
        QTest::newRow("other pass phrase")
            << "otherkey" << "Die gewählte Datendatei lässt sich mit dem Datenbankkennwort";
        QTest::newRow("damaged") << "damaged" << "Die gewählte Datendatei ist beschädigt";
        QTest::newRow("newer program")
            << "newer" << "Die gewählte Datendatei stammt von einer neueren Version";
        QTest::newRow("data file out of reach")
            << "unreachable" << "Die gewählte Datei ist keine Datendatei von ZRV Tallmark.";
    }
    void unusableFile() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir other;
        const QString file = other.filePath("Daten.mdb");
        // The text file is the 15-byte phrase repeated 200 times, 3000 bytes in all.
        if (kind == "text" || kind == "unreachable") {
            QFile t(file);
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write(QByteArray("keine Datenbank").repeated(200));
        } else if (kind == "otherkey") {
            Database::open(file, "anderes-Kennwort", true)->exec("CREATE TABLE Anwender (x)");
        } else if (kind == "damaged" || kind == "newer") {
            QVERIFY(QFile::copy(f->dataFile(), file));
            // Owner read and write rights make the copy editable for the following change.
            QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            if (kind == "newer") {
                // Sets the schema version one above what this program knows, to simulate a newer
                // program.
                Database::open(file, Config::databasePassword())
                    ->exec(QString("PRAGMA user_version = %1").arg(currentSchemaVersion() + 1));
            } else {
                QFile d(file);
                QVERIFY(d.open(QIODevice::ReadWrite));
                // Overwrites 4096 bytes in the middle of a valid copy.
                d.seek(d.size() / 2);
                d.write(QByteArray(4096, '\x5a'));
            }
        }
        if (kind == "unreachable") {
            // As at start-up on a client whose server file went away.
            QVERIFY(LinkDataTables(serverFile()));
            ProgramFolder::set(f->folder());
            QVERIFY(QDir().rename(serverDbFolder(), server->filePath("DB-weg")));
            Session::StartedFromStartup = true;
        }
        const int logged = f->count("Logbuch");
        open();
        choose(other.path());
        ok()->click();
        // The window stays open after any of these failures and shows exactly one critical
        // message.
        QVERIFY(w);
        QCOMPARE(f->dialogs()->entries.size(), 1);
        QVERIFY2(f->dialogs()->last()->text.startsWith(message),
                 qPrintable(f->dialogs()->last()->text));
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
        // A rejected file must never become the stored link.
        QVERIFY(ProgramFolder::storedLinkedDataFile() != file);
        if (kind == "unreachable") {
            // With the data file out of reach, the cause goes to the text log instead.
            QFile log(fallbackLogFile());
            QVERIFY(log.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(log.readAll());
            QVERIFY(text.contains("DatenTabellenVerknuepfen;"));
            QVERIFY(text.contains(file));
            return;
        }
        // Otherwise exactly one Logbuch row is added, naming the link function and the chosen
        // path.
        QCOMPARE(f->count("Logbuch"), logged + 1);
        const auto row = f->db()->query(
            "SELECT Funktionsname, Description FROM Logbuch ORDER BY LogbuchID DESC LIMIT 1");
        QCOMPARE(row.value(0, "Funktionsname").toString(), QString("DatenTabellenVerknuepfen;"));
        QVERIFY(row.value(0, "Description").toString().contains(file));
    }

    void linkingToTheLocalFileUnlinks() {
        QVERIFY(LinkDataTables(serverFile()));
        // Linking to the client's own file clears the stored link, while the caption keeps showing
        // the server version until a restart.
        QVERIFY(LinkDataTables(f->dataFile()));
        QVERIFY(ProgramFolder::linkedDataFile().isEmpty());
        QVERIFY(signedInCaption("Administrator").contains("[Server-Version]"));
        ProgramFolder::set(f->folder());
        QCOMPARE(ProgramFolder::dataFile(), f->dataFile());
    }

    void restartMessage_data() {
        QTest::addColumn<bool>("fromStartup");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("asked");
        // Only a window opened at start-up in which a folder was chosen asks for a restart on
        // closing.
        QTest::newRow("start-up, folder chosen") << true << true << true;
        QTest::newRow("start-up, nothing chosen") << true << false << false;
        QTest::newRow("menu, folder chosen") << false << true << false;
    }
    void restartMessage() {
        QFETCH(bool, fromStartup);
        QFETCH(bool, chosen);
        QFETCH(bool, asked);
        Session::StartedFromStartup = fromStartup;
        open();
        if (chosen)
            choose(serverDbFolder());
        w->close();
        settle();
        QCOMPARE(f->dialogs()->texts(),
                 asked ? QStringList{"Bitte starten Sie das Programm neu ..."} : QStringList{});
    }

    void serviceKeys_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        // Only the sequence typed exactly, with no other key before it and nothing left out, opens
        // the backup window.
        QTest::newRow("the sequence") << "kolbrimtaspfolkra" << true;
        QTest::newRow("another key first") << "xkolbrimtaspfolkra" << false;
        QTest::newRow("incomplete") << "kolbrimtaspfolk" << false;
    }
    void serviceKeys() {
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        open();
        QTest::keyClicks(w, typed);
        QWidget* backup = topLevel("frmDatensicherung");
        QCOMPARE(backup != nullptr, opens);
        if (backup)
            QVERIFY(backup->findChild<QPushButton*>("cmdErzeugen")->isVisible());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zrv::test::initTestEnvironment();
    TestDatenverknuepfung t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_datenverknuepfung.moc"
