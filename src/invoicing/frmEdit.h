#pragma once
#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zrv {

class RechnungsZiel;
class frmAuswahl;

// "Eintrag ändern...": quantity, price, discount and text of one line of the
// selection table before it goes into the invoice.
class frmEdit : public QDialog {
    Q_OBJECT
  public:
    static inline const QString kListBox = QStringLiteral("ListBox");
    static inline const QString kKeineTLeistungen = QStringLiteral("KeineTLeistungen");

    // auswahl: the selection window whose current line is edited (mode "ListBox");
    // ziel: the editor that takes row 0 (mode "KeineTLeistungen").
    frmEdit(frmAuswahl* auswahl, RechnungsZiel* ziel, QWidget* parent = nullptr);

    // Fills the fields for the mode and shows the dialog modally.
    void Aufruf(const QString& mode);
    void done(int r) override;

  private:
    void ok();
    void leeren();
    // Menge, Preis, Rabatt, Bezeichnung of the current mode.
    QLineEdit* menge() const;
    QLineEdit* preis() const;
    QLineEdit* rabatt() const;
    QLineEdit* bezeichnung() const;

    frmAuswahl* m_auswahl;
    RechnungsZiel* m_ziel;
    QString m_mode;
    int m_row = -1;
    QList<QLineEdit*> m_edit; // txtEdit(0) .. txtEdit(7)
    QGroupBox *m_frameListBox = nullptr, *m_frameKeine = nullptr;
    QComboBox* m_einheit = nullptr; // cmbEinheit: unit of the line
    QCheckBox* m_lohn = nullptr;    // chkLohn: the line is labour
};

} // namespace zrv
