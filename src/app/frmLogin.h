#pragma once
#include <QDialog>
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

  public slots:
    void reject() override;

  protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void cmdOK_Click();
    void showKeyringState();
    void showRemembered(const std::optional<QString>& password);
    void askKeyring();

    bool m_keyringPending = false;

    QComboBox* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_remember = nullptr;
};

} // namespace zrv
