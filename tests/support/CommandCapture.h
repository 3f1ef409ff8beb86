#pragma once
// Runs a command-line function of the program inside the test, with what it
// writes to standard output and standard error caught.
#include <QString>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace zrv::test {

struct Outcome {
    int code = -1;
    QString err, out;
};

inline Outcome capture(const std::function<int()>& command) {
    QTemporaryFile errFile, outFile;
    if (!errFile.open() || !outFile.open())
        return {};
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedErr = dup(2), savedOut = dup(1);
    dup2(errFile.handle(), 2);
    dup2(outFile.handle(), 1);
    Outcome o;
    o.code = command();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedErr, 2);
    dup2(savedOut, 1);
    close(savedErr);
    close(savedOut);
    errFile.seek(0);
    outFile.seek(0);
    o.err = QString::fromUtf8(errFile.readAll());
    o.out = QString::fromUtf8(outFile.readAll());
    return o;
}

} // namespace zrv::test
