/*
 * Checks a sign-in against the Anwender table, turns the user's right columns into enabled or
 * disabled menu entries, and records sign-in and sign-out times in AnwenderLogin. CheckPassword()
 * fills the session fields that LogSignIn() then reads, so the check must succeed first.
 * CheckPassword() and ApplyMenuRights() catch database errors themselves.
 */
#include "SignIn.h"

#include "frmMDI.h"

#include "data/ErrorLog.h"
#include "data/Passwords.h"
#include "data/RecordSet.h"

#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <pwd.h>
#include <unistd.h>

namespace zrv {

namespace {
// One right: a column of Anwender, and the menu entry names whose enabled state follow that
// column's value.
struct RightEntries {
    const char* field;
    QStringList entries;
};

// Built once on first use. A right may name a whole submenu, as "mnuBanken" or "mOptionen" do,
// which switches every entry under it.
const QList<RightEntries>& rightsTable() {
    static const QList<RightEntries> table = {
        {"ErstellenRechnungen", {"mnuRechnungErstellen", "mnuRechnungBearbeiten"}},
        {"ErstellenRechnungBuchen", {"mnuRechnungBuchen"}},
        {"ErstellenMahnungen", {"mnuMahnungErstellen"}},
        {"ErstellenEingangsrechnungen",
         {"mnuBuchungsjournalErstellen", "mnuBuchungsjournalBearbeiten",
          "mnuEingangsrechnungEinlesen"}},
        {"ErstellenTermine", {"mnuTermineErstellen", "mnuTermineBearbeiten"}},
        {"NachdruckRechnungen", {"mnuRechnungGesamtuebersicht"}},
        {"ErstellenNummernkreise", {"mnuNummerkreiseBearbeiten"}},
        {"StammdatenFirmenstamm",
         {"mnuFirmenstammErstellen", "mnuFirmenstammBearbeiten", "mnuMandantEmail"}},
        {"StammdatenKunden", {"mnuKunden"}},
        {"StammdatenKopfFusstexte", {"mnuKopfFussZeileBearbeiten"}},
        {"StammdatenMahntexte", {"mnuMahnstufen"}},
        {"StammdatenZahlungskonditionen",
         {"mnuZahlungskonditionenAnlegen", "mnuZahlungskonditionenBearbeiten"}},
        {"StammdatenErloeskonten", {"mnuErloeskontenAnlegen", "mnuErloeskontenBearbeiten"}},
        {"StammdatenBanken", {"mnuBanken"}},
        {"StammdatenPostleitzahlen", {"mnuPostleitzahlen"}},
        {"StatistikRechnungen", {"mnuGesamtumsatz"}},
        {"AdminRechte", {"mOptionen", "mnuWiederherstellen"}},
    };
    return table;
}

// Times are stored as hours and minutes only, e.g. "14:05".
QString hhmm() {
    return QTime::currentTime().toString(QStringLiteral("HH:mm"));
}
} // namespace

bool CheckPassword(const QString& user, const QString& password) {
    QueryResult r;
    try {
        r = OpenDataFile()->query(
            QStringLiteral("SELECT Passwort, AdminRechte FROM Anwender WHERE Anwender = ?"),
            {user});
    } catch (const DbError& e) {
        LogError(e.number(), e.engineText(), QStringLiteral("Fehler beim Anmelden"),
                 QStringLiteral("AnwenderLogin"), QDateTime::currentDateTime(), user);
        return false;
    }
    // An unknown user and a wrong password are logged alike and both return false.
    if (r.isEmpty() ||
        !verifyPassword(r.value(0, QStringLiteral("Passwort")).toString(), password)) {
        // The typed password never goes into the log.
        LogError(Err::InvalidCall, systemErrorText(Err::InvalidCall),
                 QStringLiteral("Fehler beim Anmelden"), QStringLiteral("AnwenderLogin"),
                 QDateTime::currentDateTime(), user);
        return false;
    }
    // Called only after a successful check, with the stored value and the typed password.
    rehashPasswordIfNeeded(user, password, r.value(0, QStringLiteral("Passwort")).toString());
    Session::CurrentUser = user;
    Session::CurrentPassword = password;
    // The session fields change only on success; a failed check leaves the earlier values in
    // place.
    Session::IsAdmin = r.value(0, QStringLiteral("AdminRechte")).toBool();
    return true;
}

void ApplyMenuRights(const QString& user) {
    ApplyMenuRights(frmMDI::instance(), user);
}

void ApplyMenuRights(frmMDI* mdi, const QString& user) {
    if (!mdi)
        return;
    QueryResult r;
    try {
        r = OpenDataFile()->query(QStringLiteral("SELECT * FROM Anwender WHERE Anwender = ?"),
                                  {user});
    } catch (const DbError&) {
        return;
    }
    if (r.isEmpty())
        return;
    for (const RightEntries& e : rightsTable()) {
        const QVariant v = r.value(0, QString::fromLatin1(e.field));
        // A missing or NULL column leaves its entries as they were. Otherwise AdminRechte 0, for
        // example, disables "mOptionen" and "mnuWiederherstellen", and 1 enables them.
        if (!v.isValid() || v.isNull())
            continue;
        for (const QString& name : e.entries)
            if (QAction* a = mdi->menuEntry(name))
                a->setEnabled(v.toBool());
    }
}

void LogSignIn(const QString&) {
    // The parameter is unused: the row is written for Session::CurrentUser, so CheckPassword()
    // must already have set it.
    runLoggedVoid(QStringLiteral("ZRAnwenderLogin"), QStringLiteral("Fehler beim Einloggen"), [] {
        // The filter "0" selects no rows; the record set is opened only to add one.
        RecordSet rs = RecordSet::openTable(OpenDataFile(), QStringLiteral("AnwenderLogin"),
                                            QStringLiteral("0"));
        rs.addNew();
        rs.setField(QStringLiteral("Anwender"), Session::CurrentUser);
        rs.setField(QStringLiteral("Datum"), QDate::currentDate());
        rs.setField(QStringLiteral("UhrzeitEingeloggt"), hhmm());
        rs.update();
    });
}

void LogSignOut(const QString& user) {
    runLoggedVoid(QStringLiteral("ZRAnwenderLogout"), QStringLiteral("Fehler beim Ausloggen"), [&] {
        // Only today's rows of that user, in rowid order, so moveLast() reaches the latest
        // sign-in.
        RecordSet rs = RecordSet::openTable(OpenDataFile(), QStringLiteral("AnwenderLogin"),
                                            QStringLiteral("Anwender = ? AND Datum = ?"),
                                            {user, QDate::currentDate()}, QStringLiteral("rowid"));
        // Without a sign-in row dated today, e.g. when the sign-in happened before midnight,
        // nothing is updated.
        if (rs.recordCount() == 0)
            return;
        rs.moveLast();
        rs.edit();
        rs.setField(QStringLiteral("Uhrzeitausgeloggt"), hhmm());
        rs.update();
    });
}

QString GetWindowsUserName() {
    // Uses the effective user's account name first, then the USER variable; either one is cut to
    // 255 characters.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name).left(255);
    return qEnvironmentVariable("USER").left(255);
}

QString signedInCaption(const QString& user) {
    // The backup entry reads the kind from the caption: a linked client must not
    // compact and replace the server's file.
    const QString kind = ProgramFolder::linkedDataFile().isEmpty()
                             ? QStringLiteral("ZRV Tallmark [Server-Version] ")
                             : QStringLiteral("ZRV Tallmark [Client-Version] ");
    // For example, "meier" on a machine with its own data file gives "ZRV Tallmark
    // [Server-Version]  - Anwender: MEIER", with two spaces before the dash.
    return kind + QStringLiteral(" - Anwender: ") +
           user.toUpper();
}

} // namespace zrv
