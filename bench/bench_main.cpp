// zrv-bench: timings of the shared data services.
//   zrv-bench lookup [iterations]      FindeAnredeID with open/close vs. an open plain connection
//   zrv-bench plz [plz.csv] [rounds]   PLZOrtEinlesen with the full postal-code list
//   zrv-bench numbers [N] [P]          P processes drawing N numbers each from one range
#include "data/DataFile.h"
#include "data/ErrorLog.h"
#include "data/Lookups.h"
#include "data/NumberRanges.h"
#include "data/Session.h"
#include "ui/ListFillers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace zrv;

namespace {
// One stdout stream is shared by every function. It buffers output, so each benchmark flushes it
// before returning.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

struct Stats {
    double min = 0, median = 0, max = 0;
};

// An empty list gives all zeros. An even count averages the two middle values: 1, 2, 3, 4 gives
// 2.5.
Stats stats(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return {};
    const size_t n = ms.size();
    const double med = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return {ms.front(), med, ms.back()};
}

// Runs f the given number of times and answers each run's time in milliseconds.
std::vector<double> timeRuns(int runs, const std::function<void()>& f)
{
    std::vector<double> ms;
    ms.reserve(runs);
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        // Restarted on each pass, so each time covers only that one call of f.
        t.start();
        f();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return ms;
}

void printStats(const QString& what, const Stats& s)
{
    // The label is padded to 46 characters, left-aligned; times are shown with three decimals.
    out() << QStringLiteral("  %1  min %2 ms  median %3 ms  max %4 ms\n")
                 .arg(what, -46)
                 .arg(s.min, 0, 'f', 3)
                 .arg(s.median, 0, 'f', 3)
                 .arg(s.max, 0, 'f', 3);
}

// Prints the result and passes ok through, so verdicts can be chained with &=.
bool verdict(const QString& what, bool ok)
{
    out() << "  " << (ok ? "OK    " : "FEHLER") << "  " << what << '\n';
    return ok;
}

// A program folder with a fresh encrypted data file, signed in as Administrator.
class BenchFolder {
  public:
    // m_dir is built before the constructor body runs, so its folder exists when the DB subfolder
    // and data file are created. The program folder and current user are set for the whole
    // process.
    BenchFolder()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("DB"));
        ProgramFolder::set(m_dir.path());
        createDataFile(ProgramFolder::dataFile(), Config::databasePassword(),
                       QStringLiteral("Bench-Kennwort-1"), false);
        Session::CurrentUser = QStringLiteral("Administrator");
    }
    QString path() const { return m_dir.path(); }

  private:
    QTemporaryDir m_dir;
};

// The last entry holds an ampersand and an apostrophe, so the lookup must also handle quoting. As
// the fifth entry it gets ID 5.
const QStringList kAnreden = {QStringLiteral("Herr"), QStringLiteral("Frau"),
                              QStringLiteral("Firma"), QStringLiteral("Familie"),
                              QStringLiteral("Herrn & Frau O'Brien")};

void addAnreden(Database& db)
{
    // Clearing the table first makes the IDs 1 to 5 follow list order, whatever the table held
    // before.
    db.exec(QStringLiteral("DELETE FROM Anreden"));
    for (int i = 0; i < kAnreden.size(); ++i)
        db.exec(QStringLiteral("INSERT INTO Anreden (AnredeID, Anrede) VALUES (?, ?)"),
                {i + 1, kAnreden[i]});
}

