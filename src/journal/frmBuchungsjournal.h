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

// Incoming invoices and bank movements ("Eingangsrechnung"). "Erstellen" books
// new entries; "Bearbeiten" holds the journal open to browse, change and delete.
class frmBuchungsjournal : public QWidget {
    Q_OBJECT
  public:
    explicit frmBuchungsjournal(QWidget* parent = nullptr);
    ~frmBuchungsjournal() override;

    // "Erstellen" or "Bearbeiten"; any other text shows the window without functions.
    void Aufruf(const QString& strAufruf);

  private:
    void buildUi();
    void fillLists();
    void showCurrent();
    void clearInput();
    void execute();
    void buchen();
    void bearbeiten();
    void loeschen();
    void stornieren();
    void drucken(bool bolDrucken);
    bool inputIsValid(const QList<QWidget*>& required);
    void writeFields(RecordSet& rs, bool create);
    void datumVonVerlassen();
    void datumBisVerlassen();
    void betragFormatieren(QLineEdit* box);
    void sollHabenGewaehlt(bool flipAmount);
    void vorzeichenAbgleichen();
    void monatNachDatum();

    QString m_mode;
    ShownRecord m_record;
    QLineEdit* m_jahr = nullptr;
    QLineEdit* m_nr = nullptr;
    QLineEdit* m_datum = nullptr;
    QComboBox* m_konto = nullptr;
    QLineEdit* m_bestand = nullptr;
    QLineEdit* m_datumVon = nullptr;
    QLineEdit* m_datumBis = nullptr;
    QComboBox* m_monat = nullptr;
    QList<QLineEdit*>
        m_journal; // txtJournal(1), (2), (3), (5), (6) at their indexes; (4) is the memo
    QPlainTextEdit* m_bemerkungen = nullptr;
    QComboBox* m_mwst = nullptr;
    QComboBox* m_sollHaben = nullptr;
    QComboBox* m_functions = nullptr;
    QPushButton* m_execute = nullptr;
};

} // namespace zrv
