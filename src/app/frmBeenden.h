#pragma once
#include <QWidget>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace zrv {

// Asks whether to lock the program for the signed-in user or to end it.
class frmBeenden : public QWidget {
    Q_OBJECT
  public:
    explicit frmBeenden(QWidget* parent = nullptr);
    // Opens the window in the main window (or brings it forward).
    static frmBeenden* open();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void optionChanged();
    void cmdBeenden_Click();

    QRadioButton* m_abmelden = nullptr;
    QRadioButton* m_beenden = nullptr;
    QPushButton* m_button = nullptr;
    QCheckBox* m_backup = nullptr; // offered while the last backup is too old
};

} // namespace zrv
