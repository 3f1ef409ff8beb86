/*
 * Replaces the live data file with a backup generation while keeping what the replaced file
 * already handed out. restoreGeneration checks the generation and the archive copies it would
 * need, locks the backup folder, and backs up the current state, or copies a damaged file aside.
 * It then holds the live file, reads its number ranges and invoice numbers, and exports the
 * generation into a staging copy under the current key. Before the checked copy is renamed over
 * the live file, carryOver writes those numbers into it. Archives are restored last, and
 * issuedAfterText turns the collected lists into the message for the user.
 */
#include "Restore.h"

#include "BackupFiles.h"
#include "BackupFolder.h"
#include "BackupSettings.h"
#include "Generations.h"

#include "data/DataFile.h"
#include "data/Database.h"
#include "data/ErrorLog.h"
#include "data/FileSafety.h"
#include "data/Presence.h"
#include "data/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace zrv {

namespace {
// Passed to LogError as the function in which a database error occurred.
const QString kFunction = QStringLiteral("Wiederherstellung");

// One number range as stored in NummernKreise: its label and its last issued value.
struct Range {
    QString name;
    int value = 0;
};

// What the replaced file knew that must survive the restore.
struct Replaced {
    // Keyed by Schluessel, so each range is compared with the restored row of the same key.
    QHash<QString, Range> ranges;    // by Schluessel
    QList<QPair<int, int>> invoices; // (year, number)
};

// Reads every number range and every invoice of the file about to be replaced; invoices come
// sorted by year and number, which fixes the order of missingInvoices.
Replaced readReplaced(Database& db) {
    Replaced r;
    db.forEach(QStringLiteral("SELECT Schluessel, Bezeichnung, Wert FROM NummernKreise"), {},
               [&](const QVector<QVariant>& row) {
                   r.ranges.insert(row[0].toString(), {row[1].toString(), row[2].toInt()});
               });
    db.forEach(QStringLiteral("SELECT RechnungsJahr, RechnungsNr FROM RechnungsKopf "
                              "ORDER BY RechnungsJahr, RechnungsNr"),
               {}, [&](const QVector<QVariant>& row) {
                   r.invoices.append({row[0].toInt(), row[1].toInt()});
               });
    return r;
}

// Number ranges at the higher value; what moved on since the backup goes into
// the outcome.
void carryOver(Database& db, const Replaced& replaced, RestoreOutcome& out) {
    // Example: the replaced file had 120 and the backup has 115; the row is raised to 120 and
    // "<name>: 116 bis 120" is reported. With 116 it would read "<name>: 116".
    for (auto it = replaced.ranges.cbegin(); it != replaced.ranges.cend(); ++it) {
        const QVariant had = db.scalar(
            QStringLiteral("SELECT Wert FROM NummernKreise WHERE Schluessel = ?"), {it.key()});
        // A range missing from the restored file counts from 0 and is inserted; a value of 3 then
        // reports "1 bis 3".
        const int before = had.isValid() ? had.toInt() : 0;
        // The restored value is kept when it is at least as high as the replaced one.
        if (it->value <= before && had.isValid())
            continue;
        if (had.isValid())
            db.exec(QStringLiteral("UPDATE NummernKreise SET Wert = ? WHERE Schluessel = ?"),
                    {it->value, it.key()});
        else
            db.exec(QStringLiteral("INSERT INTO NummernKreise (Schluessel, Bezeichnung, Wert) "
                                   "VALUES (?, ?, ?)"),
                    {it.key(), it->name, it->value});
        // Reached after an insert whose value is 0 or less: the row is created but nothing is
        // reported.
        if (it->value <= before)
            continue;
        // A range without a label is reported under its key.
        const QString name = it->name.isEmpty() ? it.key() : it->name;
        out.issuedAfter
            << (it->value == before + 1
                    ? QStringLiteral("%1: %2").arg(name).arg(it->value)
                    : QStringLiteral("%1: %2 bis %3").arg(name).arg(before + 1).arg(it->value));
    }
    // The lines are sorted as text, by range name.
    out.issuedAfter.sort();
    // Every invoice the replaced file had but the restored state lacks is listed as "year-number".
    for (const auto& [year, number] : replaced.invoices)
        if (db.scalar(QStringLiteral("SELECT count(*) FROM RechnungsKopf WHERE RechnungsJahr = ? "
                                     "AND RechnungsNr = ?"),
                      {year, number})
                .toInt() == 0)
            out.missingInvoices << QStringLiteral("%1-%2").arg(year).arg(number);
}

RestoreOutcome failure(RestoreOutcome::Kind kind, const QString& text) {
    RestoreOutcome o;
    o.kind = kind;
    o.description = text;
    return o;
}

// Archive copies a restore must put back: those whose live file is missing or
// unusable. Checked before anything is replaced.
struct ArchivePlan {
    // Copies to restore, notes for the outcome, and a problem text that refuses the whole restore
    // when it is not empty.
    QList<ArchiveCopy> restore;
    QStringList notes;
    QString problem;
};

ArchivePlan planArchives(const RestoreRequest& r, const QString& key) {
    ArchivePlan plan;
    const ArchiveList list = readArchiveList(r.generation);
    // Without a list the archives are left as they are; this is a note, not a refusal.
    if (!list.present) {
        plan.notes << QStringLiteral("Die Liste der Archivdateien dieser Sicherung fehlt; die "
                                     "Archivdateien bleiben, wie sie sind.");
        return plan;
    }
    const QString dataFolder = QFileInfo(r.liveFile).absolutePath();
    const QString backupDir = QFileInfo(r.generation).absolutePath();
    for (const ArchiveCopy& c : list.copies) {
        const QString live = QDir(dataFolder).filePath(archiveFileName(c.year));
        // A live archive that passes the check with the given key is kept, whatever the backup
        // holds for that year.
        if (checkCopy(live, key, false).ok) {
            plan.notes << QStringLiteral("%1 ist in Ordnung und bleibt erhalten.")
                              .arg(archiveFileName(c.year));
            continue;
        }
        const QString copy = QDir(backupDir).filePath(c.file);
        bool sound = false;
        try {
            // A copy that cannot be read counts the same as one whose hash differs.
            sound = fileSha256(copy) == c.sha256;
        } catch (const FileError&) {
        }
        // One needed copy that is missing or damaged refuses the whole restore while nothing has
        // been replaced.
        if (!sound) {
            plan.problem = QStringLiteral("Die Kopie von %1 in der Sicherung fehlt oder ist "
                                          "beschädigt.")
                               .arg(archiveFileName(c.year));
            return plan;
        }
        plan.restore << c;
    }
    return plan;
}

// After the data file is in place a failing archive no longer stops the
// restore: it is reported, and the sound live archives are untouched anyway.
void restoreArchives(const RestoreRequest& r, const BackupFolder& folder, const QString& genKey,
                     const QString& key, const ArchivePlan& plan, RestoreOutcome& out) {
    const QString dataFolder = QFileInfo(r.liveFile).absolutePath();
    const QString backupDir = QFileInfo(r.generation).absolutePath();
    for (const ArchiveCopy& c : plan.restore) {
        const QString name = archiveFileName(c.year);
        const QString live = QDir(dataFolder).filePath(name);
        // The staging copy is made inside the locked backup folder.
        const QString staging = folder.stagingPath(QStringLiteral("Wiederherstellung"), name);
        try {
            removeDatabaseFile(staging);
            // The copy is re-encrypted from the generation's key into the current key.
            exportEncrypted(QDir(backupDir).filePath(c.file), genKey, staging, key);
            if (!checkCopy(staging, key, false).ok)
                throw FileError(EIO, fileErrorReason(EIO));
            // Owner and mode come from the live archive if it still exists, otherwise from the
            // data file.
            adoptOwnerAndMode(staging, QFileInfo::exists(live) ? live : r.liveFile);
            renameDurably(staging, live);
            out.notes << QStringLiteral("%1 wurde aus der Sicherung wiederhergestellt.").arg(name);
        } catch (const FileError& e) {
            // Failures of one archive become a note and the loop goes on with the next.
            removeDatabaseFile(staging);
            out.notes << QStringLiteral("%1 konnte nicht wiederhergestellt werden: %2")
                             .arg(name, e.text());
        } catch (const DbError& e) {
            removeDatabaseFile(staging);
            out.notes << QStringLiteral("%1 konnte nicht wiederhergestellt werden: %2")
                             .arg(name, systemErrorText(e.number()));
        }
    }
}
} // namespace

