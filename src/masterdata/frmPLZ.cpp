/*
 * A postal-code window that adds entries or changes existing ones. Its list, boxes and storage are
 * a CodeListForm set up from plzList. The constructor connects the execute button to save and the
 * code box's activation to find. Aufruf offers a single function for the mode and opens the form.
 * save checks the input in a fixed order, writes through the form, and turns a duplicate-key error
 * into its own message.
 */
#include "frmPLZ.h"

#include "data/ErrorLog.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormChecks.h"
#include "ui/ListFillers.h"
#include "ui/Navigation.h"
#include "ui/RecordEditing.h"
#include "ui/WindowHost.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>

namespace zrv {

namespace {
// Describes the form. The three labels name the code box and then the two text boxes. The three
// columns line up with them in the same order, so the code is stored in plz, box 0 in Ort and box
// 1 in Vorwahl.
CodeListDef plzList() {
    return {
        .prefix = QStringLiteral("PLZ"),
        .caption = QStringLiteral("Postleitzahlen & Vorwahlen"),
        .frameTitle = QStringLiteral("Postleitzahlen Deutschlands"),
        .codeTip = QStringLiteral("Postleitzahl"),
        .codeChars = 8,
        .labels = {QStringLiteral("Postleitzahl"), QStringLiteral("Ort"),
                   QStringLiteral("Vorwahl")},
        .boxNames = {QStringLiteral("txtPLZ_1"), QStringLiteral("txtPLZ_2")},
        .boxTips = {QStringLiteral("Ort ..."), QStringLiteral("Vorwahl ...")},
        .firstBoxWidth = 260,
        .table = QStringLiteral("PLZ"),
        .orderField = QStringLiteral("PLZID"),
        .idColumn = QStringLiteral("PLZID"),
        .columns = {QStringLiteral("plz"), QStringLiteral("Ort"), QStringLiteral("Vorwahl")},
        .pickFirst = QStringLiteral("Bitte wählen Sie die Postleitzahl, die Sie ändern möchten, "
                                    "aus der Liste aus!"),
        .openFailure = QStringLiteral("Fehler beim Öffnen der Postleitzahlen"),
        .kind = ImportKind::Plz,
        .fillList = PLZAnzeigen,
    };
}
} // namespace

// m_form is built with this window as its parent. completeWindow runs only after both signal
// connections are in place.
frmPLZ::frmPLZ(QWidget* parent) : QWidget(parent), m_form(this, plzList()) {
    bindFunctionList(m_form.functions(), m_form.execute());
    connect(m_form.execute(), &QPushButton::clicked, this, &frmPLZ::save);
    connect(m_form.code(), &QComboBox::activated, this, &frmPLZ::find);
    m_form.completeWindow();
}

frmPLZ::~frmPLZ() = default;

void frmPLZ::Aufruf(const QString& mode) {
    // Only one function is ever offered. kErstellen gives kHinzufuegen, and any other mode text
    // gives kBearbeiten.
    fillFunctionList(m_form.functions(), {mode == kErstellen ? kHinzufuegen : kBearbeiten});
    m_form.open(mode);
}

void frmPLZ::find() {
    const QString code = m_form.code()->currentText();
    // Choosing a code only looks it up while editing. In add mode, or with an empty code, nothing
    // is shown or reported.
    if (m_form.mode() != kBearbeiten || code.isEmpty())
        return;
    if (!m_form.showFound(code))
        SetStatusText(QStringLiteral("Die Postleitzahl %1 ist nicht erfasst.").arg(code));
}

void frmPLZ::save() {
    // A true result from CheckRequiredFields ends the save before the length check. Both the code
    // and the place are required.
    if (CheckRequiredFields({m_form.code(), m_form.box(0)}))
        return;
    // The check counts characters, not digits. "12345" passes, while "123456" or "1234 " is
    // refused and the focus goes back to the code box.
    if (m_form.code()->currentText().size() > 5) {
        msgWarning(QStringLiteral("Sie dürfen nicht mehr als 5 Ziffern für die Postleitzahl "
                                  "eingeben!"),
                   kMsgTitle, this);
        m_form.code()->setFocus();
        return;
    }
    const bool create = m_form.mode() == kErstellen;
    // Changing needs an entry picked from the list first. In add mode this check is skipped.
    if (!create && !m_form.hasPicked()) {
        m_form.askToPick();
        return;
    }
    try {
        m_form.write(create, m_form.code()->currentText());
    } catch (const DbError& e) {
        // A duplicate key gets its own message and is not logged. Every other DbError is logged.
        // In both cases the general failure message below follows, so a duplicate shows two
        // dialogs.
        if (e.number() == Err::DuplicateKey)
            msgError(QStringLiteral("Diese Daten befinden sich bereits in der Datenbank!"),
                     kMsgTitle, this);
        else
            LogError(e, QStringLiteral("Fehler beim Speichern der Postleitzahl"), QStringLiteral("cmdAusfuehren_Click;Formular=PLZ"));
        msgError(create ? QStringLiteral("Fehler beim Anlegen der Postleitzahl!")
                        : QStringLiteral("Fehler beim bearbeiten der Postleitzahl!"),
                 kMsgTitle, this);
        return;
    }
    msgInfo(create ? QStringLiteral("Postleitzahl erfolgreich hinzugefügt")
                   : QStringLiteral("Postleitzahl erfolgreich geändert"),
            kMsgTitle, this);
    // Ready for the next one: a second click adds nothing twice.
    if (create)
        m_form.clearForNext();
}

} // namespace zrv
