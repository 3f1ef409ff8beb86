/*
 * Links a client installation to the data file of a server installation and takes a new database
 * pass phrase when the kept one no longer opens the data file. Aufruf fills in the local DB
 * folder, shows any stored link through ShowCurrentLink, shows the window and then runs checkKey,
 * which reveals the pass-phrase row only on a wrong-password error. The folder button picks a
 * server folder and enables OK. OK links the data tables and marks the window as linked, which
 * closeEvent uses to ask for a restart. An event filter on the window and on every child widget
 * handles Return, Enter and Escape, and gathers typed text that is matched against a fixed key
 * sequence.
 */
#include "frmDatenverknuepfung.h"

#include "DataLink.h"
#include "Rekey.h"
#include "frmDatensicherung.h"

#include "data/DataFile.h"
#include "data/ErrorLog.h"
#include "data/FileSafety.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/WindowHost.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zrv {

namespace {
// Compared on each key release with the text typed at the window itself. An exact match opens the
// backup window in mode 1, and only for a signed-in user.
const QString kServiceKeys = QStringLiteral("kolbrimtaspfolkra");
}

frmDatenverknuepfung::frmDatenverknuepfung(QWidget* parent) : QWidget(parent) {
    // Each label wraps its text, so the fixed window width set below decides where lines break.
    auto label = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setWordWrap(true);
        return l;
    };
    auto* intro = label(QStringLiteral("lblDaten_0"),
                        QStringLiteral("Die lokale Datenbank aus dem Verzeichnis \\DB muss sich mit "
                                       "der Serverdatenbank verbinden. Dazu wählen Sie bitte das "
                                       "Installationsverzeichnis der Hauptanwendung und wählen das "
                                       "Verzeichnis \\DB aus."));
    auto* warning = label(QStringLiteral("Label1"),
                          QStringLiteral("Sie müssen sicherstellen, dass die Serveranwendung "
                                         "gestartet wurde, sonst ist keine Verbindung möglich!"));
    warning->setStyleSheet(QStringLiteral("color: #ff0000; font-weight: bold;"));
    auto* localLabel = label(QStringLiteral("lblDaten_1"),
                             QStringLiteral("Ihr lokale Datenbank befindet sich im Verzeichnis:"));
    auto* serverLabel = label(QStringLiteral("lblDaten_2"),
                              QStringLiteral("Die Serverdatenbank befindet sich im Verzeichnis:"));
    for (int i = 0; i < 2; ++i) {
        m_txtDaten[i] = new QLineEdit(this);
        m_txtDaten[i]->setObjectName(QStringLiteral("txtDaten_%1").arg(i));
        // Both paths are for display only. The server path changes only through the folder button
        // and never by typing.
        m_txtDaten[i]->setEnabled(false);
    }
    m_cmdDaten = new QPushButton(QStringLiteral("..."), this);
    m_cmdDaten->setObjectName(QStringLiteral("cmdDaten"));
    // The button is as wide as four dots plus 16 pixels, whatever the font.
    m_cmdDaten->setFixedWidth(m_cmdDaten->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    connect(m_cmdDaten, &QPushButton::clicked, this, &frmDatenverknuepfung::cmdDaten_Click);
    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmDatenverknuepfung::cmdOK_Click);

    auto* grid = new QGridLayout;
    grid->addWidget(localLabel, 0, 0, 1, 2);
    grid->addWidget(m_txtDaten[0], 1, 0);
    grid->addWidget(serverLabel, 2, 0, 1, 2);
    grid->addWidget(m_txtDaten[1], 3, 0);
    grid->addWidget(m_cmdDaten, 3, 1);
    grid->setColumnMinimumWidth(0, 380);

    m_lblKennwort = label(QStringLiteral("lblKennwort"),
                          QStringLiteral("Das Datenbankkennwort wurde geändert. Bitte geben Sie "
                                         "das neue Datenbankkennwort ein:"));
    m_txtKennwort = new QLineEdit(this);
    m_txtKennwort->setObjectName(QStringLiteral("txtKennwort"));
    m_txtKennwort->setEchoMode(QLineEdit::Password);
    m_cmdKennwort = new QPushButton(QStringLiteral("Ü&bernehmen"), this);
    m_cmdKennwort->setObjectName(QStringLiteral("cmdKennwort"));
    connect(m_cmdKennwort, &QPushButton::clicked, this, &frmDatenverknuepfung::cmdKennwort_Click);
    auto* key = new QHBoxLayout;
    key->addWidget(m_txtKennwort, 1);
    key->addWidget(m_cmdKennwort);
    // The pass-phrase row starts hidden. checkKey shows it only when the data file rejects the
    // kept pass phrase.
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblKennwort, m_txtKennwort, m_cmdKennwort})
        w->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(warning);
    layout->addLayout(grid);
    layout->addWidget(m_lblKennwort);
    layout->addLayout(key);
    layout->addWidget(m_cmdOK, 0, Qt::AlignRight);

    setupChildWindow(this, QStringLiteral("frmDatenverknuepfung"),
                     QStringLiteral("Datenverknüpfung [Client]"));
    setFixedWidth(460);
    // Runs last so that every child built above gets the filter. Widgets added after this call
    // would not get it.
    watchKeys(this);
}

