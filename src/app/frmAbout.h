#pragma once
#include <QWidget>

class QLabel;

namespace zrv {

// Information about the program with the maker's web address.
class frmAbout : public QWidget {
    Q_OBJECT
  public:
    explicit frmAbout(QWidget* parent = nullptr);
    void Aufruf();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    QLabel* m_www = nullptr;
};

} // namespace zrv
