#pragma once
#include <QString>

namespace zrv {

class frmMDI;

// Checks the user's password (names and passwords without regard to letter
// case); on success sets CurrentUser, CurrentPassword and IsAdmin.
bool CheckPassword(const QString& user, const QString& password);
// Enables the main window's menu entries that the user's rights allow.
void ApplyMenuRights(const QString& user);
void ApplyMenuRights(frmMDI* mdi, const QString& user);
// Sign-in and sign-out times in AnwenderLogin; failures are logged, never shown.
void LogSignIn(const QString& user);
void LogSignOut(const QString& user);
// The operating-system user name.
QString GetWindowsUserName();

// The caption of the main window once a user has signed in.
QString signedInCaption(const QString& user);

} // namespace zrv
