#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zrv {

// Changes the pass phrase the data file and its archives are encrypted with
// (administrators only, on the installation that keeps the data file).
class frmDatenbankkennwort : public QWidget {
    Q_OBJECT
  public:
    explicit frmDatenbankkennwort(QWidget* parent = nullptr);
    void Aufruf();
    static void open();

    // Shortest pass phrase taken: the key protects every invoice of the office.
    static constexpr int kMinimumLength = 12;

  private:
    void cmdAendern_Click();

    QLabel* m_lblHinweis = nullptr;
    QLineEdit* m_txt[3] = {};
    QPushButton* m_cmdAendern = nullptr;
};

} // namespace zrv
