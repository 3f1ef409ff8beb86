#pragma once
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace zrv {

// Lists the invoices or credit notes of a month and prints or previews them again.
class frmRechnungsberichtNachdruck : public QWidget {
    Q_OBJECT
  public:
    explicit frmRechnungsberichtNachdruck(QWidget* parent = nullptr);
    void Aufruf();

  private:
    void buildUi();
    void fill();
    void reprint();

    QComboBox* m_company = nullptr;
    QComboBox* m_year = nullptr;
    QComboBox* m_month = nullptr;
    QRadioButton* m_invoice = nullptr;
    QRadioButton* m_credit = nullptr;
    QCheckBox* m_copy = nullptr;
    QTreeWidget* m_table = nullptr;
    QComboBox* m_functions = nullptr;
    QPushButton* m_execute = nullptr;
};

} // namespace zrv
