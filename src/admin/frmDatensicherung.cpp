/*
 * Backup dialog. The user picks a plain backup into the program folder's Backup subfolder, or a
 * backup plus a copy to a chosen folder. Durchführen saves the settings and hands the run to
 * backupWithMessages, with a callback that shows progress in the red label. Two spin boxes show
 * the number of kept backups and the reminder age, read from and written to the data file through
 * BackupSettings; only administrators can change them. A button shown only when Aufruf gets mode 1
 * writes a structure copy of the local data file into the backup folder.
 */
#include "frmDatensicherung.h"

#include "Backup.h"
#include "BackupSettings.h"
#include "BackupUi.h"
#include "DataLink.h"

#include "data/DbError.h"
#include "data/ErrorLog.h"
#include "data/FileSafety.h"
#include "data/Session.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/WindowHost.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zrv {

namespace {
// Restores the normal cursor whenever the scope ends, whichever path leaves cmdErzeugen_Click.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

frmDatensicherung::frmDatensicherung(QWidget* parent) : QWidget(parent) {
    m_lblDat = new QLabel(QStringLiteral("Klicken Sie auf Durchführen, um die Datenbank zu sichern."),
                          this);
    m_lblDat->setObjectName(QStringLiteral("lblDat"));
    m_lblDat->setStyleSheet(QStringLiteral("color: #ff0000;"));

    const QString captions[2] = {QStringLiteral("Nur Datensicherung"),
                                 QStringLiteral("Datensicherung und kopieren")};
    for (int i = 0; i < 2; ++i) {
        m_opt[i] = new QRadioButton(captions[i], this);
        m_opt[i]->setObjectName(QStringLiteral("optDatensicherung_%1").arg(i));
        connect(m_opt[i], &QRadioButton::clicked, this, [this, i] { optDatensicherung_Click(i); });
    }
    m_opt[0]->setChecked(true);

    m_txtBackup = new QLineEdit(this);
    m_txtBackup->setObjectName(QStringLiteral("txtBackup"));
    m_txtBackup->setEnabled(false);
    m_txtBackup->setMinimumWidth(360);

    m_cmdBackup = new QPushButton(QStringLiteral("&Durchführen"), this);
    m_cmdBackup->setObjectName(QStringLiteral("cmdBackup"));
    m_cmdBackup->setToolTip(QStringLiteral("Datensicherung starten"));
    connect(m_cmdBackup, &QPushButton::clicked, this, &frmDatensicherung::cmdBackup_Click);

    m_cmdErzeugen = new QPushButton(QStringLiteral("Erzeuge MDB - Struktur"), this);
    m_cmdErzeugen->setObjectName(QStringLiteral("cmdErzeugen"));
    m_cmdErzeugen->setVisible(false);
    connect(m_cmdErzeugen, &QPushButton::clicked, this, &frmDatensicherung::cmdErzeugen_Click);

    m_generations = new QSpinBox(this);
    m_generations->setObjectName(QStringLiteral("txtGenerationen"));
    // At least one backup is always kept; the reminder age lies between 1 and 365 days.
    m_generations->setRange(1, 999);
    m_generations->setToolTip(QStringLiteral("So viele Sicherungen werden aufbewahrt; ältere "
                                             "werden nach einer neuen Sicherung gelöscht."));
    m_reminderDays = new QSpinBox(this);
    m_reminderDays->setObjectName(QStringLiteral("txtErinnerung"));
    m_reminderDays->setRange(1, 365);
    m_reminderDays->setSuffix(QStringLiteral(" Tagen"));
    m_reminderDays->setToolTip(QStringLiteral("Ist die letzte Sicherung älter, erinnert das "
                                              "Programm nach der Anmeldung und beim Beenden."));
    // Both boxes save on editingFinished. saveSettings writes only when a value differs from the
    // last one read or stored.
    for (QSpinBox* box : {m_generations, m_reminderDays}) {
        box->setMaximumWidth(box->fontMetrics().averageCharWidth() * 14);
        connect(box, &QSpinBox::editingFinished, this, &frmDatensicherung::saveSettings);
    }
    auto* settings = new QFormLayout;
    settings->addRow(QStringLiteral("Aufzubewahrende Sicherungen:"), m_generations);
    settings->addRow(QStringLiteral("Erinnern nach:"), m_reminderDays);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdErzeugen);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdBackup);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblDat);
    layout->addWidget(m_opt[0]);
    layout->addWidget(m_opt[1]);
    layout->addWidget(m_txtBackup);
    layout->addLayout(settings);
    layout->addLayout(buttons);

    setupChildWindow(this, QStringLiteral("frmDatensicherung"), QStringLiteral("Datensicherung"));
    installStatusHints(this);
}

