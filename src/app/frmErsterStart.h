#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zrv {

// The first start without a data file: create a new one in the program folder
// (or in a folder the user chooses, a group's shared folder say), link to an
// existing one elsewhere, or end.
class frmErsterStart : public QDialog {
    Q_OBJECT
  public:
    enum class Choice { Ende, Angelegt, Verknuepfen };

    explicit frmErsterStart(QWidget* parent = nullptr);
    Choice choice() const { return m_choice; }
    QString folder() const { return m_folder; }

    // The rules a new administrator's password must meet; empty when it does.
    static QString passwordProblem(const QString& password, const QString& repeated);

  private:
    void chooseFolder();
    void optionChanged();
    void cmdWeiter_Click();
    bool createDataFileHere();
    void showFolder();

    Choice m_choice = Choice::Ende;
    QString m_folder;
    QRadioButton *m_create = nullptr, *m_link = nullptr, *m_end = nullptr;
    QLabel* m_folderLabel = nullptr;
    QPushButton* m_chooseFolder = nullptr;
    QLineEdit *m_password = nullptr, *m_repeat = nullptr;
    QCheckBox* m_demo = nullptr;
    QWidget* m_createFields = nullptr;
};

} // namespace zrv
