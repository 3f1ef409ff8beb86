#pragma once
#include "InvoiceLifecycle.h"
#include "RechnungsDaten.h"
#include "RechnungsKopfAngaben.h"
#include "RechnungsZiel.h"
#include "data/RecordSet.h"
#include "masterdata/InvoiceTextTarget.h"
#include "reports/BerichtVorschauDrucken.h"

#include <QList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace zrv {

// The invoice editor: header, positions, travel costs, overview and letter texts
// of one invoice or credit note.
class frmRechnung : public QWidget, public RechnungsZiel, public InvoiceTextTarget {
    Q_OBJECT
  public:
    explicit frmRechnung(QWidget* parent = nullptr);
    ~frmRechnung() override;

    // "Erstellen" or "Bearbeiten".
    void Aufruf(const QString& strAufruf);
    QString mode() const { return m_mode; }

    bool RechnungAnlegenBatch(int Positionen) override;
    bool RechnungsPositionAnlegenBatch(int RechnungsNr, int Position, int Durchlauf,
                                       bool bolBatchModus);
    bool RechnungspositionenNummerieren(int nr, int jahr);
    void FuelleCombobox(const QString& mode);

    void txtKopftext_LostFocus();
    void txtFusstext_LostFocus();
    void takeKopftext(const QString& text) override;
    void takeFusstext(const QString& text) override;

    // What the customer search hands over: sets cmbKunde and runs the choice.
    void KundeUebernehmen(int KundenNr);

  signals:
    // A new window of the same kind replaced this one ("Neu", or "Bearbeiten"
    // without changeable invoices).
    void replacedBy(frmRechnung* next);

  protected:
    bool event(QEvent* e) override;

  private:
    // frmRechnung.cpp: frame, function bar, modes, browsing.
    void buildUi();
    void ausfuehren();
    void drucken(bool bolDrucken);
    void pdfSpeichern();
    ReportRequest berichtsAuftrag() const;
    bool ausstellen(ReportDestination ziel, const QString& datei);
    void zustandMelden(const InvoiceLifecycle::Result& r);
    void navigate(int direction);
    void tabChanged(int index);
    bool RechnungslisteOeffnen();
    frmRechnung* reopen(const QString& mode);
    int nummer() const;
    int jahr() const;
    bool hatNummer() const;

    // frmRechnungKopf.cpp: header tab.
    QWidget* buildKopfTab();
    void fillLists();
    void mandantGewaehlt();
    void kundeGewaehlt();
    void zahlungsbedingungGewaehlt();
    void eigenschaftGeklickt(int index);
    void RechnungsKopfDatenAnzeigen();
    RechnungsKopfDaten kopfAusControls() const;
    bool RechnungsKopfAendern(int RechnungsNr, bool bolMeldung);
    bool kopfPruefen();
    void setEditingEnabled(bool enabled);

    // frmRechnungPositionen.cpp: position entry and service list.
    QWidget* buildPositionTab();
    void PositionSpeichernUndWeiter();
    void positionLoeschen();
    void positionenOeffnen();
    void RechnungspositionAnzeigen();
    void leereEingabezeile();
    void wechseln();
    void auswahlGewaehlt();
    // Draws the number and creates the header where the invoice has none yet, then
    // stores the positions; one transaction. Failures are logged and reported.
    bool nummerZiehenUndAnlegen(const QString& funktionsname, bool meldeFehler,
                                const std::function<void(Database&, int nr)>& positions);
    void positionKeyFilter(QObject* box, QEvent* e, bool* handled);
    void formatBox(QLineEdit* box);
    bool positionsZahlenPruefen();
    void tagespauschaleUmschalten();

    // frmRechnungFahrkosten.cpp: travel costs.
    QWidget* buildFahrkostenTab();
    void fahrkostenGeaendert();
    void FahrkostenSpeichern(bool loeschen);
    void fahrkostenAnzeigen(const RecordSet& row);

    // frmRechnungUebersicht.cpp: overview and totals.
    QWidget* buildUebersichtTab();
    void PositionenUebersichtAnzeigen();

    // frmRechnungAngaben.cpp: date of service, reference, tax notes; unit of a position.
    QWidget* buildAngabenFrame(QWidget* page);
    void angabenVorschlagen(bool privatkunde);
    bool angabenPruefen();
    KopfAngaben angabenAusControls() const;
    void angabenAnzeigen(const KopfAngaben& a);
    void angabenLeeren();
    QWidget* buildEinheitZeile(QWidget* frame);
    void einheitLeeren();
    void einheitAnzeigen();

    // frmRechnungTexte.cpp: header and footer texts.
    QWidget* buildTextTab(bool fuss);
    void saveTexts();

    bool eventFilter(QObject* watched, QEvent* e) override;

    QString m_mode;
    bool bolKopfAngelegt = false;
    bool bolAuswahlAktiv = false;
    bool m_filling = false;
    bool m_frozen = false; // the shown invoice is printed
    double lngHLMenge = 0;
    RecordSet m_liste;     // changeable invoices in mode "Bearbeiten"
    RecordSet m_positions; // positions of the shown invoice

    QLineEdit *m_jahr = nullptr, *m_nr = nullptr, *m_datum = nullptr;
    QTabWidget* m_tabs = nullptr;
    QComboBox *m_funktion = nullptr, *m_mandant = nullptr, *m_kunde = nullptr;
    QComboBox *m_zahlungsbedingung = nullptr, *m_zahlungsart = nullptr;
    QLineEdit* m_mandantName = nullptr;
    QList<QLineEdit*> m_kundeBoxes, m_skonto;
    QList<QCheckBox*> m_eigenschaften;
    QPlainTextEdit* m_bemerkung = nullptr;
    QPushButton *m_ausfuehren = nullptr, *m_suchen = nullptr;

    QLabel *m_lblKunde = nullptr, *m_lblLeistungen = nullptr;
    QComboBox* m_auswahl = nullptr;
    QPushButton *m_wechseln = nullptr, *m_new = nullptr, *m_delete = nullptr;
    QList<QLineEdit*> m_pos;                // boxes 0 to 5
    QPlainTextEdit* m_taetigkeit = nullptr; // box 6

    QList<QLineEdit*> m_fahrt;             // boxes 0 to 2
    QPlainTextEdit* m_fahrtText = nullptr; // box 3
    QComboBox *m_tag = nullptr, *m_monat = nullptr;
    QPushButton *m_fahrtAdd = nullptr, *m_fahrtDelete = nullptr;

    QTreeWidget* m_lv = nullptr;
    QPlainTextEdit* m_hilfstext = nullptr;
    QLabel *m_stunden = nullptr, *m_summe = nullptr;

    QPlainTextEdit *m_kopftext = nullptr, *m_fusstext = nullptr;

    QLineEdit *m_leistungsdatum = nullptr, *m_leistungBis = nullptr;
    QLineEdit *m_rechnungsdatum = nullptr, *m_bestellung = nullptr;
    QCheckBox *m_steuerschuldner = nullptr, *m_aufbewahrung = nullptr;
    QComboBox* m_einheit = nullptr;
    QCheckBox* m_lohn = nullptr;
};

} // namespace zrv
