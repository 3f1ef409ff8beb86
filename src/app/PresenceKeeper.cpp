/*
 * Keeps a signed-in session's presence record renewed on a repeating timer. start() remembers the
 * data file's id and announces at once. Each beat() compares the id again: on a match it renews
 * the record, and on a different id or a wrong-password error it stops and opens "Neuanmeldung".
 * An empty m_user is the shared stop flag.
 */
#include "PresenceKeeper.h"

#include "SignIn.h"
#include "frmLogin.h"
#include "frmMDI.h"

#include "admin/BackupFolder.h"
#include "admin/BackupUi.h"
#include "data/ErrorLog.h"
#include "data/Presence.h"
#include "ui/DialogService.h"
#include "ui/WindowRegistry.h"

#include <QMdiArea>
#include <QTimer>
#include <sqlite3.h>

namespace zrv {

namespace {
// A sign of life never holds up the user: a file busy for longer is tried again
// at the next tick.
constexpr int kBeatBusyMs = 250;

// Does nothing on a linked client or when other presence records are found. The backup folder is
// only constructed and dropped. Database and file errors are swallowed, so the sign-in goes on.
void removeLeftovers() {
    if (!ProgramFolder::linkedDataFile().isEmpty())
        return;
    try {
        if (!Presence::others(*OpenDataFile()).isEmpty())
            return;
        BackupFolder folder(ProgramFolder::backupDir(), ProgramFolder::dataFile(),
                            Config::databasePassword());
    } catch (const DbError&) {
    } catch (const FileError&) {
    }
}
} // namespace

PresenceKeeper::PresenceKeeper(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("PresenceKeeper"));
    m_timer = new QTimer(this);
    m_timer->setInterval(Presence::kBeatSeconds * 1000);
    connect(m_timer, &QTimer::timeout, this, &PresenceKeeper::beat);
}

PresenceKeeper::~PresenceKeeper() {
    stop();
}

void PresenceKeeper::start(const QString& user) {
    m_user = user;
    try {
        // Every later beat compares against this id. If reading it fails, the previously known id
        // stays in place.
        Presence::setKnownDataId(Presence::readDataId(*OpenDataFile()));
    } catch (const DbError&) {
    }
    // Beating before the timer starts puts the record in place now, not only after the first
    // interval.
    beat();
    m_timer->start();
}

void PresenceKeeper::stop() {
    // An empty user means the keeper has already stopped, so a later call, such as the one from
    // the destructor, does not withdraw the record again.
    if (m_user.isEmpty())
        return;
    m_timer->stop();
    m_user.clear();
    try {
        Presence::withdraw(*OpenDataFile());
    } catch (const DbError&) {
        // A row left behind stops answering and is recognised as such.
    }
}

void PresenceKeeper::beat() {
    if (m_user.isEmpty())
        return;
    QString replaced;
    try {
        DatabasePtr db = OpenDataFile();
        sqlite3_busy_timeout(db->handle(), kBeatBusyMs);
        try {
            if (Presence::readDataId(*db) != Presence::knownDataId())
                replaced = QStringLiteral("Die Daten wurden inzwischen aus einer Datensicherung "
                                          "wiederhergestellt.\r\nBitte melden Sie sich neu an.");
            else
                Presence::announce(*db, m_user);
        } catch (...) {
            // The short wait applies only to this beat. 10000 ms is put back on the error path and
            // on the normal path alike.
            sqlite3_busy_timeout(db->handle(), 10000);
            throw;
        }
        sqlite3_busy_timeout(db->handle(), 10000);
    } catch (const DbError& e) {
        // Any other database error, such as a file still busy after 250 ms, skips only this beat;
        // the next tick tries again.
        if (e.number() != Err::WrongPassword)
            return;
        replaced = QStringLiteral("Das Datenbankkennwort wurde geändert.\r\nBitte beenden Sie das "
                                  "Programm; beim nächsten Start wird nach dem neuen Kennwort "
                                  "gefragt.");
    }
    if (replaced.isEmpty())
        return;
    m_timer->stop();
    m_user.clear();
    msgInfo(replaced);
    WindowRegistry::open(QStringLiteral("Neuanmeldung"));
}

void afterSignIn(frmMDI* mdi, const QString& user) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        // Registered once per process, however often users sign in.
        WindowRegistry::add(QStringLiteral("Neuanmeldung"), &signInAgain);
    }
    if (!mdi)
        return;
    // The keeper is found by its object name, so a second sign-in reuses the keeper made by the
    // first.
    auto* keeper = mdi->findChild<PresenceKeeper*>(QStringLiteral("PresenceKeeper"));
    if (!keeper)
        keeper = new PresenceKeeper(mdi);
    keeper->start(user);
    removeLeftovers();
    showBackupReminder();
}

void signInAgain() {
    frmMDI* mdi = frmMDI::instance();
    if (!mdi)
        return;
    if (auto* keeper = mdi->findChild<PresenceKeeper*>(QStringLiteral("PresenceKeeper")))
        keeper->stop();
    mdi->timer1()->stop();
    mdi->mdiArea()->closeAllSubWindows();
    // Logged before the session fields are cleared, because it needs the old user's name.
    LogSignOut(Session::CurrentUser);
    Session::LoginSucceeded = false;
    Session::IsAdmin = false;
    Session::CurrentUser.clear();
    Session::CurrentPassword.clear();
    mdi->setWindowTitle(QStringLiteral("ZRV Tallmark"));
    {
        frmLogin login(mdi);
        login.exec();
    }
    if (Session::LoginSucceeded)
        return;
    msgInfo(QStringLiteral("Anwender unbekannt!\r\nProgramm wird beendet."), kMsgTitle, mdi);
    Session::ExitConfirmed = 1;
    mdi->close();
}

} // namespace zrv
