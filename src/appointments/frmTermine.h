/*
 * Declares the appointment planner window. The constructor and Aufruf are its only public entry
 * points. The private members split into building the two tabs, showing and clearing a record, and
 * the functions run from the function list. Every widget pointer starts null and is set by
 * buildUi.
 */
#pragma once
#include "ui/RecordEditing.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace zrv {

class DbError;

// The appointment planner ("Terminplaner"): "Eingabe" enters, changes and
// deletes the signed-in user's appointments, "Übersicht" lists and prints an
// employee's appointments of a month.
class frmTermine : public QWidget {
    Q_OBJECT
  public:
    explicit frmTermine(QWidget* parent = nullptr);
    ~frmTermine() override;

    // "Erstellen" or "Bearbeiten".
    void Aufruf(const QString& strAufruf);

  private:
    void buildUi();
    QWidget* buildEingabe();
    QWidget* buildUebersicht();
    void load();
    void showCurrent();
    void clearInput();
    void kundeGewaehlt();
    void erinnerungGeklickt(bool checked);
    void execute();
    void hinzufuegen();
    void bearbeiten();
    void loeschen();
    void drucken(bool bolDrucken);
    void anzeigen();
    bool inputIsValid();
    void writeFields(RecordSet& rs);
    QString mitarbeiter() const;

    // The string last passed to Aufruf; execute runs only the functions that fit it.
    QString m_mode;
    // The record set in edit mode and whether a record is shown; navigation, bearbeiten and
    // loeschen go through it.
    ShownRecord m_record;
    QLineEdit* m_terminJahr = nullptr;
    QLineEdit* m_terminID = nullptr;
    QLineEdit* m_anwender = nullptr;
    QLineEdit* m_datumAnlage = nullptr;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_kunde = nullptr;
    QList<QLineEdit*> m_kundeFelder;   // txtKunde(0) .. (5)
    QPlainTextEdit* m_grund = nullptr; // txtTermine(0)
    QLineEdit* m_ort = nullptr;        // txtTermine(1)
    // In order: contact person, phone and fax on site, matching the table fields.
    QList<QLineEdit*> m_vorOrt;        // txtTermine(2) .. (4)
    QPlainTextEdit* m_memo = nullptr;  // txtTermine(5)
    QLineEdit* m_datumVon = nullptr;
    QLineEdit* m_datumBis = nullptr;
    QComboBox* m_zeitVon = nullptr;
    QComboBox* m_zeitBis = nullptr;
    QComboBox* m_erinnerung = nullptr;
    QCheckBox* m_erinnerungAktiv = nullptr;
    QComboBox* m_jahr = nullptr;
    QComboBox* m_monat = nullptr;
    QComboBox* m_mitarbeiter = nullptr;
    QTreeWidget* m_liste = nullptr;
    QComboBox* m_functions = nullptr;
    QPushButton* m_execute = nullptr;
};

} // namespace zrv
