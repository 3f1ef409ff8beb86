#pragma once
#include "data/RecordSet.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zrv {

// Postal codes with their places and telephone area codes.
class frmPLZ : public QWidget {
    Q_OBJECT
  public:
    explicit frmPLZ(QWidget* parent = nullptr);
    ~frmPLZ() override;

    // "Erstellen" adds entries, "Bearbeiten" finds and changes them.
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
    QLineEdit* m_ort = nullptr;
    QLineEdit* m_vorwahl = nullptr;
    QComboBox* m_functions = nullptr;
    QPushButton* m_execute = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_opened = false;
};

} // namespace zrv
