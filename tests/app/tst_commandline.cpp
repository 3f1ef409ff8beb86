// The command line: one table of options, German usage, exit codes, no display needed.
#include "../reports/ReportTestData.h"
#include "Fixture.h"

#include "app/CommandLine.h"
#include "data/Session.h"

#include <QProcess>
#include <QtTest>

using namespace zrv;
using namespace zrv::test;

namespace {

// Outcome of one run of the real program: code stays -1 when the run did not finish within the
// wait, and runProgram sets -2 when the process ended by a crash rather than a normal exit, so
// neither can be mistaken for exit codes 0, 2 or 3.
struct Run {
    int code = -1;
    QString out, err;
};

// The real program, without any display to connect to.
Run runProgram(const QStringList& args, const QString& settingsDir) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these three variables removed the child has nothing to show windows on, so every row
    // run through here checks behaviour that has to work without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    // Config and runtime folders both point at the test's temporary settings folder, so the child
    // reads and writes no settings outside it.
    env.insert("XDG_CONFIG_HOME", settingsDir);
    env.insert("XDG_RUNTIME_DIR", settingsDir);
    // The database password reaches the child through the environment variable ZRV_DB_KENNWORT,
    // taken from the same Config the test itself links against.
    env.insert("ZRV_DB_KENNWORT", Config::databasePassword());
    p.setProcessEnvironment(env);
    // ZRV_EXE is a macro holding the program's path as a string literal, supplied when the test is
    // built.
    p.start(QStringLiteral(ZRV_EXE), args);
    // A run still going after 60 seconds returns a default Run: code -1 and both texts empty.
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Four options covering the kinds the parser handles: one taking a value, a switch with an empty
// value name, a number checked by parseWholeNumber, and one with a second callable, which makes it
// a command; commandRuns collects the report name each time that command is run.
QList<CommandLineOption> sampleTable(QStringList* commandRuns) {
    return {
        {"programmordner", "ORDNER", "Programmordner.",
         [](StartOptions& o, const QString& v) {
             o.programFolder = v;
             // An empty returned string means the value was taken; a non-empty one is the
             // complaint that parsing reports.
             return QString();
         }},
        {"kopie", "", "Als Kopie.",
         [](StartOptions& o, const QString&) {
             o.kopie = true;
             return QString();
         }},
        {"jahr", "JAHR", "Jahr.",
         [](StartOptions& o, const QString& v) {
             // parseWholeNumber accepts only whole numbers from 1 to 9999 and writes them into
             // o.jahr; the rows for text and for 65537 expect its complaint to begin the same way.
             return parseWholeNumber("jahr", v, 1, 9999, &o.jahr);
         }},
        {"bericht", "NAME", "Bericht.",
         [](StartOptions& o, const QString& v) {
             o.report = v;
             return QString();
         },
         [commandRuns](const StartOptions& o) {
             commandRuns->append(o.report);
             return 0;
         }},
    };
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
    QTemporaryDir settings;

  private slots:
    // Each row gives the arguments and the expected result: the start of the complaint, or, when
    // that is empty, the folder, year, switch and whether a command was picked.
    void parsing_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");  // start of the complaint, empty: understood
        QTest::addColumn<QString>("folder"); // --programmordner as taken
        QTest::addColumn<int>("jahr");
        QTest::addColumn<bool>("kopie");
        QTest::addColumn<bool>("command");
        QTest::newRow("nothing") << QStringList{} << "" << "" << 0 << false << false;
        QTest::newRow("value apart") << QStringList{"--programmordner", "/a b"} << "" << "/a b"
                                     << 0 << false << false;
        // A joined value is split at the first '=' only, so '--programmordner=/a=b' yields the
        // folder '/a=b'.
        QTest::newRow("value joined") << QStringList{"--programmordner=/a=b"} << "" << "/a=b" << 0
                                      << false << false;
        // An empty joined value is accepted and leaves the folder empty, unlike an option with no
        // value at the end.
        QTest::newRow("empty joined value") << QStringList{"--programmordner="} << "" << "" << 0
                                            << false << false;
        QTest::newRow("number") << QStringList{"--jahr=2026", "--kopie"} << "" << "" << 2026
                                << true << false;
        QTest::newRow("command") << QStringList{"--bericht", "rptRechnung"} << "" << "" << 0
                                 << false << true;
        QTest::newRow("unknown option") << QStringList{"--gibtsnicht"}
                                        << "Unbekannte Option: --gibtsnicht" << "" << 0 << false
                                        << false;
        QTest::newRow("single dash") << QStringList{"-x"} << "Unbekannter Aufrufparameter: -x"
                                     << "" << 0 << false << false;
        // A plain word after a switch is not taken as its value but refused as a stray parameter;
        // kopie is true in this row, but an error ends the check before options are compared.
        QTest::newRow("stray word") << QStringList{"--kopie", "hallo"}
                                    << "Unbekannter Aufrufparameter: hallo" << "" << 0 << true
                                    << false;
        QTest::newRow("value missing at end") << QStringList{"--programmordner"}
                                              << "Die Option --programmordner braucht einen Wert"
                                              << "" << 0 << false << false;
        // A following word starting with '--' is not taken as the value, so the option is reported
        // as missing its value.
        QTest::newRow("option taken as value") << QStringList{"--programmordner", "--kopie"}
                                               << "Die Option --programmordner braucht einen Wert"
                                               << "" << 0 << false << false;
        QTest::newRow("value on a switch") << QStringList{"--kopie=ja"}
                                           << "Die Option --kopie erwartet keinen Wert" << "" << 0
                                           << false << false;
        QTest::newRow("not a number") << QStringList{"--jahr", "zwei"}
                                      << "Die Option --jahr erwartet eine ganze Zahl" << "" << 0
                                      << false << false;
        // 65537 lies above the limit of 9999 and gets the same complaint as text that is no
        // number.
        QTest::newRow("number out of range") << QStringList{"--jahr", "65537"}
                                             << "Die Option --jahr erwartet eine ganze Zahl" << ""
                                             << 0 << false << false;
    }
    void parsing() {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QFETCH(QString, folder);
        QFETCH(int, jahr);
        QFETCH(bool, kopie);
        QFETCH(bool, command);
        QStringList runs;
        const CommandLine cl = parseCommandLine(args, sampleTable(&runs));
        // Only the start of the complaint is compared, leaving room for more text after it; the
        // options are compared only when parsing succeeded.
        if (error.isEmpty())
            QCOMPARE(cl.error, QString());
        else
            QVERIFY2(cl.error.startsWith(error), qPrintable(cl.error));
        if (!error.isEmpty())
            return;
        QCOMPARE(cl.options.programFolder, folder);
        QCOMPARE(cl.options.jahr, jahr);
        QCOMPARE(cl.options.kopie, kopie);
        QCOMPARE(bool(cl.command), command);
        // No row passes -h, --help or --version, so both flags must stay clear.
        QVERIFY(!cl.help && !cl.version);
    }

