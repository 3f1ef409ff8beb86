#pragma once
#include <QString>

namespace zrv {

// The longest password a user can have (the user window's field, the sign-in box).
constexpr int kMaxPasswordLength = 30;

// User passwords are kept as salted hashes. Passwords match without regard to
// letter case, so the hash is taken of the upper-case form.
QString hashPassword(const QString& password);
bool verifyPassword(const QString& storedHash, const QString& typed);

} // namespace zrv
