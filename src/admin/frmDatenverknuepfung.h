#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zrv {

// Points a client installation at the data file of the server installation.
class frmDatenverknuepfung : public QWidget {
    Q_OBJECT
  public:
    explicit frmDatenverknuepfung(QWidget* parent = nullptr);
    void Aufruf();
    void ShowCurrentLink();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void cmdDaten_Click();
    void cmdOK_Click();
    void watchKeys(QObject* o);
    void checkKey();
    void cmdKennwort_Click();

    QLineEdit* m_txtDaten[2] = {};
    QPushButton* m_cmdDaten = nullptr;
    QPushButton* m_cmdOK = nullptr;
    // Asked for when the data file no longer opens with the pass phrase kept here.
    QLabel* m_lblKennwort = nullptr;
    QLineEdit* m_txtKennwort = nullptr;
    QPushButton* m_cmdKennwort = nullptr;
    QString m_typed;
    bool m_linked = false;
};

} // namespace zrv
