// Identifiers, due dates and the schema upgrade behind a German invoice.
#include "Fixture.h"
#include "data/DataFile.h"
#include "data/PartyIds.h"
#include "data/Session.h"
#include "data/Zahlungsziel.h"

#include <QtTest>

using namespace zrv;
using namespace zrv::test;

// Data-driven tests: each foo_data() slot fills a table of rows, and foo() runs once per row,
// fetching columns with QFETCH, so column names and types in both must match.
class TestLegalData : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before any test slot, so every test finds the shared test environment in place.
    void initTestCase() { initTestEnvironment(); }

    void iban_data() {
        QTest::addColumn<QString>("iban");
        QTest::addColumn<bool>("valid");
        // The valid rows come from several countries with different lengths and letters in the
        // account part. They appear grouped and compact and in upper and lower case, so the check
        // must ignore blanks and case.
        QTest::newRow("DE, grouped") << "DE89 3704 0044 0532 0130 00" << true;
        QTest::newRow("DE, compact, lower case") << "de89370400440532013000" << true;
        QTest::newRow("AT") << "AT61 1904 3002 3457 3201" << true;
        QTest::newRow("CH") << "CH93 0076 2011 6238 5295 7" << true;
        QTest::newRow("FR with letter") << "FR14 2004 1010 0505 0001 3M02 606" << true;
        QTest::newRow("NL") << "NL91 ABNA 0417 1643 00" << true;
        QTest::newRow("GB") << "GB82 WEST 1234 5698 7654 32" << true;
        QTest::newRow("BE") << "BE68 5390 0754 7034" << true;
        // "two digits swapped" has the same length and characters as the valid number, so only a
        // check over the digits themselves can reject it.
        QTest::newRow("one digit wrong") << "DE89 3704 0044 0532 0130 01" << false;
        QTest::newRow("two digits swapped") << "DE89 3704 0044 0523 0130 00" << false;
        QTest::newRow("check digits wrong") << "DE88 3704 0044 0532 0130 00" << false;
        QTest::newRow("one digit short") << "DE89 3704 0044 0532 0130 0" << false;
        QTest::newRow("one digit long") << "DE89 3704 0044 0532 0130 000" << false;
        QTest::newRow("unknown country") << "XX89 3704 0044 0532 0130 00" << false;
        // The last character here is the letter O, not zero. This DE number must fail, although
        // the FR, NL and GB rows accept letters in that part.
        QTest::newRow("letter in BBAN of DE length") << "DE89 3704 0044 0532 0130 0O" << false;
        // An empty string is simply invalid and causes no error.
        QTest::newRow("empty") << "" << false;
    }
    void iban() {
        QFETCH(QString, iban);
        QFETCH(bool, valid);
        QCOMPARE(ibanIsValid(iban), valid);
    }

    void ibanFormattedInGroupsOfFour() {
        // The output is upper-cased and grouped in fours from the left. 22 characters give five
        // groups of four and a last group of two.
        QCOMPARE(ibanFormatted("de89370400440532013000"), QString("DE89 3704 0044 0532 0130 00"));
    }

    void ibanSuggestion_data() {
        QTest::addColumn<QString>("blz");
        QTest::addColumn<QString>("konto");
        QTest::addColumn<QString>("iban");
        // The nine-digit account 532013000 is padded to 0532013000 and placed after DE, the check
        // digits 89 and the bank code 37040044.
        QTest::newRow("account padded to ten digits")
            << "37040044" << "532013000" << "DE89370400440532013000";
        QTest::newRow("spaces are ignored") << "370 400 44" << "0532 0130 00"
                                            << "DE89370400440532013000";
        // Input that cannot form a DE number gives an empty string instead of a guess: a
        // seven-digit bank code, an eleven-digit account, a letter or no account at all.
        QTest::newRow("bank code too short") << "3704004" << "532013000" << "";
        QTest::newRow("account too long") << "37040044" << "12345678901" << "";
        QTest::newRow("account with letters") << "37040044" << "53201A" << "";
        QTest::newRow("no account") << "37040044" << "" << "";
    }
    void ibanSuggestion() {
        QFETCH(QString, blz);
        QFETCH(QString, konto);
        QFETCH(QString, iban);
        const QString suggested = ibanAusBlzKonto(blz, konto);
        QCOMPARE(suggested, iban);
        // Each suggestion is also passed through ibanIsValid, so the check digits it computes must
        // agree with the validator.
        if (!iban.isEmpty())
            QVERIFY(ibanIsValid(suggested));
    }

    void bic_data() {
        QTest::addColumn<QString>("bic");
        QTest::addColumn<bool>("valid");
        // Only lengths 8 and 11 pass, after blanks are dropped and case ignored. The digit zero in
        // C0BA shows the first four characters must be letters.
        QTest::newRow("11 characters") << "COBADEFFXXX" << true;
        QTest::newRow("8 characters") << "COBADEFF" << true;
        QTest::newRow("lower case with blank") << "coba de ff" << true;
        QTest::newRow("7 characters") << "COBADEF" << false;
        QTest::newRow("10 characters") << "COBADEFFXX" << false;
        QTest::newRow("digit in bank code") << "C0BADEFF" << false;
    }
    void bic() {
        QFETCH(QString, bic);
        QFETCH(bool, valid);
        QCOMPARE(bicIsValid(bic), valid);
    }

    void ustIdNr_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        // Each country has its own pattern after the prefix, for example DE with exactly nine
        // digits, AT with a U and eight digits, NL with a B inside, and SE ending in 01. Greece
        // uses EL, and a missing or non-EU prefix fails.
        QTest::newRow("DE") << "DE123456789" << true;
        QTest::newRow("DE with blanks, lower case") << "de 123 456 789" << true;
        QTest::newRow("DE, 8 digits") << "DE12345678" << false;
        QTest::newRow("DE, 10 digits") << "DE1234567890" << false;
        QTest::newRow("AT") << "ATU12345678" << true;
        QTest::newRow("AT without U") << "AT12345678" << false;
        QTest::newRow("BE") << "BE0123456789" << true;
        QTest::newRow("NL") << "NL123456789B01" << true;
        QTest::newRow("NL without B") << "NL12345678901" << false;
        QTest::newRow("FR with letters") << "FRXX123456789" << true;
        QTest::newRow("ES") << "ESX1234567Z" << true;
        QTest::newRow("IE") << "IE1234567WA" << true;
        QTest::newRow("EL (Greece)") << "EL123456789" << true;
        QTest::newRow("SE ends in 01") << "SE123456789001" << true;
        QTest::newRow("SE not ending in 01") << "SE123456789012" << false;
        QTest::newRow("CY") << "CY12345678X" << true;
        QTest::newRow("PL") << "PL1234567890" << true;
        QTest::newRow("no country") << "123456789" << false;
        QTest::newRow("not an EU country") << "US123456789" << false;
    }
    void ustIdNr() {
        QFETCH(QString, id);
        QFETCH(bool, valid);
        QCOMPARE(ustIdNrIsValid(id), valid);
    }

    void leitwegId_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        // The same short ID passes with 03 and fails with 04, so the trailing pair is checked, not
        // just read as digits. Letters are accepted only in the part after the first hyphen.
        QTest::newRow("coarse and fine") << "04011000-1234512345-06" << true;
        QTest::newRow("letters in fine address") << "991-33333TEST-33" << true;
        QTest::newRow("short") << "04011000-12345-03" << true;
        QTest::newRow("wrong check digits") << "04011000-12345-04" << false;
        QTest::newRow("no check digits") << "04011000-12345" << false;
        QTest::newRow("letters in coarse address") << "0401A000-12345-03" << false;
    }
    void leitwegId() {
        QFETCH(QString, id);
        QFETCH(bool, valid);
        QCOMPARE(leitwegIdIsValid(id), valid);
    }

    void dueDates_data() {
        // Day counts are QVariant so that an unknown count, an invalid QVariant, differs from 0.
        // The rates are doubles where 0 means no discount.
        QTest::addColumn<QVariant>("netto");
        QTest::addColumn<double>("skonto1");
        QTest::addColumn<QVariant>("tage1");
        QTest::addColumn<double>("skonto2");
        QTest::addColumn<QVariant>("tage2");
        QTest::addColumn<QStringList>("lines");
        // gross 286,00 €, issued 27.11.2026
        QTest::newRow("net and one discount")
            << QVariant(30) << 2.0 << QVariant(23) << 0.0 << QVariant()
            << QStringList{"Zahlbar bis 27.12.2026 ohne Abzug",
                           "Bei Zahlung bis 20.12.2026 abzüglich 2 % Skonto = 5,72 €"};
        // On 286,00 €, 3 % is 8,58 € due 10 days after issue and 1.5 % is 4,29 € due after 20
        // days. A fractional rate prints with a decimal comma, and the net line comes first.
        QTest::newRow("two discounts, half a percent")
            << QVariant(30) << 3.0 << QVariant(10) << 1.5 << QVariant(20)
            << QStringList{"Zahlbar bis 27.12.2026 ohne Abzug",
                           "Bei Zahlung bis 07.12.2026 abzüglich 3 % Skonto = 8,58 €",
                           "Bei Zahlung bis 17.12.2026 abzüglich 1,5 % Skonto = 4,29 €"};
        // Zero net days put the due date on the day of issue. A 0 % rate with 0 days prints no
        // discount line.
        QTest::newRow("due at once") << QVariant(0) << 0.0 << QVariant(0) << 0.0 << QVariant()
                                     << QStringList{"Zahlbar bis 27.11.2026 ohne Abzug"};
        QTest::newRow("net days not known")
            << QVariant() << 2.0 << QVariant(8) << 0.0 << QVariant()
            << QStringList{"Bei Zahlung bis 05.12.2026 abzüglich 2 % Skonto = 5,72 €"};
        // A 2 % rate without its day count is dropped, leaving only the line for 14 net days.
        QTest::newRow("a rate without days is not printed")
            << QVariant(14) << 2.0 << QVariant() << 0.0 << QVariant()
            << QStringList{"Zahlbar bis 11.12.2026 ohne Abzug"};
    }
    void dueDates() {
        QFETCH(QVariant, netto);
        QFETCH(double, skonto1);
        QFETCH(QVariant, tage1);
        QFETCH(double, skonto2);
        QFETCH(QVariant, tage2);
        QFETCH(QStringList, lines);
        Zahlungsfristen f;
        f.Nettotage = netto;
        f.Skonto1 = skonto1;
        f.Skontotage = tage1;
        f.Skonto2 = skonto2;
        f.Skonto2Tage = tage2;
        // 28600 is the gross in cents, 286,00 €, and 2 % of it is 572 cents, printed as 5,72 €.
        // zahlungsstufen builds the stages from the terms and the day of issue, and zahlungsZeilen
        // turns them into lines compared in order.
        QCOMPARE(zahlungsZeilen(zahlungsstufen(f, QDate(2026, 11, 27), 28600)), lines);
    }

    // A file made by the program at schema version 1 is upgraded when opened:
    // nothing lost, the old day count kept, customers sorted into private and
    // business by their salutation.
    void upgradeOfVersionOneFile() {
        // The fixture is copied into a temporary directory, so the upgrade changes only the copy,
        // which is deleted along with dir.
        QTemporaryDir dir;
        const QString file = dir.filePath("Daten.mdb");
        QVERIFY(QFile::copy(QFINDTESTDATA("../fixtures/Daten-v1-demo.mdb"), file));
        // The copy may carry the fixture's read-only permissions. Owner read and write let the
        // database open it for writing.
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        auto db = Database::open(file, Config::databasePassword());
        // Version 1 before migrating shows the fixture was not already upgraded, so the migration
        // below really does its work.
        QCOMPARE(db->scalar("PRAGMA user_version").toInt(), 1);
        // Captures db by reference and returns one row count per table in fixed order, so counts
        // taken before and after compare as string lists.
        const auto counts = [&] {
            QStringList c;
            for (const char* t : {"Kunden", "Adressen", "RechnungsKopf", "RechnungsPositionen",
                                  "Zahlungsbedingungen", "Teilleistungen", "Anwender"})
                c << QString::number(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") +
                                                QLatin1String(t))
                                         .toInt());
            return c;
        };
        const QStringList before = counts();
        // Read before the upgrade so it can be compared with the text afterwards.
        const QVariant oldTerm =
            db->scalar("SELECT Zahlungsbedingung FROM Zahlungsbedingungen WHERE "
                       "ZahlungsbedingungID = 4");

        migrateDataFile(*db);

        QCOMPARE(db->scalar("PRAGMA user_version").toInt(), currentSchemaVersion());
        QCOMPARE(counts(), before);
        const QueryResult term = db->query(
            "SELECT Zahlungsbedingung, Skontotage, Skonto2Tage, Nettotage FROM "
            "Zahlungsbedingungen WHERE ZahlungsbedingungID = 4");
        QCOMPARE(term.value(0, "Zahlungsbedingung"), oldTerm);
        // Term 4 had a single day count of 10 in the old file, and it now fills both day columns.
        QCOMPARE(term.value(0, "Skontotage").toInt(), 10);
        QCOMPARE(term.value(0, "Skonto2Tage").toInt(), 10); // the one day count of both rates
        QVERIFY(term.value(0, "Nettotage").isNull());        // not guessed
        QVERIFY(db->scalar("SELECT Skonto2Tage FROM Zahlungsbedingungen WHERE "
                           "ZahlungsbedingungID = 2")
                    .isNull());
        // "Firma" is a business customer, "Herr" a private one.
        QCOMPARE(db->scalar("SELECT PrivatkundeJN FROM Kunden WHERE KundenNr = 3").toInt(), 0);
        QCOMPARE(db->scalar("SELECT PrivatkundeJN FROM Kunden WHERE KundenNr = 1").toInt(), 1);
        // Issued invoices have no stored date of issue: they keep printing their day of
        // creation.
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM RechnungsKopf WHERE Rechnungsdatum IS NOT "
                            "NULL OR Leistungsdatum IS NOT NULL")
                     .toInt(),
                 0);
        // No position may come out of the upgrade with LohnJN set.
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM RechnungsPositionen WHERE LohnJN <> 0").toInt(),
                 0);

        // Opening it again changes nothing.
        migrateDataFile(*db);
        // After the second run only the row counts are compared.
        QCOMPARE(counts(), before);
        // The upgraded file takes the new fields.
        db->exec("UPDATE Adressen SET IBAN = 'DE89370400440532013000' WHERE AdressenID = 1");
        // Writing and reading back an IBAN shows the upgraded Adressen table has that column.
        QCOMPARE(db->scalar("SELECT IBAN FROM Adressen WHERE AdressenID = 1").toString(),
                 QString("DE89370400440532013000"));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, since nothing here creates a widget.
QTEST_GUILESS_MAIN(TestLegalData)
#include "tst_legaldata.moc"
