/*
 * Keeps documents in one encrypted archive file per year beside the data file. attach() creates a
 * missing file through createFile, which writes the schema and version in one transaction, then
 * attaches it under archiv_YYYY with the cached derived key. store() inserts into that attached
 * schema inside the caller's transaction and computes the hash and size itself. read() goes
 * through the attached schema or through a connection of its own, and refuses content whose hash
 * or size no longer match. list() opens its own connection and returns metadata without content.
 */
#include "DocumentArchive.h"

#include "DatabaseKeys.h"
#include "ErrorLog.h"
#include "FileSafety.h"
#include "Session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace zrv {

namespace {
constexpr int kArchiveVersion = 1;

// Append-only by construction: the file itself refuses changes and deletions.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS Dokumente (
    DokumentID  INTEGER PRIMARY KEY AUTOINCREMENT,
    Art         TEXT NOT NULL,
    Bezug       TEXT NOT NULL,
    BezugJahr   INTEGER NOT NULL,
    BezugNr     INTEGER NOT NULL,
    Dateiname   TEXT NOT NULL,
    MimeTyp     TEXT NOT NULL,
    Groesse     INTEGER NOT NULL,
    Sha256      TEXT NOT NULL,
    Inhalt      BLOB NOT NULL,
    Zeitpunkt   TEXT NOT NULL,
    Anwender    TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS Dokumente_Bezug ON Dokumente (Bezug, BezugJahr, BezugNr);
CREATE TRIGGER IF NOT EXISTS Dokumente_unveraenderlich BEFORE UPDATE ON Dokumente
BEGIN SELECT RAISE(ABORT, 'archived documents cannot be changed'); END;
CREATE TRIGGER IF NOT EXISTS Dokumente_unloeschbar BEFORE DELETE ON Dokumente
BEGIN SELECT RAISE(ABORT, 'archived documents cannot be deleted'); END;
)SQL";

// fromRow reads these columns by position 0 to 10, and readFrom appends Inhalt as position 11.
// Reordering this list means changing both functions.
const QString kColumns = QStringLiteral(
    "DokumentID, Art, Bezug, BezugJahr, BezugNr, Dateiname, MimeTyp, Groesse, Sha256, "
    "Zeitpunkt, Anwender");

ArchivedDocument fromRow(const QVector<QVariant>& r) {
    ArchivedDocument d;
    d.id = r[0].toLongLong();
    d.kind = r[1].toString();
    d.refKind = r[2].toString();
    d.refYear = r[3].toInt();
    d.refNumber = r[4].toInt();
    d.fileName = r[5].toString();
    d.mimeType = r[6].toString();
    d.size = r[7].toLongLong();
    // The hash is stored as hex text. It is turned back into raw bytes so it can be compared
    // directly with QCryptographicHash output.
    d.sha256 = QByteArray::fromHex(r[8].toString().toLatin1());
    d.moment = dateTimeFromDb(r[9]);
    d.user = r[10].toString();
    return d;
}

// Keeps the year at four digits, which the file name and the \d{4} pattern in years() depend on.
// For example, 2026 gives Archiv-2026.mdb.
void checkYear(int year) {
    if (year < 1900 || year > 9999)
        throw DbError(Err::InvalidCall, QStringLiteral("Ungültiges Archivjahr %1").arg(year));
}

bool isAttached(Database& db, const QString& schema) {
    bool found = false;
    db.forEach(QStringLiteral("PRAGMA database_list"), {}, [&](const QVector<QVariant>& row) {
        found |= row.value(1).toString().compare(schema, Qt::CaseInsensitive) == 0;
    });
    return found;
}

// Attaches with the raw key Database::open would derive for that file, so the
// expensive derivation runs once per file and process.
void attachFile(Database& db, const QString& path, const QString& schema, const QString& password) {
    // An empty key means the file had no salt to read, and that is reported as a missing file.
    const QByteArray key = derivedKeyForFile(path, password);
    if (key.isEmpty())
        throw DbError(Err::FileNotFound,
                      QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(path));
    // The raw key goes in as an SQL blob literal (x'…') bound as a text parameter.
    QString keyText = QStringLiteral("x'") + QString::fromLatin1(key.toHex()) + u'\'';
    try {
        db.exec(QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(schema), {path, keyText});
        // The hex copy of the key is overwritten as soon as ATTACH has taken it.
        keyText.fill(u'0');
        // The first read proves the key.
        db.scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(schema));
    } catch (const DbError&) {
        keyText.fill(u'0');
        // If ATTACH succeeded but the first read failed (for example with a wrong key), the schema
        // is detached. Otherwise a later attach() would see it attached and return early.
        if (isAttached(db, schema))
            db.exec(QStringLiteral("DETACH DATABASE %1").arg(schema));
        throw;
    }
}

