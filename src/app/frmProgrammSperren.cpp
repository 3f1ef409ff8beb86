/*
 * Builds a modal lock dialog that only the session's own user name and password can close. lock()
 * runs it with exec(). cmdEntsperren_Click is the only path in this class that calls accept(), and
 * it sets m_unlocked first. Until then the overridden reject() and closeEvent() turn away Escape
 * and close requests.
 */
#include "frmProgrammSperren.h"

#include "AppWindows.h"

#include "data/Session.h"
#include "ui/DialogService.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zrv {

frmProgrammSperren::frmProgrammSperren(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmProgrammSperren"));
    setWindowTitle(QStringLiteral("Programm gesperrt"));
    setModal(true);
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(9.75);
    setFont(f);

    auto* heading = new QLabel(
        QStringLiteral("ZRV Tallmark wurde vom Anwender exklusiv gesperrt und kann nur durch den "
                       "Anwender selbst wieder entsperrt werden. Um das Programm wieder zu "
                       "entsperren, geben Sie bitte das Kennwort ein."),
        this);
    heading->setObjectName(QStringLiteral("lblUeberschrift"));
    heading->setWordWrap(true);
    heading->setStyleSheet(QStringLiteral("color: #0000ff;"));
    // Keeps the word-wrapped heading about 48 average characters wide; without a minimum, the
    // fixed-size layout could squeeze it into a narrow column.
    heading->setMinimumWidth(heading->fontMetrics().averageCharWidth() * 48);

    m_user = new QLineEdit(Session::CurrentUser, this);
    m_user->setObjectName(QStringLiteral("txtUsername"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPasswort"));
    m_password->setEchoMode(QLineEdit::Password);

    auto* button = new QPushButton(QStringLiteral("Entsperren"), this);
    button->setObjectName(QStringLiteral("cmdEntsperren"));
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &frmProgrammSperren::cmdEntsperren_Click);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Benutzername:"), m_user);
    form->addRow(QStringLiteral("Kennwort:"), m_password);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addSpacing(6);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmProgrammSperren::lock(QWidget* parent) {
    frmProgrammSperren dlg(parent);
    dlg.exec();
}

void frmProgrammSperren::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    centerDialogInMainWindow(this);
    // The user name is already filled in from the session, so the caret goes straight to the
    // password.
    m_password->setFocus();
}

void frmProgrammSperren::cmdEntsperren_Click() {
    // Both boxes must equal the session values exactly, letter case included; on a mismatch the
    // dialog stays open and only the error message appears.
    if (m_user->text() == Session::CurrentUser && m_password->text() == Session::CurrentPassword) {
        m_unlocked = true;
        accept();
        return;
    }
    msgError(QStringLiteral("Benutzername und Kennwort ungültig!"), kMsgTitle, this);
}

void frmProgrammSperren::reject() {}

void frmProgrammSperren::closeEvent(QCloseEvent* e) {
    if (m_unlocked)
        e->accept();
    else
        e->ignore();
}

} // namespace zrv
