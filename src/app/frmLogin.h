#pragma once
#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zrv {

// The sign-in window: a user of the list and that user's password.
class frmLogin : public QDialog {
    Q_OBJECT
  public:
    explicit frmLogin(QWidget* parent = nullptr);
    // Start-up shows the window before the data file is open: the user list is
    // read once prepare has run, right after the window's first frame (or at the
    // latest when OK or Abbrechen is pressed); until then the list holds the
    // remembered user alone. prepare answers whether the data can be reached;
    // when not, the window closes and dataReachable() says so.
    frmLogin(QWidget* parent, std::function<bool()> prepare);

    bool dataReachable() const { return m_reachable; }

  public slots:
    void reject() override;

  protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void cmdOK_Click();
    void readUsers();
    // Runs the pending preparation; false when the window had to close.
    bool prepared();
    void showKeyringState();
    void showRemembered(const std::optional<QString>& password);
    void askKeyring();

    bool m_keyringPending = false;
    std::function<bool()> m_prepare;
    bool m_reachable = true;

    QComboBox* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_remember = nullptr;
};

} // namespace zrv
