#pragma once
#include "data/RecordSet.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zrv {

// Looks through the number ranges and sets a range's value by hand. Holds its
// record set open while it is open.
class frmNummerkreise : public QWidget {
    Q_OBJECT
  public:
    explicit frmNummerkreise(QWidget* parent = nullptr);
    void Aufruf(const QString& mode);

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void showCurrent();
    void cmdNav_Click(int direction);
    void txtWert_LostFocus();
    void cmdAusfuehren_Click();

    QLineEdit* m_txt[3] = {};
    QComboBox* m_function = nullptr;
    QPushButton* m_execute = nullptr;
    RecordSet m_rs;
};

} // namespace zrv
