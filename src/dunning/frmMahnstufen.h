#pragma once
#include <QList>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace zrv {

// The three dunning levels: heading, days, fee, grace period and letter texts.
class frmMahnstufen : public QWidget {
    Q_OBJECT
  public:
    explicit frmMahnstufen(QWidget* parent = nullptr);
    void Aufruf();

  private:
    void buildUi();
    void chooseLevel(int level);
    void clearFields();
    void formatFee();
    void save();

    int m_level = 0;
    QList<QRadioButton*> m_levels; // optMahnstufe(1) .. (3)
    QList<QLineEdit*> m_boxes;     // txtMahnstufe(0) .. (3)
    QPlainTextEdit* m_kopftext = nullptr;
    QPlainTextEdit* m_fusstext = nullptr;
};

} // namespace zrv
