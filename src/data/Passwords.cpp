#include "Passwords.h"

#include "ErrorLog.h"

#include <sodium.h>

namespace zrv {

namespace {
bool ensureSodium() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

struct HashCost {
    unsigned long long passes;
    size_t memory;
};

// Argon2id with the minimum the OWASP password storage guidance names: 19 MiB,
// two passes, one lane (libsodium always uses one). The test suite (ZRV_TEST)
// runs the same code at the library's smallest cost, so it does not spend its
// time hashing.
HashCost hashCost() {
    static const HashCost cost =
        qEnvironmentVariableIsSet("ZRV_TEST")
            ? HashCost{crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN}
            : HashCost{2, 19u * 1024u * 1024u};
    return cost;
}
} // namespace

QString hashPassword(const QString& password) {
    if (!ensureSodium())
        return {};
    const QByteArray pw = password.toUpper().toUtf8();
    const HashCost cost = hashCost();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), pw.size(), cost.passes, cost.memory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& storedHash, const QString& typed) {
    if (!ensureSodium() || storedHash.isEmpty())
        return false;
    const QByteArray h = storedHash.toLatin1();
    const QByteArray pw = typed.toUpper().toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), pw.size()) == 0;
}

bool passwordNeedsRehash(const QString& storedHash) {
    if (!ensureSodium() || storedHash.isEmpty())
        return false;
    const QByteArray h = storedHash.toLatin1();
    const HashCost cost = hashCost();
    // Answers 1 for other parameters and -1 for a hash of another algorithm.
    return crypto_pwhash_argon2id_str_needs_rehash(h.constData(), cost.passes, cost.memory) != 0;
}

void rehashPasswordIfNeeded(const QString& user, const QString& typed, const QString& storedHash) {
    if (!passwordNeedsRehash(storedHash))
        return;
    const QString fresh = hashPassword(typed);
    if (fresh.isEmpty())
        return;
    runLoggedVoid(QStringLiteral("AnwenderLogin"),
                  QStringLiteral("Kennwort konnte nicht neu verschlüsselt werden"), [&] {
                      // Only the hash that was checked is replaced: a password changed
                      // meanwhile stays as it was set.
                      OpenDataFile()->exec(QStringLiteral("UPDATE Anwender SET Passwort = ? "
                                                          "WHERE Anwender = ? AND Passwort = ?"),
                                           {fresh, user, storedHash});
                  });
}

} // namespace zrv
