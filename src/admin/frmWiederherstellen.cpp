/*
 * Lets an administrator on the server installation put a stored backup in place of the data file.
 * open checks sign-in, admin rights and that no server link exists; Aufruf then lists the
 * generations found in the backup folder, and another file can be added at the top. Restoring
 * claims exclusive use, asks for confirmation and passes the chosen path, an optional backup pass
 * phrase, the data file, the backup folder and the user to restoreGeneration, whose progress text
 * replaces the hint while it runs. A wrong-key outcome reveals the pass-phrase row. Success
 * reports the saved previous state and any notes, closes the window and opens the re-login window.
 */
#include "frmWiederherstellen.h"

#include "DataLink.h"
#include "ExclusiveUse.h"
#include "Generations.h"
#include "Restore.h"

#include "data/Session.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/WindowHost.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zrv {

namespace {
const QString kHinweis = QStringLiteral(
    "Wählen Sie die Sicherung, die an die Stelle der Datendatei treten soll. Der aktuelle Stand "
    "wird vorher gesichert; danach melden sich alle neu an.");

// For example, 5242880 bytes gives 5.0 MB, with one decimal place and the decimal sign of the
// current locale.
QString sizeText(qint64 bytes) {
    return QLocale().toString(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

// Shows the wait cursor for as long as the object lives and restores the cursor on any exit from
// its scope, including an exception.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

frmWiederherstellen::frmWiederherstellen(QWidget* parent) : QWidget(parent) {
    m_lblHinweis = new QLabel(kHinweis, this);
    m_lblHinweis->setObjectName(QStringLiteral("lblHinweis"));
    m_lblHinweis->setWordWrap(true);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvSicherungen"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("Gesichert am"), QStringLiteral("Größe"),
                             QStringLiteral("Kunden"), QStringLiteral("Rechnungen"),
                             QStringLiteral("Letzte Rechnung"), QStringLiteral("Datei")});
    m_list->header()->setStretchLastSection(true);
    m_list->setMinimumSize(m_list->fontMetrics().averageCharWidth() * 120,
                           m_list->fontMetrics().height() * 14);
    // Any change of selection hides and clears the pass-phrase row, so a pass phrase typed for one
    // backup is never sent for another.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            &frmWiederherstellen::selectionChanged);
    // Activating a row, for example by double-click or Enter, restores it straight away.
    connect(m_list, &QTreeWidget::itemActivated, this,
            &frmWiederherstellen::cmdWiederherstellen_Click);

    m_lblKennwort = new QLabel(QStringLiteral("Kennwort der Sicherung:"), this);
    m_lblKennwort->setObjectName(QStringLiteral("lblKennwort"));
    m_txtKennwort = new QLineEdit(this);
    m_txtKennwort->setObjectName(QStringLiteral("txtKennwort"));
    m_txtKennwort->setEchoMode(QLineEdit::Password);
    m_txtKennwort->setToolTip(QStringLiteral("Das Datenbankkennwort, mit dem diese Sicherung "
                                             "angelegt wurde"));
    m_lblKennwort->setBuddy(m_txtKennwort);
    connect(m_txtKennwort, &QLineEdit::returnPressed, this,
            &frmWiederherstellen::cmdWiederherstellen_Click);

    m_cmdDatei = new QPushButton(QStringLiteral("Andere &Datei ..."), this);
    m_cmdDatei->setObjectName(QStringLiteral("cmdDatei"));
    m_cmdDatei->setToolTip(QStringLiteral("Eine Sicherung aus einem anderen Verzeichnis wählen"));
    connect(m_cmdDatei, &QPushButton::clicked, this, &frmWiederherstellen::cmdDatei_Click);
    m_cmdWiederherstellen = new QPushButton(QStringLiteral("&Wiederherstellen"), this);
    m_cmdWiederherstellen->setObjectName(QStringLiteral("cmdWiederherstellen"));
    m_cmdWiederherstellen->setToolTip(
        QStringLiteral("Die gewählte Sicherung an die Stelle der Datendatei setzen"));
    connect(m_cmdWiederherstellen, &QPushButton::clicked, this,
            &frmWiederherstellen::cmdWiederherstellen_Click);

    auto* key = new QHBoxLayout;
    key->addWidget(m_lblKennwort);
    key->addWidget(m_txtKennwort, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdDatei);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdWiederherstellen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblHinweis);
    layout->addWidget(m_list, 1);
    layout->addLayout(key);
    layout->addLayout(buttons);

    setupChildWindow(this, QStringLiteral("frmWiederherstellen"),
                     QStringLiteral("Datensicherung wiederherstellen"));
    installStatusHints(this);
}

void frmWiederherstellen::open() {
    // Both sign-in and admin rights are required.
    if (!Session::LoginSucceeded || !Session::IsAdmin) {
        msgWarning(QStringLiteral("Nur ein Administrator kann eine Datensicherung "
                                  "wiederherstellen."));
        return;
    }
    // A non-empty link marks a client installation. Restoring runs only where the data file is
    // local.
    if (!ProgramFolder::linkedDataFile().isEmpty()) {
        msgWarning(QStringLiteral("Eine Datensicherung kann nur auf dem Server wiederhergestellt "
                                  "werden."));
        return;
    }
    singleWindow<frmWiederherstellen>()->Aufruf();
}

void frmWiederherstellen::Aufruf() {
    SetStatusText(QStringLiteral("Datensicherung wiederherstellen ..."));
    fillList();
    showFixedChildWindow(this);
}

