#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace zrv {

// Lists the backups with what they hold and puts the chosen one in place of
// the data file (administrators only).
class frmWiederherstellen : public QWidget {
    Q_OBJECT
  public:
    explicit frmWiederherstellen(QWidget* parent = nullptr);
    void Aufruf();
    // Opens the window for an administrator on the installation that keeps the
    // data file; tells anyone else why not.
    static void open();

  private:
    void fillList();
    void addRow(const QString& path, int at);
    void selectionChanged();
    void cmdDatei_Click();
    void cmdWiederherstellen_Click();
    void askForKey(const QString& why);

    QLabel* m_lblHinweis = nullptr;
    QTreeWidget* m_list = nullptr;
    QLabel* m_lblKennwort = nullptr;
    QLineEdit* m_txtKennwort = nullptr;
    QPushButton* m_cmdDatei = nullptr;
    QPushButton* m_cmdWiederherstellen = nullptr;
};

} // namespace zrv
