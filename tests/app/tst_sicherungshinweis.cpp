/*
 * Tests the backup-related behaviour of the running main window outside the backup window itself.
 * It covers the status-bar reminder after sign-in, the presence row that PresenceKeeper refreshes,
 * the request to sign in again when the data set is replaced elsewhere, and the backup offer in
 * the exit window. init builds a fresh Fixture and frmMDI for every test with
 * Session::ExitConfirmed at 0. At 0, closing the main window is refused and frmBeenden opens
 * instead. cleanup sets the flag to 1 before destroying the window. The helpers find the reminder
 * label by object name and the exit window by type, and they write the last-backup time through
 * BackupSettings.
 */
#include "Fixture.h"
#include "ShellTestHelpers.h"

#include "admin/Backup.h"
#include "admin/BackupSettings.h"
#include "admin/BackupUi.h"
#include "admin/Generations.h"
#include "app/PresenceKeeper.h"
#include "app/SignIn.h"
#include "app/frmBeenden.h"
#include "app/frmMDI.h"
#include "data/ErrorLog.h"
#include "data/Presence.h"
#include "data/Session.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>

using namespace zrv;
using namespace zrv::test;

// What the running program does for the backup beside the backup window: the
// presence record, the reminder after sign-in, the offer when leaving.
class TestSicherungshinweis : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    std::unique_ptr<frmMDI> mdi;
    // Counts how often the handler registered under "Neuanmeldung" runs; init resets it to 0.
    int signInAgain = 0;

    // Null when the status bar has no label named lblSicherung, which reminderAfterSignIn checks
    // before reading it.
    QLabel* reminder() const { return mdi->statusBar()->findChild<QLabel*>("lblSicherung"); }
    void setLastBackup(const QDateTime& when) {
        auto db = f->db();
        BackupSettings::setLastBackup(*db, when);
    }
    // Scans the MDI subwindows for the first frmBeenden; null while no exit window is open.
    frmBeenden* exitWindow() const {
        for (QMdiSubWindow* s : mdi->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<frmBeenden*>(s->widget()))
                return w;
        return nullptr;
    }

  private slots:
    void init() {
        f = std::make_unique<Fixture>();
        clearSettings();
        // With 0, a close of the main window goes through the exit window, as
        // exitWindowOffersABackup relies on.
        Session::ExitConfirmed = 0;
        mdi = std::make_unique<frmMDI>();
        mdi->setWindowTitle(signedInCaption(Session::CurrentUser));
        mdi->show();
        signInAgain = 0;
    }
    void cleanup() {
        Session::ExitConfirmed = 1;
        mdi.reset();
        f.reset();
    }

    // -1 stands for no backup ever recorded; 10 days is past the 7-day limit named in the expected
    // text; 1 day gives an empty text, which the test reads as a hidden reminder.
    void reminderAfterSignIn_data() {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("never") << -1 << "Es wurde noch keine Datensicherung durchgeführt.";
        QTest::newRow("ten days ago") << 10 << "Die letzte Datensicherung ist älter als 7 Tage";
        QTest::newRow("yesterday") << 1 << "";
    }
    void reminderAfterSignIn() {
        QFETCH(int, daysAgo);
        QFETCH(QString, text);
        if (daysAgo >= 0)
            setLastBackup(QDateTime::currentDateTime().addDays(-daysAgo));
        afterSignIn(mdi.get(), "Administrator");
        QVERIFY(reminder());
        // Only the start of the text is compared; the failure message shows the actual label text.
        QVERIFY2(text.isEmpty() ? reminder()->text().isEmpty()
                                : reminder()->text().startsWith(text),
                 qPrintable(reminder()->text()));
        QCOMPARE(reminder()->isHidden(), text.isEmpty());
        // A window writing the status text leaves the reminder standing.
        SetStatusText("Kunden-Akte geladen...");
        QCOMPARE(reminder()->isHidden(), text.isEmpty());

        // A backup made now takes the reminder away.
        QCOMPARE(runBackup({f->dataFile(), ProgramFolder::backupDir(), {}, "Administrator"}).kind,
                 BackupOutcome::Done);
        showBackupReminder();
        QVERIFY(reminder()->isHidden());
    }

    void presenceIsKeptWhileSignedIn() {
        afterSignIn(mdi.get(), "Administrator");
        const QString me = Presence::instanceId();
        QCOMPARE(f->count("Anwesenheit", "InstanzID = ? AND Anwender = 'Administrator'", {me}), 1);
        // Puts the heartbeat far in the past so the beat below visibly rewrites it.
        f->exec("UPDATE Anwesenheit SET Lebenszeichen = '2000-01-01 00:00:00'");
        auto* keeper = mdi->findChild<PresenceKeeper*>("PresenceKeeper");
        QVERIFY(keeper);
        keeper->beat();
        const QString sign =
            f->scalar("SELECT Lebenszeichen FROM Anwesenheit WHERE InstanzID = ?", {me}).toString();
        // Both bounds are formatted by toDbDateTime in UTC, so the string comparison accepts a
        // heartbeat written within the last 60 seconds.
        QVERIFY2(sign >= toDbDateTime(QDateTime::currentDateTimeUtc().addSecs(-60)) &&
                     sign <= toDbDateTime(QDateTime::currentDateTimeUtc()),
                 qPrintable(sign));
        // Ending the program removes the row.
        Session::ExitConfirmed = 1;
        // Destroying the window with ExitConfirmed at 1 is the program end, after which the whole
        // table must be empty.
        mdi.reset();
        QCOMPARE(f->count("Anwesenheit"), 0);
    }

    void fileReplacedElsewhereAsksToSignInAgain() {
        afterSignIn(mdi.get(), "Administrator");
        // The registered handler stands in for the sign-in window and only counts its calls.
        WindowRegistry::add("Neuanmeldung", [this] { ++signInAgain; });
        auto* keeper = mdi->findChild<PresenceKeeper*>("PresenceKeeper");
        keeper->beat();
        QCOMPARE(signInAgain, 0);
        // A changed DatenbestandID stands for a restore made by another instance; the next beat
        // must notice it and ask once, with one message.
        f->exec("INSERT OR REPLACE INTO Einstellungen (Schluessel, Wert) "
                "VALUES ('DatenbestandID', 'anderswo-wiederhergestellt')");
        keeper->beat();
        QCOMPARE(signInAgain, 1);
        QCOMPARE(f->dialogs()->texts(),
                 QStringList{"Die Daten wurden inzwischen aus einer Datensicherung "
                             "wiederhergestellt.\r\nBitte melden Sie sich neu an."});
        // The ID stays changed, yet a further beat must not ask a second time.
        keeper->beat(); // asked once only
        QCOMPARE(signInAgain, 1);
    }

    void exitWindowOffersABackup_data() {
        QTest::addColumn<bool>("due");
        QTest::newRow("backup due") << true;
        QTest::newRow("recent backup") << false;
    }
    void exitWindowOffersABackup() {
        QFETCH(bool, due);
        // Due is 30 days old; not due is a backup made now.
        setLastBackup(QDateTime::currentDateTime().addDays(due ? -30 : 0));
        // close() returns false because the exit window opens in place of closing.
        QVERIFY(!mdi->close());
        frmBeenden* w = exitWindow();
        QVERIFY(w);
        auto* offer = w->findChild<QCheckBox*>("chkDatensicherung");
        QVERIFY(offer);
        // The checkbox shows only when a backup is due.
        QCOMPARE(offer->isHidden(), !due);
        if (!due)
            return;
        // The offer starts unticked; ticking it and clicking the exit button must back up once,
        // report success and confirm the exit.
        QVERIFY(!offer->isChecked());
        offer->setChecked(true);
        w->findChild<QPushButton*>("cmdBeenden")->click();
        QCOMPARE(f->dialogs()->texts(), QStringList{"Datensicherung erfolgreich durchgeführt!"});
        QCOMPARE(generationFiles(ProgramFolder::backupDir()).size(), 1);
        QCOMPARE(Session::ExitConfirmed, 1);
    }

    // No last backup is set here, so the offer is visible.
    void failedBackupKeepsTheProgramOpen() {
        QVERIFY(!mdi->close());
        frmBeenden* w = exitWindow();
        auto* offer = w->findChild<QCheckBox*>("chkDatensicherung");
        QVERIFY(!offer->isHidden());
        offer->setChecked(true);
        // A file where the backup folder should be.
        QVERIFY(QDir(ProgramFolder::backupDir()).removeRecursively());
        QFile blocker(ProgramFolder::backupDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        w->findChild<QPushButton*>("cmdBeenden")->click();
        QCOMPARE(f->dialogs()->entries.size(), 1);
        QVERIFY(f->dialogs()->last()->text.startsWith(
            "Es trat ein Fehler bei der Datensicherung auf!\r\n"));
        // After the failure the exit stays unconfirmed, the main and exit windows stay open and
        // the offer is unticked again.
        QCOMPARE(Session::ExitConfirmed, 0);
        QVERIFY(mdi->isVisible());
        QVERIFY(exitWindow());
        QVERIFY(!offer->isChecked());
    }
};

QTEST_MAIN(TestSicherungshinweis)
#include "tst_sicherungshinweis.moc"