RestoreOutcome restoreGeneration(const RestoreRequest& r, const Progress& progress) {
    const auto say = [&](const QString& text) {
        if (progress)
            progress(text);
    };
    const QString key = Config::databasePassword();
    // An empty generation key means the backup was made with the current pass phrase.
    const QString genKey = r.generationKey.isEmpty() ? key : r.generationKey;

    say(QStringLiteral("Sicherung wird geprüft ..."));
    // The generation is checked first, so a wrong key or an unusable backup is refused before
    // anything else runs.
    const CopyCheck check = checkCopy(r.generation, genKey, true);
    if (check.wrongKey)
        return failure(RestoreOutcome::WrongKey,
                       QStringLiteral("Die Sicherung lässt sich mit diesem Kennwort nicht öffnen. "
                                      "Sie wurde mit einem anderen Datenbankkennwort angelegt, "
                                      "oder sie ist keine Datensicherung dieses Programms."));
    if (!check.ok)
        return failure(RestoreOutcome::Refused,
                       QStringLiteral("Die Sicherung kann nicht wiederhergestellt werden: ") +
                           check.problem);
    // Archive copies are checked now, before the data file is replaced, so a bad copy still stops
    // the restore.
    const ArchivePlan archives = planArchives(r, genKey);
    if (!archives.problem.isEmpty())
        return failure(RestoreOutcome::Refused,
                       QStringLiteral("Die Sicherung kann nicht wiederhergestellt werden: ") +
                           archives.problem);

    // Only a sound file or a damaged one is replaced: one that merely does not
    // fit this program (another pass phrase, a newer version) is left alone.
    const CopyCheck liveCheck = checkCopy(r.liveFile, key, true);
    const bool liveExists = QFileInfo::exists(r.liveFile);
    // A missing live file is no reason to refuse; neither is a sound one or a damaged one.
    if (liveExists && !liveCheck.ok && !liveCheck.damaged)
        return failure(RestoreOutcome::DataUnusable,
                       QStringLiteral("Die Datendatei '%1' passt nicht zu diesem Arbeitsplatz: %2"
                                      "\r\nIst sie beschädigt, verschieben Sie sie zuerst an "
                                      "einen anderen Ort und stellen Sie dann wieder her.")
                           .arg(QDir::toNativeSeparators(r.liveFile), liveCheck.problem));

    std::unique_ptr<BackupFolder> folder;
    try {
        // The data folder is created if needed, so a restore also works where no data file exists
        // yet.
        makeFolder(QFileInfo(r.liveFile).absolutePath());
        folder = std::make_unique<BackupFolder>(r.backupDir, r.liveFile, key);
    } catch (const FileError& e) {
        return failure(RestoreOutcome::BackupFailed, e.text());
    }
    // Another backup or restore already holds the folder.
    if (!folder->locked())
        return failure(RestoreOutcome::Busy, kBusyText);

    RestoreOutcome out;
    out.notes = archives.notes;
    // Only a sound live file is backed up and read; a damaged or missing one leaves replaced
    // empty, so carryOver changes nothing.
    const bool liveSound = liveCheck.ok;
    if (liveSound) {
        say(QStringLiteral("Aktueller Stand wird gesichert ..."));
        const BackupOutcome before =
            runBackupIn(*folder, {r.liveFile, r.backupDir, {}, r.user, false}, progress);
        if (before.kind != BackupOutcome::Done)
            return failure(RestoreOutcome::BackupFailed,
                           QStringLiteral("Der aktuelle Stand konnte nicht gesichert werden; es "
                                          "wurde nichts wiederhergestellt.\r\n") +
                               before.description);
        // The generation made just now lets the user go back to the state before the restore.
        out.previousState = before.generation;
    } else if (liveExists) {
        // A damaged file is kept as it is, for whoever wants to look at it.
        const QString aside = QDir(rejectedFolder(r.backupDir))
                                  .filePath(QStringLiteral("Daten_vor_Wiederherstellung_%1.mdb")
                                                .arg(QDateTime::currentDateTime().toString(
                                                    QStringLiteral("yyyy-MM-dd_HHmmss"))));
        try {
            makeFolder(rejectedFolder(r.backupDir));
            copyFileDurably(r.liveFile, aside);
        } catch (const FileError& e) {
            return failure(RestoreOutcome::BackupFailed, e.text());
        }
    }

    // The same staging name is used for removal before the export and for cleanup on failure.
    const QString staging =
        folder->stagingPath(QStringLiteral("Wiederherstellung"), QFileInfo(r.liveFile).fileName());
    QString dataId;
    try {
        // Held until the new file is in place: nobody writes in between, so the
        // number ranges read here are the last ones.
        DatabasePtr live;
        Replaced replaced;
        if (liveSound) {
            // The hold lasts until the end of the try block, after the rename, so the numbers read
            // here cannot move on meanwhile.
            live = holdAgainstWriters(r.liveFile, key);
            replaced = readReplaced(*live);
        }
        say(QStringLiteral("Sicherung wird zurückgeschrieben ..."));
        removeDatabaseFile(staging);
        // The generation is written into staging under the current key, so the program can open
        // the file afterwards.
        exportEncrypted(r.generation, genKey, staging, key);
        {
            auto db = Database::open(staging, key);
            // The file is migrated before the carry-over, the new data id and the last backup time
            // are written into it.
            migrateDataFile(*db);
            // Carry-over, data id and last backup time are written together and committed once.
            Transaction t(*db);
            carryOver(*db, replaced, out);
            dataId = Presence::renewDataId(*db);
            // The restored file records the time of the backup made just before, not the older
            // time it carried.
            if (!out.previousState.isEmpty())
                BackupSettings::setLastBackup(*db, generationTime(out.previousState));
            t.commit();
        }
        // The staging file is checked once more after these writes and before it replaces the live
        // file.
        if (!checkCopy(staging, key, true).ok)
            throw FileError(EIO, QStringLiteral("Die zurückgeschriebene Datendatei hat die "
                                                "Prüfung nicht bestanden."));
        adoptOwnerAndMode(staging, r.liveFile);
        renameDurably(staging, r.liveFile);
        // The new data id becomes the known one only after the rename has succeeded.
        Presence::setKnownDataId(dataId);
    } catch (const DbError& e) {
        removeDatabaseFile(staging);
        LogError(e, QStringLiteral("Fehler bei der Wiederherstellung"), kFunction);
        // A locked table means another program writes to the file.
        if (e.number() == Err::TableLocked)
            return failure(RestoreOutcome::InUse, systemErrorText(e.number()));
        return failure(RestoreOutcome::NotWritable,
                       QStringLiteral("Die Wiederherstellung ist fehlgeschlagen: ") +
                           systemErrorText(e.number()));
    } catch (const FileError& e) {
        removeDatabaseFile(staging);
        return failure(RestoreOutcome::NotWritable, e.text());
    }
    // Archives follow only once the data file is in place, so their failures end up as notes.
    restoreArchives(r, *folder, genKey, key, archives, out);
    return out;
}

// Builds the message from the two lists, with a blank line between them; it is empty when both
// lists are empty.
QString issuedAfterText(const RestoreOutcome& o) {
    QString text;
    if (!o.issuedAfter.isEmpty())
        text += QStringLiteral("Nach dieser Sicherung wurden schon vergeben (diese Nummern werden "
                               "nicht noch einmal vergeben):\r\n") +
                o.issuedAfter.join(QStringLiteral("\r\n"));
    if (!o.missingInvoices.isEmpty()) {
        // At most 30 invoices are named. With 45 missing, the first 30 are shown, followed by "und
        // 15 weitere".
        QStringList shown = o.missingInvoices.mid(0, 30);
        if (o.missingInvoices.size() > 30)
            shown << QStringLiteral("und %1 weitere").arg(o.missingInvoices.size() - 30);
        if (!text.isEmpty())
            text += QStringLiteral("\r\n\r\n");
        text += QStringLiteral("Diese Rechnungen fehlen im wiederhergestellten Stand:\r\n") +
                shown.join(QStringLiteral(", "));
    }
    return text;
}

} // namespace zrv
