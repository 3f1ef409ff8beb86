// zrv-bench-import: the postal-code and bank-code import with the full lists.
//   zrv-bench-import [folder with plz.csv and blz.csv] [rounds]
// Each round imports both files into a fresh data file (all rows added), then
// again into the filled file (all rows unchanged), and opens frmPLZ on the full
// table. Times are wall-clock milliseconds: min / median / max over the rounds.
#include "data/DataFile.h"
#include "data/ErrorLog.h"
#include "data/Session.h"
#include "masterdata/ReferenceImport.h"
#include "masterdata/frmPLZ.h"
#include "ui/DialogService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace zrv;

namespace {
// A folder counts only if it holds both plz.csv and blz.csv. The candidates are tried in this
// order: the argument, ZRV_SHARED_DATA, then paths relative to the executable and to the working
// directory.
QString dataFolder(const QString& given) {
    QStringList dirs;
    if (!given.isEmpty())
        dirs << given;
    if (!qEnvironmentVariableIsEmpty("ZRV_SHARED_DATA"))
        dirs << qEnvironmentVariable("ZRV_SHARED_DATA");
    dirs << QCoreApplication::applicationDirPath() + QStringLiteral("/../../shared/data")
         << QDir::currentPath() + QStringLiteral("/../shared/data");
    for (const QString& d : dirs)
        if (QFileInfo::exists(d + QStringLiteral("/plz.csv")) &&
            QFileInfo::exists(d + QStringLiteral("/blz.csv")))
            return QDir::cleanPath(d);
    return {};
}

// Answers an empty array when the file cannot be opened.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Milliseconds since the last start or restart, from a nanosecond count.
double ms(QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

// Messages of the window would wait for a click; the benchmark answers none.
class SilentDialogs : public DialogService {
  public:
    // Prints the message text and answers the default button passed in, as if the user had
    // accepted it. The file and folder dialogs answer empty, as if cancelled, and printer setup
    // answers false.
    QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString&,
                                        const QString& text, QMessageBox::StandardButtons,
                                        QMessageBox::StandardButton d) override {
        std::printf("  Meldung: %s\n", qPrintable(text));
        return d;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
    bool printerSetup(QWidget*, QPrinter*) override { return false; }
};
} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Settings go to INI files in a temporary folder, so the user's own settings stay untouched.
    // The folder must live until main ends.
    QTemporaryDir settingsDir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    // Installed before any window is built, so messages from frmPLZ print instead of waiting.
    DialogService::install(std::make_unique<SilentDialogs>());

    const QString folder = dataFolder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    // Without the argument there are 3 rounds; any given value is raised to at least 1.
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    if (folder.isEmpty()) {
        std::printf(
            "plz.csv/blz.csv nicht gefunden (Ordner angeben oder ZRV_SHARED_DATA setzen)\n");
        return 1;
    }
    const QByteArray plz = readAll(folder + QStringLiteral("/plz.csv"));
    const QByteArray blz = readAll(folder + QStringLiteral("/blz.csv"));
    std::printf("Dateien: %s (%lld Bytes), blz.csv (%lld Bytes); %d Durchläufe\n",
                qPrintable(folder + "/plz.csv"), static_cast<long long>(plz.size()),
                static_cast<long long>(blz.size()), rounds);

    std::map<std::string, std::vector<double>> times;
    for (int round = 0; round < rounds; ++round) {
        // Each round gets a new folder and data file, so the "neu" pass always meets empty tables.
        // The folder is removed when the round ends.
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("DB"));
        ProgramFolder::set(dir.path());
        createDataFile(ProgramFolder::dataFile(), Config::databasePassword(),
                       QStringLiteral("Bench-Kennwort-1"), false);
        Session::CurrentUser = QStringLiteral("Administrator");

        struct Job {
            const char* name;
            ImportKind kind;
            // Points at the contents read once before the loop, so no round copies or rereads the
            // files.
            const QByteArray* data;
        };
        // The second pass imports the same data into the file the first pass just filled, which
        // measures the all-unchanged case.
        for (const char* pass : {"neu", "erneut"}) {
            for (const Job& job :
                 {Job{"plz", ImportKind::Plz, &plz}, Job{"blz", ImportKind::Blz, &blz}}) {
                QElapsedTimer t;
                t.start();
                // The parse time excludes opening the data file; the write time starts only after
                // OpenDataFile.
                const ParsedImport p = parseImportFile(job.kind, *job.data);
                const double parse = ms(t);
                auto db = OpenDataFile();
                t.restart();
                const ImportResult r = writeImport(*db, job.kind, p);
                const double write = ms(t);
                // Keys look like "plz neu lesen". std::map keeps them sorted, so the table lists
                // them alphabetically, not in run order.
                const std::string key = std::string(job.name) + " " + pass;
                times[key + " lesen"].push_back(parse);
                times[key + " schreiben"].push_back(write);
                times[key + " gesamt"].push_back(parse + write);
                // Counts are printed only for the first round, since every round imports the same
                // data into a fresh file.
                if (round == 0)
                    std::printf("  %s %-6s: %d hinzugefügt, %d geändert, %d unverändert, "
                                "%d abgewiesen, %d übersprungen\n",
                                job.name, pass, r.added, r.changed, r.unchanged, r.refused,
                                r.skipped);
            }
        }
        QElapsedTimer t;
        t.start();
        auto* w = new frmPLZ;
        w->Aufruf(QStringLiteral("Bearbeiten"));
        // One pass of the event loop lets the window finish its pending work before the time is
        // taken.
        QApplication::processEvents();
        times["frmPLZ öffnen (volle Tabelle)"].push_back(ms(t));
        // The window is deleted inside the round, before the round's temporary folder is removed.
        delete w;
    }
    std::printf("\n%-32s %9s %9s %9s\n", "ms", "min", "median", "max");
    for (auto& [name, v] : times) {
        std::sort(v.begin(), v.end());
        // The median is the upper middle value, e.g. the second of three sorted rounds.
        std::printf("%-32s %9.1f %9.1f %9.1f\n", name.c_str(), v.front(), v[v.size() / 2],
                    v.back());
    }
    return 0;
}
