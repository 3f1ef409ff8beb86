// zrv-bench-startup: start-up time and peak memory against plain Qt programs.
//   zrv-bench-startup erstes-bild [RUNDEN]  process start to the first frame of the
//       sign-in window (zrv-tallmark --ohne-startbild) against the first frame of one
//       empty window (zrv-floor fenster), alternating, RUNDEN (15) each; the first
//       frame of the splash window is measured separately. Target: 1.3x.
//   zrv-bench-startup speicher [JAHRE]      peak memory (VmHWM) of the program with a
//       user signed in and every window open, on an office of JAHRE (10) years,
//       against zrv-floor mdi30 (30 plain child windows). Target: 2x.
// The platform is the environment's (offscreen when there is no display).
#include "BenchTiming.h"
#include "OfficeGenerator.h"

#include "app/PasswordStore.h"
#include "app/frmLogin.h"
#include "app/frmMDI.h"
#include "data/DataFile.h"
#include "data/Session.h"
#include "ui/DialogService.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

using namespace zrv;
using namespace zrv::bench;

namespace {

// Measures how fast the program shows its first window and how much memory it peaks at, each
// against the plain zrv-floor programs, and prints medians with an OK or FEHLER verdict per
// target. Every child process gets childEnvironment, which gives it its own config and runtime
// folders under a temporary home. firstFrameMs times a child until it prints ERSTES_BILD on
// standard error. childPeak reads a SPEICHER line from a child's standard output. The memory child
// is this same binary started with _alle-fenster, which main sends to allWindowsChild before it
// redirects any settings.
const QString kPassword = QStringLiteral("Bench-Kennwort-1");

// Both zrv-tallmark and zrv-floor are looked up next to this binary.
QString sibling(const QString& name) {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// The child's environment: its own settings and runtime folders, the real
// password cost, no display unless the caller has one.
QProcessEnvironment childEnvironment(const QString& home) {
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ZRV_TEST"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    // The database password reaches the child only through its environment.
    env.insert(QStringLiteral("ZRV_DB_KENNWORT"), Config::databasePassword());
    // Offscreen is forced only when neither a platform nor an X display is set, so a desktop run
    // measures the real windowing system.
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty() &&
        env.value(QStringLiteral("DISPLAY")).isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Milliseconds from starting the process to its "ERSTES_BILD" line; -1 when it
// does not come.
double firstFrameMs(const QString& exe, const QStringList& args, QProcessEnvironment env,
                    const QString& window) {
    // The value names the window whose first frame the child should announce; zrv-floor only
    // checks that the variable is set.
    env.insert(QStringLiteral("ZRV_ERSTES_BILD"), window);
    QProcess p;
    p.setProcessEnvironment(env);
    // The marker comes on standard error, so that is the channel waitForReadyRead watches.
    p.setReadChannel(QProcess::StandardError);
    QElapsedTimer t;
    t.start();
    p.start(exe, args);
    QByteArray seen;
    double ms = -1;
    // Output is collected across reads so that a marker split over two reads is still found. If 60
    // s pass, a wait times out, or the child exits without the marker, ms stays -1.
    while (t.elapsed() < 60000) {
        if (!p.waitForReadyRead(60000))
            break;
        seen += p.readAllStandardError();
        if (seen.contains("ERSTES_BILD")) {
            ms = t.nsecsElapsed() / 1e6;
            break;
        }
    }
    // The child ends on its own after announcing its frame. If it is still running after 10 s it
    // is killed, so no child outlives its round.
    if (!p.waitForFinished(10000))
        p.kill();
    return ms;
}

// Each round times, in turn, the empty floor window, the sign-in window, the floor window with
// text and the splash window, so all four see similar machine conditions. The data file is created
// fresh in the temporary program folder with the bench password.
int firstFrameCommand(int rounds) {
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QDir(home.path()).mkpath(QStringLiteral("program/DB"));
    const QString folder = home.path() + QStringLiteral("/program");
    createDataFile(folder + QStringLiteral("/DB/Daten.mdb"), Config::databasePassword(), kPassword,
                   true);
    const QProcessEnvironment env = childEnvironment(home.path());
    const QString program = sibling(QStringLiteral("zrv-tallmark"));
    const QString floor = sibling(QStringLiteral("zrv-floor"));
    const QStringList programArgs = {QStringLiteral("--programmordner"), folder,
                                     QStringLiteral("--ohne-startbild")};

    std::vector<double> floorMs, textMs, loginMs, splashMs;
    // One unmeasured start each, so that both find their libraries in the cache.
    firstFrameMs(floor, {QStringLiteral("fenster")}, env, QStringLiteral("x"));
    firstFrameMs(program, programArgs, env, QStringLiteral("frmLogin"));
    for (int i = 0; i < rounds; ++i) {
        floorMs.push_back(
            firstFrameMs(floor, {QStringLiteral("fenster")}, env, QStringLiteral("x")));
        loginMs.push_back(firstFrameMs(program, programArgs, env, QStringLiteral("frmLogin")));
        textMs.push_back(firstFrameMs(floor, {QStringLiteral("text")}, env, QStringLiteral("x")));
        // Started without --ohne-startbild and asked to announce the frmSplash frame.
        splashMs.push_back(firstFrameMs(program, {QStringLiteral("--programmordner"), folder}, env,
                                        QStringLiteral("frmSplash")));
    }
    // Only the floor and sign-in runs must all succeed. A -1 among the text or splash timings does
    // not fail this check, but it does enter their medians.
    const bool complete =
        std::none_of(floorMs.begin(), floorMs.end(), [](double v) { return v < 0; }) &&
        std::none_of(loginMs.begin(), loginMs.end(), [](double v) { return v < 0; });
    const double f = median(floorMs), t = median(textMs), l = median(loginMs), s = median(splashMs);
    // xcb is only the name printed when no platform variable is set.
    const QString platform = env.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    out() << QStringLiteral("erstes Bild (%1, %2 Runden, Mediane)\n").arg(platform).arg(rounds);
    out() << QStringLiteral("  leeres Qt-Fenster (zrv-floor)           %1 ms\n").arg(ms(f, 1));
    out() << QStringLiteral("  Qt-Fenster mit einer Zeile Text         %1 ms\n").arg(ms(t, 1));
    out() << QStringLiteral("  Anmeldefenster (--ohne-startbild)       %1 ms\n").arg(ms(l, 1));
    out() << QStringLiteral("  Startbild                               %1 ms\n").arg(ms(s, 1));
    // A zero floor median prints 0 instead of dividing by zero. For example, floor 120 ms and
    // sign-in 150 ms give 1.25x, which is within the 1.3 target.
    out() << QStringLiteral("  Verhältnis Anmeldefenster / leeres Fenster      %1x\n")
                 .arg(f > 0 ? l / f : 0, 0, 'f', 2);
    out() << QStringLiteral("  (Anmeldefenster / Fenster mit Text              %1x)\n")
                 .arg(t > 0 ? l / t : 0, 0, 'f', 2);
    bool ok = verdict(QStringLiteral("alle Starts zeigten ihr Fenster"), complete);
    ok &= verdict(QStringLiteral("höchstens 1,3x des leeren Fensters"), f > 0 && l / f <= 1.3);
    return ok ? 0 : 1;
}

// Peak resident size in kB from /proc/self/status. For example, the line "VmHWM:    84512 kB"
// gives 84512. Returns -1 when the file cannot be opened or has no such line.
long peakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Answers every message with its default and keeps quiet.
class SilentDialogs : public DialogService {
  public:
    // Returns the given default button. Without one it returns No when No is among the buttons,
    // and Ok otherwise. shown counts every call.
    QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton def) override {
        ++shown;
        return def != QMessageBox::NoButton        ? def
               : buttons.testFlag(QMessageBox::No) ? QMessageBox::No
                                                   : QMessageBox::Ok;
    }
    // Each file or folder chooser returns an empty name, and printer setup returns false.
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
    bool printerSetup(QWidget*, QPrinter*) override { return false; }
    int shown = 0;
};

// Child: signs in and opens every window the menu opens, then reports its peak.
int allWindowsChild(const QString& folder) {
    // The dialog service and an in-memory password store are installed before any window exists,
    // so message calls from sign-in and the opened windows go to SilentDialogs.
    ProgramFolder::set(folder);
    DialogService::install(std::make_unique<SilentDialogs>());
    PasswordStore::install(std::make_unique<MemoryPasswordStore>(false));
    frmMDI mdi;
    mdi.resize(1400, 900);
    mdi.show();
    // Codes 3 (no data connection) and 4 (sign-in failed) end the child without a SPEICHER line,
    // so childPeak yields -1 for it.
    if (!CheckDataConnection())
        return 3;
    {
        // The sign-in form has its own scope and is destroyed right after OK is clicked.
        frmLogin login(&mdi);
        login.show();
        login.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(kPassword);
        login.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    }
    if (!Session::LoginSucceeded)
        return 4;
    QStringList opened;
    // Every action whose object name WindowRegistry knows is opened once; unnamed actions and
    // repeated names are skipped. Pending events are handled after each opening, before the next
    // window opens.
    for (QAction* a : mdi.findChildren<QAction*>()) {
        const QString name = a->objectName();
        if (name.isEmpty() || opened.contains(name) || !WindowRegistry::has(name))
            continue;
        WindowRegistry::open(name);
        opened << name;
        QApplication::processEvents();
    }
    QApplication::processEvents();
    const int windows = mdi.mdiArea()->subWindowList().size();
    // childPeak takes the word after SPEICHER as the peak; the window and entry counts go only
    // into the detail text.
    std::printf("SPEICHER %ld FENSTER %d EINTRAEGE %d\n", peakKb(), windows, int(opened.size()));
    std::fflush(stdout);
    std::_Exit(0); // the measurement is taken; closing every window proves nothing here
}

// Waits up to 300 s for the child to exit. Returns the number after a leading SPEICHER, or -1 on
// timeout or any other output. line receives the whole trimmed output when it is given.
long childPeak(const QString& exe, const QStringList& args, const QProcessEnvironment& env,
               QString* line) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(exe, args);
    if (!p.waitForFinished(300000))
        return -1;
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (line)
        *line = text;
    const QStringList parts = text.split(QLatin1Char(' '));
    return parts.value(0) == QLatin1String("SPEICHER") ? parts.value(1).toLong() : -1;
}

// Generates an office covering the given number of years, then alternates three runs of zrv-floor
// mdi30 with three runs of this binary in _alle-fenster mode and compares the medians. detail
// keeps the output line of the last program child for the report.
int memoryCommand(int years) {
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("run"));
    const QString folder = home.path() + QStringLiteral("/program");
    OfficeSpec spec;
    spec.years = years;
    generateOffice(folder, spec, kPassword);
    const QProcessEnvironment env = childEnvironment(home.path());
    std::vector<double> floorKb, programKb;
    QString detail;
    for (int i = 0; i < 3; ++i) {
        floorKb.push_back(childPeak(sibling(QStringLiteral("zrv-floor")), {QStringLiteral("mdi30")},
                                    env, nullptr));
        programKb.push_back(childPeak(QCoreApplication::applicationFilePath(),
                                      {QStringLiteral("_alle-fenster"), folder}, env, &detail));
    }
    const double f = median(floorKb), p = median(programKb);
    out() << QStringLiteral("Spitzenspeicher (VmHWM, Median aus 3), Büro mit %1 Jahr(en)\n")
                 .arg(years);
    out() << QStringLiteral("  30 einfache Kindfenster (zrv-floor)     %1 MiB\n")
                 .arg(f / 1024, 0, 'f', 1);
    out() << QStringLiteral("  angemeldet, alle Fenster offen          %1 MiB (%2)\n")
                 .arg(p / 1024, 0, 'f', 1)
                 .arg(detail);
    out() << QStringLiteral("  Verhältnis                              %1x\n")
                 .arg(f > 0 ? p / f : 0, 0, 'f', 2);
    // Fails when either median is zero or below, as happens when a child never reported, or when
    // the program peaks above twice the floor.
    return verdict(QStringLiteral("höchstens 2x der 30 einfachen Fenster"),
                   f > 0 && p > 0 && p / f <= 2.0)
               ? 0
               : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    // The real password cost: this is what the program pays at sign-in.
    qunsetenv("ZRV_TEST");
    // The command is read before QApplication is built, because QApplication may remove arguments
    // it recognises from argv.
    const QByteArray cmd = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ZRV Tallmark Bench"));
    QCoreApplication::setApplicationName(QStringLiteral("ZRV Tallmark Bench"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The memory child returns here, before the settings path is redirected, so it keeps the
    // config folder given by childEnvironment.
    if (cmd == "_alle-fenster" && argc > 2)
        return allWindowsChild(QString::fromLocal8Bit(argv[2]));
    // The measuring process keeps its settings as INI files in a temporary folder.
    QTemporaryDir settingsDir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    // A missing or non-positive count falls back to 15 rounds or 10 years; years are also capped
    // at 10.
    const int n = argc > 2 ? QByteArray(argv[2]).toInt() : 0;
    try {
        if (cmd == "erstes-bild")
            return firstFrameCommand(n > 0 ? n : 15);
        if (cmd == "speicher")
            return memoryCommand(n > 0 ? std::min(n, 10) : 10);
    } catch (const DbError& e) {
        out() << "Fehler " << e.number() << ": " << e.text() << '\n';
        return 2;
    }
    out() << "zrv-bench-startup erstes-bild [RUNDEN] | speicher [JAHRE]\n";
    return 2;
}
