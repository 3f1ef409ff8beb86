/*
 * Tests the postal-code and bank-code reference import at three levels: parsing raw file bytes
 * with parseImportFile, writing a parse into the database with writeImport, and running the whole
 * flow from the import button of frmPLZ or frmBLZ. Parsing tests flatten each parsed row to
 * "key|first|second" and compare counts and the start of the error text. Window tests queue a file
 * path and a message-box answer on the fixture's dialogs before clicking, then compare every
 * recorded message by its start. Each test gets a fresh Fixture in init, and cleanup deletes any
 * window before the fixture goes.
 */
#include "Fixture.h"
#include "masterdata/ReferenceImport.h"
#include "masterdata/frmBLZ.h"
#include "masterdata/frmPLZ.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QStringEncoder>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

namespace {
// Encodes the text as ISO-8859-1 so the parser meets single-byte umlauts instead of UTF-8;
// toLatin1 turns characters outside Latin-1 into '?'.
QByteArray latin1(const QString& s) {
    return s.toLatin1();
}

// One record of the Bundesbank's fixed-width file (168 characters).
QString bundesbank(const QString& blz, QChar merkmal, const QString& name, const QString& kurz,
                   QChar aenderung = 'U') {
    // Starts from 168 spaces so every column the caller does not set stays blank, then writes each
    // value at its fixed offset, e.g. the code in columns 0 to 7, the flag at 8 and the name in
    // the 58 columns from 9 to 66.
    QString r(168, ' ');
    auto put = [&](int at, int width, const QString& v) {
        // Replaces exactly as many characters as the cut value has, so the record stays 168 long;
        // a longer value is cut to its width and a shorter one keeps the trailing spaces.
        r.replace(at, v.left(width).size(), v.left(width));
    };
    put(0, 8, blz);
    r[8] = merkmal;
    put(9, 58, name);
    put(67, 5, "50667");
    put(72, 35, "Köln");
    put(107, 27, kurz);
    put(139, 11, "TESTDEFFXXX");
    put(150, 2, "09");
    put(152, 6, "000001");
    r[158] = aenderung;
    r[159] = '0';
    put(160, 8, "00000000");
    return r;
}
} // namespace