// table is either the plain Dokumente on an archive's own connection or a schema-qualified
// archiv_YYYY.Dokumente on the data-file connection.
ArchivedDocument readFrom(Database& db, const QString& table, int year, qint64 id) {
    const QueryResult r = db.query(
        QStringLiteral("SELECT %1, Inhalt FROM %2 WHERE DokumentID = ?").arg(kColumns, table),
        {id});
    if (r.isEmpty())
        throw DbError(
            Err::NoCurrentRecord,
            QStringLiteral("Dokument %1 im Archiv %2 nicht vorhanden.").arg(id).arg(year));
    ArchivedDocument d = fromRow(r.rows[0]);
    // Inhalt follows the eleven kColumns, so it sits at index 11.
    d.content = r.rows[0][11].toByteArray();
    // Both the SHA-256 and the length must match the stored values. A mismatch throws Err::General
    // rather than NoCurrentRecord.
    if (QCryptographicHash::hash(d.content, QCryptographicHash::Sha256) != d.sha256 ||
        d.content.size() != d.size)
        throw DbError(Err::General, QStringLiteral("Das archivierte Dokument %1 im Archiv %2 ist "
                                                   "beschädigt (Prüfsumme stimmt nicht).")
                                        .arg(id)
                                        .arg(year));
    return d;
}
} // namespace

QString DocumentArchive::pathFor(const QString& dataFile, int year) {
    // For example, /x/Daten.mdb and 2026 give /x/Archiv-2026.mdb.
    return QFileInfo(dataFile).absoluteDir().filePath(QStringLiteral("Archiv-%1.mdb").arg(year));
}

QString DocumentArchive::schemaFor(int year) {
    return QStringLiteral("archiv_%1").arg(year);
}

QList<int> DocumentArchive::years(const QString& dataFile) {
    // The glob also lets through names such as Archiv-2026a.mdb, which this pattern rejects. With
    // exactly four digits, name order equals numeric order, so the result is ascending.
    static const QRegularExpression kName(QStringLiteral("^Archiv-(\\d{4})\\.mdb$"));
    QList<int> out;
    const QStringList names = QFileInfo(dataFile).absoluteDir().entryList(
        {QStringLiteral("Archiv-*.mdb")}, QDir::Files, QDir::Name);
    for (const QString& n : names) {
        const auto m = kName.match(n);
        if (m.hasMatch())
            out.append(m.captured(1).toInt());
    }
    return out;
}

void DocumentArchive::createFile(const QString& path, const QString& password) {
    // Readable by the owner (and a group sharing the folder) only, as the data file.
    if (!QFileInfo::exists(path)) {
        try {
            // A FileError is rethrown as a DbError, so callers of attach() deal with one failure
            // type only.
            createPrivateFile(path);
        } catch (const FileError& e) {
            throw DbError(Err::FileNotFound, e.text());
        }
    }
    // Opened with create set, which also covers an existing zero-length file.
    auto db = Database::open(path, password, true);
    // Schema and version are written together or not at all. IF NOT EXISTS in the script makes a
    // second run over an existing file harmless.
    Transaction t(*db, true);
    db->execScript(QString::fromUtf8(kSchema));
    db->exec(QStringLiteral("PRAGMA user_version = %1").arg(kArchiveVersion));
    t.commit();
}

void DocumentArchive::attach(Database& db, int year, const QString& password) {
    checkYear(year);
    const QString schema = schemaFor(year);
    // An archive that is already attached costs only the database_list lookup.
    if (isAttached(db, schema))
        return;
    const QString path = pathFor(db.path(), year);
    // A zero-length file counts as missing. createFile then skips creating the file and lets the
    // encrypted open build it.
    if (!QFileInfo::exists(path) || QFileInfo(path).size() == 0)
        createFile(path, password);
    attachFile(db, path, schema, password);
    // A file another process began but never finished gets its tables here.
    if (!db.scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE name = "
                                  "'Dokumente'")
                       .arg(schema))
             .toInt())
        throw DbError(Err::General, QStringLiteral("Das Archiv %1 ist unvollständig.").arg(path));
}

