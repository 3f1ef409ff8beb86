#pragma once
#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;
class QTimer;

namespace zrv {

// The start picture with a growing bar; closes itself after about 105 ticks.
class frmSplash : public QDialog {
    Q_OBJECT
  public:
    explicit frmSplash(QWidget* parent = nullptr);

    // One tick of the 10 ms timer.
    void tick();
    int counter() const { return m_n; }
    int barTwips() const { return m_barTwips; }
    QString statusText() const;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void setStatus(const QString& text);

    QTimer* m_timer = nullptr;
    QFrame* m_bar = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_shadow = nullptr;
    QLabel* m_text = nullptr;
    int m_n = 0;
    int m_barTwips = 10;
};

} // namespace zrv
