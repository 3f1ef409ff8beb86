#pragma once
#include "data/RecordSet.h"

#include <QMap>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zrv {

// The business's own companies ("Mandanten") in whose name invoices are written.
class frmFirmenInfo : public QWidget {
    Q_OBJECT
  public:
    explicit frmFirmenInfo(QWidget* parent = nullptr);
    ~frmFirmenInfo() override;

    // "Erstellen" or "Bearbeiten": decides the function offered and whether
    // the navigation buttons show.
    void Aufruf(const QString& mode);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildUi();
    QWidget* buildMasterSheet();
    QWidget* buildLogoSheet();
    void fillLists();
    void openList();
    void showCurrent();
    void navigate(int direction);
    void showBankName();
    void plzChosen();
    void ortChosen();
    void einlesen();
    void durchsuchen();
    void showLogo(const QString& path);
    void speichern();
    void writeFields(RecordSet& rs);
    void zumNeuenMandanten(int id);

    // FirmenInfoRecht.cpp: bank account, VAT id, legal form, § 19
    QWidget* buildRechtSheet();
    void showRecht(int AdressenID);
    void clearRecht();
    bool rechtPruefen();
    void writeRecht(RecordSet& rs);
    bool hatIban() const;
    void ibanVorschlagen();

    RecordSet m_list; // qryAdressenAnzeigen, read-only
    QString m_mode;

    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_mandant = nullptr;  // txtMandant
    QMap<int, QLineEdit*> m_txt;     // txt(1) .. txt(15) as far as they exist
    QComboBox* m_anrede = nullptr;
    QComboBox* m_branche = nullptr;
    QComboBox* m_plz = nullptr;
    QComboBox* m_ort = nullptr;
    QComboBox* m_blz = nullptr;
    QPlainTextEdit* m_bemerkung = nullptr;
    QLabel* m_logoPath = nullptr;    // lblLogo
    QLabel* m_logo = nullptr;        // PicLogo
    QMap<QString, QLineEdit*> m_recht; // IBAN, BIC, UStIdNr ... by field name
    QComboBox* m_rechtsform = nullptr;
    QCheckBox* m_kleinunternehmer = nullptr;
    QComboBox* m_functions = nullptr;
    QPushButton* m_execute = nullptr;
};

} // namespace zrv
