/*
 * Browse, new and edit mode of the catalogue window. m_mode holds the mode. The add button turns
 * into "Speichern" in new mode, and the edit button turns into "Abbrechen" there or
 * "Fertigstellen" in edit mode. startNew and the edit branch of cmdbearbeitenClicked enter a mode,
 * lock the other controls and disable the other sheets; finishMode returns to browsing and
 * restores captions and buttons. applyLockRule decides after each change whether the current
 * sheet's fields, lock boxes and unit row can be edited.
 */
#include "frmLeistungen.h"

#include "ui/DialogService.h"
#include "ui/FormChecks.h"
#include "ui/Navigation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// Browse, new and edit mode of the catalogue window: the two mode buttons,
// the lock boxes and which controls may be used.

namespace zrv {

namespace {
const QString kHinzufuegenCaption = QStringLiteral("Hinzufügen");
const QString kSpeichern = QStringLiteral("Speichern");
const QString kBearbeitenCaption = QStringLiteral("Bearbeiten");
const QString kFertigstellen = QStringLiteral("Fertigstellen");
const QString kAbbrechen = QStringLiteral("Abbrechen");
} // namespace

void frmLeistungen::applyLockRule() {
    // Fields can be edited only in new and edit mode.
    const bool writable = m_mode != Mode::Browse;
    for (QWidget* w : group(sheet()))
        setReadOnly(w, !writable);
    for (QCheckBox* c : m_locks)
        c->setEnabled(writable);
    // The main sheet uses unit row 0 and the sub-service sheet row 1. The overview sheet has no
    // unit row, so it is skipped.
    const int i = sheet() == Haupt ? 0 : 1;
    if (sheet() != Uebersicht) {
        m_einheit[i]->setEnabled(writable);
        m_lohn[i]->setEnabled(writable);
    }
}

// On the overview sheet only the edit button is enabled again; navigation, delete and add stay as
// they were.
void frmLeistungen::enableButtons() {
    m_edit->setEnabled(true);
    if (sheet() == Uebersicht)
        return;
    for (QPushButton* b : m_nav)
        b->setEnabled(true);
    m_delete->setEnabled(true);
    m_new->setEnabled(true);
}

void frmLeistungen::disableButtons(Mode mode) {
    for (QPushButton* b : m_nav)
        b->setEnabled(false);
    m_delete->setEnabled(false);
    // In edit mode add is disabled and edit stays enabled, because edit is now "Fertigstellen". In
    // new mode both stay usable, as "Speichern" and "Abbrechen".
    if (mode == Mode::Edit) {
        m_new->setEnabled(false);
        m_edit->setEnabled(true);
    }
}

void frmLeistungen::finishMode() {
    m_mode = Mode::Browse;
    m_new->setText(kHinzufuegenCaption);
    m_edit->setText(kBearbeitenCaption);
    applyLockRule();
    enableButtons();
    enableSheets();
}

// Blanks both lock boxes, their dates, all boxes and the current sheet's unit row, then enters new
// mode. Focus goes to box 0 on the main sheet and box 4 otherwise.
void frmLeistungen::startNew() {
    m_edit->setText(kAbbrechen);
    for (int i = 0; i < 2; ++i) {
        m_locks[i]->setChecked(false);
        m_lockDates[i]->clear();
    }
    for (QWidget* w : m_boxes)
        setBoxText(w, QString());
    leereEinheit(sheet() == Haupt ? 0 : 1, true);
    m_new->setText(kSpeichern);
    m_mode = Mode::New;
    applyLockRule();
    disableButtons(Mode::New);
    SetOtherTabsEnabled(m_tabs, QStringLiteral("deaktivieren"), 3);
    box(sheet() == Haupt ? 0 : 4)->setFocus();
}

// The overview sheet ignores the button. Browse starts a new record, edit mode ignores it, and new
// mode saves. A failed save stays in new mode with the input kept.
void frmLeistungen::cmdnewClicked() {
    if (sheet() == Uebersicht)
        return;
    if (m_mode == Mode::Browse) {
        startNew();
        return;
    }
    if (m_mode != Mode::New)
        return;
    const bool main = sheet() == Haupt;
    if (!main)
        box(4)->setFocus();
    if (!(main ? neueHauptleistung() : neueTeilleistung()))
        return;
    msgInfo(main ? QStringLiteral("Neue Hauptleistung erfolgreich angelegt!")
                 : QStringLiteral("Neue Teilleistung erfolgreich angelegt!"),
            kMsgTitle, this);
    m_locks[main ? 0 : 1]->setChecked(false);
    finishMode();
    showCurrent();
}

// In new mode the record shown before is loaded again before returning to browse mode.
void frmLeistungen::cmdbearbeitenClicked() {
    if (m_mode == Mode::New) { // "Abbrechen"
        showCurrent();
        finishMode();
        return;
    }
    const bool main = sheet() == Haupt;
    if (m_mode == Mode::Browse) {
        if (sheet() == Uebersicht)
            return;
        // Edit mode is refused while the current sheet's record set is empty.
        if ((main && m_haupt.recordCount() == 0) || (!main && m_teil.recordCount() == 0)) {
            msgWarning(QStringLiteral("Es sind keine Datensätze zum Bearbeiten vorhanden!"),
                       kMsgTitle, this);
            return;
        }
        // Starts each edit with no lock change recorded; lockClicked sets the flag.
        m_lockChanged = false;
        m_edit->setText(kFertigstellen);
        m_mode = Mode::Edit;
        applyLockRule();
        disableButtons(Mode::Edit);
        SetOtherTabsEnabled(m_tabs, QStringLiteral("deaktivieren"), 3);
        return;
    }
    // "Fertigstellen"
    if (!(main ? hauptleistungAendern() : teilleistungAendern()))
        return;
    msgInfo(main ? QStringLiteral("Hauptleistung wurde erfolgreich geändert!")
                 : QStringLiteral("Teilleistung wurde erfolgreich geändert!"),
            kMsgTitle, this);
    finishMode();
}

// Ticking a lock stamps today's date and unticking clears it. Outside edit and new mode the click
// changes nothing.
void frmLeistungen::lockClicked(int i) {
    if (m_mode == Mode::Browse)
        return;
    m_lockChanged = true;
    m_lockDates[i]->setText(m_locks[i]->isChecked() ? dateText(QDate::currentDate())
                                                    : QString());
}

// On the overview sheet nothing is deleted, and the message appears only when a delete succeeded.
void frmLeistungen::cmddeleteClicked() {
    bool deleted = false;
    if (sheet() == Haupt)
        deleted = hauptleistungLoeschen();
    else if (sheet() == Teil)
        deleted = teilleistungLoeschen();
    if (deleted)
        msgInfo(QStringLiteral("Datensatz gelöscht!"), kMsgTitle, this);
}

} // namespace zrv
