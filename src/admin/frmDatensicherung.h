#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zrv {

// Backs up the data file into the Backup folder, optionally copies it on.
class frmDatensicherung : public QWidget {
    Q_OBJECT
  public:
    explicit frmDatensicherung(QWidget* parent = nullptr);
    // 0 from the main window; 1 from the data-link window, with "Erzeuge MDB - Struktur".
    void Aufruf(int mode);

  private:
    void optDatensicherung_Click(int index);
    void cmdBackup_Click();
    void cmdErzeugen_Click();
    static QString backupFolderText();
    void loadSettings();
    void saveSettings();

    QLabel* m_lblDat = nullptr;
    QRadioButton* m_opt[2] = {};
    QLineEdit* m_txtBackup = nullptr;
    QPushButton* m_cmdBackup = nullptr;
    QPushButton* m_cmdErzeugen = nullptr;
    QSpinBox* m_generations = nullptr;
    QSpinBox* m_reminderDays = nullptr;
    int m_savedGenerations = 0; // as read from or last written to the data file
    int m_savedReminderDays = 0;
};

} // namespace zrv
