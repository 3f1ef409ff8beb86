/*
 * Dialog for changing the pass phrase of the data file. Three password boxes take the current
 * phrase, the new phrase and its repetition. Ändern checks them in order, then claims exclusive
 * use and calls changeDataFileKey with the new phrase. Progress texts replace the hint label while
 * the call runs, and the outcome kind picks the message. Only success closes the window. open() is
 * the entry point; it refuses non-administrators and installations with a linked data file.
 */
#include "frmDatenbankkennwort.h"

#include "DataLink.h"
#include "ExclusiveUse.h"
#include "Rekey.h"

#include "data/Session.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/WindowHost.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zrv {

namespace {
// Put back after each change attempt, because the progress callback overwrites the label.
const QString kHinweis = QStringLiteral(
    "Mit diesem Kennwort sind die Datendatei, ihre Archive und alle neuen Sicherungen "
    "verschlüsselt. Vor dem Ändern wird eine Datensicherung angelegt; ältere Sicherungen behalten "
    "ihr bisheriges Kennwort. Die anderen Arbeitsplätze fragen beim nächsten Start einmal nach "
    "dem neuen Kennwort.");
}

frmDatenbankkennwort::frmDatenbankkennwort(QWidget* parent) : QWidget(parent) {
    m_lblHinweis = new QLabel(kHinweis, this);
    m_lblHinweis->setObjectName(QStringLiteral("lblHinweis"));
    m_lblHinweis->setWordWrap(true);
    // About 60 average characters wide, so the wrapped hint gets a fixed, readable width.
    m_lblHinweis->setMinimumWidth(m_lblHinweis->fontMetrics().averageCharWidth() * 60);

    auto* form = new QFormLayout;
    const QString labels[3] = {QStringLiteral("&Bisheriges Kennwort:"),
                               QStringLiteral("&Neues Kennwort:"),
                               QStringLiteral("Neues Kennwort &wiederholen:")};
    const QString tips[3] = {
        QStringLiteral("Das Datenbankkennwort, mit dem die Datendatei jetzt verschlüsselt ist"),
        QStringLiteral("Mindestens %1 Zeichen").arg(kMinimumLength),
        QStringLiteral("Das neue Kennwort noch einmal")};
    for (int i = 0; i < 3; ++i) {
        m_txt[i] = new QLineEdit(this);
        m_txt[i]->setObjectName(QStringLiteral("txtKennwort_%1").arg(i));
        m_txt[i]->setEchoMode(QLineEdit::Password);
        m_txt[i]->setToolTip(tips[i]);
        form->addRow(labels[i], m_txt[i]);
        // Return moves to the next box, and in the last box it clicks Ändern, so the form can be
        // filled from the keyboard alone.
        connect(m_txt[i], &QLineEdit::returnPressed, this, [this, i] {
            if (i < 2)
                m_txt[i + 1]->setFocus();
            else
                m_cmdAendern->click();
        });
    }
    m_cmdAendern = new QPushButton(QStringLiteral("&Ändern"), this);
    m_cmdAendern->setObjectName(QStringLiteral("cmdAendern"));
    m_cmdAendern->setToolTip(QStringLiteral("Die Daten mit dem neuen Kennwort verschlüsseln"));
    connect(m_cmdAendern, &QPushButton::clicked, this, &frmDatenbankkennwort::cmdAendern_Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblHinweis);
    layout->addLayout(form);
    layout->addWidget(m_cmdAendern, 0, Qt::AlignRight);

    setupChildWindow(this, QStringLiteral("frmDatenbankkennwort"),
                     QStringLiteral("Datenbankkennwort ändern"));
    installStatusHints(this);
}

