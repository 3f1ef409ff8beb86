#pragma once
#include "CodeListForm.h"

#include <QWidget>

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
    void find();
    void save();

    CodeListForm m_form;
};

} // namespace zrv