void DocumentArchive::attach(Database& db, int year) {
    // Uses the configured pass phrase, which is the same one read() and list() use.
    attach(db, year, Config::databasePassword());
}

qint64 DocumentArchive::store(Database& db, ArchivedDocument& doc) {
    // refYear selects the archive file, so it is checked like any archive year.
    checkYear(doc.refYear);
    // id, sha256 and size are not checked, because they are computed below whatever the caller put
    // in.
    if (doc.kind.isEmpty() || doc.refKind.isEmpty() || doc.fileName.isEmpty() ||
        doc.mimeType.isEmpty() || doc.content.isEmpty())
        throw DbError(
            Err::InvalidCall,
            QStringLiteral("Unvollständiges Dokument für das Archiv (%1).").arg(doc.fileName));
    const QString schema = schemaFor(doc.refYear);
    // The schema is only checked here, never attached: store runs inside the caller's transaction.
    if (!isAttached(db, schema))
        throw DbError(Err::InvalidCall,
                      QStringLiteral("Das Archiv %1 ist nicht geöffnet.").arg(doc.refYear));
    // Defaults are written into the caller's doc, so after the call it holds exactly what was
    // stored.
    if (!doc.moment.isValid())
        doc.moment = QDateTime::currentDateTime();
    if (doc.user.isEmpty())
        doc.user = Session::CurrentUser;
    // Any hash or size the caller set is replaced by values computed from content.
    doc.sha256 = QCryptographicHash::hash(doc.content, QCryptographicHash::Sha256);
    doc.size = doc.content.size();
    db.exec(QStringLiteral("INSERT INTO %1.Dokumente (Art, Bezug, BezugJahr, BezugNr, Dateiname, "
                           "MimeTyp, Groesse, Sha256, Inhalt, Zeitpunkt, Anwender) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?)")
                .arg(schema),
            {doc.kind, doc.refKind, doc.refYear, doc.refNumber, doc.fileName, doc.mimeType,
             doc.size, QString::fromLatin1(doc.sha256.toHex()), doc.content, doc.moment, doc.user});
    // The row id of the insert just made on this connection, which here is the archive row.
    doc.id = db.lastInsertRowId();
    return doc.id;
}

ArchivedDocument DocumentArchive::read(int year, qint64 id) {
    checkYear(year);
    // The path comes from the configured data file, not from any connection's path.
    const QString path = pathFor(ProgramFolder::dataFile(), year);
    if (!QFileInfo::exists(path))
        throw DbError(Err::FileNotFound,
                      QStringLiteral("Das Archiv %1 wurde nicht gefunden.").arg(path));
    auto db = Database::open(path, Config::databasePassword());
    return readFrom(*db, QStringLiteral("Dokumente"), year, id);
}

ArchivedDocument DocumentArchive::read(Database& db, int year, qint64 id) {
    checkYear(year);
    const QString schema = schemaFor(year);
    // When the archive is not attached, this falls back to the own-connection read, with the
    // configured data file and pass phrase.
    if (!isAttached(db, schema))
        return read(year, id);
    return readFrom(db, schema + QStringLiteral(".Dokumente"), year, id);
}

QList<ArchivedDocument> DocumentArchive::list(const QString& refKind, int refYear, int refNumber) {
    QList<ArchivedDocument> out;
    checkYear(refYear);
    const QString path = pathFor(ProgramFolder::dataFile(), refYear);
    // A year without an archive file yields an empty list rather than an error.
    if (!QFileInfo::exists(path))
        return out;
    auto db = Database::open(path, Config::databasePassword());
    // Inhalt is not selected, so content stays empty and size comes from Groesse.
    db->forEach(QStringLiteral("SELECT %1 FROM Dokumente WHERE Bezug = ? AND BezugJahr = ? AND "
                               "BezugNr = ? ORDER BY DokumentID")
                    .arg(kColumns),
                {refKind, refYear, refNumber},
                [&](const QVector<QVariant>& r) { out.append(fromRow(r)); });
    return out;
}

} // namespace zrv
