/*
 * Runs the backup and restore commands without windows, printing results to stdout and errors to
 * stderr and answering exit codes. runBackupCommand learns whether other workstations are present,
 * hands the live file and the backup folder to runBackup and maps its outcome to an exit code.
 * runRestoreCommand checks the user as an administrator against the live file, or against the
 * backup when the live file cannot be used. It then demands exclusive use of the live file and
 * calls restoreGeneration, asking once for the backup's own key when the first attempt reports a
 * wrong one.
 */
#include "SignIn.h"
#include "StartOptions.h"

#include "admin/Backup.h"
#include "admin/ExclusiveUse.h"
#include "admin/Restore.h"
#include "data/Database.h"
#include "data/Passwords.h"
#include "data/Presence.h"
#include "data/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace zrv {

namespace {

// The same numbers as ExitCode in CommandLine.h and the usage text.
enum Exit { Ok = 0, Usage = 2, Refused = 3, DataFileError = 4, OutputError = 5 };

// Returns the code it is given, so callers can write return fail(...).
int fail(int code, const QString& message) {
    QTextStream(stderr) << message << '\n';
    return code;
}

void say(const QString& message) {
    QTextStream(stdout) << message << '\n';
}

// Whether the user is an administrator of the data in that file.
bool isAdministrator(Database& db, const QString& user, const QString& password) {
    const QueryResult r = db.query(
        QStringLiteral("SELECT Passwort, AdminRechte FROM Anwender WHERE Anwender = ?"), {user});
    // True only when a row exists, its AdminRechte reads as true and verifyPassword accepts the
    // given password against the stored Passwort.
    return !r.isEmpty() && r.value(0, QStringLiteral("AdminRechte")).toBool() &&
           verifyPassword(r.value(0, QStringLiteral("Passwort")).toString(), password);
}

bool confirmOnTerminal(const QString& question) {
    // Without a terminal nobody can be asked, so the answer counts as no and the restore is
    // refused.
    if (!isatty(STDIN_FILENO))
        return false;
    QTextStream(stderr) << question << " (j/N) " << Qt::flush;
    std::string answer;
    std::getline(std::cin, answer);
    // Only a single "j" or "J" confirms; an empty line (the N default) or "ja" refuses.
    return answer == "j" || answer == "J";
}

// Nobody else may work on the file while it is replaced. Answers an exit code,
// Ok when the restore may go on.
int checkPresence(Database& live) {
    QList<PresenceEntry> answering, silent;
    for (const PresenceEntry& e : Presence::others(live))
        (e.answering ? answering : silent).append(e);
    // Any workstation that still answers refuses the restore outright, without asking.
    if (!answering.isEmpty())
        return fail(Refused, kExclusiveUse + QStringLiteral("\nDas Programm läuft noch bei:\n") +
                                 Presence::describe(answering));
    if (silent.isEmpty())
        return Ok;
    const QString list = Presence::describe(silent);
    if (!confirmOnTerminal(QStringLiteral("Diese Arbeitsplätze haben sich länger nicht "
                                          "gemeldet:\n%1\nArbeitet dort niemand mehr mit dem "
                                          "Programm? Trotzdem fortfahren?")
                               .arg(list)))
        return fail(Refused, kExclusiveUse +
                                 QStringLiteral("\nDas Programm läuft vielleicht "
                                                "noch bei:\n") +
                                 list);
    // Only after confirmation are the silent entries handed to Presence::forget.
    Presence::forget(live, silent);
    return Ok;
}
} // namespace

int runBackupCommand(const StartOptions& opt) {
    const QString live = ProgramFolder::dataFile();
    bool nobodyElse = false;
    // When the data file cannot be opened, nobodyElse stays false; runBackup reports the cause
    // through its outcome.
    try {
        nobodyElse = Presence::others(*Database::open(live, Config::databasePassword())).isEmpty();
    } catch (const DbError&) {
        // runBackup says why the file cannot be used
    }
    // Positional fields: live file, backup folder, target folder, user name, nobodyElse.
    const BackupOutcome out =
        runBackup({live, ProgramFolder::backupDir(), opt.ziel, GetWindowsUserName(), nobodyElse});
    switch (out.kind) {
    case BackupOutcome::Done:
        say(QStringLiteral("Datensicherung angelegt: %1")
                .arg(QDir::toNativeSeparators(out.generation)));
        // The copy line is printed only when a target folder was given.
        if (!opt.ziel.isEmpty())
            say(QStringLiteral("Die Datenbank wurde in das Zielverzeichnis kopiert: %1")
                    .arg(QDir::toNativeSeparators(opt.ziel)));
        return Ok;
    // The generation exists, but copying it to the target failed: exit 5.
    case BackupOutcome::CopyFailed:
        return fail(OutputError,
                    QStringLiteral("Datensicherung angelegt: %1\nDie Datei konnte "
                                   "nicht kopiert werden: %2")
                        .arg(QDir::toNativeSeparators(out.generation), out.description));
    case BackupOutcome::Busy:
    case BackupOutcome::CheckFailed:
        return fail(Refused, out.description);
    case BackupOutcome::NotWritable:
        return fail(OutputError, out.description);
    case BackupOutcome::InUse:
        return fail(DataFileError, kExclusiveUse);
    // DataUnusable leaves the switch for the shared exit 4 below, as does any kind not listed.
    case BackupOutcome::DataUnusable:
        break;
    }
    return fail(DataFileError, out.description);
}