void frmDatenbankkennwort::open() {
    if (!Session::LoginSucceeded || !Session::IsAdmin) {
        msgWarning(QStringLiteral("Nur ein Administrator kann das Datenbankkennwort ändern."));
        return;
    }
    if (!ProgramFolder::linkedDataFile().isEmpty()) {
        msgWarning(QStringLiteral("Das Datenbankkennwort kann nur auf dem Server geändert "
                                  "werden."));
        return;
    }
    singleWindow<frmDatenbankkennwort>()->Aufruf();
}

void frmDatenbankkennwort::Aufruf() {
    SetStatusText(QStringLiteral("Datenbankkennwort ändern ..."));
    for (QLineEdit* t : m_txt)
        t->clear();
    showFixedChildWindow(this);
    m_txt[0]->setFocus();
}

void frmDatenbankkennwort::cmdAendern_Click() {
    const QString current = m_txt[0]->text();
    const QString fresh = m_txt[1]->text();
    QString refusal;
    int field = 1;
    // The checks run in order and the first failure wins. field picks the box that gets focus and
    // selection: box 0 for a wrong current phrase, box 1 otherwise. For example, a new phrase of 5
    // characters fails the 12-character check before the repetition is compared.
    if (current != Config::databasePassword()) {
        refusal = QStringLiteral("Das bisherige Datenbankkennwort ist nicht richtig.");
        field = 0;
    } else if (fresh.size() < kMinimumLength) {
        refusal = QStringLiteral("Das neue Kennwort muss mindestens %1 Zeichen lang sein.")
                      .arg(kMinimumLength);
    } else if (fresh != m_txt[2]->text()) {
        refusal = QStringLiteral("Die beiden neuen Kennwörter stimmen nicht überein.");
    } else if (fresh == current) {
        refusal = QStringLiteral("Das neue Kennwort ist dasselbe wie das bisherige.");
    }
    if (!refusal.isEmpty()) {
        msgWarning(refusal, kMsgTitle, this);
        m_txt[field]->setFocus();
        m_txt[field]->selectAll();
        return;
    }
    // When exclusive use is not granted, this returns without a message of its own, and nothing is
    // changed.
    if (!claimExclusiveUse(this))
        return;
    RekeyOutcome out;
    {
        // The call blocks; repaint() draws each progress text at once instead of waiting for the
        // event loop.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        out = changeDataFileKey(ProgramFolder::dataFile(), ProgramFolder::backupDir(),
                                Session::CurrentUser, fresh, [this](const QString& text) {
                                    m_lblHinweis->setText(text);
                                    m_lblHinweis->repaint();
                                });
        QApplication::restoreOverrideCursor();
    }
    m_lblHinweis->setText(kHinweis);
    // Done goes on to the success message. InUse shows the shared exclusive-use text, and Busy
    // shows the outcome's own text. Every other kind reports that nothing was changed. In each of
    // these cases the window stays open.
    switch (out.kind) {
    case RekeyOutcome::Done:
        break;
    case RekeyOutcome::InUse:
        msgError(kExclusiveUse, kMsgTitle, this);
        return;
    case RekeyOutcome::Busy:
        msgWarning(out.description, kMsgTitle, this);
        return;
    default:
        msgError(QStringLiteral("Das Datenbankkennwort wurde nicht geändert.\r\n") +
                     out.description,
                 kMsgTitle, this);
        return;
    }
    QString text = QStringLiteral("Das Datenbankkennwort wurde geändert.\r\nDie anderen "
                                  "Arbeitsplätze fragen beim nächsten Start einmal nach dem "
                                  "neuen Kennwort.");
    // kept false means the change itself succeeded, but this workstation could not store the new
    // phrase.
    if (!out.kept)
        text += QStringLiteral("\r\n\r\nDas neue Kennwort konnte auf diesem Arbeitsplatz nicht "
                               "gespeichert werden; beim nächsten Start wird danach gefragt.");
    if (!out.description.isEmpty())
        text += QStringLiteral("\r\n\r\n") + out.description;
    msgInfo(text, kMsgTitle, this);
    closeChildWindow(this);
}

} // namespace zrv