// Native path of the Backup subfolder, ending in a separator.
QString frmDatensicherung::backupFolderText() {
    return QDir::toNativeSeparators(QDir(ProgramFolder::path()).filePath(QStringLiteral("Backup"))) +
           QDir::separator();
}

// Each call reloads the settings and resets the path box to the Backup folder.
void frmDatensicherung::Aufruf(int mode) {
    m_cmdErzeugen->setVisible(mode == 1);
    SetStatusText(QStringLiteral("Datensicherung durchführen..."));
    m_txtBackup->setText(backupFolderText());
    loadSettings();
    showFixedChildWindow(this);
}

// m_savedGenerations and m_savedReminderDays hold the values last read or written, which
// saveSettings compares against. On a read error they and the boxes keep their previous values.
// The boxes are still enabled only for administrators.
void frmDatensicherung::loadSettings() {
    try {
        auto db = OpenDataFile();
        m_savedGenerations = BackupSettings::keptGenerations(*db);
        m_savedReminderDays = BackupSettings::reminderDays(*db);
        m_generations->setValue(m_savedGenerations);
        m_reminderDays->setValue(m_savedReminderDays);
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Lesen der Einstellungen"),
                 QStringLiteral("Form_Load;Formular=Datensicherung"));
    }
    // The office's settings are the administrator's to change.
    m_generations->setEnabled(Session::IsAdmin);
    m_reminderDays->setEnabled(Session::IsAdmin);
}

// Writes both values when an administrator changed either one, then calls showBackupReminder. On
// failure the saved values stay as they were, so the next editingFinished or Durchführen tries
// again.
void frmDatensicherung::saveSettings() {
    if (!Session::IsAdmin || (m_generations->value() == m_savedGenerations &&
                              m_reminderDays->value() == m_savedReminderDays))
        return;
    try {
        auto db = OpenDataFile();
        BackupSettings::setKeptGenerations(*db, m_generations->value());
        BackupSettings::setReminderDays(*db, m_reminderDays->value());
        m_savedGenerations = m_generations->value();
        m_savedReminderDays = m_reminderDays->value();
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Speichern der Einstellungen"),
                 QStringLiteral("saveSettings;Formular=Datensicherung"));
        msgError(QStringLiteral("Die Einstellungen der Datensicherung konnten nicht gespeichert "
                                "werden.\r\n") +
                     systemErrorText(e.number()),
                 kMsgTitle, this);
        return;
    }
    showBackupReminder();
}

void frmDatensicherung::optDatensicherung_Click(int index) {
    if (index == 0) {
        m_txtBackup->setText(backupFolderText());
        return;
    }
    const QString folder = ChooseServerFolder(this, QStringLiteral("Verknüpfung"));
    // Cancelling the choice cancels the copy: the backup is never copied onto itself.
    if (folder.isEmpty())
        m_opt[0]->setChecked(true);
    // The path box shows the chosen folder, or the Backup folder after a cancel.
    m_txtBackup->setText(folder.isEmpty() ? backupFolderText() : folder);
}

void frmDatensicherung::cmdBackup_Click() {
    // Stores values typed but not yet confirmed before the backup starts.
    saveSettings();
    // An empty copy folder means a backup without a copy.
    const QString copyFolder = m_opt[1]->isChecked() ? m_txtBackup->text() : QString();
    const BackupOutcome::Kind kind =
        backupWithMessages(this, copyFolder, [this](const QString& text) {
            m_lblDat->setText(text);
            m_lblDat->repaint();
        });
    m_lblDat->setText(
        QStringLiteral("Klicken Sie auf Durchführen, um die Datenbank zu sichern."));
    // The window closes after success and after InUse; every other outcome leaves it open for
    // another try.
    if (kind == BackupOutcome::Done || kind == BackupOutcome::InUse)
        closeChildWindow(this);
}

void frmDatensicherung::cmdErzeugen_Click() {
    WaitCursor wait;
    // Errors are reported, not rethrown. A FileError shows its own text, and a DbError is logged
    // and shown as the system text for its number.
    try {
        makeStructureCopy(ProgramFolder::localDataFile(), ProgramFolder::backupDir());
    } catch (const FileError& e) {
        msgError(QStringLiteral("Es trat ein Fehler bei der Datensicherung auf!\r\n") + e.text(),
                 QStringLiteral("ZRV Tallmark"), this);
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Erzeugen der MDB-Struktur"),
                 QStringLiteral("cmdErzeugen_Click;Formular=Datensicherung"));
        msgError(QStringLiteral("Es trat ein Fehler bei der Datensicherung auf!\r\n") +
                     systemErrorText(e.number()),
                 QStringLiteral("ZRV Tallmark"), this);
    }
}

} // namespace zrv
