#pragma once
#include "StartOptions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace zrv {

// Exit codes of the commands that run without windows.
namespace ExitCode {
constexpr int Done = 0;
constexpr int Usage = 2;        // wrong arguments
constexpr int NoRecord = 3;     // no such record, or refused by a check
constexpr int DataFile = 4;     // data file not usable
constexpr int Output = 5;       // output not writable
} // namespace ExitCode

// One option of the command line. A value is written "--name value" or
// "--name=value"; an option without valueName is a switch and takes none.
struct CommandLineOption {
    QString name;      // without the leading "--"
    QString valueName; // empty: a switch
    QString help;      // German, one line
    // Stores the value; answers a German complaint when the value is not acceptable.
    std::function<QString(StartOptions&, const QString&)> apply;
    // A command run instead of the windows (it needs no display); null for a setting.
    std::function<int(const StartOptions&)> command = nullptr;
};

struct CommandLine {
    StartOptions options;
    bool help = false;
    bool version = false;
    QString error; // German; empty when the arguments were understood
    // The first command given, if any.
    std::function<int(const StartOptions&)> command;
};

// Reads the arguments (without the program name) against the table. "--help",
// "-h" and "--version" are always known.
CommandLine parseCommandLine(const QStringList& args, const QList<CommandLineOption>& table);

// The German usage text for the table.
QString usageText(const QString& program, const QList<CommandLineOption>& table);

// Whole numbers of a value ("--jahr 2026"); the complaint is empty when it fits.
QString parseWholeNumber(const QString& option, const QString& value, int min, int max, int* out);

} // namespace zrv
