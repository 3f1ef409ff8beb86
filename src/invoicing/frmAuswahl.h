#pragma once
#include <QDialog>
#include <QVariant>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace zrv {

class RechnungsZiel;

// "Leistungsverzeichnis": the sub services of one main service, ticked into the
// invoice as single positions, or the main service as one position.
class frmAuswahl : public QDialog {
    Q_OBJECT
  public:
    frmAuswahl(RechnungsZiel* ziel, QWidget* parent = nullptr);
    ~frmAuswahl() override;

    // intZahl 1 finds the main service by name, 2 by number. lngHLMenge
    // receives the main service's quantity.
    void FuelleListe(int intZahl, double& lngHLMenge, const QString& strHauptleistung,
                     const QString& strVorgangsNr);
    bool hatTeilleistungen() const { return m_teilleistungen > 0; }
    // "multi" or "einzel".
    void BerechneGesamtpreis(const QString& strModus);
    // "lbl2" the detail label, "lbl3" the explanation of the mode.
    void lblCaptionAktualisieren(const QString& strLabelName);
    double gesamt() const { return m_total; }
    QListWidget* liste() const { return m_list; }

    void done(int r) override;

  private:
    void buildUi();
    void itemChanged();
    void einzelUmschalten();
    void ok();
    void bearbeiten();
    void aufraeumen();

    RechnungsZiel* m_ziel;
    int m_teilleistungen = 0;
    QString strHLeistung;
    double dblHLeistungsRabatt = 0;
    double lngHLMenge = 0;
    double m_hlPreis = 0;
    QString m_hlEinheit; // unit and labour mark of the main service
    bool m_hlLohn = false;
    QVariant dblMwSt;
    double m_total = 0;
    QString m_heading;
    bool m_filling = false;

    QListWidget* m_list = nullptr;
    QLabel *m_gesamt = nullptr, *m_aktuell = nullptr, *m_einzelPos = nullptr;
    QCheckBox* m_einzel = nullptr;
    QPushButton *m_ok = nullptr, *m_ende = nullptr;
};

} // namespace zrv
