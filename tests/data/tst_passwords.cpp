#include "Fixture.h"
#include "data/Passwords.h"
#include "data/Session.h"

#include <QSettings>
#include <QtTest>
#include <sodium.h>

using namespace zrv;

namespace {
// A hash as another program version or setting would have stored it.
QString foreignHash(const QString& password, unsigned long long passes, size_t memory, int alg) {
    const QByteArray pw = password.toUpper().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), pw.size(), passes, memory, alg) != 0)
        return {};
    return QString::fromLatin1(out);
}
} // namespace

class TestPasswords : public QObject {
    Q_OBJECT
    std::unique_ptr<test::Fixture> f;

    QString stored(const QString& user) const {
        return f->scalar("SELECT Passwort FROM Anwender WHERE Anwender = ?", {user}).toString();
    }

  private slots:
    void init() {
        f = std::make_unique<test::Fixture>();
        f->exec("INSERT INTO Anwender (Anwender, Passwort) VALUES ('Meier', ?)",
                {hashPassword("Sommer7")});
    }
    void cleanup() { f.reset(); }

    // The test suite runs the program's one hashing function at the library's
    // smallest cost (ZRV_TEST), not a stand-in.
    void testsHashAtTheSmallestCost() {
        QVERIFY(qEnvironmentVariableIsSet("ZRV_TEST"));
        const QString hash = hashPassword("Sommer7");
        QVERIFY2(hash.startsWith("$argon2id$v=19$m=8,t=1,p=1$"), qPrintable(hash));
        QVERIFY(verifyPassword(hash, "sommer7"));
        QVERIFY(!verifyPassword(hash, "Sommer8"));
        QVERIFY(!passwordNeedsRehash(hash));
        QVERIFY(hashPassword("Sommer7") != hash); // salted
    }

    // Hashes stored with other parameters still verify, and the next successful
    // sign-in stores the hash anew with the current ones.
    void otherParametersAreRehashed_data() {
        QTest::addColumn<quint64>("passes");
        QTest::addColumn<quint64>("kib");
        QTest::addColumn<int>("alg");
        QTest::newRow("more passes")
            << quint64(3) << quint64(8) << int(crypto_pwhash_ALG_ARGON2ID13);
        QTest::newRow("more memory")
            << quint64(1) << quint64(64) << int(crypto_pwhash_ALG_ARGON2ID13);
        QTest::newRow("argon2i") << quint64(3) << quint64(8) << int(crypto_pwhash_ALG_ARGON2I13);
    }
    void otherParametersAreRehashed() {
        QFETCH(quint64, passes);
        QFETCH(quint64, kib);
        QFETCH(int, alg);
        const QString old = foreignHash("Herbst-3", passes, kib * 1024, alg);
        QVERIFY(!old.isEmpty());
        f->exec("UPDATE Anwender SET Passwort = ? WHERE Anwender = 'Meier'", {old});
        QVERIFY(verifyPassword(old, "herbst-3"));
        QVERIFY(passwordNeedsRehash(old));

        rehashPasswordIfNeeded("meier", "herbst-3", old);
        const QString now = stored("Meier");
        QVERIFY(now != old);
        QVERIFY(now.startsWith("$argon2id$v=19$m=8,t=1,p=1$"));
        QVERIFY(!passwordNeedsRehash(now));
        QVERIFY(verifyPassword(now, "Herbst-3"));
        QCOMPARE(f->count("Logbuch"), 0);
    }

    void currentHashIsLeftAsItIs() {
        const QString before = stored("Meier");
        rehashPasswordIfNeeded("Meier", "Sommer7", before);
        QCOMPARE(stored("Meier"), before);
    }

    // A password changed meanwhile (user window, another workstation) is not
    // overwritten by the re-hash of the one that was checked.
    void passwordChangedMeanwhileStays() {
        const QString old = foreignHash("Herbst-3", 3, 8 * 1024, crypto_pwhash_ALG_ARGON2ID13);
        f->exec("UPDATE Anwender SET Passwort = ? WHERE Anwender = 'Meier'",
                {hashPassword("Winter-9")});
        rehashPasswordIfNeeded("Meier", "Herbst-3", old);
        QVERIFY(verifyPassword(stored("Meier"), "Winter-9"));
        QVERIFY(!verifyPassword(stored("Meier"), "Herbst-3"));
    }

    // The data file's pass phrase is read from the settings once and kept; a
    // change made through the program, or a forgotten value, is read anew.
    void passPhraseIsKeptUntilChangedOrForgotten() {
        if (qEnvironmentVariableIsSet("ZRV_DB_KENNWORT"))
            QSKIP("ZRV_DB_KENNWORT overrides the setting");
        Config::forgetDatabasePassword();
        const QString original = Config::databasePassword();
        QSettings s(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings"));
        s.setValue("Datenbankkennwort", "von außen geändert");
        s.sync();
        QCOMPARE(Config::databasePassword(), original);
        Config::forgetDatabasePassword();
        QCOMPARE(Config::databasePassword(), QString("von außen geändert"));
        QVERIFY(Config::keepDatabasePassword("neuer Schlüssel"));
        QCOMPARE(Config::databasePassword(), QString("neuer Schlüssel"));
        QCOMPARE(QSettings(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings"))
                     .value("Datenbankkennwort")
                     .toString(),
                 QString("neuer Schlüssel"));
        s.remove("Datenbankkennwort");
        s.sync();
        Config::forgetDatabasePassword();
        QCOMPARE(Config::databasePassword(), original);
    }
};

QTEST_MAIN(TestPasswords)
#include "tst_passwords.moc"
