// The keyring module (zrv-keyring.so): PasswordStore on the desktop's keyring
// through QtKeychain. The program loads it on first use (see app/PasswordStore).
#include "app/PasswordStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace zrv {

namespace {
// Every entry is stored under this service name, with one key per user.
const QString kService = QStringLiteral("ZRV Tallmark");

// The user name is upper-cased, so names that differ only in case share one stored password.
QString keyFor(const QString& user) {
    return QStringLiteral("Kennwort/") + user.toUpper();
}

// Runs a keychain job to its end; a keyring that does not answer in time counts
// as not there, so sign-in never hangs on it.
bool runJob(QKeychain::Job& job) {
    // A local event loop waits up to 10000 ms for the job's finished signal.
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // The job lives on the caller's stack, so it must not delete itself after finishing.
    job.setAutoDelete(false);
    job.start();
    // When finished was already emitted during start, no loop is entered.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

class KeyringStore : public PasswordStore {
  public:
    bool available() override {
        // The first call probes the keyring with a read, so that note records whether it answers.
        if (!m_checked)
            read(QStringLiteral("?"));
        return m_available;
    }
    QString reason() const override { return m_available ? QString() : kNoKeyring; }

    std::optional<QString> read(const QString& user) override {
        // Once the keyring is known to be unavailable, every method returns at once without
        // contacting it.
        if (m_checked && !m_available)
            return std::nullopt;
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(keyFor(user));
        const bool done = runJob(job);
        note(done, job.error());
        if (!done || job.error() != QKeychain::NoError)
            return std::nullopt;
        return job.textData();
    }
    bool answersAtOnce() const override { return false; }
    // Asynchronous: the job deletes itself, and done runs in context's thread; when context is
    // destroyed first, the connection is dropped.
    void readLater(const QString& user, QObject* context,
                   std::function<void(std::optional<QString>)> done) override {
        if (m_checked && !m_available) {
            done(std::nullopt);
            return;
        }
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setKey(keyFor(user));
        job->setAutoDelete(true);
        QObject::connect(job, &QKeychain::Job::finished, context,
                         [this, job, done = std::move(done)] {
                             note(true, job->error());
                             if (job->error() != QKeychain::NoError)
                                 done(std::nullopt);
                             else
                                 done(job->textData());
                         });
        job->start();
    }
    bool write(const QString& user, const QString& password) override {
        if (m_checked && !m_available)
            return false;
        QKeychain::WritePasswordJob job(kService);
        job.setKey(keyFor(user));
        job.setTextData(password);
        const bool done = runJob(job);
        note(done, job.error());
        return done && job.error() == QKeychain::NoError;
    }
    void remove(const QString& user) override {
        if (m_checked && !m_available)
            return;
        QKeychain::DeletePasswordJob job(kService);
        job.setKey(keyFor(user));
        note(runJob(job), job.error());
    }

  private:
    // A timeout, a missing backend, a denied access or OtherError marks the keyring as
    // unavailable; other errors, such as a missing entry, keep it available. Because every method
    // returns early once this is false, it stays false for the object's life.
    void note(bool done, QKeychain::Error e) {
        m_checked = true;
        m_available = done && e != QKeychain::NoBackendAvailable &&
                      e != QKeychain::AccessDeniedByUser && e != QKeychain::OtherError;
    }
    bool m_checked = false;
    bool m_available = false;
};
} // namespace

} // namespace zrv

// An unmangled, exported symbol, so the loader can find it by name; the caller owns the returned
// object.
extern "C" __attribute__((visibility("default"))) zrv::PasswordStore* zrvKeyringStore() {
    return new zrv::KeyringStore;
}