int benchLookup(int iterations)
{
    BenchFolder folder;
    addAnreden(*OpenDataFile());

    // Looked up once outside the timing; the verdict requires 5.
    const int id = FindeAnredeID(QStringLiteral("Herrn & Frau O'Brien"));

    // The same statement on an open connection to an unencrypted copy of the schema.
    const QString plainPath = QDir(folder.path()).filePath(QStringLiteral("plain.db"));
    // The plain file gets the same schema through migrateDataFile and the same rows, so both timed
    // sides query an identical table.
    auto plain = Database::openPlain(plainPath);
    migrateDataFile(*plain);
    addAnreden(*plain);

    // sink collects every result, so the verdict can check that each call really found its row.
    int sink = 0;
    const Stats enc =
        stats(timeRuns(iterations, [&] { sink += FindeAnredeID(QStringLiteral("Frau")); }));
    const Stats pln = stats(timeRuns(iterations, [&] {
        const QueryResult r = plain->query(QStringLiteral("SELECT * FROM Anreden WHERE Anrede = ?"),
                                           {QStringLiteral("Frau")});
        sink += r.isEmpty() ? 0 : r.value(0, QStringLiteral("AnredeID")).toInt();
    }));

    // For comparison: a new connection each time, which parses the whole schema.
    const Stats fresh = stats(timeRuns(std::max(1, iterations / 10), [&] {
        // Opens a new connection on every run. There are a tenth as many runs as iterations, but
        // at least one, and each run adds the row count, which is 1 for Frau.
        auto db = Database::open(ProgramFolder::dataFile(), Config::databasePassword());
        sink += db->query(QStringLiteral("SELECT * FROM Anreden WHERE Anrede = ?"),
                          {QStringLiteral("Frau")})
                    .size();
    }));

    out() << "lookup: FindeAnredeID, " << iterations << " Aufrufe\n";
    printStats(QStringLiteral("verschlüsselt, OpenDataFile je Aufruf"), enc);
    printStats(QStringLiteral("unverschlüsselt, Verbindung offen"), pln);
    printStats(QStringLiteral("(zum Vergleich: jedes Mal neue Verbindung)"), fresh);
    // A zero plain median yields ratio 0.
    const double ratio = pln.median > 0 ? enc.median / pln.median : 0;
    out() << QStringLiteral("  Verhältnis der Mediane                          %1x\n")
                 .arg(ratio, 0, 'f', 1);
    // Frau has ID 2. The encrypted and plain loops each add 2 per call, and each fresh run adds 1.
    // For 2000 iterations that is 4000 + 4000 + 200 = 8200, matching 2 * 2 * 2000 + 200.
    bool ok = verdict(QStringLiteral("Ergebnis richtig (Apostroph gefunden)"),
                      id == 5 && sink == 2 * 2 * iterations + std::max(1, iterations / 10));
    // &= still calls verdict after an earlier failure, so every line is printed.
    ok &= verdict(QStringLiteral("Median unter 2 ms"), enc.median < 2.0);
    ok &= verdict(QStringLiteral("höchstens 5x der offenen unverschlüsselten Abfrage"),
                  ratio <= 5.0);
    out().flush();
    return ok ? 0 : 1;
}

QString findPlzCsv(const QString& given)
{
    // A given path is answered unchecked; otherwise the first candidate folder that holds plz.csv
    // wins.
    if (!given.isEmpty())
        return given;
    QStringList dirs;
    if (!qEnvironmentVariableIsEmpty("ZRV_SHARED_DATA"))
        dirs << qEnvironmentVariable("ZRV_SHARED_DATA");
    // The build folder sits in the repository; the shared data beside it.
    dirs << QCoreApplication::applicationDirPath() + QStringLiteral("/../../shared/data")
         << QDir::currentPath() + QStringLiteral("/../shared/data");
    for (const QString& d : dirs)
        if (QFileInfo::exists(d + QStringLiteral("/plz.csv")))
            return QDir::cleanPath(d + QStringLiteral("/plz.csv"));
    return {};
}

int loadPlz(const QString& csv)
{
    QFile f(csv);
    // Answers -1 when the file cannot be opened.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    auto db = OpenDataFile();
    Transaction t(*db, true);
    int rows = 0;
    f.readLine(); // header
    while (!f.atEnd()) {
        // Each line is trimmed and split at semicolons into code, town and an optional area code.
        // p.value(2) is empty when there is no third field, and lines with fewer than two fields
        // are skipped.
        const QStringList p = QString::fromUtf8(f.readLine()).trimmed().split(QLatin1Char(';'));
        if (p.size() < 2)
            continue;
        // OR IGNORE skips a row that breaks a uniqueness rule of the table. changes() is then 0,
        // so rows counts only rows actually inserted.
        db->exec(QStringLiteral("INSERT OR IGNORE INTO PLZ (plz, Ort, Vorwahl) VALUES (?, ?, ?)"),
                 {p[0], p[1], p.value(2)});
        rows += db->changes();
    }
    t.commit();
    return rows;
}

