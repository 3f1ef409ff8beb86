/*
 * Tests the backup window frmDatensicherung. Each test builds a fresh Fixture, opens the window
 * through Aufruf with a mode, and drives its buttons and radio buttons by object name. It then
 * checks the dialogs the fixture recorded, the generation files in the Backup folder and the
 * Backup.txt record. Folder choices are answered in advance by queuing a path in the fixture's
 * fileAnswers before the click that asks for one. The run helper clicks the backup button and then
 * flushes deferred deletes, so a window that closed itself after success reads as null through the
 * QPointer.
 */
#include "Fixture.h"

#include "BackupTestHelpers.h"

#include "admin/Backup.h"
#include "admin/BackupSettings.h"
#include "admin/Generations.h"
#include "admin/frmDatensicherung.h"
#include "data/ErrorLog.h"
#include "data/RecordSet.h"
#include "data/Session.h"
#include "ui/WindowHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>
#include <QTimer>

using namespace zrv;
using namespace zrv::test;

namespace {
// Reads a whole file for byte-by-byte comparison; a file that cannot be opened yields an empty
// array rather than failing the test.
QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestDatensicherung : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // Guarded pointer, so tests can check whether the window deleted itself; it turns null once
    // the deferred delete has run.
    QPointer<frmDatensicherung> w;

    template <class T> T* child(const QString& name) const { return w->findChild<T*>(name); }
    QString live() const { return f->dataFile(); }
    // Backup copies live in the Backup subfolder of the fixture folder; the default name Daten.mdb
    // is the backup that each generation is compared against.
    QString backupFile(const QString& name = "Daten.mdb") const {
        return QDir(f->folder()).filePath("Backup/" + name);
    }
    // Expected text of the target box: the Backup folder path with one trailing slash.
    QString backupFolderText() const { return QDir(f->folder()).filePath("Backup") + "/"; }
    // Mode 0 opens the window as from the main window, mode 1 as from the data-link window, where
    // the create button is shown.
    void open(int mode = 0) {
        w = new frmDatensicherung;
        w->Aufruf(mode);
    }
    // Processing the DeferredDelete events carries out any deleteLater the window issued, so after
    // a successful backup w is already null.
    void run() {
        child<QPushButton>("cmdBackup")->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Each backup adds an entry line and an empty line, and the final newline leaves one more
    // empty element, so n backups split into 2n+1 elements.
    QStringList recordLines() const {
        QFile log(backupFile("Backup.txt"));
        if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(log.readAll()).split('\n');
    }
    // Rows written and removed again leave free pages that compacting drops.
    void leaveFreePages() {
        auto db = f->db();
        // All 3000 rows of 200 characters go in one transaction, and the LIKE pattern in the
        // delete matches only these filler rows.
        db->begin();
        for (int i = 0; i < 3000; ++i)
            db->exec("INSERT INTO Logbuch (FehlerNr, Beschreibung) VALUES (?, ?)",
                     {i, QString(200, QChar('x'))});
        db->commit();
        db->exec("DELETE FROM Logbuch WHERE Beschreibung LIKE 'xxx%'");
    }

  private slots:
    // A new fixture per test keeps dialogs and files from carrying over between tests.
    void init() { f = std::make_unique<Fixture>(true); }
    void cleanup() {
        // Deleting a null QPointer does nothing, so this also covers tests where the window
        // already closed itself; it goes before the fixture it depends on.
        delete w;
        f.reset();
    }

    void opening_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("createButton");
        // The create button is visible only when the window is opened from the data-link window.
        QTest::newRow("from the main window") << 0 << false;
        QTest::newRow("from the data-link window") << 1 << true;
    }
    void opening() {
        QFETCH(int, mode);
        QFETCH(bool, createButton);
        open(mode);
        QCOMPARE(w->windowTitle(), QString("Datensicherung"));
        QCOMPARE(currentStatusText(), QString("Datensicherung durchführen..."));
        QCOMPARE(child<QLineEdit>("txtBackup")->text(), backupFolderText());
        QVERIFY(!child<QLineEdit>("txtBackup")->isEnabled());
        QVERIFY(child<QRadioButton>("optDatensicherung_0")->isChecked());
        QCOMPARE(child<QPushButton>("cmdErzeugen")->isVisible(), createButton);
        QCOMPARE(child<QPushButton>("cmdBackup")->text(), QString("&Durchführen"));
        QCOMPARE(child<QPushButton>("cmdBackup")->toolTip(), QString("Datensicherung starten"));
        QCOMPARE(child<QLabel>("lblDat")->text(),
                 QString("Klicken Sie auf Durchführen, um die Datenbank zu sichern."));
        // Closing and flushing deferred deletes lets the window reset the status text to a single
        // space.
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(currentStatusText(), QString(" "));
    }

