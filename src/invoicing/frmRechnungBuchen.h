#pragma once
#include <QDate>
#include <QList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zrv {

// Books the invoice "JJJJ-Nr" on the date: booked flag, booking date, state 50.
// False when there is no such invoice, when it is not a printed unbooked one, or
// when the write fails (each logged).
bool RechnungBuchen(const QString& rechnung, const QDate& datum);

// Books printed invoices that are not booked yet.
class frmRechnungBuchen : public QWidget {
    Q_OBJECT
  public:
    explicit frmRechnungBuchen(QWidget* parent = nullptr);
    void Aufruf();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildUi();
    void fillInvoices();
    void buchen();

    QComboBox* m_invoices = nullptr;
    QLineEdit* m_date = nullptr;
    QComboBox* m_functions = nullptr;
    QPushButton* m_execute = nullptr;
};

} // namespace zrv