int benchPlz(const QString& csvArg, int rounds)
{
    const QString csv = findPlzCsv(csvArg);
    if (csv.isEmpty()) {
        out() << "plz.csv nicht gefunden (Pfad angeben oder ZRV_SHARED_DATA setzen)\n";
        return 2;
    }
    BenchFolder folder;
    const int rows = loadPlz(csv);
    out() << "plz: " << rows << " Zeilen aus " << csv << ", " << rounds << " Durchläufe\n";

    // The same two grouped queries, stepping through the rows without any list.
    int codes = 0, towns = 0;
    // The baseline opens the data file each round and only counts grouped rows, giving the number
    // of distinct codes and distinct towns.
    const Stats raw = stats(timeRuns(rounds, [&] {
        auto db = OpenDataFile();
        codes = towns = 0;
        db->forEach(QStringLiteral("SELECT plz FROM PLZ GROUP BY plz"), {},
                    [&](const QVector<QVariant>&) { ++codes; });
        db->forEach(QStringLiteral("SELECT Ort FROM PLZ GROUP BY Ort"), {},
                    [&](const QVector<QVariant>&) { ++towns; });
    }));

    // What the user waits for: four new lists, as the customer window holds them,
    // filled and shown for the first time (a fresh window each round).
    std::vector<double> firstMs;
    int counts[4] = {0, 0, 0, 0};
    // A new window each round means each fill meets empty combo boxes that have never been shown.
    // The time includes showing them and one pass of events.
    for (int i = 0; i < rounds; ++i) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QList<QComboBox*> lists;
        for (int j = 0; j < 4; ++j) {
            lists.append(new QComboBox(&window));
            layout->addWidget(lists.last());
        }
        QElapsedTimer t;
        t.start();
        PLZOrtEinlesen(lists[0], lists[1], lists[2], lists[3]);
        window.show();
        QApplication::processEvents();
        firstMs.push_back(t.nsecsElapsed() / 1e6);
        // Only the counts of the last round remain for the completeness check.
        for (int j = 0; j < 4; ++j)
            counts[j] = lists[j]->count();
    }
    const Stats first = stats(firstMs);

    // For comparison: filling the same lists again while they are on screen.
    QWidget shown;
    auto* shownLayout = new QVBoxLayout(&shown);
    QList<QComboBox*> shownLists;
    for (int j = 0; j < 4; ++j) {
        shownLists.append(new QComboBox(&shown));
        shownLayout->addWidget(shownLists.last());
    }
    shown.show();
    QApplication::processEvents();
    // Refills lists that are already on screen; repaint paints them at once, inside the timing.
    const Stats refill = stats(timeRuns(rounds, [&] {
        PLZOrtEinlesen(shownLists[0], shownLists[1], shownLists[2], shownLists[3]);
        shown.repaint();
        QApplication::processEvents();
    }));

    printStats(QStringLiteral("SELECT PLZ und Orte (gruppiert, roh)"), raw);
    printStats(QStringLiteral("neue Listen füllen und erstmals zeigen"), first);
    printStats(QStringLiteral("(zum Vergleich: gezeigte Listen neu füllen)"), refill);
    const double ratio = raw.median > 0 ? first.median / raw.median : 0;
    out() << QStringLiteral("  Verhältnis der Mediane (erstes Zeigen / roh)    %1x\n")
                 .arg(ratio, 0, 'f', 2);
    out() << "  " << codes << " Postleitzahlen, " << towns << " Orte je Liste\n";
    // Lists 0 and 1 must hold one entry per distinct code, and lists 2 and 3 one per distinct
    // town. Zero codes or zero towns fail.
    bool ok = verdict(QStringLiteral("Listen vollständig"),
                      counts[0] == codes && counts[1] == codes && counts[2] == towns &&
                          counts[3] == towns && codes > 0 && towns > 0);
    // Judged on the slowest round, not the median.
    ok &= verdict(QStringLiteral("unter 0,5 s"), first.max < 500.0);
    ok &= verdict(QStringLiteral("höchstens 3x des rohen SELECT"), ratio <= 3.0);
    out().flush();
    return ok ? 0 : 1;
}

// Child process of "numbers": draws n numbers and prints one per line.
int drawChild(const QString& folder, int n)
{
    // The child points at the parent's benchmark folder given as its argument, since it is a
    // separate process.
    ProgramFolder::set(folder);
    Session::CurrentUser = QStringLiteral("Administrator");
    for (int i = 0; i < n; ++i) {
        // A DbError on one draw is printed as a FEHLER line and the loop goes on, so the parent
        // can count each failure.
        try {
            out() << NextNumber(QStringLiteral("Kunde")) << '\n';
        } catch (const DbError& e) {
            out() << "FEHLER " << e.number() << ' ' << e.text() << '\n';
        }
    }
    out().flush();
    return 0;
}

