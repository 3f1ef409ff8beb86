/*
 * Runs the modal first-start dialog shown when no data file exists, offering three options: create
 * a new data file, link to an existing one, or end the program. Weiter acts on the checked option.
 * Ending rejects, and linking accepts with Choice::Verknuepfen. Creating checks the password pair
 * with passwordProblem and then calls createDataFileHere, which switches ProgramFolder to
 * m_folder, creates the file and prepares its folders. chooseFolder can change m_folder, and it
 * can close the dialog at once when a data file already lies in the chosen folder. Callers read
 * choice() and folder() after the dialog ends; choice() stays Ende on every reject.
 */
#include "frmErsterStart.h"

#include "data/DataFile.h"
#include "data/ErrorLog.h"
#include "data/Session.h"
#include "ui/DialogService.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace zrv {

namespace {
// The same length the users window allows a password.
constexpr int kMaxPasswordLength = 30;

// True only when stat succeeds on the folder and its group-write bit is set, so a folder that
// cannot be examined counts as not shared; QFile::encodeName gives the path in the local 8-bit
// encoding that stat expects.
bool groupShared(const QString& folder)
{
    struct stat st {};
    return ::stat(QFile::encodeName(folder).constData(), &st) == 0 && (st.st_mode & S_IWGRP);
}

// In a folder a group shares, colleagues must be able to open and write what is
// created there; nobody outside the group reads it.
void shareWithGroup(const QString& folder)
{
    // Read and write for owner, current user and group; no Other flag is set, so everyone outside
    // the group gets no access at all.
    const QFile::Permissions rw = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                  QFile::WriteUser | QFile::ReadGroup | QFile::WriteGroup;
    // Folders also need the execute bits, or group members could not enter them or reach the files
    // inside.
    const QFile::Permissions x = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup;
    // Only the DB and Backup subfolders are changed, not the chosen folder itself; the bool that
    // setPermissions returns is ignored, so a missing subfolder passes silently.
    for (const QString& dir : {QStringLiteral("DB"), QStringLiteral("Backup")})
        QFile::setPermissions(QDir(folder).filePath(dir), rw | x);
    // Only plain files directly inside DB get read and write without execute; files in Backup and
    // anything in deeper folders keep their permissions.
    const QDir db(QDir(folder).filePath(QStringLiteral("DB")));
    for (const QString& name : db.entryList(QDir::Files))
        QFile::setPermissions(db.filePath(name), rw);
}
} // namespace

