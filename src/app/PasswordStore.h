#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zrv {

inline const QString kNoKeyring = QStringLiteral(
    "Kein Schlüsselbund des Desktops erreichbar: das Kennwort kann nicht gespeichert werden.");

// Where "Kennwort speichern" keeps a user's password: the desktop's keyring,
// never the settings file. Without a keyring nothing is remembered.
class PasswordStore {
  public:
    virtual ~PasswordStore() = default;
    // False when no keyring can be reached; reason() then says why.
    virtual bool available() = 0;
    virtual QString reason() const = 0;
    virtual std::optional<QString> read(const QString& user) = 0;
    virtual bool write(const QString& user, const QString& password) = 0;
    virtual void remove(const QString& user) = 0;

    // False when read() waits on another process (the desktop's keyring); the
    // sign-in window then asks only once it is on screen.
    virtual bool answersAtOnce() const { return true; }
    // Asks without waiting: done runs later on this thread with the answer,
    // unless context is gone by then.
    virtual void readLater(const QString& user, QObject* context,
                           std::function<void(std::optional<QString>)> done) {
        Q_UNUSED(context);
        done(read(user));
    }

    static PasswordStore& instance();
    // Replaces the store (tests); null restores the keyring.
    static void install(std::unique_ptr<PasswordStore> store);
};

// A store that keeps passwords in memory only, or none at all (no keyring).
class MemoryPasswordStore : public PasswordStore {
  public:
    explicit MemoryPasswordStore(bool available = true) : m_available(available) {}
    bool available() override { return m_available; }
    QString reason() const override;
    std::optional<QString> read(const QString& user) override;
    bool write(const QString& user, const QString& password) override;
    void remove(const QString& user) override;

  private:
    bool m_available;
    QHash<QString, QString> m_passwords;
};

} // namespace zrv
