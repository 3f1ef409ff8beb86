#pragma once
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace zrv {

// "E-Mail-Versand": a company's mail server, sender and the subject and text of
// invoice e-mails. The password goes to the desktop's keyring, never the data file.
class frmMandantEmail : public QWidget {
    Q_OBJECT
  public:
    explicit frmMandantEmail(QWidget* parent = nullptr);
    // Shows the settings of one company (AdressenID); 0: the first one.
    void zeigeMandant(int adressenId);
    // Checks and stores; true when stored.
    bool speichern();

  private:
    void buildUi();
    int currentMandant() const;

    QComboBox* m_mandant = nullptr;
    QLineEdit* m_server = nullptr;
    QSpinBox* m_port = nullptr;
    QLineEdit* m_benutzer = nullptr;
    QLineEdit* m_kennwort = nullptr;
    QLineEdit* m_absender = nullptr;
    QLineEdit* m_absenderName = nullptr;
    QLineEdit* m_caDatei = nullptr;
    QLineEdit* m_betreff = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_hinweis = nullptr;
};

// Registers "mnuMandantEmail".
void registerMailSettingsWindow();

} // namespace zrv
