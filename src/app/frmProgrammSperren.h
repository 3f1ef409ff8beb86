#pragma once
#include <QDialog>

class QLineEdit;

namespace zrv {

// Hides the program behind the signed-in user's password. The only way out is
// that user's name and the password typed at sign-in, in the same letter case.
class frmProgrammSperren : public QDialog {
    Q_OBJECT
  public:
    explicit frmProgrammSperren(QWidget* parent = nullptr);
    // Shows the lock modally until it is released.
    static void lock(QWidget* parent);

    bool unlocked() const { return m_unlocked; }

  public slots:
    void reject() override; // Escape does not unlock

  protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void cmdEntsperren_Click();

    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    bool m_unlocked = false;
};

} // namespace zrv
