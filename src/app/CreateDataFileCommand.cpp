/*
 * Reads secret lines from stdin and creates a new local data file with an administrator password.
 * runCreateDataFile refuses a file that already exists and reads the password twice, then creates
 * the file. After that it makes the Backup and Hilfe folders in the program folder. It exits with
 * 2 for unusable input and 1 when creation fails.
 */
#include "StartOptions.h"

#include "data/DataFile.h"
#include "data/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace zrv {

QString readSecretLine(const char* prompt, bool terminal)
{
    // The prompt and the echo change happen only on a terminal; piped input is simply read.
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
    }
    termios old {};
    if (terminal) {
        // The saved terminal settings are restored once the line has been read.
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        quiet.c_lflag &= ~ECHO;
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    // Unbuffered beyond the line: the second password is still waiting on stdin.
    std::string raw;
    std::getline(std::cin, raw);
    QString line = QString::fromStdString(raw);
    // A trailing CR is removed so that input with Windows line endings matches.
    if (line.endsWith('\r'))
        line.chop(1);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::fputs("\n", stderr);
    }
    return line;
}

int runCreateDataFile(const StartOptions& opt)
{
    QTextStream err(stderr);
    const QString path = ProgramFolder::localDataFile();
    if (QFileInfo::exists(path)) {
        err << "Die Datendatei " << path << " besteht bereits und wird nicht überschrieben.\n";
        return 2;
    }
    const bool terminal = isatty(STDIN_FILENO);
    // Both lines are read before any check, so piped input always gives up two lines.
    const QString pw1 = readSecretLine("Kennwort für den Anwender Administrator: ", terminal);
    const QString pw2 = readSecretLine("Kennwort wiederholen: ", terminal);
    // An empty password is rejected before the two are compared.
    if (pw1.isEmpty()) {
        err << "Es wurde kein Kennwort eingegeben.\n";
        return 2;
    }
    if (pw1 != pw2) {
        err << "Die beiden Kennwörter stimmen nicht überein.\n";
        return 2;
    }
    try {
        createDataFile(path, Config::databasePassword(), pw1, opt.demoData);
    } catch (const DbError& e) {
        err << "Die Datendatei konnte nicht angelegt werden: " << e.text() << "\n";
        return 1;
    }
    // The folders go under opt.programFolder, while the file's path comes from
    // ProgramFolder::localDataFile.
    QDir(opt.programFolder).mkpath(QStringLiteral("Backup"));
    QDir(opt.programFolder).mkpath(QStringLiteral("Hilfe"));
    err << "Datendatei angelegt: " << path << "\n";
    return 0;
}

} // namespace zrv
