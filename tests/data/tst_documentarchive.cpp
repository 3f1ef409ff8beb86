/*
 * Checks the per-year document archive kept beside the data file. DocumentArchive::attach joins a
 * year's archive to an open data-file connection, and store adds a document inside that
 * connection's transaction. read, list and years are later called without any connection. The pdf
 * helper fills an invoice-linked document, and archivePath asks pathFor where a year's file lies.
 * The tests expect the archive to be encrypted with the data file's pass phrase, a rollback to
 * undo both files, changes and deletions to be refused, content that no longer matches its
 * checksum to be refused on read, and storing to fail without attach or content.
 */
#include "Fixture.h"
#include "data/DocumentArchive.h"
#include "data/ErrorLog.h"
#include "data/Session.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

class TestDocumentArchive : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

    // Builds an invoice document for the given year and number; year 2026 and number 17 get the
    // file name "Rechnung-2026-17.pdf".
    static ArchivedDocument pdf(int year, int nr, const QByteArray& bytes) {
        ArchivedDocument d;
        d.kind = QStringLiteral("Rechnung-PDF");
        d.refKind = DocumentArchive::kRefRechnung;
        d.refYear = year;
        d.refNumber = nr;
        d.fileName = QStringLiteral("Rechnung-%1-%2.pdf").arg(year).arg(nr);
        d.mimeType = QStringLiteral("application/pdf");
        d.content = bytes;
        return d;
    }
    QString archivePath(int year) const { return DocumentArchive::pathFor(f->dataFile(), year); }

  private slots:
    void initTestCase() { initTestEnvironment(); }
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    // One file per year beside the data file, the same pass phrase, the bytes unchanged.
    void storesAndReadsBack() {
        // The content mixes text with zero and high bytes, so the compare shows that binary bytes
        // come back unchanged.
        QByteArray bytes("%PDF-1.7\n\x00\xff binary \x01", 24);
        auto db = OpenDataFile();
        DocumentArchive::attach(*db, 2026);
        Transaction t(*db, true);
        ArchivedDocument d = pdf(2026, 17, bytes);
        // store returns the new row id, which read and list use below.
        const qint64 id = DocumentArchive::store(*db, d);
        t.commit();
        // The connection is closed before the archive file is checked on disk.
        db.reset();

        QVERIFY(QFile::exists(archivePath(2026)));
        QCOMPARE(QFileInfo(archivePath(2026)).dir(), QFileInfo(f->dataFile()).dir());
        // encrypted: no readable header, and it opens with the data file's pass phrase
        QFile raw(archivePath(2026));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // No SQLite header text in the bytes means the archive is encrypted.
        QVERIFY(!raw.readAll().contains("SQLite format 3"));
        // The data file's pass phrase must open the archive, and any other key must fail.
        QVERIFY(Database::open(archivePath(2026), Config::databasePassword()));
        QVERIFY_THROWS_EXCEPTION(DbError, Database::open(archivePath(2026), "falsch"));

        // read needs only the year and the id to find the document.
        const ArchivedDocument back = DocumentArchive::read(2026, id);
        QCOMPARE(back.content, bytes);
        QCOMPARE(back.sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
        QCOMPARE(back.kind, QStringLiteral("Rechnung-PDF"));
        // The archive records the current user, here the fixture's Administrator, along with a
        // SHA-256 of the content and its size.
        QCOMPARE(back.user, QStringLiteral("Administrator"));
        QCOMPARE(back.size, bytes.size());

        const auto listed = DocumentArchive::list(DocumentArchive::kRefRechnung, 2026, 17);
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].id, id);
        // list returns entries without content, and the id ties an entry back to read.
        QVERIFY(listed[0].content.isEmpty());
        // Another invoice number or year lists nothing.
        QVERIFY(DocumentArchive::list(DocumentArchive::kRefRechnung, 2026, 18).isEmpty());
        QVERIFY(DocumentArchive::list(DocumentArchive::kRefRechnung, 2025, 17).isEmpty());
        // years finds the archive years beside the data file; here only 2026 exists.
        QCOMPARE(DocumentArchive::years(f->dataFile()), QList<int>{2026});
    }

    // A rolled-back transaction leaves neither the data-file change nor the document.
    void oneTransactionCoversBothFiles() {
        {
            // No commit is made, so closing the scope must roll back the settings row and the
            // stored document together.
            auto db = OpenDataFile();
            DocumentArchive::attach(*db, 2026);
            Transaction t(*db, true);
            ArchivedDocument d = pdf(2026, 1, "eins");
            DocumentArchive::store(*db, d);
            db->exec("INSERT INTO Einstellungen (Schluessel, Wert) VALUES ('Probe', '1')");
            // no commit
        }
        QCOMPARE(f->count("Einstellungen", "Schluessel = 'Probe'"), 0);
        QVERIFY(DocumentArchive::list(DocumentArchive::kRefRechnung, 2026, 1).isEmpty());
        {
            // The same steps with a commit must keep both the settings row and the document.
            auto db = OpenDataFile();
            DocumentArchive::attach(*db, 2026);
            Transaction t(*db, true);
            ArchivedDocument d = pdf(2026, 1, "eins");
            DocumentArchive::store(*db, d);
            db->exec("INSERT INTO Einstellungen (Schluessel, Wert) VALUES ('Probe', '1')");
            t.commit();
        }
        QCOMPARE(f->count("Einstellungen", "Schluessel = 'Probe'"), 1);
        QCOMPARE(DocumentArchive::list(DocumentArchive::kRefRechnung, 2026, 1).size(), 1);
    }

    // Rows are appended only: the file itself refuses changes and deletions.
    void refusesChangeAndDeletion_data() {
        // Each row is SQL run directly on the archive file, past DocumentArchive.
        QTest::addColumn<QString>("sql");
        QTest::newRow("update") << "UPDATE Dokumente SET Inhalt = X'00'";
        QTest::newRow("delete") << "DELETE FROM Dokumente";
    }
    void refusesChangeAndDeletion() {
        QFETCH(QString, sql);
        auto db = OpenDataFile();
        DocumentArchive::attach(*db, 2027);
        ArchivedDocument d = pdf(2027, 3, "drei");
        DocumentArchive::store(*db, d);
        // The archive is opened on its own, not attached, so any refusal must come from the file
        // itself.
        auto archive = Database::open(archivePath(2027), Config::databasePassword());
        QVERIFY_THROWS_EXCEPTION(DbError, archive->exec(sql));
        // The content must still read back unchanged after the refused statement.
        QCOMPARE(DocumentArchive::read(2027, d.id).content, QByteArray("drei"));
    }

    // Bytes that no longer match their checksum are reported, not handed out.
    void detectsDamagedContent() {
        auto db = OpenDataFile();
        DocumentArchive::attach(*db, 2026);
        ArchivedDocument d = pdf(2026, 5, "original");
        DocumentArchive::store(*db, d);
        db.reset();
        auto archive = Database::open(archivePath(2026), Config::databasePassword());
        // Dropping the trigger that guards Dokumente allows the content to be overwritten while
        // the stored checksum stays, so read must throw instead of returning the altered bytes.
        archive->exec("DROP TRIGGER Dokumente_unveraenderlich");
        archive->exec("UPDATE Dokumente SET Inhalt = CAST('gefaelscht' AS BLOB)");
        archive.reset();
        QVERIFY_THROWS_EXCEPTION(DbError, DocumentArchive::read(2026, d.id));
    }

    void refusesIncompleteDocumentAndUnattachedYear() {
        auto db = OpenDataFile();
        ArchivedDocument d = pdf(2026, 1, "x");
        // Storing before attaching the year must throw.
        QVERIFY_THROWS_EXCEPTION(DbError, DocumentArchive::store(*db, d)); // not attached
        DocumentArchive::attach(*db, 2026);
        d.content.clear();
        // A document with empty content must throw even once the year is attached, and reading an
        // id that was never stored must throw too.
        QVERIFY_THROWS_EXCEPTION(DbError, DocumentArchive::store(*db, d));
        QVERIFY_THROWS_EXCEPTION(DbError, DocumentArchive::read(2026, 999));
    }
};

// QTEST_MAIN builds main and runs every slot of TestDocumentArchive, with initTestCase running
// once first.
QTEST_MAIN(TestDocumentArchive)
#include "tst_documentarchive.moc"
