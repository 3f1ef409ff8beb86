#include "PasswordStore.h"

#include "data/ProgramModule.h"

namespace zrv {

namespace {

// The desktop's keyring, through the keyring module (zrv-keyring.so) loaded on
// first use, so that a start does not load the keyring library and its D-Bus
// tail before the first window. Without the module nothing is remembered.
std::unique_ptr<PasswordStore> keyringStore() {
    QString reason;
    using Entry = PasswordStore* (*)();
    if (const auto entry = reinterpret_cast<Entry>(
            loadProgramModule(QStringLiteral("zrv-keyring.so"), "zrvKeyringStore", &reason)))
        if (PasswordStore* store = entry())
            return std::unique_ptr<PasswordStore>(store);
    // Not into the data file's log: its pass phrase may be what is being asked.
    qWarning("keyring module not loaded: %s", qPrintable(reason));
    return std::make_unique<MemoryPasswordStore>(false);
}

std::unique_ptr<PasswordStore>& slot() {
    static std::unique_ptr<PasswordStore> s;
    return s;
}
} // namespace

PasswordStore& PasswordStore::instance() {
    if (!slot())
        slot() = keyringStore();
    return *slot();
}

void PasswordStore::install(std::unique_ptr<PasswordStore> store) {
    slot() = std::move(store);
}

QString MemoryPasswordStore::reason() const {
    return m_available ? QString() : kNoKeyring;
}

std::optional<QString> MemoryPasswordStore::read(const QString& user) {
    if (!m_available || !m_passwords.contains(user.toUpper()))
        return std::nullopt;
    return m_passwords.value(user.toUpper());
}

bool MemoryPasswordStore::write(const QString& user, const QString& password) {
    if (!m_available)
        return false;
    m_passwords.insert(user.toUpper(), password);
    return true;
}

void MemoryPasswordStore::remove(const QString& user) {
    m_passwords.remove(user.toUpper());
}

} // namespace zrv