// The window sees each key before its controls do.
void frmDatenverknuepfung::watchKeys(QObject* o) {
    // The filter goes on the object first and then down through all widget children, so a key
    // reaches eventFilter at the focused control before the control handles it.
    o->installEventFilter(this);
    for (QObject* child : o->children())
        if (child->isWidgetType())
            watchKeys(child);
}

void frmDatenverknuepfung::Aufruf() {
    // OK stays off until ShowCurrentLink finds a stored link or a server folder is chosen.
    m_cmdOK->setEnabled(false);
    // The result is the program folder's DB subfolder in native separators with a trailing
    // separator. For example, a program folder C:\App gives C:\App\DB\.
    m_txtDaten[0]->setText(
        QDir::toNativeSeparators(QDir(ProgramFolder::path()).filePath(QStringLiteral("DB"))) +
        QDir::separator());
    ShowCurrentLink();
    SetStatusText(QStringLiteral("Datenverknüpfung herstellen ..."));
    // m_typed is cleared only here, so a match needs exactly the key sequence and nothing else
    // typed at the window since it was opened.
    m_typed.clear();
    showFixedChildWindow(this);
    checkKey();
}

void frmDatenverknuepfung::checkKey() {
    bool wrong = false;
    try {
        // Only opening is tried. Any error other than a wrong password, such as a missing or busy
        // file, leaves the row hidden.
        Database::open(ProgramFolder::dataFile(), Config::databasePassword());
    } catch (const DbError& e) {
        wrong = e.number() == Err::WrongPassword;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblKennwort, m_txtKennwort, m_cmdKennwort})
        w->setVisible(wrong);
    if (wrong)
        m_txtKennwort->setFocus();
}

void frmDatenverknuepfung::cmdKennwort_Click() {
    const QString typed = m_txtKennwort->text();
    try {
        // The typed pass phrase must open the main data file before anything is kept. On any
        // failure the field is selected for retyping and nothing changes.
        Database::open(ProgramFolder::dataFile(), typed);
    } catch (const DbError& e) {
        if (e.number() == Err::WrongPassword)
            msgWarning(QStringLiteral("Das Kennwort passt nicht zur Datendatei."), kMsgTitle, this);
        else
            msgError(QStringLiteral("Die Datendatei kann nicht geöffnet werden.\r\n") +
                         systemErrorText(e.number()),
                     kMsgTitle, this);
        m_txtKennwort->selectAll();
        m_txtKennwort->setFocus();
        return;
    }
    // A client's own file follows the server's pass phrase: only this
    // installation uses it.
    const QString local = ProgramFolder::localDataFile();
    // Only a linked client has a local file of its own to bring into step with the server's pass
    // phrase.
    if (!ProgramFolder::linkedDataFile().isEmpty()) {
        try {
            // If the local file already opens with the new pass phrase, it is not rekeyed.
            Database::open(local, typed);
        } catch (const DbError&) {
            try {
                // Rekeys the local file from the kept pass phrase to the typed one. A database
                // error is logged and a file error produces no message. In either case the new
                // pass phrase is still kept below.
                rekeyLocalFile(local, Config::databasePassword(), typed);
            } catch (const DbError& e) {
                LogError(e, QStringLiteral("Fehler beim Übernehmen des Datenbankkennworts"),
                         QStringLiteral("cmdKennwort_Click;Formular=Datenverknuepfung"));
            } catch (const FileError&) {
            }
        }
    }
    // kept is false when the pass phrase could not be stored on this workstation. The message then
    // says it will be asked for again at the next start.
    const bool kept = Config::keepDatabasePassword(typed);
    SetReportConnection();
    m_txtKennwort->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblKennwort, m_txtKennwort, m_cmdKennwort})
        w->setVisible(false);
    msgInfo(QStringLiteral("Das Datenbankkennwort wurde übernommen.") +
                (kept ? QString()
                      : QStringLiteral("\r\nEs konnte auf diesem Arbeitsplatz nicht gespeichert "
                                       "werden und wird beim nächsten Start wieder erfragt.")) +
                QStringLiteral("\r\nBitte starten Sie das Programm neu ..."),
            kMsgTitle, this);
}

