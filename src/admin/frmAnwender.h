#pragma once
#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace zrv {

// Fills the list with every user name in alphabetical order. An empty user
// table or a failure is logged ("Kein Anwender") and leaves the list empty.
void AnwenderLesen(QComboBox* list);

// Users and their rights. The stored password is never shown: a user chosen
// from the list shows an empty password box, and saving without typing a new
// password keeps the old one.
class frmAnwender : public QWidget {
    Q_OBJECT
  public:
    explicit frmAnwender(QWidget* parent = nullptr);
    void Aufruf();

    // The check box that edits a right field of Anwender.
    QCheckBox* rightBox(const QString& field) const;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void buildRights(QVBoxLayout* into);
    void cmbAnwender_Click();
    void nameEdited();
    void txtPasswort_LostFocus();
    void cmbAnwender_LostFocus();
    void cmdSpeichern_Click();
    void cmdDelete_Click();
    void clearForm();
    QString name() const;
    bool isReserved(const QString& n) const;
    bool userExists(const QString& n) const;

    QComboBox* m_name = nullptr;
    QLineEdit* m_password = nullptr;
    QRadioButton* m_restricted = nullptr;
    QRadioButton* m_admin = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_delete = nullptr;
    QList<QPair<QString, QCheckBox*>> m_rights;
    QString m_loaded; // the user whose record the form shows
};

} // namespace zrv
