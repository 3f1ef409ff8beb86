#pragma once
#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace zrv {

// The German help inside the program: for a desktop without a web browser.
class frmHilfe : public QWidget {
    Q_OBJECT
  public:
    explicit frmHilfe(QWidget* parent = nullptr);
    // Shows the page; the window exists once and is reused.
    static frmHilfe* zeigen(const QUrl& page);
    QUrl page() const;
    // Room to read, as far as the main window has it.
    QSize sizeHint() const override;

  private:
    void openLink(const QUrl& url);

    QTextBrowser* m_browser = nullptr;
};

} // namespace zrv