void frmWiederherstellen::fillList() {
    WaitCursor wait;
    m_list->clear();
    // Rows are appended in the order in which generationFiles returns them.
    for (const QString& path : generationFiles(ProgramFolder::backupDir()))
        addRow(path, m_list->topLevelItemCount());
    // The last column, the file name, stretches, so only the other columns are sized to their
    // contents.
    for (int c = 0; c < m_list->columnCount() - 1; ++c)
        m_list->resizeColumnToContents(c);
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    // Called even for an empty list, so that the restore button is disabled and the pass-phrase
    // row is reset.
    selectionChanged();
}

void frmWiederherstellen::addRow(const QString& path, int at) {
    // Each backup is described with the kept pass phrase. If it is unreadable, its problem text
    // fills the Kunden column instead of the counts.
    const GenerationInfo g = describeGeneration(path, Config::databasePassword());
    // Falls back to the file's modification time when the backup carries no valid creation time.
    const QDateTime made = g.made.isValid() ? g.made : QFileInfo(path).lastModified();
    auto* item = new QTreeWidgetItem;
    item->setText(0, made.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    item->setText(1, sizeText(g.size));
    if (g.readable) {
        item->setText(2, QString::number(g.customers));
        item->setText(3, QString::number(g.invoices));
        item->setText(4, g.newestInvoice);
    } else {
        item->setText(2, g.problem);
    }
    item->setText(5, QFileInfo(path).fileName());
    item->setToolTip(5, path);
    // The full path is stored in the item's data, and restoring reads it from there rather than
    // from the shortened file name.
    item->setData(0, Qt::UserRole, path);
    for (int c = 1; c <= 3; ++c)
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    m_list->insertTopLevelItem(at, item);
}

void frmWiederherstellen::selectionChanged() {
    m_cmdWiederherstellen->setEnabled(m_list->currentItem() != nullptr);
    m_lblKennwort->setVisible(false);
    m_txtKennwort->setVisible(false);
    m_txtKennwort->clear();
}

void frmWiederherstellen::cmdDatei_Click() {
    const QString path = DialogService::instance().openFileName(
        this, QStringLiteral("Sicherung wählen"), ProgramFolder::backupDir(),
        QStringLiteral("Datensicherungen (*.mdb *.MDB);;Alle Dateien (*)"));
    if (path.isEmpty())
        return;
    // An added file goes to the top and becomes current. Picking the same file twice adds two
    // rows.
    addRow(path, 0);
    m_list->setCurrentItem(m_list->topLevelItem(0));
}

void frmWiederherstellen::askForKey(const QString& why) {
    m_lblKennwort->setVisible(true);
    m_txtKennwort->setVisible(true);
    m_txtKennwort->setFocus();
    // The pass-phrase row stays visible until the selection changes, so the next restore sends
    // what is typed there.
    msgWarning(why, kMsgTitle, this);
}

void frmWiederherstellen::cmdWiederherstellen_Click() {
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    const QString path = item->data(0, Qt::UserRole).toString();
    const QString when = item->text(0);
    // Exclusive use is claimed before the confirmation question. If the claim fails, nothing else
    // happens.
    if (!claimExclusiveUse(this))
        return;
    if (!askYesNo(QStringLiteral("Soll der Stand vom %1 wiederhergestellt werden?\r\n"
                                 "Der aktuelle Stand wird vorher gesichert.")
                      .arg(when),
                  kMsgTitle, this))
        return;
    RestoreOutcome out;
    {
        WaitCursor wait;
        // A pass phrase is passed only while its row is visible; otherwise an empty string is
        // passed. The wait cursor ends when this block does.
        out = restoreGeneration(
            {path, !m_txtKennwort->isHidden() ? m_txtKennwort->text() : QString(),
             ProgramFolder::dataFile(), ProgramFolder::backupDir(), Session::CurrentUser},
            [this](const QString& text) {
                m_lblHinweis->setText(text);
                // repaint draws at once, because the restore runs inline without returning to the
                // event loop.
                m_lblHinweis->repaint();
            });
    }
    // The hint comes back after every outcome, including a failure.
    m_lblHinweis->setText(kHinweis);
    switch (out.kind) {
    case RestoreOutcome::Done:
        break;
    case RestoreOutcome::WrongKey:
        // The row is shown so that the user can retry with the pass phrase the backup was made
        // with.
        askForKey(out.description + QStringLiteral("\r\nBitte geben Sie das Kennwort ein, mit "
                                                   "dem die Sicherung angelegt wurde."));
        return;
    case RestoreOutcome::InUse:
        msgError(kExclusiveUse, kMsgTitle, this);
        return;
    case RestoreOutcome::Busy:
        msgWarning(out.description, kMsgTitle, this);
        return;
    default:
        // Every other outcome is shown as an error with the text that restoreGeneration supplied.
        msgError(out.description, kMsgTitle, this);
        return;
    }
    QString text = QStringLiteral("Die Datensicherung vom %1 wurde wiederhergestellt.").arg(when);
    // An empty previousState means no saved name is reported.
    if (!out.previousState.isEmpty())
        text += QStringLiteral("\r\nDer Stand davor ist gesichert als %1.")
                    .arg(QFileInfo(out.previousState).fileName());
    const QString numbers = issuedAfterText(out);
    if (!numbers.isEmpty())
        text += QStringLiteral("\r\n\r\n") + numbers;
    if (!out.notes.isEmpty())
        text += QStringLiteral("\r\n\r\n") + out.notes.join(QStringLiteral("\r\n"));
    text += QStringLiteral("\r\n\r\nBitte melden Sie sich neu an.");
    msgInfo(text, kMsgTitle, this);
    // The window closes first and the re-login window opens next, because everyone must sign in
    // again after the data file has changed.
    closeChildWindow(this);
    WindowRegistry::open(QStringLiteral("Neuanmeldung"));
}

} // namespace zrv
