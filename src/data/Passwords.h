#pragma once
#include <QString>

namespace zrv {

// The longest password a user can have (the user window's field, the sign-in box).
constexpr int kMaxPasswordLength = 30;

// User passwords are kept as salted Argon2id hashes. Passwords match without regard to
// letter case, so the hash is taken of the upper-case form.
QString hashPassword(const QString& password);
bool verifyPassword(const QString& storedHash, const QString& typed);
// True when a stored hash was made with other parameters than hashPassword
// uses now (an older program, or another memory or time cost).
bool passwordNeedsRehash(const QString& storedHash);
// After a successful sign-in: stores the typed password's hash anew when the
// stored one was made with other parameters. A failure is logged; the old hash
// keeps working.
void rehashPasswordIfNeeded(const QString& user, const QString& typed, const QString& storedHash);

} // namespace zrv
