#pragma once
#include "CodeListForm.h"

#include <QWidget>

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
    void find();
    void save();

    CodeListForm m_form;
};

} // namespace zrv