class TestReferenceImport : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    // QPointer turns null when the window is destroyed, so the delete in cleanup is harmless
    // whether or not a test opened a window.
    QPointer<QWidget> w;

    // The QFile closes when it leaves scope at the return, so the data is flushed before the
    // window reads the path; qFatal ends the whole run if the folder cannot be written.
    QString writeFile(const QString& name, const QByteArray& data) {
        const QString path = f->folder() + "/" + name;
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write fixture");
        out.write(data);
        return path;
    }

  private slots:
    void init() { f = std::make_unique<Fixture>(true); }
    void cleanup() {
        // The window is deleted while the fixture still exists, before the fixture is reset.
        delete w;
        f.reset();
    }

    // An empty error column means the parse must report no error; refused must also equal the
    // number of recorded reasons.
    void parsePlz_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("rows"); // "plz|ort|vorwahl"
        QTest::addColumn<int>("refused");
        QTest::addColumn<QString>("error"); // start of the error text
        QTest::newRow("header") << QByteArray(
                                       "plz;ort;vorwahl\n01067;Dresden;0351\n22929;Köthel;\n")
                                << QStringList{"01067|Dresden|0351", "22929|Köthel|"} << 0 << "";
        // BOM and CRLF are dropped, the header "ort;PLZ" names the columns in swapped order, and
        // the missing area-code column yields an empty third field.
        QTest::newRow("no header, CRLF, BOM, columns swapped by header")
            << QByteArray("\xEF\xBB\xBFort;PLZ\r\nHalle (Saale);06108\r\n")
            << QStringList{"06108|Halle (Saale)|"} << 0 << "";
        QTest::newRow("no header")
            << QByteArray("50667;Köln;0221\n") << QStringList{"50667|Köln|0221"} << 0 << "";
        QTest::newRow("quoted, comma separated")
            << QByteArray("\"plz\",\"ort\",\"vorwahl\"\n\"53111\",\"Bonn, Stadt\",\"0228\"\n")
            << QStringList{"53111|Bonn, Stadt|0228"} << 0 << "";
        QTest::newRow("ISO-8859-1") << latin1("plz;ort;vorwahl\n50321;Brühl;02232\n")
                                    << QStringList{"50321|Brühl|02232"} << 0 << "";
        QTest::newRow("apostrophe") << QByteArray("plz;ort;vorwahl\n99999;Sankt Peter-Ording's;\n")
                                    << QStringList{"99999|Sankt Peter-Ording's|"} << 0 << "";
        // Three rows are refused, one each for a four-digit code, an empty town and a letter in
        // the area code; only the last row is kept.
        QTest::newRow("bad rows refused")
            << QByteArray("plz;ort;vorwahl\n1067;Dresden;0351\n01069;;0351\n01097;Dresden;03x51\n"
                          "01099;Dresden;0351\n")
            << QStringList{"01099|Dresden|0351"} << 3 << "";
        QTest::newRow("short line refuses the file")
            << QByteArray("plz;ort;vorwahl\n01067;Dresden;0351\n01069\n") << QStringList{} << 0
            << "Zeile 3 enthält 1 statt mindestens 2 Felder.";
        // A bank-code header in postal-code mode is rejected as the wrong kind of file.
        QTest::newRow("bank file")
            << QByteArray("blz;name;kurzbezeichnung\n10000000;Bundesbank;BBk\n") << QStringList{}
            << 0 << "Die Datei ist keine Postleitzahlenliste";
        QTest::newRow("empty") << QByteArray("\n\n") << QStringList{} << 0 << "Die Datei ist leer.";
        // Even with one refused row counted, a file with no valid row ends in an error.
        QTest::newRow("only bad rows") << QByteArray("plz;ort\nabc;Ort\n") << QStringList{} << 1
                                       << "Die Datei enthält keine gültigen Postleitzahlen.";
    }
    void parsePlz() {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, rows);
        QFETCH(int, refused);
        QFETCH(QString, error);
        const ParsedImport p = parseImportFile(ImportKind::Plz, data);
        QStringList got;
        for (const auto& r : p.rows)
            got << r.key + "|" + r.first + "|" + r.second;
        QCOMPARE(got, rows);
        QCOMPARE(p.refused, refused);
        QCOMPARE(p.reasons.size(), refused);
        // The error is matched by its start only, and qPrintable shows the actual text when the
        // check fails.
        QVERIFY2(error.isEmpty() ? p.error.isEmpty() : p.error.startsWith(error),
                 qPrintable(p.error));
    }

    void parseBlz_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("rows"); // "blz|name|kuerzel"
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("refused");
        QTest::addColumn<QString>("error");
        const QString crlf = "\r\n";
        // Of five records, the one with flag '2' and the one marked 'D' are skipped (2) and
        // "3705019X" is refused (1); only the two flag-'1' rows with valid codes remain.
        QTest::newRow("Bundesbank text")
            << latin1(bundesbank("10000000", '1', "Bundesbank", "BBk Berlin") + crlf +
                      bundesbank("10000000", '2', "Bundesbank Filiale", "BBk Filiale") + crlf +
                      bundesbank("37050198", '1', "Sparkasse KölnBonn", "Spk KölnBonn") + crlf +
                      bundesbank("37050199", '1', "Gelöschte Bank", "Weg", 'D') + crlf +
                      bundesbank("3705019X", '1', "Kaputt", "K") + crlf)
            << QStringList{"10000000|Bundesbank|BBk Berlin",
                           "37050198|Sparkasse KölnBonn|Spk KölnBonn"}
            << 2 << 1 << "";
        QTest::newRow("Bundesbank text, one line cut short")
            << latin1(bundesbank("10000000", '1', "Bundesbank", "BBk Berlin") + crlf +
                      bundesbank("37050198", '1', "Sparkasse", "Spk").left(150) + crlf)
            << QStringList{} << 0 << 0 << "Zeile 2 hat 150 statt 168 Zeichen";
        // The quoted, semicolon-separated Bundesbank layout takes the key, name and short name
        // from the Bankleitzahl, Bezeichnung and Kurzbezeichnung columns; the flag-'2' row counts
        // as skipped.
        QTest::newRow("Bundesbank CSV")
            << latin1("\"Bankleitzahl\";\"Merkmal\";\"Bezeichnung\";\"PLZ\";\"Ort\";"
                      "\"Kurzbezeichnung\";\"PAN\";\"BIC\";\"Prüfzifferberechnungsmethode\";"
                      "\"Datensatznummer\";\"Änderungskennzeichen\";\"Bankleitzahllöschung\";"
                      "\"Nachfolge-Bankleitzahl\"\r\n"
                      "\"10010010\";\"1\";\"Postbank Ndl der Deutsche Bank\";\"10559\";\"Berlin\";"
                      "\"Postbank Ndl Deutsche "
                      "Bank\";\"\";\"PBNKDEFFXXX\";\"24\";\"000001\";\"U\";\"0\";"
                      "\"00000000\"\r\n"
                      "\"10010010\";\"2\";\"Postbank Filiale\";\"10559\";\"Berlin\";\"Filiale\";"
                      "\"\";\"\";\"24\";\"000002\";\"U\";\"0\";\"00000000\"\r\n")
            << QStringList{"10010010|Postbank Ndl der Deutsche Bank|Postbank Ndl Deutsche Bank"}
            << 1 << 0 << "";
        QTest::newRow("simple CSV with apostrophe")
            << QByteArray("blz;name;kurzbezeichnung\n99010000;Bank O'Brien & Söhne;O'Brien\n")
            << QStringList{"99010000|Bank O'Brien & Söhne|O'Brien"} << 0 << 0 << "";
        // A seven-digit code and an empty short name are each refused, so refused is 2 and one row
        // is left.
        QTest::newRow("short code refused")
            << QByteArray(
                   "blz;name;kurzbezeichnung\n9901000;Bank;B\n99010000;Bank;\n99020000;Gut;G\n")
            << QStringList{"99020000|Gut|G"} << 0 << 2 << "";
        // A postal-code header in bank mode is rejected as the wrong kind of file.
        QTest::newRow("postal-code file")
            << QByteArray("plz;ort;vorwahl\n01067;Dresden;0351\n") << QStringList{} << 0 << 0
            << "Die Datei ist keine Bankleitzahlendatei";
    }
    void parseBlz() {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, rows);
        QFETCH(int, skipped);
        QFETCH(int, refused);
        QFETCH(QString, error);
        const ParsedImport p = parseImportFile(ImportKind::Blz, data);
        QStringList got;
        for (const auto& r : p.rows)
            got << r.key + "|" + r.first + "|" + r.second;
        QCOMPARE(got, rows);
        QCOMPARE(p.skipped, skipped);
        QCOMPARE(p.refused, refused);
        QVERIFY2(error.isEmpty() ? p.error.isEmpty() : p.error.startsWith(error),
                 qPrintable(p.error));
    }

    // Counts traced: 50667 unchanged; KÖLN is added beside Köln; köln changes 50859 Köln; Brühl
    // stays unchanged because an empty area code keeps 02232; 99999 is added and then changed by
    // its second line. That gives 2 added, 2 changed, 2 unchanged and 6 written rows.
    void writeUpdatesExistingRows() {
        // Demo rows: 50667 Köln 0221, 50859 Köln 02234, 50321 Brühl 02232.
        const ParsedImport p = parsePlzFile("plz;ort;vorwahl\n"
                                            "50667;Köln;0221\n"        // unchanged
                                            "50859;KÖLN;02211\n"       // another town for SQLite
                                            "50859;köln;02211\n"       // changed area code
                                            "50321;Brühl;\n"           // empty keeps 02232
                                            "99999;Neuort'chen;0999\n" // added
                                            "99999;Neuort'chen;0998\n" // the file's own update
                                            "123;Kaputt;\n");          // refused
        const int before = f->count("PLZ");
        auto db = f->db();
        QList<int> progress;
        const ImportResult r =
            writeImport(*db, ImportKind::Plz, p, [&](int done, int) { progress << done; });
        QCOMPARE(r.added, 2);
        QCOMPARE(r.changed, 2);
        QCOMPARE(r.unchanged, 2);
        QCOMPARE(r.refused, 1);
        QCOMPARE(f->count("PLZ"), before + 2);
        QCOMPARE(progress.last(), 6);
        QCOMPARE(
            f->scalar("SELECT Vorwahl FROM PLZ WHERE plz = '50859' AND Ort = 'Köln'").toString(),
            QString("02211"));
        // The changed row also records the user who changed it.
        QCOMPARE(
            f->scalar("SELECT AenderungsAnwender FROM PLZ WHERE plz = '50859' AND Ort = 'Köln'")
                .toString(),
            QString("Administrator"));
        QCOMPARE(f->scalar("SELECT Vorwahl FROM PLZ WHERE plz = '50321'").toString(),
                 QString("02232"));
        // The apostrophe is passed as a bound parameter instead of being quoted inside the SQL
        // text.
        QCOMPARE(f->scalar("SELECT Vorwahl FROM PLZ WHERE Ort = ?", {"Neuort'chen"}).toString(),
                 QString("0998"));
    }

    void writeBanks() {
        // Reads the stored name of 99010000 so the first file row repeats it exactly; the three
        // rows are expected to split into one added, one changed and one unchanged.
        const QString name20 = f->scalar("SELECT Name FROM BLZ WHERE BLZ = 99010000").toString();
        const ParsedImport p = parseBlzFile(QString("blz;name;kurzbezeichnung\n"
                                                    "99010000;%1;Beispielbank\n"
                                                    "99020000;Musterkasse Rhein-Erft;Neu\n"
                                                    "10000000;Bundesbank;BBk Berlin\n")
                                                .arg(name20)
                                                .toUtf8());
        auto db = f->db();
        const ImportResult r = writeImport(*db, ImportKind::Blz, p);
        QCOMPARE(r.added, 1);
        QCOMPARE(r.changed, 1);
        QCOMPARE(r.unchanged, 1);
        QCOMPARE(f->scalar("SELECT kuerzel FROM BLZ WHERE BLZ = 99020000").toString(),
                 QString("Neu"));
        QCOMPARE(f->scalar("SELECT Name FROM BLZ WHERE BLZ = 10000000").toString(),
                 QString("Bundesbank"));
    }

    void failureWritesNothing() {
        // The trigger aborts only the insert of 99998, the third row, after a new row and an
        // update to 50667 have already been written.
        f->exec("CREATE TRIGGER stop BEFORE INSERT ON PLZ WHEN NEW.plz = '99998' "
                "BEGIN SELECT RAISE(ABORT, 'gestoppt'); END");
        const int before = f->count("PLZ");
        const ParsedImport p =
            parsePlzFile("99997;Erster;\n50667;Köln;0999\n99998;Zweiter;\n99996;Dritter;\n");
        auto db = f->db();
        QVERIFY_THROWS_EXCEPTION(DbError, writeImport(*db, ImportKind::Plz, p));
        // The earlier insert and update must be undone as well: the row count is as before and
        // 50667 keeps 0221.
        QCOMPARE(f->count("PLZ"), before);
        QCOMPARE(f->scalar("SELECT Vorwahl FROM PLZ WHERE plz = '50667'").toString(),
                 QString("0221"));
    }

    void importThroughWindow_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messageStarts");
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("newCode");
        QTest::newRow("postal codes")
            << "frmPLZ" << QByteArray("plz;ort;vorwahl\n99990;Anderswo;\n50667;Köln;0221\nx;y;z\n")
            << int(QMessageBox::Yes)
            << QStringList{"Postleitzahlenliste (CSV) erkannt: 2 Postleitzahlen, 1 fehlerhafte "
                           "Zeilen.",
                           "Der Import ist abgeschlossen.\r\n\r\nHinzugefügt: 1\r\nGeändert: 0\r\n"
                           "Unverändert: 1\r\nAbgewiesen: 1\r\n\r\nAbgewiesene Zeilen:\r\nZeile "
                           "4: "}
            << 1 << "99990";
        QTest::newRow("bank codes")
            << "frmBLZ" << latin1(bundesbank("10000000", '1', "Bundesbank", "BBk Berlin") + "\r\n")
            << int(QMessageBox::Yes)
            << QStringList{"Bankleitzahlendatei der Bundesbank (Textformat) erkannt: 1 "
                           "Bankleitzahlen.",
                           "Der Import ist abgeschlossen.\r\n\r\nHinzugefügt: 1\r\n"}
            << 1 << "10000000";
        // Answering No leaves the confirmation as the only message and adds nothing.
        QTest::newRow("answered no")
            << "frmPLZ" << QByteArray("99990;Anderswo;\n") << int(QMessageBox::No)
            << QStringList{"Postleitzahlenliste (CSV) erkannt: 1 Postleitzahlen."} << 0 << "";
        // An unrecognised file gives a single error naming liste.txt, so the queued Yes is never
        // asked for.
        QTest::newRow("malformed")
            << "frmBLZ" << QByteArray("Das ist keine Liste\n") << int(QMessageBox::Yes)
            << QStringList{"Die Datei liste.txt kann nicht übernommen werden.\r\nDie Datei ist "
                           "keine "
                           "Bankleitzahlendatei"}
            << 0 << "";
    }
    void importThroughWindow() {
        QFETCH(QString, window);
        QFETCH(QByteArray, file);
        QFETCH(int, answer);
        QFETCH(QStringList, messageStarts);
        QFETCH(int, added);
        QFETCH(QString, newCode);
        const QString table = window == "frmPLZ" ? "PLZ" : "BLZ";
        const int before = f->count(table);
        if (window == "frmPLZ") {
            auto* p = new frmPLZ;
            w = p;
            p->Aufruf("Bearbeiten");
        } else {
            auto* b = new frmBLZ;
            w = b;
            b->Aufruf("Bearbeiten");
        }
        // Both queues are filled before the click because the window reads the file choice and
        // then the confirmation answer during the click.
        f->dialogs()->fileAnswers.enqueue(writeFile("liste.txt", file));
        f->dialogs()->answers.enqueue(QMessageBox::StandardButton(answer));
        w->findChild<QPushButton*>("cmdImportieren")->click();
        const QStringList texts = f->dialogs()->texts();
        // The message count must match exactly, so an extra or missing dialog fails even when
        // every prefix matches.
        QCOMPARE(texts.size(), messageStarts.size());
        for (int i = 0; i < texts.size(); ++i)
            QVERIFY2(texts[i].startsWith(messageStarts[i]), qPrintable(texts[i]));
        QCOMPARE(f->count(table), before + added);
        // After every case, including No and errors, the window is enabled again and the progress
        // bar hidden.
        QVERIFY(w->isEnabled());
        QVERIFY(w->findChild<QProgressBar*>("prgImport")->isHidden());
        // The code list is looked up by object name and must contain the new code after a
        // successful import.
        auto* list = w->findChild<QComboBox*>(window == "frmPLZ" ? "cmdPLZ" : "cmdBLZ");
        if (!newCode.isEmpty())
            QVERIFY(list->findText(newCode) >= 0);
    }

    // With no file answer queued before the click, the import must show no message at all.
    void cancelledChoiceDoesNothing() {
        auto* p = new frmPLZ;
        w = p;
        p->Aufruf("Erstellen");
        w->findChild<QPushButton*>("cmdImportieren")->click();
        QVERIFY(f->dialogs()->texts().isEmpty());
    }
};

int main(int argc, char** argv) {
    // Widget tests need a QApplication, and initTestEnvironment runs before any test object is
    // made.
    QApplication app(argc, argv);
    initTestEnvironment();
    TestReferenceImport t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_referenceimport.moc"