    void backupOnly() {
        leaveFreePages();
        const qint64 before = QFileInfo(live()).size();
        const int customers = f->count("Kunden");
        QVERIFY(customers > 0);
        // A copy left over by a backup of an earlier version.
        QFile tmp(QDir(f->folder()).filePath("DB/Daten.tmp"));
        QVERIFY(tmp.open(QIODevice::WriteOnly));
        tmp.write("Rest einer abgebrochenen Sicherung");
        tmp.close();

        // Each round needs a new window because a successful run deletes it. Round n leaves n
        // generations and 2n+1 log elements; in round 2 the entry is at index 2 and the empty line
        // at index 3.
        for (int round = 1; round <= 2; ++round) {
            open();
            run();
            QVERIFY(!w);
            QCOMPARE(f->dialogs()->texts(), QStringList{"Datensicherung erfolgreich durchgeführt!"});
            QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Information);
            QCOMPARE(f->dialogs()->last()->title, kMsgTitle);
            f->dialogs()->clear();
            QVERIFY(!QFileInfo::exists(tmp.fileName()));
            const QStringList generations = generationFiles(QDir(f->folder()).filePath("Backup"));
            QCOMPARE(generations.size(), round);
            // The current backup file matches, byte for byte, the first name that generationFiles
            // lists.
            QCOMPARE(bytes(backupFile()), bytes(generations.first()));
            QCOMPARE(Database::open(backupFile(), Config::databasePassword())
                         ->scalar("SELECT count(*) FROM Kunden")
                         .toInt(),
                     customers);
            const QStringList lines = recordLines();
            QCOMPARE(lines.size(), 2 * round + 1);
            static const QRegularExpression entry(
                "^Letzte Sicherung erfolgte am: \\d\\d\\.\\d\\d\\.\\d{4} um: "
                "\\d\\d:\\d\\d:\\d\\d durch den Anwender: Administrator$");
            QVERIFY2(entry.match(lines.at(2 * round - 2)).hasMatch(),
                     qPrintable(lines.at(2 * round - 2)));
            QCOMPARE(lines.at(2 * round - 1), QString());
        }
        // Nobody else used the file, so it was compacted in place.
        QVERIFY(QFileInfo(live()).size() < before / 2);
        QCOMPARE(OpenDataFile()->scalar("SELECT count(*) FROM Kunden").toInt(), customers);
        QVERIFY(!QApplication::overrideCursor());
    }

    void chooseTarget_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        // With or without a trailing separator the box ends in exactly one slash, and the root
        // stays a single slash; the placeholder row stands for the Backup folder text, which
        // depends on the fixture folder.
        QTest::newRow("folder") << "/srv/sicherung" << "/srv/sicherung/";
        QTest::newRow("folder with separator") << "/srv/sicherung/" << "/srv/sicherung/";
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("cancelled") << "" << "<backup>";
    }
    void chooseTarget() {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        const bool cancelled = expected == "<backup>";
        if (cancelled)
            expected = backupFolderText();
        open();
        // Clicking the copy option asks for the folder at once, so the answer must already be
        // queued.
        f->dialogs()->fileAnswers.enqueue(answer);
        child<QRadioButton>("optDatensicherung_1")->click();
        QCOMPARE(child<QLineEdit>("txtBackup")->text(), expected);
        // Cancelling the choice cancels the copy as well.
        QCOMPARE(child<QRadioButton>("optDatensicherung_0")->isChecked(), cancelled);
        // Switching back to the plain backup restores the Backup folder, whatever was chosen
        // before.
        child<QRadioButton>("optDatensicherung_0")->click();
        QCOMPARE(child<QLineEdit>("txtBackup")->text(), backupFolderText());
    }

    void backupAndCopy() {
        // The target folder is removed when the test returns.
        QTemporaryDir target;
        open();
        f->dialogs()->fileAnswers.enqueue(target.path());
        child<QRadioButton>("optDatensicherung_1")->click();
        run();
        QVERIFY(!w);
        // With a copy the success message gains a second line joined by CRLF.
        QCOMPARE(f->dialogs()->texts(),
                 QStringList{"Datensicherung erfolgreich durchgeführt!\r\n"
                             "Die Datenbank wurde in das Zielverzeichnis kopiert!"});
        QCOMPARE(bytes(QDir(target.path()).filePath("Daten.mdb")), bytes(backupFile()));
        // Three elements mean exactly one entry was recorded for this backup.
        QCOMPARE(recordLines().size(), 3);
    }

    void copyTargetFailsWithItsReason_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        // Two nested levels, neither created, so the copy has no folder to write into.
        QTest::newRow("missing folder") << "fehlt/ganz"
                                        << "Die Datei oder das Verzeichnis gibt es nicht.";
        QTest::newRow("read-only folder") << "nurlesen" << "Keine Berechtigung.";
    }
    void copyTargetFailsWithItsReason() {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QTemporaryDir parent;
        const QString folder = parent.filePath(target);
        open();
        f->dialogs()->fileAnswers.enqueue(folder);
        child<QRadioButton>("optDatensicherung_1")->click();
        // Only the read-only case creates the folder, and only for the duration of the run is it
        // made unwritable.
        if (target == "nurlesen") {
            QVERIFY(QDir().mkpath(folder));
            UnwritableFolder ro(folder, {f->folder(), parent.path()});
            run();
        } else {
            run();
        }
        // On a failed copy the window stays open so the user can pick another target.
        QVERIFY(w);
        QCOMPARE(f->dialogs()->entries.size(), 1);
        const QString text = f->dialogs()->last()->text;
        QVERIFY2(text.startsWith("Die Datei konnte nicht kopiert werden.\r\n"), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        QVERIFY2(text.endsWith("Die Datensicherung selbst wurde im Backup-Verzeichnis angelegt."),
                 qPrintable(text));
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
        // The backup itself is made and counts.
        QCOMPARE(generationFiles(QDir(f->folder()).filePath("Backup")).size(), 1);
        QCOMPARE(recordLines().size(), 3);
    }

    // Opened before the backup so the record set is still holding the live file when the backup
    // runs.
    void windowsThatHoldTheFileKeepWorking() {
        // A window holding its record set open (the journal, the reference
        // tables) keeps saving after a backup: the live file is not replaced.
        RecordSet rs = RecordSet::openTable(OpenDataFile(), "Anreden", {}, {}, "AnredeID");
        open();
        run();
        QCOMPARE(f->dialogs()->texts(), QStringList{"Datensicherung erfolgreich durchgeführt!"});
        // Editing through the same record set after the backup must reach the live file.
        rs.moveFirst();
        rs.edit();
        rs.setField("Anrede", "Anrede nach Sicherung");
        rs.update();
        QCOMPARE(f->count("Anreden", "Anrede = 'Anrede nach Sicherung'"), 1);
    }

    // The backup runs beside the event loop: timers and painting go on while it
    // works (a ten-year office takes seconds), and the backup window is disabled
    // meanwhile and enabled again afterwards.
    void otherWindowsKeepRunningDuringTheBackup() {
        open();
        QPointer<QWidget> backupWindow = w.data();
        bool ranDuringBackup = false;
        // A zero-delay timer fires only when events are processed; the lambda therefore runs
        // during the backup only if the backup lets the event loop turn, and it records whether
        // the window was disabled then. The QPointer guards against the window already being
        // deleted.
        QTimer::singleShot(0, [&] { ranDuringBackup = backupWindow && !backupWindow->isEnabled(); });
        run();
        QVERIFY(ranDuringBackup);
        QCOMPARE(f->dialogs()->texts(), QStringList{"Datensicherung erfolgreich durchgeführt!"});
        // The busy cursor must be restored after the backup.
        QVERIFY(!QApplication::overrideCursor());
    }

    void anotherProgramReadingOrWriting_data() {
        QTest::addColumn<QString>("other");
        QTest::newRow("another installation reading") << "read";
        QTest::newRow("another installation writing") << "write";
    }
    void anotherProgramReadingOrWriting() {
        QFETCH(QString, other);
        auto db = f->db();
        // A second connection holds an open transaction across the backup, passing true only in
        // the writing case.
        db->begin(other == "write");
        db->scalar("SELECT count(*) FROM Kunden");
        if (other == "write")
            db->exec("INSERT INTO Logbuch (FehlerNr, Beschreibung) VALUES (1, 'offen')");
        open();
        run();
        // The backup must succeed although another connection has a transaction open.
        QVERIFY2(f->dialogs()->texts() == QStringList{"Datensicherung erfolgreich durchgeführt!"},
                 qPrintable(f->dialogs()->texts().join('|')));
        db->commit();
        // The uncommitted row reaches the live file only after commit, and only when writing.
        QCOMPARE(f->count("Logbuch", "Beschreibung = 'offen'"), other == "write" ? 1 : 0);
        const QStringList generations = generationFiles(QDir(f->folder()).filePath("Backup"));
        QCOMPARE(generations.size(), 1);
        // The generation must not contain the row that was still uncommitted during the backup.
        QCOMPARE(Database::open(generations.first(), Config::databasePassword())
                     ->scalar("SELECT count(*) FROM Logbuch WHERE Beschreibung = 'offen'")
                     .toInt(),
                 0);
        QVERIFY(!QFileInfo::exists(QDir(f->folder()).filePath("DB/Daten.tmp")));
        QVERIFY(!QApplication::overrideCursor());
    }

    void settingsAreTheAdministrators_data() {
        QTest::addColumn<bool>("admin");
        QTest::newRow("administrator") << true;
        QTest::newRow("other user") << false;
    }
    void settingsAreTheAdministrators() {
        QFETCH(bool, admin);
        // Session::IsAdmin is static and is read when the window opens, so it is set before open.
        Session::IsAdmin = admin;
        open();
        auto* generations = child<QSpinBox>("txtGenerationen");
        auto* days = child<QSpinBox>("txtErinnerung");
        // Both spin boxes start at the defaults 10 generations and 7 reminder days.
        QCOMPARE(generations->value(), 10);
        QCOMPARE(days->value(), 7);
        QCOMPARE(generations->isEnabled(), admin);
        QCOMPARE(days->isEnabled(), admin);
        if (!admin)
            return;
        generations->setValue(4);
        days->setValue(3);
        // setValue alone does not emit editingFinished, so the test emits it to make the window
        // store both values.
        emit days->editingFinished();
        auto db = f->db();
        // Read back through BackupSettings from the database, not from the widgets.
        QCOMPARE(BackupSettings::keptGenerations(*db), 4);
        QCOMPARE(BackupSettings::reminderDays(*db), 3);
    }

    void missingBackupFolderIsCreated() {
        // The backup must recreate the Backup folder when it is missing.
        QVERIFY(QDir(QDir(f->folder()).filePath("Backup")).removeRecursively());
        open();
        run();
        QCOMPARE(f->dialogs()->texts(), QStringList{"Datensicherung erfolgreich durchgeführt!"});
        const QStringList generations = generationFiles(QDir(f->folder()).filePath("Backup"));
        QCOMPARE(generations.size(), 1);
        QCOMPARE(bytes(backupFile()), bytes(generations.first()));
    }

    void createStructureCopy() {
        // The create button is shown only in mode 1.
        open(1);
        // Creating the copy writes ZRV.MDB into the Backup folder, shows no dialog and leaves the
        // window open.
        child<QPushButton>("cmdErzeugen")->click();
        QVERIFY(w);
        QCOMPARE(f->dialogs()->entries.size(), 0);
        auto copy = Database::open(backupFile("ZRV.MDB"), Config::databasePassword());
        QCOMPARE(copy->scalar("SELECT count(*) FROM Anwender").toInt(), f->count("Anwender"));
        QCOMPARE(copy->scalar("SELECT count(*) FROM Kunden").toInt(), f->count("Kunden"));
    }
};

int main(int argc, char** argv) {
    // A QApplication is needed because the tests create widgets and query top-level windows.
    QApplication app(argc, argv);
    zrv::test::initTestEnvironment();
    TestDatensicherung t;
    // qExec runs each private slot in turn, calling init before and cleanup after each one.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_datensicherung.moc"
