#pragma once
#include "data/RecordSet.h"
#include "frmSuchen.h"

#include <QList>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QRadioButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zrv {

class DbError;

// The customer file: main address, delivery addresses, contact persons and
// remarks on four sheets, with browse, new and edit modes.
class frmKunden : public QWidget, public KundenSuchAufrufer {
    Q_OBJECT
  public:
    explicit frmKunden(QWidget* parent = nullptr);
    ~frmKunden() override;

    // Shows the window (there is only one) and brings it forward.
    void Aufruf();
    // Makes customer KundenNr the current one and shows it. Refused (false)
    // while a record is being created or changed.
    bool sucheDatensatz(const QString& KundenNr);
    void kundeGefunden(const QString& KundenNr) override { sucheDatensatz(KundenNr); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    enum class Modus { Blaettern, Neu, Bearbeiten };
    enum Blatt { Adresse = 0, Lieferadresse = 1, Ansprechpartner = 2, Bemerkungen = 3 };

    // KundenMaske.cpp: the controls
    void buildUi();
    QWidget* buildAdresse();
    QWidget* buildLieferadresse();
    QWidget* buildAnsprechpartner();
    QWidget* buildBemerkungen();
    QLineEdit* textBox(QWidget* sheet, int index, const QString& tab);
    QComboBox* comboBox(QWidget* sheet, const QString& name, const QString& tab, bool editable);
    void fillLists();

    // frmKunden.cpp: showing and moving
    void openCustomerList();
    void zeigeDatensatz();
    void zeigeAdresse();
    void zeigeLieferadresse();
    void zeigeAnsprechpartner();
    void setCaption();
    void clearTextBoxes(int from, int to);
    void sperrRegel();
    void knopfRegel(bool enable, const QString& zweck = {});
    void navEnden();
    void blattGewechselt(int index);
    void navigieren(int direction);
    RecordSet* shownList();
    int blatt() const;
    void setModus(Modus m);

    // KundenBearbeiten.cpp: adding, changing, deleting
    void cmdnewClick();
    void cmdbearbeitenClick();
    void cmddeleteClick();
    void beginNew();
    void beginEdit();
    void finishEdit();
    void cancelNew();
    bool neueAdresse();
    bool AdresseAendern();
    bool neueLieferAdresse();
    bool LieferadresseAendern();
    bool neuerAnsprechpartner();
    bool AnsprechPartnerAendern();
    bool BemerkungAendern();
    void writeAddress(RecordSet& rs);
    void sperreGeklickt();
    bool save(const QString& procedure, const QString& beschreibung, const QString& meldung,
              const std::function<void()>& body);
    void deleteFailed(const DbError& e);

    // KundenRechnungsangaben.cpp: private or business customer, VAT id, Leitweg-ID,
    // the format of the customer's invoices
    QWidget* buildRechnungsangaben(QWidget* sheet, const QString& tab);
    void zeigeRechnungsangaben(const RecordSet& k);
    void leereRechnungsangaben();
    bool rechnungsangabenPruefen();
    void writeRechnungsangaben(RecordSet& rs);

    // KundenPlz.cpp: postal codes, places and area codes
    void cmdEinlesenClick();
    void plzGewaehlt(int i);
    void ortGewaehlt(int i);
    void vorwahlVorbelegen(int i);
    void vorwahlOhneRufnummerLeeren(std::initializer_list<int> boxes);
    QVariant laenderID(int i) const;
    QString laendercode(const QString& query, const QVariant& LaenderID) const;

    QList<QLineEdit*> m_txt; // txtKunden(0) .. (17)
    QPlainTextEdit* m_memo = nullptr;
    QList<QComboBox*> m_anrede, m_land, m_plz, m_ort; // index 0 main address, 1 the other sheet
    QComboBox* m_zahlungsbedingung = nullptr;
    QComboBox* m_zahlungsart = nullptr;
    QList<QPushButton*> m_kategorie; // OptKategorie(1) .. (3) at 0 .. 2
    QCheckBox* m_sperren = nullptr;
    QRadioButton *m_privat = nullptr, *m_geschaeft = nullptr;
    QLineEdit *m_ustId = nullptr, *m_leitweg = nullptr;
    QComboBox* m_format = nullptr;
    QTabWidget* m_tabs = nullptr;
    QList<QAbstractButton*> m_nav;
    QPushButton* m_new = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_suchen = nullptr;

    RecordSet m_kunden;
    RecordSet m_liefer;
    RecordSet m_ansprech;
    Modus m_modus = Modus::Blaettern;
    int m_kategorieWert = 2;
    bool m_gesperrt = false;
    bool m_sperreGeaendert = false;
};

} // namespace zrv
