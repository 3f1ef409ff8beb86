#pragma once
#include <QWidget>

class QComboBox;
class QRadioButton;
class QTreeWidget;

namespace zrv {

// One year's invoices of one company month by month, with the year's total.
class frmRechnungGesamt : public QWidget {
    Q_OBJECT
  public:
    explicit frmRechnungGesamt(QWidget* parent = nullptr);
    void Aufruf();

  private:
    void buildUi();
    void fill();

    QComboBox* m_year = nullptr;
    QComboBox* m_company = nullptr;
    QRadioButton* m_byCreation = nullptr;
    QRadioButton* m_byBooking = nullptr;
    QTreeWidget* m_table = nullptr;
    QTreeWidget* m_total = nullptr;
    bool m_loading = true;
};

} // namespace zrv
