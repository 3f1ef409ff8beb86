#pragma once
#include <QWidget>

class QComboBox;
class QPushButton;

namespace zrv {

// Creates, deletes, previews and prints the dunning letters of printed invoices.
class frmMahnungErstellen : public QWidget {
    Q_OBJECT
  public:
    explicit frmMahnungErstellen(QWidget* parent = nullptr);
    ~frmMahnungErstellen() override;
    void Aufruf();

  private:
    void buildUi();
    void fillInvoices();
    void execute();
    void erzeugen(int nr, int jahr);
    void loeschen(int nr, int jahr);
    void drucken(int nr, int jahr, bool printer);

    int m_level = 1;
    QComboBox* m_invoices = nullptr;
    QComboBox* m_functions = nullptr;
    QPushButton* m_execute = nullptr;
};

} // namespace zrv
