#pragma once
#include <QObject>
#include <QString>

class QTimer;

namespace zrv {

class frmMDI;

// Keeps this program's presence record current while a user is signed in: a
// sign of life every half minute, the row removed when the program ends. It
// also notices when the data file was replaced under the running program (a
// restore or a pass-phrase change made elsewhere) and asks to sign in again.
class PresenceKeeper : public QObject {
    Q_OBJECT
  public:
    explicit PresenceKeeper(QObject* parent = nullptr);
    ~PresenceKeeper() override;
    void start(const QString& user);
    void stop();
    // One sign of life now (the timer's tick).
    void beat();

  private:
    QTimer* m_timer = nullptr;
    QString m_user;
};

// What follows a successful sign-in beside the menus: the presence record, the
// backup reminder in the status bar, and leftovers of an interrupted backup.
void afterSignIn(frmMDI* mdi, const QString& user);

// Closes every window and shows the sign-in window again; the program ends
// when nobody signs in.
void signInAgain();

} // namespace zrv
