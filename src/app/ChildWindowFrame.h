#pragma once
#include <QMdiSubWindow>

class QAbstractButton;

namespace zrv {

// The frame of a window in the main window's MDI area.
//  - A window that closes or hides itself takes its frame along, so no empty
//    frame stays in the area or in the "Fenster" list.
//  - Esc runs the window's cancel button ("Abbrechen"), where it has one.
//  - A window larger than the area gets its content in a scroll area.
class ChildWindowFrame : public QMdiSubWindow {
    Q_OBJECT
  public:
    explicit ChildWindowFrame(QWidget* content, bool fixedFrame);

    // The window's button that cancels, or null.
    static QAbstractButton* cancelButton(QWidget* content);
    // Puts the content into a scroll area when the frame is larger than the space
    // the main window's area offers; true when it did.
    bool fitIntoArea();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void closeWhenContentGone();

    QWidget* m_content = nullptr;
    bool m_fitted = false;
};

} // namespace zrv