int runRestoreCommand(const StartOptions& opt) {
    // Checked before any file is touched, so a missing name always gives exit 2.
    if (opt.anwender.isEmpty())
        return fail(Usage, QStringLiteral("Bitte mit --anwender NAME angeben, welcher "
                                          "Administrator die Sicherung wiederherstellt."));
    const QString file = QFileInfo(opt.wiederherstellen).absoluteFilePath();
    if (!QFileInfo(file).isFile())
        return fail(
            Refused,
            QStringLiteral("Die Sicherung %1 gibt es nicht.").arg(QDir::toNativeSeparators(file)));
    // An installation with a linked data file uses a file kept elsewhere, so restoring is refused
    // here.
    if (!ProgramFolder::linkedDataFile().isEmpty())
        return fail(Refused, QStringLiteral("Eine Datensicherung kann nur auf dem Server "
                                            "wiederhergestellt werden."));
    Session::CurrentUser = opt.anwender;
    const bool terminal = isatty(STDIN_FILENO);
    // The prompt appears and echo is switched off only on a terminal; piped input gives one line.
    const QString password = readSecretLine(
        QStringLiteral("Kennwort für den Anwender %1: ").arg(opt.anwender).toLocal8Bit(), terminal);
    const QString live = ProgramFolder::dataFile();
    const QString key = Config::databasePassword();
    QString backupKey;

    // The administrator is checked against the live file, or against the
    // backup when the live file is lost or cannot be opened any more.
    try {
        DatabasePtr db;
        try {
            db = Database::open(live, key);
            // The query proves the live file is readable; any DbError drops it and the backup is
            // tried instead.
            db->scalar(QStringLiteral("SELECT count(*) FROM Anwender"));
        } catch (const DbError&) {
            db.reset();
        }
        if (!db) {
            try {
                db = Database::open(file, key);
            } catch (const DbError& e) {
                // Only a wrong password leads to asking for the backup's key; other errors reach
                // the outer catch.
                if (e.number() != Err::WrongPassword)
                    throw;
                backupKey = readSecretLine("Datenbankkennwort der Sicherung: ", terminal);
                db = Database::open(file, backupKey);
            }
        }
        if (!isAdministrator(*db, opt.anwender, password))
            return fail(Refused, QStringLiteral("Anwender unbekannt, kein Administrator oder "
                                                "ungültiges Kennwort."));
        // Presence is checked only when the live file was opened; a check made against the backup
        // skips it.
        if (db->path() == live)
            if (const int code = checkPresence(*db); code != Ok)
                return code;
    } catch (const DbError&) {
        // Any DbError from the fallback open or the checks ends here with exit 3.
        return fail(Refused, QStringLiteral("Die Sicherung lässt sich nicht öffnen; sie ist "
                                            "beschädigt oder keine Datensicherung dieses "
                                            "Programms."));
    }

    // backupKey is still empty unless it was asked for above.
    RestoreRequest request{file, backupKey, live, ProgramFolder::backupDir(), opt.anwender};
    RestoreOutcome out = restoreGeneration(request);
    // At most one more prompt, and only when none was asked yet; the second attempt's result is
    // final.
    if (out.kind == RestoreOutcome::WrongKey && backupKey.isEmpty()) {
        request.generationKey = readSecretLine("Datenbankkennwort der Sicherung: ", terminal);
        out = restoreGeneration(request);
    }
    switch (out.kind) {
    case RestoreOutcome::Done: {
        say(QStringLiteral("Die Datensicherung %1 wurde wiederhergestellt.")
                .arg(QDir::toNativeSeparators(file)));
        if (!out.previousState.isEmpty())
            say(QStringLiteral("Der Stand davor ist gesichert als %1.")
                    .arg(QDir::toNativeSeparators(out.previousState)));
        // The issued-after text and the notes are joined one per line, and CRLF becomes LF for the
        // terminal.
        QString text = issuedAfterText(out);
        if (!out.notes.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) +
                    out.notes.join(QStringLiteral("\n"));
        if (!text.isEmpty())
            say(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return Ok;
    }
    case RestoreOutcome::BackupFailed:
    case RestoreOutcome::NotWritable:
        return fail(OutputError, out.description);
    case RestoreOutcome::InUse:
        return fail(Refused, kExclusiveUse);
    case RestoreOutcome::DataUnusable:
        return fail(DataFileError, out.description);
    // Any other kind, e.g. WrongKey after the second try, gives exit 3 with its description.
    default:
        return fail(Refused, out.description);
    }
}

} // namespace zrv