// The flags give a title bar with a close button only, because CustomizeWindowHint drops the
// default buttons. The folder starts as the current program folder, so creating without choosing
// another folder puts the data file there.
frmErsterStart::frmErsterStart(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmErsterStart"));
    setWindowTitle(QStringLiteral("ZRV Tallmark – Erster Start"));
    setModal(true);
    m_folder = ProgramFolder::path();

    auto* intro = new QLabel(
        QStringLiteral("Es gibt noch keine Datendatei. Wie möchten Sie beginnen?"), this);
    intro->setObjectName(QStringLiteral("lblEinleitung"));

    m_create = new QRadioButton(QStringLiteral("&Neue Datendatei anlegen"), this);
    m_create->setObjectName(QStringLiteral("optAnlegen"));
    // Creating is the preselected option, which is why the focus goes to the password at the end
    // of the constructor.
    m_create->setChecked(true);
    m_link = new QRadioButton(QStringLiteral("&Vorhandene Datendatei verknüpfen"), this);
    m_link->setObjectName(QStringLiteral("optVerknuepfen"));
    m_link->setToolTip(QStringLiteral("Eine Datendatei an anderer Stelle verwenden, "
                                      "etwa auf dem Server des Betriebs"));
    m_end = new QRadioButton(QStringLiteral("Programm &beenden"), this);
    m_end->setObjectName(QStringLiteral("optBeenden"));

    m_createFields = new QGroupBox(QStringLiteral("Neue Datendatei"), this);
    m_createFields->setObjectName(QStringLiteral("FrameAnlegen"));
    auto* grid = new QGridLayout(m_createFields);
    auto* lblFolder = new QLabel(QStringLiteral("Ordner:"), m_createFields);
    m_folderLabel = new QLabel(m_createFields);
    m_folderLabel->setObjectName(QStringLiteral("lblOrdner"));
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_folderLabel->setWordWrap(true);
    m_chooseFolder = new QPushButton(QStringLiteral("&Anderer Ordner …"), m_createFields);
    m_chooseFolder->setObjectName(QStringLiteral("cmdOrdner"));
    m_chooseFolder->setToolTip(QStringLiteral(
        "Einen gemeinsamen Ordner wählen, den mehrere Anwender über ihre Gruppe lesen und "
        "schreiben dürfen"));
    auto* lblPassword = new QLabel(QStringLiteral("&Kennwort des Administrators:"), m_createFields);
    m_password = new QLineEdit(m_createFields);
    m_password->setObjectName(QStringLiteral("txtKennwort"));
    m_password->setEchoMode(QLineEdit::Password);
    // Both fields are capped at the same length that passwordProblem checks, so its length rule
    // cannot fail for text typed here.
    m_password->setMaxLength(kMaxPasswordLength);
    m_password->setToolTip(QStringLiteral("Kennwort des Anwenders Administrator ..."));
    lblPassword->setBuddy(m_password);
    auto* lblRepeat = new QLabel(QStringLiteral("Kennwort &wiederholen:"), m_createFields);
    m_repeat = new QLineEdit(m_createFields);
    m_repeat->setObjectName(QStringLiteral("txtKennwortWiederholen"));
    m_repeat->setEchoMode(QLineEdit::Password);
    m_repeat->setMaxLength(kMaxPasswordLength);
    lblRepeat->setBuddy(m_repeat);
    m_demo = new QCheckBox(QStringLiteral("Mit einem &Beispielbetrieb zum Ausprobieren"),
                           m_createFields);
    m_demo->setObjectName(QStringLiteral("chkDemodaten"));
    grid->addWidget(lblFolder, 0, 0);
    grid->addWidget(m_folderLabel, 0, 1);
    grid->addWidget(m_chooseFolder, 0, 2);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(m_password, 1, 1, 1, 2);
    grid->addWidget(lblRepeat, 2, 0);
    grid->addWidget(m_repeat, 2, 1, 1, 2);
    grid->addWidget(m_demo, 3, 1, 1, 2);
    // Column 1 takes all spare width, so the folder label and both password fields grow with the
    // window.
    grid->setColumnStretch(1, 1);

    auto* weiter = new QPushButton(QStringLiteral("&Weiter"), this);
    weiter->setObjectName(QStringLiteral("cmdWeiter"));
    weiter->setDefault(true);
    auto* ende = new QPushButton(QStringLiteral("Abbre&chen"), this);
    ende->setObjectName(QStringLiteral("cmdAbbrechen"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_create);
    layout->addWidget(m_createFields);
    layout->addWidget(m_link);
    layout->addWidget(m_end);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(weiter);
    buttons->addWidget(ende);
    layout->addLayout(buttons);
    // A minimum width of about seventy average characters of the dialog's font leaves the folder
    // path room before its label wraps.
    setMinimumWidth(fontMetrics().averageCharWidth() * 70);

    // Only the create and link buttons are connected. The three radio buttons share a parent and
    // so exclude each other, and checking m_end unchecks one of the other two. That emits toggled,
    // so optionChanged still runs.
    connect(m_create, &QRadioButton::toggled, this, &frmErsterStart::optionChanged);
    connect(m_link, &QRadioButton::toggled, this, &frmErsterStart::optionChanged);
    connect(m_chooseFolder, &QPushButton::clicked, this, &frmErsterStart::chooseFolder);
    connect(weiter, &QPushButton::clicked, this, &frmErsterStart::cmdWeiter_Click);
    // Abbrechen rejects directly, leaving m_choice at Ende.
    connect(ende, &QPushButton::clicked, this, &frmErsterStart::reject);
    // Fills the folder label and sets the enabled state of the create fields before the first
    // show, as the signals only fire on later changes.
    showFolder();
    optionChanged();
    m_password->setFocus();
}

// The rules are checked in order and the first one broken returns its message. Example: "" and ""
// report the empty password even though they match, while "abc" and "abd" report the mismatch. A
// password longer than 30 can only come from a caller other than this dialog's capped fields.
QString frmErsterStart::passwordProblem(const QString& password, const QString& repeated) {
    if (password.isEmpty())
        return QStringLiteral("Bitte geben Sie ein Kennwort für den Administrator ein.");
    if (password.size() > kMaxPasswordLength)
        return QStringLiteral("Das Kennwort darf höchstens %1 Zeichen lang sein.")
            .arg(kMaxPasswordLength);
    if (password != repeated)
        return QStringLiteral("Die beiden Kennwörter stimmen nicht überein.");
    return {};
}

void frmErsterStart::showFolder() {
    m_folderLabel->setText(QDir::toNativeSeparators(m_folder));
}

void frmErsterStart::optionChanged() {
    // Disabling the group box disables the folder button, both password fields and the demo box
    // with it.
    m_createFields->setEnabled(m_create->isChecked());
}

void frmErsterStart::chooseFolder() {
    const QString dir = DialogService::instance().existingDirectory(
        this, QStringLiteral("Ordner für die Datendatei wählen"), m_folder);
    // An empty answer means the user cancelled the folder dialog; the previous folder stays.
    if (dir.isEmpty())
        return;
    const QFileInfo info(dir);
    // An unusable folder is refused with a warning, and m_folder keeps its earlier value.
    if (!info.isDir() || !info.isWritable()) {
        msgWarning(QStringLiteral("In den Ordner %1 dürfen Sie nicht schreiben. Bitte wählen Sie "
                                  "einen anderen Ordner.")
                       .arg(QDir::toNativeSeparators(dir)),
                   kMsgTitle, this);
        return;
    }
    // Stores the absolute form, so later comparisons and the saved choice do not depend on how the
    // dialog spelled the path.
    m_folder = QDir(dir).absolutePath();
    showFolder();
    // A colleague may have created the data file there already: then it is used
    // as it is, and only the choice is kept.
    if (QFileInfo::exists(QDir(m_folder).filePath(QStringLiteral("DB/Daten.mdb")))) {
        // On yes, the folder is recorded both as the chosen folder and as the current one, and the
        // dialog accepts as Angelegt without creating anything. On no, the dialog stays open with
        // the new folder selected.
        if (askYesNo(QStringLiteral("Im Ordner %1 gibt es bereits eine Datendatei. Möchten Sie "
                                    "mit dieser Datendatei arbeiten?")
                         .arg(QDir::toNativeSeparators(m_folder)),
                     kMsgTitle, this)) {
            ProgramFolder::setChosenFolder(m_folder);
            ProgramFolder::set(m_folder);
            m_choice = Choice::Angelegt;
            accept();
        }
    }
}

// The order matters: ending and linking need no password, so only the create path reaches the
// password check.
void frmErsterStart::cmdWeiter_Click() {
    if (m_end->isChecked()) {
        reject();
        return;
    }
    if (m_link->isChecked()) {
        m_choice = Choice::Verknuepfen;
        accept();
        return;
    }
    const QString problem = passwordProblem(m_password->text(), m_repeat->text());
    if (!problem.isEmpty()) {
        msgWarning(problem, kMsgTitle, this);
        // Only the repeat field is cleared and the first password is selected, so the user types
        // both fresh.
        m_repeat->clear();
        m_password->setFocus();
        m_password->selectAll();
        return;
    }
    // On failure the dialog stays open; createDataFileHere has already shown the error.
    if (createDataFileHere()) {
        m_choice = Choice::Angelegt;
        accept();
    }
}

bool frmErsterStart::createDataFileHere() {
    // The folder in effect before is kept so a failed creation can switch back to it.
    const QString previous = ProgramFolder::path();
    ProgramFolder::set(m_folder);
    // The data file path is requested only after the switch to m_folder.
    const QString path = ProgramFolder::localDataFile();
    try {
        createDataFile(path, Config::databasePassword(), m_password->text(), m_demo->isChecked());
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Datendatei anlegen"),
                 QStringLiteral("cmdWeiter_Click;Formular=ErsterStart"));
        ProgramFolder::set(previous);
        msgError(QStringLiteral("Die Datendatei konnte im Ordner %1 nicht angelegt werden. "
                                "Bitte prüfen Sie, ob Sie dort schreiben dürfen und genug Platz "
                                "ist.")
                     .arg(QDir::toNativeSeparators(m_folder)),
                 kMsgTitle, this);
        return false;
    }
    // Creates Backup if it is missing; the result of mkpath is ignored.
    QDir(m_folder).mkpath(QStringLiteral("Backup"));
    // Permissions are widened only when the chosen folder itself is writable by its group.
    if (groupShared(m_folder))
        shareWithGroup(m_folder);
    // Records the choice when the folder differs from the one in effect before, or when a chosen
    // folder was already stored and must now be overwritten. Example: creating in the unchanged
    // program folder with nothing stored records nothing.
    if (QDir(m_folder) != QDir(previous) || !ProgramFolder::chosenFolder().isEmpty())
        ProgramFolder::setChosenFolder(m_folder);
    return true;
}

} // namespace zrv
