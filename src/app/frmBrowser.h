#pragma once
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QTimer;

namespace zrv {

// The maker's web site. Pages on the web open in the user's web browser; local
// pages are shown here.
class frmBrowser : public QWidget {
    Q_OBJECT
  public:
    explicit frmBrowser(QWidget* parent = nullptr);
    void Aufruf();
    void navigate(const QUrl& url);
    bool busy() const { return m_busy; }
    QString locationName() const { return m_location; }

  private:
    void timTimer_Timer();
    void completeNavigation(const QUrl& url);

    QTextBrowser* m_brw = nullptr;
    QTimer* m_timer = nullptr;
    bool m_busy = false;
    QString m_location;
};

} // namespace zrv
