#pragma once
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zrv {

// Cancels printed invoices of the current year with a reason.
class frmRechnungsStorno : public QWidget {
    Q_OBJECT
  public:
    explicit frmRechnungsStorno(QWidget* parent = nullptr);
    ~frmRechnungsStorno() override;
    void Aufruf();

  private:
    void buildUi();
    void fillInvoices();
    void stornieren();

    QLineEdit* m_year = nullptr;
    QComboBox* m_invoices = nullptr;
    QPlainTextEdit* m_reason = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace zrv
