#pragma once
#include "ui/RecordEditing.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zrv {

class DbError;

// Payment terms: text, two cash-discount rates with their days, days until due.
class frmZahlungsbedingungen : public QWidget {
    Q_OBJECT
  public:
    explicit frmZahlungsbedingungen(QWidget* parent = nullptr);
    ~frmZahlungsbedingungen() override;

    // "Erstellen" or "Bearbeiten"; an open window only changes its functions.
    void Aufruf(const QString& mode);

  private:
    void buildUi();
    void showCurrent();
    void clearFields();
    void add();
    void change();
    void remove();
    bool fieldsAreValid();
    bool daysAreConsistent();
    void checkNumberOnLeave(QLineEdit* box);
    void writeFields();
    void reportFailure(const DbError& e, const QString& beschreibung);

    ShownRecord m_record;      // none shown after a deletion until the next navigation
    QList<QLineEdit*> m_boxes; // txtZahlungsb(0) .. (4)
    QLineEdit* m_skonto2Tage = nullptr; // txtZahlungsb(6)
    QLineEdit* m_nettoTage = nullptr;   // txtZahlungsb(7)
    QPlainTextEdit* m_remark = nullptr;
    QComboBox* m_functions = nullptr;
    QPushButton* m_execute = nullptr;
};

} // namespace zrv
