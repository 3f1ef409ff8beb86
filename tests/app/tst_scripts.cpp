// The README's demo command: it builds what it starts, the program, and no test.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestScripts : public QObject {
    Q_OBJECT

    static void writeTool(const QString& path, const QByteArray& body) {
        QFile f(path);
        // A failed QVERIFY here returns only from this helper, not from the test.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

  private slots:
    void demoBuildsOnlyTheProgram() {
        QTemporaryDir dir;
        const QString bin = dir.filePath("bin"), build = dir.filePath("build"),
                      demo = dir.filePath("demo"), calls = dir.filePath("calls.txt");
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(build) && QDir().mkpath(demo + "/DB"));
        QFile(demo + "/DB/Daten.mdb").open(QIODevice::WriteOnly);
        // Stand-ins that only say how they were called: every package is there,
        // cmake and the program write their arguments down.
        writeTool(bin + "/dpkg-query", "echo 'install ok installed'\n");
        writeTool(bin + "/cmake", "echo \"cmake $*\" >> \"" + calls.toUtf8() + "\"\n");
        // Placed in the build folder, where the script runs the built program from.
        writeTool(build + "/zrv-tallmark", "echo \"zrv-tallmark $*\" >> \"" + calls.toUtf8() + "\"\n");

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", bin + ":" + env.value("PATH"));
        env.insert("BUILD_DIR", build);
        env.insert("ZRV_DEMO_ORDNER", demo);
        p.setProcessEnvironment(env);
        p.start("bash", {QStringLiteral(ZRV_SOURCE_DIR "/scripts/run-demo.sh")});
        // Up to 60 seconds; on a non-zero exit the script's error output becomes the failure
        // message.
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());

        QFile log(calls);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        // Exactly configure, build and run; building anything else, such as tests, would add a
        // line.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith("cmake -S . -B " + build));
        // The build line must end with the program target only.
        QVERIFY2(lines[1].startsWith("cmake --build " + build) &&
                     lines[1].endsWith("--target zrv-tallmark"),
                 qPrintable(lines[1]));
        QCOMPARE(lines[2], "zrv-tallmark --programmordner " + demo);
    }
};

QTEST_GUILESS_MAIN(TestScripts)
#include "tst_scripts.moc"
