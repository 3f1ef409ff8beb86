#include "frmDatensicherung.h"

#include "Backup.h"
#include "DataLink.h"

#include "data/DbError.h"
#include "data/Session.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/WindowHost.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zrv {

namespace {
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

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdErzeugen);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdBackup);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblDat);
    layout->addWidget(m_opt[0]);
    layout->addWidget(m_opt[1]);
    layout->addWidget(m_txtBackup);
    layout->addLayout(buttons);

    setupChildWindow(this, QStringLiteral("frmDatensicherung"), QStringLiteral("Datensicherung"));
    installStatusHints(this);
}

QString frmDatensicherung::backupFolderText() {
    return QDir::toNativeSeparators(QDir(ProgramFolder::path()).filePath(QStringLiteral("Backup"))) +
           QDir::separator();
}

void frmDatensicherung::Aufruf(int mode) {
    m_cmdErzeugen->setVisible(mode == 1);
    SetStatusText(QStringLiteral("Datensicherung durchführen..."));
    m_txtBackup->setText(backupFolderText());
    showFixedChildWindow(this);
}

void frmDatensicherung::optDatensicherung_Click(int index) {
    if (index == 0) {
        m_txtBackup->setText(backupFolderText());
        return;
    }
    const QString folder = ChooseServerFolder(this, QStringLiteral("Verknüpfung"));
    m_txtBackup->setText(folder.isEmpty() ? backupFolderText() : folder);
}

void frmDatensicherung::cmdBackup_Click() {
    const bool withCopy = m_opt[1]->isChecked();
    BackupPlan plan{ProgramFolder::dataFile(), ProgramFolder::backupDir(),
                    withCopy ? m_txtBackup->text() : QString(), Session::CurrentUser};
    BackupOutcome outcome;
    {
        WaitCursor wait;
        outcome = runBackup(plan, [this](const QString& text) {
            m_lblDat->setText(text);
            m_lblDat->repaint();
        });
    }
    switch (outcome.kind) {
    case BackupOutcome::Done:
        msgInfo(withCopy ? QStringLiteral("Datensicherung erfolgreich durchgeführt!\r\n"
                                          "Die Datenbank wurde in das Zielverzeichnis kopiert!")
                         : QStringLiteral("Datensicherung erfolgreich durchgeführt!"),
                kMsgTitle, this);
        closeChildWindow(this);
        return;
    case BackupOutcome::InUse:
        msgError(QStringLiteral("Die Datenbank ist exklusiv in Benutzung.\r\n"
                                "Bitte führen Sie diese Funktion nach Programmstart aus."),
                 kMsgTitle, this);
        closeChildWindow(this);
        return;
    case BackupOutcome::BadPath:
        msgError(QStringLiteral("Die Datei konnte nicht kopiert werden.\r\n"
                                "Netzwerkpfad konnte nicht ermittelt werden!"),
                 kMsgTitle, this);
        return;
    case BackupOutcome::Failed:
        msgError(QStringLiteral("Es trat ein Fehler bei der Datensicherung auf!\r\n") +
                     outcome.description,
                 QStringLiteral("ZRV Tallmark"), this);
        return;
    }
}

void frmDatensicherung::cmdErzeugen_Click() {
    WaitCursor wait;
    try {
        QDir().mkpath(ProgramFolder::backupDir());
        compactDataFile(ProgramFolder::localDataFile(),
                        QDir(ProgramFolder::backupDir()).filePath(QStringLiteral("ZRV.MDB")),
                        Config::databasePassword());
    } catch (const DbError& e) {
        msgError(QStringLiteral("Es trat ein Fehler bei der Datensicherung auf!\r\n") + e.text(),
                 QStringLiteral("ZRV Tallmark"), this);
    }
}

} // namespace zrv