// Enables OK only when the local data file opens and holds a stored link. Neither failure here
// disables OK.
void frmDatenverknuepfung::ShowCurrentLink() {
    try {
        // The local file must open before the stored link is read. Only the file-in-use error gets
        // a message; any other failure returns without one.
        Database::open(ProgramFolder::localDataFile(), Config::databasePassword());
    } catch (const DbError& e) {
        if (e.number() == Err::FileInUse)
            msgError(QStringLiteral("Die Datenbank ist von einem anderen in Benutzung und kann nicht "
                                    "geöffnet werden!\r\nBitte schließen Sie die Anwendung und "
                                    "versuchen Sie es erneut!"),
                     kMsgTitle, this);
        return;
    }
    const QString linked = ProgramFolder::storedLinkedDataFile();
    // An empty stored link leaves the server field empty and OK as it was.
    if (linked.isEmpty())
        return;
    m_txtDaten[1]->setText(QDir::toNativeSeparators(linked));
    m_cmdOK->setEnabled(true);
}

void frmDatenverknuepfung::cmdDaten_Click() {
    const QString folder = ChooseServerFolder(this, QStringLiteral("Verknüpfung"));
    // The file name Daten.mdb is appended straight to the chosen folder with no separator added. A
    // cancelled choice (empty folder) clears the path and disables OK.
    m_txtDaten[1]->setText(folder.isEmpty() ? QString() : folder + QStringLiteral("Daten.mdb"));
    m_cmdOK->setEnabled(!folder.isEmpty());
}

void frmDatenverknuepfung::cmdOK_Click() {
    // The shown native path is turned back to Qt separators before linking. If linking fails, the
    // window stays open and m_linked stays false.
    if (!LinkDataTables(QDir::fromNativeSeparators(m_txtDaten[1]->text()), this))
        return;
    msgInfo(QStringLiteral("Client-Datenbank aktualisiert."), kMsgTitle, this);
    // Makes closeEvent ask for a restart.
    m_linked = true;
    closeChildWindow(this);
}

bool frmDatenverknuepfung::eventFilter(QObject* o, QEvent* e) {
    // Keys the controls ignore travel on to the window itself, so the typed
    // buffer is read there only: a key counted at a control would count twice.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // OK is the default and the cancel button alike.
        if (o == m_txtKennwort && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            m_cmdKennwort->click();
            return true;
        }
        // These three keys are consumed everywhere, even when OK is disabled, so they never reach
        // a control or the typed buffer.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ||
            k->key() == Qt::Key_Escape) {
            if (m_cmdOK->isEnabled())
                m_cmdOK->click();
            return true;
        }
        // Only keys delivered to the window itself are gathered. Each key's text is appended, so
        // the buffer grows until Aufruf clears it again.
        if (o == this)
            m_typed += k->text();
    } else if (e->type() == QEvent::KeyRelease && o == this && m_typed == kServiceKeys &&
               Session::LoginSucceeded) {
        // The backup window reaches the data: only for someone signed in.
        singleWindow<frmDatensicherung>()->Aufruf(1);
    }
    // Every other event passes on unchanged, so controls still get ordinary typing.
    return QWidget::eventFilter(o, e);
}

void frmDatenverknuepfung::closeEvent(QCloseEvent* e) {
    // A new link takes effect at the next start, also for a signed-in user.
    if ((Session::StartedFromStartup && !m_txtDaten[1]->text().isEmpty()) || m_linked)
        msgInfo(QStringLiteral("Bitte starten Sie das Programm neu ..."), kMsgTitle, this);
    // Closing is never refused. The restart message is shown once a server path is filled in after
    // a start from startup, or after a successful link.
    e->accept();
}

} // namespace zrv
