/*
 * Runs a backup for the signed-in user on a worker thread while a local event loop keeps the GUI
 * thread turning, then turns the outcome into a German message and refreshes the status-bar
 * reminder. backupWithMessages builds the plan, holds the wait cursor only while
 * runBesideTheWindows works, and afterwards picks the message by outcome kind. Progress texts
 * travel from the worker to the asking window as queued calls, so they run on the GUI thread.
 * showBackupReminder and backupOfferWanted both read the reminder text from BackupSettings.
 */
#include "BackupUi.h"

#include "BackupSettings.h"
#include "ExclusiveUse.h"

#include "data/Session.h"
#include "ui/DialogService.h"
#include "ui/WindowHost.h"

#include "data/ErrorLog.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <thread>

namespace zrv {

namespace {
// Scoped override cursor: set on construction and restored on destruction, so the cursor comes
// back on every way out of the scope, exceptions included.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A backup of a large office takes seconds: it runs beside the event loop, so
// the other windows keep painting and answering meanwhile. The window that asked
// for it is disabled until it is done; its progress texts reach it in order, and
// not at all once it has been closed.
BackupOutcome runBesideTheWindows(QWidget* window, const BackupPlan& plan,
                                  const Progress& progress) {
    // The QPointer turns null if the window is destroyed meanwhile; each use below checks it, so
    // posting progress and re-enabling skip a window that has been closed.
    QPointer<QWidget> guard = window;
    if (guard)
        guard->setEnabled(false);
    QEventLoop loop;
    BackupOutcome outcome;
    // The worker writes outcome through the reference capture; the GUI thread reads it only after
    // join, so it never sees a half-written value.
    std::thread worker([&] {
        try {
            outcome = runBackup(plan, [&](const QString& text) {
                // Each text is copied into a queued call on the window's thread, so the progress
                // callback runs there, in the order the texts were posted.
                if (progress && guard)
                    QMetaObject::invokeMethod(
                        guard.data(), [progress, text] { progress(text); }, Qt::QueuedConnection);
            });
        } catch (const std::exception& e) {
            LogError(Err::General, QString::fromUtf8(e.what()), QStringLiteral("Datensicherung"),
                     QStringLiteral("backupWithMessages"), QDateTime::currentDateTime(),
                     plan.user);
            // Any std::exception from runBackup ends as DataUnusable, which lands in the default
            // branch of the message switch below.
            outcome.kind = BackupOutcome::DataUnusable;
            outcome.description = QStringLiteral("Die Datensicherung wurde abgebrochen.");
        }
        // Quit is posted rather than called: if the worker ends before exec starts, the queued
        // quit waits in the queue and still ends the loop once it runs.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Processes posted and paint events until the worker's quit arrives; with
    // ExcludeUserInputEvents, key and mouse input is not processed by this loop.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    // What the worker posted to the window before it ended arrives now, in order.
    QCoreApplication::sendPostedEvents(guard.data(), QEvent::MetaCall);
    if (guard)
        guard->setEnabled(true);
    return outcome;
}
} // namespace

BackupOutcome::Kind backupWithMessages(QWidget* window, const QString& copyFolder,
                                       const Progress& progress) {
    // exclusiveUseFree is asked here, on the GUI thread, before the worker starts; its answer
    // travels in the plan and decides whether the live file is compacted.
    BackupPlan plan{ProgramFolder::dataFile(), ProgramFolder::backupDir(), copyFolder,
                    Session::CurrentUser, exclusiveUseFree(window)};
    BackupOutcome outcome;
    {
        // The cursor is restored when this block ends, before any message box opens.
        WaitCursor wait;
        outcome = runBesideTheWindows(window, plan, progress);
    }
    switch (outcome.kind) {
    case BackupOutcome::Done:
        msgInfo(copyFolder.isEmpty()
                    ? QStringLiteral("Datensicherung erfolgreich durchgeführt!")
                    : QStringLiteral("Datensicherung erfolgreich durchgeführt!\r\n"
                                     "Die Datenbank wurde in das Zielverzeichnis kopiert!"),
                kMsgTitle, window);
        break;
    case BackupOutcome::InUse:
        msgError(kExclusiveUse, kMsgTitle, window);
        break;
    case BackupOutcome::Busy:
        msgWarning(outcome.description, kMsgTitle, window);
        break;
    case BackupOutcome::CopyFailed:
        msgError(QStringLiteral("Die Datei konnte nicht kopiert werden.\r\n") +
                     outcome.description +
                     QStringLiteral("\r\nDie Datensicherung selbst wurde im Backup-Verzeichnis "
                                    "angelegt."),
                 kMsgTitle, window);
        break;
    default:
        msgError(QStringLiteral("Es trat ein Fehler bei der Datensicherung auf!\r\n") +
                     outcome.description,
                 QStringLiteral("ZRV Tallmark"), window);
        break;
    }
    // Both outcomes left a new generation in the backup folder (the copy-failed text says so), so
    // the reminder is refreshed; every other outcome leaves it as it was.
    if (outcome.kind == BackupOutcome::Done || outcome.kind == BackupOutcome::CopyFailed)
        showBackupReminder();
    return outcome.kind;
}

void showBackupReminder() {
    WindowHost* host = WindowHost::instance();
    auto* main = host ? qobject_cast<QMainWindow*>(host->mainWidget()) : nullptr;
    if (!main)
        return;
    // Created once and found again by its object name, so repeated calls reuse one permanent label
    // at the right of the status bar.
    auto* label = main->statusBar()->findChild<QLabel*>(QStringLiteral("lblSicherung"));
    if (!label) {
        label = new QLabel(main->statusBar());
        label->setObjectName(QStringLiteral("lblSicherung"));
        label->setStyleSheet(QStringLiteral("color: #c00000;"));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        main->statusBar()->addPermanentWidget(label);
    }
    const QString text = BackupSettings::reminderText();
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

bool backupOfferWanted() {
    // Short-circuits: the reminder text is read only once login succeeded and no linked data file
    // is set.
    return Session::LoginSucceeded && ProgramFolder::linkedDataFile().isEmpty() &&
           !BackupSettings::reminderText().isEmpty();
}

} // namespace zrv
