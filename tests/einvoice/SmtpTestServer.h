/*
 * Starts the Python SMTP test script as a child process and gives the tests its port and the
 * messages it saved. makeCertificates must run before start(true), because start passes along the
 * server key and certificate it made; both live in one temporary folder for the object's lifetime.
 * Each start first stops a running server and takes a fresh spool folder, so received() sees only
 * the messages of the current run, numbered from 1. stop ends the process by closing its input,
 * and the destructor calls it.
 */
#pragma once
// A local SMTP server for the mail tests (smtp_test_server.py, on 127.0.0.1 only):
// STARTTLS with a certificate authority made for the test, sign-in, and every
// message it receives saved with its attachments for byte-by-byte checks.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

namespace zrv::test {

class SmtpTestServer {
  public:
    ~SmtpTestServer() { stop(); }

    // Two authorities ("ca.pem" signs the server's certificate for 127.0.0.1,
    // "other.pem" does not) and the server's key; made once per test program.
    bool makeCertificates() {
        // P-256 keys are written without a passphrase, so openssl never prompts; the relative file
        // names land in the temporary folder because run sets it as the working directory.
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        if (!run("openssl", QStringList{"req", "-x509"} + ec +
                                QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                                            "-subj", "/CN=ZRV Test-CA"}))
            return false;
        // A second self-signed authority that signs nothing, for a client that must refuse the
        // server.
        if (!run("openssl", QStringList{"req", "-x509"} + ec +
                                QStringList{"-keyout", "other.key", "-out", "other.pem", "-days",
                                            "2", "-subj", "/CN=Fremde CA"}))
            return false;
        // A key and a signing request only; the last step turns the request into a certificate.
        if (!run("openssl", QStringList{"req"} + ec +
                                QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj",
                                            "/CN=127.0.0.1"}))
            return false;
        QFile ext(m_pki.filePath("ext.cnf"));
        if (!ext.open(QIODevice::WriteOnly))
            return false;
        ext.write("subjectAltName=IP:127.0.0.1\n"); // not "localhost"
        ext.close();
        // Signs the request with ca.key for two days; -CAcreateserial writes the serial file that
        // a first signing needs.
        return run("openssl",
                   {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                    "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "ext.cnf"});
    }
    QString pkiFile(const QString& name) const { return m_pki.filePath(name); }

    bool start(bool tls, const QString& user = "buero", const QString& password = "Pa$$wört") {
        stop();
        if (script().isEmpty())
            return false;
        // Replacing the pointer deletes the previous spool folder together with its messages.
        m_spool = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<QProcess>();
        // Port 0 lets the script pick a free port, which it reports on its first line of output.
        QStringList args{script(), "--port", "0", "--out", m_spool->path(), "--lifetime", "90"};
        if (tls)
            args << "--cert" << pkiFile("server.pem") << "--key" << pkiFile("server.key");
        if (!user.isEmpty())
            args << "--user" << user << "--password" << password;
        m_server->start(QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                                              : QStringLiteral("python3"),
                        args);
        // Returning false here leaves m_server set; the next stop or the destructor cleans it up.
        if (!m_server->waitForStarted(10000))
            return false;
        QByteArray out;
        // Reads until a full line has arrived, or until 30 s pass without output.
        while (!out.contains('\n') && m_server->waitForReadyRead(30000))
            out += m_server->readAllStandardOutput();
        if (!out.startsWith("READY "))
            return false;
        // mid(6) skips "READY ", so "READY 40211\n" gives 40211; a non-number gives 0, and start
        // fails.
        m_port = out.mid(6).trimmed().toInt();
        return m_port > 0;
    }
    int port() const { return m_port; }

    void stop() {
        if (!m_server)
            return;
        m_server->closeWriteChannel(); // the server stops when its input ends
        // The server gets ten seconds to exit on its own, then it is killed; the second wait
        // collects the killed process.
        if (!m_server->waitForFinished(10000))
            m_server->kill();
        m_server->waitForFinished(5000);
        m_server.reset();
    }

    // The n-th message received: envelope, headers, body and attachments (each
    // with "filename", "type" and "file", the decoded bytes); empty when none.
    QJsonObject received(int n = 1) const {
        if (!m_spool)
            return {};
        // One file per message, msg-1.json, msg-2.json and so on; a missing or unreadable file and
        // a JSON parse failure both give an empty object.
        QFile j(m_spool->filePath(QStringLiteral("msg-%1.json").arg(n)));
        if (!j.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(j.readAll()).object();
    }

    // Looks first beside the build output, then in the source tree named at compile time; empty
    // when neither holds the script, which makes start fail.
    static QString script() {
        for (const QString& dir :
             {QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/einvoice"),
              QStringLiteral(ZRV_SOURCE_DIR "/tests/einvoice")}) {
            const QString p = dir + QStringLiteral("/smtp_test_server.py");
            if (QFileInfo::exists(p))
                return QFileInfo(p).canonicalFilePath();
        }
        return {};
    }

  private:
    bool run(const QString& program, const QStringList& args) const {
        QProcess p;
        p.setWorkingDirectory(m_pki.path());
        p.start(program, args);
        // Succeeds only on a normal exit with code 0 within 60 s.
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }

    // Holds the keys and certificates; removed together with the object.
    QTemporaryDir m_pki;
    std::unique_ptr<QTemporaryDir> m_spool;
    std::unique_ptr<QProcess> m_server;
    // The port reported by the last successful start; 0 before any start.
    int m_port = 0;
};

} // namespace zrv::test
