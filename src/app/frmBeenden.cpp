/*
 * Lets the user either lock the program or end it, optionally making a backup before ending. The
 * radio buttons change the action button's caption, and Return or Enter on them presses that
 * button. cmdBeenden_Click records the outcome in Session::ExitConfirmed. It is set to 0 when the
 * window is built and stays 0 when locking. It becomes 1 only when ending, and only after any
 * chosen backup has finished.
 */
#include "frmBeenden.h"

#include "AppWindows.h"
#include "frmProgrammSperren.h"

#include "admin/BackupSettings.h"
#include "admin/BackupUi.h"
#include "data/Session.h"
#include "ui/WindowHost.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zrv {

frmBeenden::frmBeenden(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmBeenden"));
    setWindowTitle(QStringLiteral("Programm beenden?"));
    setProperty("zrvFixedFrame", true);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* box = new QGroupBox(this);
    m_abmelden = new QRadioButton(QStringLiteral("Abmelden"), box);
    m_abmelden->setObjectName(QStringLiteral("optBeenden_0"));
    m_abmelden->setToolTip(QStringLiteral("Abmelden und Programm sperren"));
    m_beenden = new QRadioButton(QStringLiteral("Programm beenden"), box);
    m_beenden->setObjectName(QStringLiteral("optBeenden_1"));
    m_beenden->setToolTip(QStringLiteral("Beendet das Programm"));
    // Ending is the preselected choice, which matches the initial "&Beenden" caption.
    m_beenden->setChecked(true);
    auto* opts = new QVBoxLayout(box);
    opts->addWidget(m_abmelden);
    opts->addWidget(m_beenden);

    m_button = new QPushButton(QStringLiteral("&Beenden"), this);
    m_button->setObjectName(QStringLiteral("cmdBeenden"));
    QFont bold = m_button->font();
    bold.setBold(true);
    m_button->setFont(bold);
    m_button->setDefault(true);

    m_backup = new QCheckBox(QStringLiteral("Vorher eine Datensicherung durchführen"), this);
    m_backup->setObjectName(QStringLiteral("chkDatensicherung"));
    // Hidden unless backupOfferWanted() asks for it. cmdBeenden_Click checks isHidden, so a hidden
    // checkbox never starts a backup.
    m_backup->setVisible(backupOfferWanted());
    m_backup->setToolTip(BackupSettings::reminderText());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(m_backup);
    layout->addWidget(m_button);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Both buttons report every change, and the event filter sits only on these two buttons.
    for (QRadioButton* o : {m_abmelden, m_beenden}) {
        connect(o, &QRadioButton::toggled, this, &frmBeenden::optionChanged);
        o->installEventFilter(this);
    }
    connect(m_button, &QPushButton::clicked, this, &frmBeenden::cmdBeenden_Click);
    Session::ExitConfirmed = 0;
}

frmBeenden* frmBeenden::open() {
    // Only one such window exists. A second request brings the existing one forward.
    if (auto* w = qobject_cast<frmBeenden*>(findChildWindow(QStringLiteral("frmBeenden")))) {
        raiseChildWindow(w->objectName());
        return w;
    }
    auto* w = new frmBeenden;
    showChildWindow(w);
    CenterInMainWindow(w);
    return w;
}

bool frmBeenden::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Return or Enter on a radio button acts like clicking the action button. Other keys pass
        // on as usual.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_button->click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void frmBeenden::optionChanged() {
    m_button->setText(m_abmelden->isChecked() ? QStringLiteral("&Abmelden")
                                              : QStringLiteral("&Beenden"));
}

void frmBeenden::cmdBeenden_Click() {
    const bool lock = m_abmelden->isChecked();
    // A backup runs only when ending. Any result other than Done unchecks the box and keeps the
    // window open, so a second click ends without a backup.
    if (!lock && !m_backup->isHidden() && m_backup->isChecked() &&
        backupWithMessages(this, QString()) != BackupOutcome::Done) {
        // The user sees why and decides again: with another try or without.
        m_backup->setChecked(false);
        return;
    }
    // The main window is fetched before this window closes. Without a WindowHost it is null:
    // locking then gets null, and ending closes only this window.
    QWidget* main = WindowHost::instance() ? WindowHost::instance()->mainWidget() : nullptr;
    // Inside the main window, the MDI frame is closed rather than the bare widget.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
    if (lock) {
        frmProgrammSperren::lock(main);
        Session::ExitConfirmed = 0;
        return;
    }
    Session::ExitConfirmed = 1;
    if (main)
        main->close();
}

} // namespace zrv