    // The usage text must name each table option with its value name, add the built-in help and
    // version lines, and list the exit codes 0, 2 and 3.
    void usageListsEveryOption() {
        QStringList runs;
        const QString usage = usageText("zrv-tallmark", sampleTable(&runs));
        QVERIFY(usage.startsWith("Aufruf: zrv-tallmark [OPTIONEN]"));
        for (const QString& line : {"--programmordner ORDNER", "--kopie", "--jahr JAHR",
                                    "--bericht NAME", "-h, --help", "--version"})
            QVERIFY2(usage.contains(line), qPrintable(line));
        QVERIFY(usage.contains("Rückgabewerte: 0 erledigt, 2 falsche Aufrufparameter, 3"));
    }

    // The program itself, started without a display.
    void program_data() {
        // Rows run the real program: help and version go to standard output with code 0, refused
        // arguments give code 2 with the complaint on standard error.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Aufruf: zrv-tallmark" << "";
        // The short form prints the full usage of the real program, which names an option not in
        // sampleTable.
        QTest::newRow("help short") << QStringList{"-h"} << 0 << "--neue-datenbank" << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "zrv-tallmark 0." << "";
        QTest::newRow("unknown") << QStringList{"--farbe", "rot"} << 2 << ""
                                 << "Unbekannte Option: --farbe";
        QTest::newRow("missing value") << QStringList{"--bericht"} << 2 << ""
                                       << "Die Option --bericht braucht einen Wert";
        // Qt's own -platform argument is expected to be refused as a stray parameter with code 2,
        // like any other single-dash word.
        QTest::newRow("qt's own option") << QStringList{"-platform", "xcb"} << 2 << ""
                                         << "Unbekannter Aufrufparameter: -platform";
    }
    void program() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run r = runProgram(args, settings.path());
        QCOMPARE(r.code, code);
        if (!out.isEmpty())
            QVERIFY2(r.out.contains(out), qPrintable(r.out + r.err));
        // On a complaint, standard error holds the complaint followed by the usage and standard
        // output is empty; otherwise standard error must be empty.
        if (!err.isEmpty()) {
            QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
            // The usage follows the complaint.
            QVERIFY(r.err.contains("Aufruf: zrv-tallmark [OPTIONEN]"));
            QVERIFY(r.out.isEmpty());
        } else {
            QCOMPARE(r.err, QString());
        }
    }

    // Every unknown value, whether text, beyond 16 bits, negative or a number with no such
    // Mandant, is expected to give exit code 3, not the code 2 of a refused argument, and joined
    // and separate forms must act alike.
    void mandantMustExist_data() {
        QTest::addColumn<QString>("mandant");
        QTest::addColumn<bool>("joined");
        QTest::addColumn<int>("code");
        QTest::newRow("existing") << "1" << false << 0;
        QTest::newRow("existing, joined") << "1" << true << 0;
        QTest::newRow("not a number") << "abc" << false << 3;
        QTest::newRow("no such Mandant") << "999" << false << 3;
        QTest::newRow("beyond 16 bits") << "65537" << true << 3;
        QTest::newRow("negative") << "-1" << true << 3;
    }
    void mandantMustExist() {
        QFETCH(QString, mandant);
        QFETCH(bool, joined);
        QFETCH(int, code);
        // The fixture's data file gets one office, one invoice and one position, enough for the
        // report rptRechnung to print invoice 17 of the year given in --rechnung.
        Fixture f;
        addOffice(f.db());
        addInvoice(f.db(), InvoiceRow());
        addPosition(f.db(), 17, 2026, 1, 3, 42, 0, QStringLiteral("Regal gebaut"));
        const QString pdf = f.folder() + "/out.pdf";
        QStringList args = {"--programmordner", f.folder(), "--bericht", "rptRechnung",
                            "--rechnung", "2026-17", "--pdf", pdf};
        if (joined)
            args << "--mandant=" + mandant;
        else
            args << "--mandant" << mandant;
        const Run r = runProgram(args, settings.path());
        QVERIFY2(r.code == code, qPrintable(r.err));
        // The PDF exists exactly when the run succeeded, so a refused Mandant must stop before any
        // output is written.
        QCOMPARE(QFile::exists(pdf), code == 0);
        // Standard error then holds this one message alone, with the value quoted as it was typed.
        if (code == 3)
            QCOMPARE(r.err.trimmed(), QString("Den Mandanten \"%1\" gibt es nicht.").arg(mandant));
    }
};

int main(int argc, char** argv) {
    // A QCoreApplication is enough here: parsing and child runs need no widgets.
    QCoreApplication app(argc, argv);
    zrv::test::initTestEnvironment();
    TestCommandLine t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_commandline.moc"