int benchNumbers(int n, int p)
{
    BenchFolder folder;
    out() << "numbers: " << p << " Prozesse ziehen je " << n << " Nummern aus \"Kunde\"\n";
    QElapsedTimer t;
    t.start();
    std::vector<std::unique_ptr<QProcess>> procs;
    // All processes are started before any is waited for, so they draw from the same counter at
    // the same time.
    for (int i = 0; i < p; ++i) {
        auto proc = std::make_unique<QProcess>();
        // The child's stderr goes straight to ours; its stdout is kept for parsing.
        proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc->start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("_ziehen"), folder.path(), QString::number(n)});
        procs.push_back(std::move(proc));
    }
    QSet<int> numbers;
    int drawn = 0, failures = 0;
    bool exited = true;
    for (auto& proc : procs) {
        // Waits up to 300000 ms (five minutes) per process, in start order. A timeout or nonzero
        // exit code makes exited false, but the output read so far is still counted.
        exited &= proc->waitForFinished(300000) && proc->exitCode() == 0;
        const QStringList lines = QString::fromUtf8(proc->readAllStandardOutput())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& l : lines) {
            // FEHLER lines count as failures and are not taken as numbers; only the first three
            // are shown.
            if (l.startsWith(QStringLiteral("FEHLER"))) {
                ++failures;
                if (failures <= 3)
                    out() << "  " << l << '\n';
                continue;
            }
            // The set drops duplicates, so a set smaller than drawn means some number was handed
            // out twice.
            numbers.insert(l.toInt());
            ++drawn;
        }
    }
    // Covers starting every process through reading the last one's output.
    const double ms = t.nsecsElapsed() / 1e6;
    const int stored =
        OpenDataFile()
            ->scalar(QStringLiteral("SELECT Wert FROM NummernKreise WHERE Schluessel = 'Kunde'"))
            .toInt();
    out() << QStringLiteral("  Dauer %1 ms (%2 ms je Nummer)\n")
                 .arg(ms, 0, 'f', 1)
                 .arg(drawn ? ms / drawn : 0, 0, 'f', 3);
    out() << "  " << drawn << " gezogen, " << numbers.size() << " verschieden, " << failures
          << " Fehler, Zählerstand " << stored << '\n';
    // With the defaults 500 and 4 there must be 2000 distinct numbers from 1 to 2000, and the
    // stored counter must read 2000. The check requires the range in the fresh folder to begin at
    // 1.
    const int total = n * p;
    bool ok = verdict(QStringLiteral("alle Prozesse beendet"), exited);
    ok &= verdict(QStringLiteral("%1 verschiedene Nummern").arg(total),
                  numbers.size() == total && drawn == total);
    ok &= verdict(QStringLiteral("keine Fehler"), failures == 0);
    ok &= verdict(QStringLiteral("Nummern 1 bis %1, Zählerstand %1").arg(total),
                  stored == total && !numbers.isEmpty() &&
                      *std::min_element(numbers.begin(), numbers.end()) == 1 &&
                      *std::max_element(numbers.begin(), numbers.end()) == total);
    out().flush();
    return ok ? 0 : 1;
}

void usage()
{
    out() << "zrv-bench lookup [Aufrufe] | plz [plz.csv] [Durchläufe] | numbers [N] [P]\n";
    out().flush();
}
} // namespace

int main(int argc, char* argv[])
{
    const QByteArray cmd = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    // Only plz builds widgets, so only it needs QApplication. Offscreen is chosen only when no
    // platform, X display or Wayland display is set.
    const bool widgets = cmd == "plz";
    if (widgets && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (widgets)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ZRV Tallmark Bench"));
    QCoreApplication::setApplicationName(QStringLiteral("ZRV Tallmark Bench"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Settings stay in a temporary place: the benchmark changes nothing of the user's.
    QTemporaryDir settingsDir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());

    // args holds the arguments after the command. intArg answers the default for a missing,
    // non-numeric or non-positive value, so "numbers 0 8" gives 500 and 8.
    const QStringList args = QCoreApplication::arguments().mid(2);
    auto intArg = [&](int i, int def) {
        bool ok = false;
        const int v = args.value(i).toInt(&ok);
        return ok && v > 0 ? v : def;
    };
    try {
        if (cmd == "lookup")
            return benchLookup(intArg(0, 2000));
        if (cmd == "plz")
            return benchPlz(args.value(0), intArg(1, 15));
        if (cmd == "numbers")
            return benchNumbers(intArg(0, 500), intArg(1, 4));
        // Internal command used by benchNumbers for its child processes; n defaults to 1.
        if (cmd == "_ziehen")
            return drawChild(args.value(0), intArg(1, 1));
    } catch (const DbError& e) {
        // A DbError escaping any benchmark ends the program with 2.
        out() << "Fehler " << e.number() << ": " << e.text() << '\n';
        return 2;
    }
    // A missing or unknown command prints the usage line and answers 2.
    usage();
    return 2;
}
