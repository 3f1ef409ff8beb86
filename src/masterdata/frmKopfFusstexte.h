#pragma once
#include "data/RecordSet.h"
#include "ui/EditWindow.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zrv {

// The collections of ready-made header and footer texts, one sheet each.
class frmKopfFusstexte : public QWidget {
    Q_OBJECT
  public:
    explicit frmKopfFusstexte(QWidget* parent = nullptr);
    ~frmKopfFusstexte() override;

    // "Kopftexte" or "Fusstexte" (from the invoice editor, with "&Verwenden"),
    // or "Bearbeiten" (from the menu).
    void Aufruf(const QString& mode);

  private:
    bool onFooterSheet() const;
    QString table() const;
    QString textField() const;
    QPlainTextEdit* textBox() const;
    void openList();
    void showCurrent();
    void setButtons(bool browse, bool editing);
    void sheetChanged();
    void navigate(int direction);
    void newClicked();
    void editClicked();
    void deleteClicked();
    void useClicked();
    bool storeText(bool asNew);

    RecordSet m_rs;
    bool m_hasCurrent = false; // false after a deletion until the list is opened again
    QTabWidget* m_tabs = nullptr;
    QPlainTextEdit* m_kopf = nullptr;
    QPlainTextEdit* m_fuss = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_use = nullptr;
    CaptionToggle m_new, m_edit;
    bool m_opening = false;
};

} // namespace zrv
