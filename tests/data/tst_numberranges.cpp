/*
 * Tests the number ranges: peeking against drawing, case-blind keys, refusing unknown ranges,
 * stopping at the 32-bit limit, and that processes running side by side never get the same number.
 * Each test slot gets a fresh Fixture from init, which cleanup drops again. The concurrency test
 * starts this same executable as its children. main sees ZRV_DRAW_CHILD in the environment and
 * then runs drawAsChild instead of the test suite. drawAsChild takes the data folder and the
 * number of draws from further environment variables.
 */
#include "Fixture.h"
#include "data/NumberRanges.h"
#include "data/Session.h"

#include <QProcess>
#include <QSet>
#include <QtTest>

using namespace zrv;

// Run as a child process: draws ZRV_DRAW_COUNT numbers from "Kunde" and prints them.
static int drawAsChild()
{
    // Points the child at the parent's fixture folder, so every process draws from the one data
    // file.
    ProgramFolder::set(qEnvironmentVariable("ZRV_DRAW_FOLDER"));
    const int n = qEnvironmentVariableIntValue("ZRV_DRAW_COUNT");
    QTextStream out(stdout);
    for (int i = 0; i < n; ++i) {
        try {
            out << NextNumber(QStringLiteral("Kunde")) << '\n';
        } catch (const DbError& e) {
            // A failed draw prints a line that is not a number, so the parent's toInt check fails
            // and shows that line.
            out << "FEHLER " << e.number() << '\n';
        }
    }
    return 0;
}

class TestNumberRanges : public QObject {
    Q_OBJECT
    std::unique_ptr<test::Fixture> f;

private slots:
    void init() { f = std::make_unique<test::Fixture>(); }
    void cleanup() { f.reset(); }

    void drawAndPeek()
    {
        QCOMPARE(PeekNumber("ReAus"), 1);
        QCOMPARE(PeekNumber("ReAus"), 1); // peeking changes nothing
        QCOMPARE(NextNumber("ReAus"), 1);
        QCOMPARE(NextNumber("reaus"), 2); // keys match without regard to case
        // With 5 as second argument the stored value moves from 2 by 5 to 7, and 7 is returned, as
        // the table check below confirms.
        QCOMPARE(NextNumber("ReAus", 5), 7);
        QCOMPARE(f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'ReAus'").toInt(), 7);
        // Writing Wert directly shows that NextNumber reads the stored value on each call: 500
        // gives 501.
        f->exec("UPDATE NummernKreise SET Wert = 500 WHERE Schluessel = 'ReAus'");
        QCOMPARE(NextNumber("ReAus"), 501);
    }

    void unknownRangeIsRefused()
    {
        try {
            NextNumber("GibtEsNicht");
            QFAIL("drew from a missing range");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), Err::NoCurrentRecord);
        }
    }

    // Numbers run on past 16 bits up to the widest the columns hold, and stop there.
    void rangeNeverPassesLimit()
    {
        // 32767 + 1 = 32768 must come back unwrapped, beyond 16 bits.
        f->exec("UPDATE NummernKreise SET Wert = 32767 WHERE Schluessel = 'ReAus'");
        QCOMPARE(PeekNumber("ReAus"), 32768);
        QCOMPARE(NextNumber("ReAus"), 32768);
        f->exec("UPDATE NummernKreise SET Wert = 2147483646 WHERE Schluessel = 'Kunde'");
        QCOMPARE(NextNumber("Kunde"), 2147483647);
        // Two attempts: a refused draw must leave the range at 2147483647, so the second fails the
        // same way instead of wrapping.
        for (int i = 0; i < 2; ++i) {
            try {
                NextNumber("Kunde");
                QFAIL("range wrapped");
            } catch (const DbError& e) {
                QCOMPARE(e.number(), Err::Overflow);
                QVERIFY(e.text().contains("Kunde"));
            }
        }
        QVERIFY_THROWS_EXCEPTION(DbError, PeekNumber("Kunde"));
        QCOMPARE(f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'Kunde'").toInt(),
                 2147483647);
    }

    void concurrentProcessesNeverShareANumber()
    {
        // 3 processes × 60 draws = 180 numbers, all from the "Kunde" range.
        const int processes = 3, each = 60;
        QList<QProcess*> children;
        for (int i = 0; i < processes; ++i) {
            auto* p = new QProcess(this);
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert("ZRV_DRAW_CHILD", "1");
            env.insert("ZRV_DRAW_FOLDER", f->folder());
            env.insert("ZRV_DRAW_COUNT", QString::number(each));
            p->setProcessEnvironment(env);
            p->start(QCoreApplication::applicationFilePath(), {});
            children.append(p);
        }
        QSet<int> seen;
        for (QProcess* p : children) {
            // Waits up to 60 seconds for each child before reading its output.
            QVERIFY(p->waitForFinished(60000));
            const auto lines = QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), each);
            for (const QString& l : lines) {
                bool ok = false;
                const int v = l.toInt(&ok);
                QVERIFY2(ok, qPrintable(l));
                QVERIFY2(!seen.contains(v), qPrintable(QString("twice: %1").arg(v)));
                seen.insert(v);
            }
        }
        // The numbers must be 180 distinct ones, and the stored value must equal the number of
        // draws.
        QCOMPARE(seen.size(), processes * each);
        QCOMPARE(f->scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'Kunde'").toInt(),
                 processes * each);
    }
};

int main(int argc, char** argv)
{
    // Child branch: a QCoreApplication is enough for drawing and printing.
    if (qEnvironmentVariableIsSet("ZRV_DRAW_CHILD")) {
        QCoreApplication app(argc, argv);
        return drawAsChild();
    }
    QApplication app(argc, argv);
    TestNumberRanges t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_numberranges.moc"
