/*
 * Exercises the restore window, the database pass-phrase window and the pass-phrase prompt of the
 * data-link window against a fresh fixture built in init and dropped in cleanup. Backups come from
 * runBackup through makeBackup, and windows are found among the visible top-level widgets. Answers
 * to message boxes are queued in f->dialogs() before the click that raises them, and what was
 * shown is read back from its entries afterwards. A handler registered under "Neuanmeldung" counts
 * sign-in requests, so a test can check whether a restore ended with the user being signed in
 * again.
 */
#include "BackupTestHelpers.h"

#include "admin/Backup.h"
#include "admin/ExclusiveUse.h"
#include "admin/Generations.h"
#include "admin/Rekey.h"
#include "admin/frmDatenbankkennwort.h"
#include "admin/frmDatenverknuepfung.h"
#include "admin/frmWiederherstellen.h"
#include "data/DataFile.h"
#include "data/ErrorLog.h"
#include "data/Presence.h"
#include "ui/WindowHost.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>

using namespace zrv;
using namespace zrv::test;

// The restore window, the pass-phrase window and the pass phrase asked in the
// data-link window.
class TestWiederherstellen : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // Raised by the handler that init registers under "Neuanmeldung" and reset to zero there, so
    // each test starts counting sign-in requests from nothing.
    int signInAgain = 0;

    QString backupDir() const { return QDir(f->folder()).filePath("Backup"); }
    // Backs up the fixture's data file into backupDir() as "Administrator". Anything other than
    // Done stops the whole run through qFatal. The returned generation path is what the tests
    // compare with list entries and with generationFiles().
    QString makeBackup() {
        const BackupOutcome out =
            runBackup({f->dataFile(), backupDir(), {}, "Administrator", false});
        if (out.kind != BackupOutcome::Done)
            qFatal("backup failed: %s", qPrintable(out.description));
        return out.generation;
    }
    // Stops the run with the control's name instead of returning null, so a renamed control is
    // reported at once. The template keyword is required because findChild is called through the
    // dependent type W.
    template <class T, class W> static T* child(W* w, const QString& name) {
        T* c = w->template findChild<T*>(name);
        if (!c)
            qFatal("control %s missing", qPrintable(name));
        return c;
    }
    // Returns null when open() refused to show the window, for example for a non-administrator, so
    // that QVERIFY(w) fails cleanly.
    frmWiederherstellen* openRestore() {
        frmWiederherstellen::open();
        return QApplication::topLevelWidgets().isEmpty()
                   ? nullptr
                   : qobject_cast<frmWiederherstellen*>(findWindow("frmWiederherstellen"));
    }
    // Only visible windows count, so a window that was closed but not yet deleted is not found.
    static QWidget* findWindow(const QString& name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
    // Records another workstation ('buero-2', machine 'anderer') whose last sign of life lies
    // secondsAgo in the past. The user name doubles as InstanzID. The tests use 5 seconds for a
    // program still at work and 3600 for one that stopped answering.
    void addPresence(const QString& user, int secondsAgo) {
        f->exec("INSERT INTO Anwesenheit (InstanzID, Anwender, Arbeitsplatz, RechnerID, "
                "ProzessID, Lebenszeichen) VALUES (?, ?, 'buero-2', 'anderer', 1, ?)",
                {user, user, toDbDateTime(QDateTime::currentDateTimeUtc().addSecs(-secondsAgo))});
    }
    // Flushing DeferredDelete after closing makes windows that delete themselves on close
    // disappear before the fixture is reset.
    void closeAll() {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

  private slots:
    void init() {
        f = std::make_unique<Fixture>(true);
        signInAgain = 0;
        // The handler only counts calls, so no real sign-in window opens when a restore finishes.
        WindowRegistry::add("Neuanmeldung", [this] { ++signInAgain; });
    }
    // Windows are closed before the fixture goes away. The pass phrase in Config and in the
    // settings is cleared so that a phrase changed by one test does not carry into the next.
    void cleanup() {
        closeAll();
        Config::setDatabasePassword({});
        QSettings("ZRV Tallmark", "Settings").remove("Datenbankkennwort");
        f.reset();
    }

    // Two backups differ by one customer and one invoice. The list shows the newer one first; the
    // generation path is kept in UserRole of column 0. Column 2 holds the customer count, and
    // column 4 holds year and number, so invoice 77 of 2026 reads "2026-77".
    void listShowsWhatEachBackupHolds() {
        const QString older = makeBackup();
        const int customers = f->count("Kunden");
        f->exec("INSERT INTO Kunden (KundenNr, Name) VALUES (900, 'Neukunde')");
        f->exec("INSERT INTO RechnungsKopf (RechnungsNr, RechnungsJahr, KundenNr) "
                "VALUES (77, 2026, 900)");
        const QString newer = makeBackup();
        auto* w = openRestore();
        QVERIFY(w);
        auto* list = child<QTreeWidget>(w, "lvSicherungen");
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(0)->data(0, Qt::UserRole).toString(), newer);
        QCOMPARE(list->topLevelItem(1)->data(0, Qt::UserRole).toString(), older);
        QCOMPARE(list->topLevelItem(0)->text(0),
                 generationTime(newer).toString("dd.MM.yyyy HH:mm:ss"));
        QCOMPARE(list->topLevelItem(0)->text(2), QString::number(customers + 1));
        QCOMPARE(list->topLevelItem(1)->text(2), QString::number(customers));
        QCOMPARE(list->topLevelItem(0)->text(4), QString("2026-77"));
        QVERIFY(list->topLevelItem(0)->text(1).endsWith(" MB"));
        QCOMPARE(currentStatusText(), QString("Datensicherung wiederherstellen ..."));
        QVERIFY(child<QPushButton>(w, "cmdWiederherstellen")->isEnabled());
        QVERIFY(child<QLineEdit>(w, "txtKennwort")->isHidden());
    }

    // The first round answers No, so nothing changes. The second answers Yes and brings back the
    // appointments that were deleted, then asks for a new sign-in and closes the window.
    void restoreAsksThenRestoresAndSignsInAgain() {
        makeBackup();
        f->exec("DELETE FROM Termine");
        // The count is taken straight from the backup file, opened with the current pass phrase,
        // so it is the number the restore must bring back.
        const int appointmentsBefore =
            Database::open(generationFiles(backupDir()).first(), Config::databasePassword())
                ->scalar("SELECT count(*) FROM Termine")
                .toInt();
        QVERIFY(appointmentsBefore > 0);
        auto* w = openRestore();
        f->dialogs()->answers.enqueue(QMessageBox::No);
        child<QPushButton>(w, "cmdWiederherstellen")->click();
        QCOMPARE(f->count("Termine"), 0);
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Question);
        QVERIFY(f->dialogs()->last()->text.startsWith("Soll der Stand vom "));
        // Cleared so that the size check below counts only the question and the done message of
        // the second round.
        f->dialogs()->clear();

        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        child<QPushButton>(w, "cmdWiederherstellen")->click();
        QCOMPARE(f->count("Termine"), appointmentsBefore);
        QCOMPARE(f->dialogs()->entries.size(), 2);
        const QString done = f->dialogs()->last()->text;
        QVERIFY2(done.startsWith("Die Datensicherung vom "), qPrintable(done));
        QVERIFY(done.contains("Der Stand davor ist gesichert als Daten_"));
        QVERIFY(done.endsWith("Bitte melden Sie sich neu an."));
        QCOMPARE(signInAgain, 1);
        // The restore window is deleted through a posted event, so the queue is flushed before
        // checking that it is gone.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!findWindow("frmWiederherstellen"));
        // Two generations: the backup restored from and the copy of the state before the restore
        // that the done message names as Daten_.
        QCOMPARE(generationFiles(backupDir()).size(), 2);
    }

    // A presence only 5 seconds old blocks the restore outright. One critical message, starting
    // with kExclusiveUse, names the user in upper case, and neither the data nor the generations
    // change.
    void refusedWhileAnotherProgramWorksOnTheFile() {
        const QString generation = makeBackup();
        addPresence("Meier", 5);
        f->exec("DELETE FROM Termine");
        auto* w = openRestore();
        child<QPushButton>(w, "cmdWiederherstellen")->click();
        QCOMPARE(f->dialogs()->entries.size(), 1);
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
        const QString text = f->dialogs()->last()->text;
        QVERIFY2(text.startsWith(kExclusiveUse), qPrintable(text));
        QVERIFY(text.contains("Anwender MEIER an Arbeitsplatz buero-2"));
        QCOMPARE(f->count("Termine"), 0);
        QCOMPARE(generationFiles(backupDir()), QStringList{generation});
    }

    void programThatStoppedAnsweringNeedsConfirmation_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("not confirmed") << false;
        QTest::newRow("confirmed") << true;
    }
    // With a presence an hour old, the first question names KUNZ and the missing sign of life. The
    // first queued answer decides; the second answers the restore question, which is only reached
    // when confirmed.
    void programThatStoppedAnsweringNeedsConfirmation() {
        QFETCH(bool, confirm);
        makeBackup();
        addPresence("Kunz", 3600);
        f->exec("DELETE FROM Termine");
        auto* w = openRestore();
        f->dialogs()->answers.enqueue(confirm ? QMessageBox::Yes : QMessageBox::No);
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        child<QPushButton>(w, "cmdWiederherstellen")->click();
        const QString question = f->dialogs()->entries.first().text;
        QVERIFY2(question.contains("länger nicht gemeldet") && question.contains("KUNZ"),
                 qPrintable(question));
        QCOMPARE(f->count("Termine") > 0, confirm);
        QCOMPARE(signInAgain, confirm ? 1 : 0);
    }

    // The first attempt fails with a warning and reveals txtKennwort. Pressing Return there with
    // the backup's old phrase runs the restore again, which this time succeeds and asks for a new
    // sign-in.
    void backupWithAnotherPassPhraseAsksForIt() {
        const QString generation = makeBackup();
        rekeyLocalFile(generation, Config::databasePassword(), "Das-alte-Kennwort");
        f->exec("DELETE FROM Termine");
        auto* w = openRestore();
        auto* key = child<QLineEdit>(w, "txtKennwort");
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        child<QPushButton>(w, "cmdWiederherstellen")->click();
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Warning);
        QVERIFY(f->dialogs()->last()->text.contains("anderen Datenbankkennwort"));
        QVERIFY(!key->isHidden());
        QCOMPARE(f->count("Termine"), 0);
        key->setText("Das-alte-Kennwort");
        f->dialogs()->answers.enqueue(QMessageBox::Yes);
        QTest::keyClick(key, Qt::Key_Return);
        QVERIFY(f->count("Termine") > 0);
        QCOMPARE(signInAgain, 1);
        // The restored file opens with the key the program works with.
        QCOMPARE(Database::open(f->dataFile(), Config::databasePassword())
                     ->scalar("PRAGMA integrity_check")
                     .toString(),
                 QString("ok"));
    }

    // With Session::IsAdmin false neither window opens. Only the restore window explains why, so
    // the dialog list holds exactly one text.
    void onlyAnAdministratorRestores() {
        makeBackup();
        Session::IsAdmin = false;
        frmWiederherstellen::open();
        QVERIFY(!findWindow("frmWiederherstellen"));
        QCOMPARE(f->dialogs()->texts(),
                 QStringList{"Nur ein Administrator kann eine Datensicherung wiederherstellen."});
        frmDatenbankkennwort::open();
        QVERIFY(!findWindow("frmDatenbankkennwort"));
    }

    // Each row breaks one rule: a wrong current phrase, a new phrase of 4 characters against the
    // minimum of 12, a repeat that lacks the last character, or a new phrase equal to the current
    // one.
    void passPhraseChangeChecksItsInput_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("message");
        const QString now = "plorvatken5831plor";
        QTest::newRow("wrong current") << "falsch"
                                       << "Ein-langes-Kennwort"
                                       << "Ein-langes-Kennwort"
                                       << "Das bisherige Datenbankkennwort ist nicht richtig.";
        QTest::newRow("too short") << now << "kurz"
                                   << "kurz"
                                   << "Das neue Kennwort muss mindestens 12 Zeichen lang sein.";
        QTest::newRow("repeat differs") << now << "Ein-langes-Kennwort"
                                        << "Ein-langes-Kennwor"
                                        << "Die beiden neuen Kennwörter stimmen nicht überein.";
        QTest::newRow("unchanged")
            << now << now << now << "Das neue Kennwort ist dasselbe wie das bisherige.";
    }
    // Every refusal is a warning and leaves the data file byte for byte unchanged and the pass
    // phrase in Config as it was.
    void passPhraseChangeChecksItsInput() {
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        QFETCH(QString, repeat);
        QFETCH(QString, message);
        const QByteArray before = fileBytes(f->dataFile());
        frmDatenbankkennwort::open();
        auto* w = findWindow("frmDatenbankkennwort");
        QVERIFY(w);
        child<QLineEdit>(w, "txtKennwort_0")->setText(current);
        child<QLineEdit>(w, "txtKennwort_1")->setText(fresh);
        child<QLineEdit>(w, "txtKennwort_2")->setText(repeat);
        child<QPushButton>(w, "cmdAendern")->click();
        QCOMPARE(f->dialogs()->texts(), QStringList{message});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Warning);
        QCOMPARE(fileBytes(f->dataFile()), before);
        QCOMPARE(Config::databasePassword(), QString("plorvatken5831plor"));
    }

    // Return in the repeat field confirms the change. Afterwards the old phrase no longer opens
    // the file, while OpenDataFile and the report connection use the new one. One generation
    // appears in the backup folder although the test made no backup itself.
    void passPhraseChange() {
        frmDatenbankkennwort::open();
        auto* w = findWindow("frmDatenbankkennwort");
        child<QLineEdit>(w, "txtKennwort_0")->setText("plorvatken5831plor");
        child<QLineEdit>(w, "txtKennwort_1")->setText("Meisterbetrieb-2026!");
        child<QLineEdit>(w, "txtKennwort_2")->setText("Meisterbetrieb-2026!");
        QTest::keyClick(child<QLineEdit>(w, "txtKennwort_2"), Qt::Key_Return);
        QCOMPARE(f->dialogs()->entries.size(), 1);
        QVERIFY(f->dialogs()->last()->text.startsWith("Das Datenbankkennwort wurde geändert."));
        QCOMPARE(Config::databasePassword(), QString("Meisterbetrieb-2026!"));
        QVERIFY_THROWS_EXCEPTION(DbError, Database::open(f->dataFile(), "plorvatken5831plor"));
        QVERIFY(OpenDataFile()->scalar("SELECT count(*) FROM Kunden").toInt() > 0);
        QCOMPARE(reportConnection().password, QString("Meisterbetrieb-2026!"));
        QCOMPARE(generationFiles(backupDir()).size(), 1);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!findWindow("frmDatenbankkennwort"));
    }

    // Rekeying the file behind the program's back makes Aufruf show the pass-phrase label and
    // field. A wrong phrase is refused with a message. The right one, confirmed with Return, is
    // stored in Config and in the settings, and the field is hidden again.
    void dataLinkWindowAsksForAChangedPassPhrase() {
        rekeyLocalFile(f->dataFile(), Config::databasePassword(), "Geaendert-am-Server");
        auto* w = new frmDatenverknuepfung;
        w->Aufruf();
        auto* key = child<QLineEdit>(w, "txtKennwort");
        QVERIFY(!key->isHidden());
        QVERIFY(!child<QLabel>(w, "lblKennwort")->isHidden());
        key->setText("nicht-das-richtige");
        child<QPushButton>(w, "cmdKennwort")->click();
        QCOMPARE(f->dialogs()->texts(), QStringList{"Das Kennwort passt nicht zur Datendatei."});
        f->dialogs()->clear();
        key->setText("Geaendert-am-Server");
        QTest::keyClick(key, Qt::Key_Return);
        QCOMPARE(f->dialogs()->texts(), QStringList{"Das Datenbankkennwort wurde übernommen.\r\n"
                                                    "Bitte starten Sie das Programm neu ..."});
        QVERIFY(key->isHidden());
        QCOMPARE(Config::databasePassword(), QString("Geaendert-am-Server"));
        QCOMPARE(QSettings("ZRV Tallmark", "Settings").value("Datenbankkennwort").toString(),
                 QString("Geaendert-am-Server"));
        w->close();
    }

    // When the stored pass phrase opens the file, Aufruf keeps the pass-phrase field hidden.
    void dataLinkWindowAsksNothingWhileThePassPhraseFits() {
        auto* w = new frmDatenverknuepfung;
        w->Aufruf();
        QVERIFY(child<QLineEdit>(w, "txtKennwort")->isHidden());
        w->close();
    }
};

int main(int argc, char** argv) {
    // A full QApplication is needed because the tests create widgets; the test environment is set
    // up before the test object exists.
    QApplication app(argc, argv);
    zrv::test::initTestEnvironment();
    TestWiederherstellen t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_wiederherstellen.moc"
