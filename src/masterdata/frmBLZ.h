#pragma once
#include "data/RecordSet.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zrv {

// Bank codes with the banks' full and short names.
class frmBLZ : public QWidget {
    Q_OBJECT
  public:
    explicit frmBLZ(QWidget* parent = nullptr);
    ~frmBLZ() override;

    // "Erstellen" adds entries, "Bearbeiten" changes the entry found or navigated to.
    void Aufruf(const QString& mode);

  private:
    void openList();
    void fillCodes();
    void showCurrent();
    void find();
    void navigate(int direction);
    void save();
    void importFile();

    QString m_mode;
    RecordSet m_rs;
    QComboBox* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_kuerzel = nullptr;
    QComboBox* m_functions = nullptr;
    QPushButton* m_execute = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_opened = false;
};

} // namespace zrv
