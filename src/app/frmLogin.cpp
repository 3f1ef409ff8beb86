/*
 * Runs the sign-in dialog, which lists users, checks the password and starts the signed-in
 * session. Without a prepare function the user list is read at once. With one, the box holds only
 * the remembered user until prepared() runs it, queued after a paint, 200 ms after showing, or on
 * OK or Abbrechen. readUsers selects the remembered user and fills the password from
 * PasswordStore. A store that answers at once fills it immediately; otherwise askKeyring asks it
 * once the window has painted. cmdOK_Click checks the password, marks the session as signed in,
 * applies the menu rights and saves the user and, by choice, the password.
 */
#include "frmLogin.h"

#include "AppSettings.h"
#include "AppWindows.h"
#include "PasswordStore.h"
#include "PresenceKeeper.h"
#include "SignIn.h"
#include "frmMDI.h"

#include "admin/frmAnwender.h"
#include "data/DataFile.h"
#include "data/Passwords.h"
#include "data/Session.h"
#include "ui/DialogService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <utility>

namespace zrv {

// An empty prepare function means the data is already reachable, so the users are read in the
// constructor.
frmLogin::frmLogin(QWidget* parent) : frmLogin(parent, {}) {}

frmLogin::frmLogin(QWidget* parent, std::function<bool()> prepare)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("System-Anmeldung"));
    setModal(true);

    auto* lblUser = new QLabel(QStringLiteral("&Benutzername:"), this);
    lblUser->setObjectName(QStringLiteral("lblLabels_0"));
    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("cmdAnwender"));
    m_user->setEditable(false);
    m_user->setToolTip(QStringLiteral(
        "Benutzername auswählen und Passwort eingeben, um sich an das System anzumelden"));
    m_user->setMinimumContentsLength(18);
    lblUser->setBuddy(m_user);

    auto* lblPassword = new QLabel(QStringLiteral("&Kennwort:"), this);
    lblPassword->setObjectName(QStringLiteral("lblLabels_1"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    // As long as the user window lets a password be.
    m_password->setMaxLength(kMaxPasswordLength);
    m_password->setToolTip(QStringLiteral("Geben Sie Ihr Kennwort ein"));
    // The filter selects the password text on every focus-in; see eventFilter.
    m_password->installEventFilter(this);
    lblPassword->setBuddy(m_password);

    m_remember = new QCheckBox(QStringLiteral("Kennwort speichern"), this);
    m_remember->setObjectName(QStringLiteral("chkKennwort"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmLogin::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblUser, 0, 0);
    grid->addWidget(m_user, 0, 1);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(m_password, 1, 1);
    grid->addWidget(m_remember, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // SetFixedSize fixes the dialog at its layout's size, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    m_prepare = std::move(prepare);
    // Until preparation runs, the box holds only the user name from the settings, defaulting to
    // Administrator.
    if (m_prepare)
        m_user->addItem(
            readSetting(QStringLiteral("User"), QStringLiteral("Administrator")).toString());
    else
        readUsers();
    // The session counts as not signed in from the moment the window exists until OK succeeds.
    Session::LoginSucceeded = false;
}

// Once nothing is pending, it answers the stored result, which is true by default. std::exchange
// empties m_prepare before the call, so a paint or timer arriving during prepare cannot run it a
// second time. On failure, QDialog::reject is called directly, because the reject override would
// ask prepared() again and return without closing.
bool frmLogin::prepared() {
    if (!m_prepare)
        return m_reachable;
    const auto prepare = std::exchange(m_prepare, {});
    m_reachable = prepare();
    if (!m_reachable) {
        Session::LoginSucceeded = false;
        QDialog::reject();
        return false;
    }
    // readUsers may clear or replace the password field, so text the user typed while waiting is
    // saved and put back.
    const QString typed = m_password->text();
    const bool modified = m_password->isModified();
    readUsers();
    if (modified) // what the user typed meanwhile stays
        m_password->setText(typed);
    return true;
}

void frmLogin::readUsers() {
    AnwenderLesen(m_user);
    SetReportConnection();

    // The desktop's keyring answers through another process: it is asked once
    // the window is on screen, and its answer fills the box unless the user has
    // typed meanwhile.
    PasswordStore& store = PasswordStore::instance();
    // With a store that answers at once, an unavailable keyring is shown right away; otherwise
    // this waits for askKeyring.
    if (store.answersAtOnce())
        showKeyringState();
    const QString remembered =
        readSetting(QStringLiteral("User"), QStringLiteral("Administrator")).toString();
    // MatchFixedString compares without case, so a stored "administrator" still selects
    // "Administrator".
    const int index = m_user->findText(remembered, Qt::MatchFixedString);
    if (index >= 0) {
        m_user->setCurrentIndex(index);
        // A store that answers later is only flagged here; one that answers at once fills the
        // field unless the user has already typed.
        if (!store.answersAtOnce())
            m_keyringPending = true;
        else if (!m_password->isModified())
            showRemembered(store.read(m_user->currentText()));
    } else {
        // If the remembered user is gone, Administrator is selected. If Administrator is missing
        // too, findText gives -1 and nothing is selected, which cmdOK_Click treats as an empty
        // name.
        m_user->setCurrentIndex(m_user->findText(QStringLiteral("Administrator")));
        m_password->clear();
        m_remember->setChecked(false);
    }
    // When this runs from prepared() the window is already visible, so the keyring question is
    // queued here. askKeyring clears the flag on its first run, so a second call from paintEvent
    // returns at once.
    if (m_keyringPending && isVisible())
        QMetaObject::invokeMethod(this, &frmLogin::askKeyring, Qt::QueuedConnection);
}

void frmLogin::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    centerDialogInMainWindow(this);
    // Focus goes to the password only when a user is selected.
    if (m_user->currentIndex() >= 0)
        m_password->setFocus();
    // Should no frame come (a window system that does not expose it), the
    // preparation runs all the same.
    if (m_prepare)
        QTimer::singleShot(200, this, [this] { prepared(); });
}

void frmLogin::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    // The call is queued so it runs after the paint has finished, once the first frame has been
    // drawn.
    if (m_prepare)
        QMetaObject::invokeMethod(this, [this] { prepared(); }, Qt::QueuedConnection);
    else if (m_keyringPending)
        QMetaObject::invokeMethod(this, &frmLogin::askKeyring, Qt::QueuedConnection);
}

// The flag is cleared first so that further paints do not start more questions. The answer fills
// the field only if the same user is still selected and the field is empty and untouched;
// otherwise it would overwrite the user's input or another user's password.
void frmLogin::askKeyring() {
    if (!m_keyringPending)
        return;
    m_keyringPending = false;
    const QString user = m_user->currentText();
    PasswordStore::instance().readLater(user, this, [this, user](std::optional<QString> pw) {
        showKeyringState();
        if (m_user->currentText() == user && m_password->text().isEmpty() &&
            !m_password->isModified())
            showRemembered(pw);
    });
}

void frmLogin::showKeyringState() {
    PasswordStore& store = PasswordStore::instance();
    // The checkbox is only ever disabled here, never enabled again, and its tooltip tells why.
    if (!store.available()) {
        m_remember->setEnabled(false);
        m_remember->setToolTip(store.reason());
    }
}

void frmLogin::showRemembered(const std::optional<QString>& password) {
    // A missing answer becomes empty text, and longer passwords are cut to the field's limit. The
    // box ends up checked exactly when a non-empty password was filled in.
    m_password->setText(password.value_or(QString()).left(kMaxPasswordLength));
    m_remember->setChecked(!m_password->text().isEmpty());
}

bool frmLogin::eventFilter(QObject* o, QEvent* e) {
    // Selecting is deferred to the event loop, so it happens after the focus event, and any click
    // that caused it, have been handled.
    if (o == m_password && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_password, &QLineEdit::selectAll);
    return QDialog::eventFilter(o, e);
}

void frmLogin::cmdOK_Click() {
    // Runs a pending preparation first; if the data proved unreachable, the window has already
    // closed.
    if (!prepared())
        return;
    // With no selected user the name is empty, and the user is asked to fill in the fields.
    const QString user = m_user->currentIndex() >= 0 ? m_user->currentText() : QString();
    if (user.isEmpty()) {
        msgInfo(QStringLiteral("Bitte die Felder vollständig ausfüllen!"), kMsgTitle, this);
        return;
    }
    if (!CheckPassword(user, m_password->text())) {
        msgError(QStringLiteral("Anwender unbekannt oder ungültiges Kennwort. Bitte versuchen Sie "
                                "es noch einmal!"),
                 kMsgTitle, this);
        // Focus goes back to the password, where the event filter selects it for retyping.
        m_password->setFocus();
        return;
    }
    Session::LoginSucceeded = true;
    frmMDI* mdi = frmMDI::instance();
    if (mdi)
        mdi->setSignedIn(true);
    ApplyMenuRights(mdi, user);
    if (mdi)
        mdi->setWindowTitle(signedInCaption(user));
    writeSetting(QStringLiteral("User"), user);
    // The password is never written to the settings file; the keyring keeps it.
    writeSetting(QStringLiteral("Kennwort"), QString());
    PasswordStore& store = PasswordStore::instance();
    // Remembering needs the box both checked and enabled, and it is disabled when the keyring is
    // unavailable. When not remembering, any stored password for this user is removed while the
    // keyring is available.
    const bool remember = m_remember->isChecked() && m_remember->isEnabled();
    if (remember && !store.write(user, m_password->text()))
        msgWarning(QStringLiteral("Das Kennwort konnte nicht gespeichert werden: der Schlüsselbund "
                                  "des Desktops hat es abgelehnt.\r\nBei der nächsten Anmeldung "
                                  "geben Sie es bitte wieder ein."),
                   kMsgTitle, this);
    else if (!remember && store.available())
        store.remove(user);
    // The dialog is accepted before the sign-in is logged. The reminder timer then fires every
    // 10000 ms, ten seconds, and the next reminder is due at once.
    accept();
    LogSignIn(Session::CurrentUser);
    if (mdi)
        mdi->timer1()->start(10000);
    Session::NextReminderTime = QTime::currentTime();
    afterSignIn(mdi, user);
}

// Cancelling also runs a pending preparation first; if that closed the window already, nothing
// more is done.
void frmLogin::reject() {
    if (!prepared())
        return;
    Session::LoginSucceeded = false;
    QDialog::reject();
}

} // namespace zrv
