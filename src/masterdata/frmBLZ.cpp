/*
 * Maintains the bank-code table through the shared code-list form. The form gets its table,
 * columns, captions and list filler from blzList, and this window adds the bank-code rules. In
 * edit mode, typing or choosing a code looks it up and shows the stored names. Saving checks the
 * required boxes and the code's shape, then has the form write either a new row or the picked one.
 * Because the code is the key, edit only writes when the typed code equals the picked one.
 */
#include "frmBLZ.h"

#include "data/ErrorLog.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/FormChecks.h"
#include "ui/ListFillers.h"
#include "ui/WindowHost.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace zrv {

namespace {
// Accepts one to eight digits and nothing else, so both "" and "123456789" are refused. The
// pattern is built once, on first use.
bool isBankCode(const QString& text) {
    static const QRegularExpression code(QStringLiteral("^\\d{1,8}$"));
    return code.match(text).hasMatch();
}

// BLZ serves as the order field and the id column at once. The two boxes map to Name and kuerzel,
// and BLZAnzeigen fills the pick list.
CodeListDef blzList() {
    return {
        .prefix = QStringLiteral("BLZ"),
        .caption = QStringLiteral("Bankleitzahlen"),
        .frameTitle = QStringLiteral("Bankverbindungen Deutschlands"),
        .codeTip = QStringLiteral("Bankleitzahl"),
        .codeChars = 10,
        .labels = {QStringLiteral("Bankleitzahl"), QStringLiteral("Name"),
                   QStringLiteral("Kürzel")},
        .boxNames = {QStringLiteral("txtBLZ_0"), QStringLiteral("txtBLZ_1")},
        .boxTips = {QStringLiteral("Vollständiger Name der Bank"),
                    QStringLiteral("Zweiter Name (Kuerzel) der Bank")},
        .firstBoxWidth = 340,
        .table = QStringLiteral("BLZ"),
        .orderField = QStringLiteral("BLZ"),
        .idColumn = QStringLiteral("BLZ"),
        .columns = {QStringLiteral("BLZ"), QStringLiteral("Name"), QStringLiteral("kuerzel")},
        .pickFirst = QStringLiteral("Bitte wählen Sie die Bankleitzahl, die Sie ändern möchten, "
                                    "aus der Liste aus!"),
        .openFailure = QStringLiteral("Fehler beim Öffnen der Bankleitzahlen"),
        .kind = ImportKind::Blz,
        .fillList = BLZAnzeigen,
    };
}
} // namespace

frmBLZ::frmBLZ(QWidget* parent) : QWidget(parent), m_form(this, blzList()) {
    // The choice in the list does not matter: "&Ausführen" acts by the mode.
    m_form.functions()->addItems({QStringLiteral("Bitte wählen"), QStringLiteral("Hinzufügen"),
                                  QStringLiteral("Bearbeiten")});
    QComboBox* code = m_form.code();
    connect(m_form.execute(), &QPushButton::clicked, this, &frmBLZ::save);
    connect(code, &QComboBox::activated, this, &frmBLZ::find);
    connect(code->lineEdit(), &QLineEdit::returnPressed, this, &frmBLZ::find);
    // Leaving the code box also runs the lookup, so a code typed and tabbed away from is shown
    // without pressing Enter.
    onFieldLeft(code, [this] { find(); });
    m_form.completeWindow();
}

frmBLZ::~frmBLZ() = default;

void frmBLZ::Aufruf(const QString& mode) {
    m_form.functions()->setCurrentIndex(0);
    m_form.open(mode);
}

void frmBLZ::find() {
    if (m_form.mode() != kBearbeiten)
        return;
    // Bank codes have eight digits; anything typed beyond them is ignored.
    const QString code = m_form.code()->currentText().trimmed().left(8);
    // An empty box still calls showFound with key 0, and no status text follows. Text that fails
    // the pattern is never looked up, so the 0 that toLongLong gives for bad text is not used.
    const qlonglong key = code.isEmpty() ? 0 : code.toLongLong();
    // For example, "370501981234" is cut to "37050198" and looked up. "12a" fails the pattern and
    // is reported as not recorded.
    const bool found = (code.isEmpty() || isBankCode(code)) && m_form.showFound(key);
    if (!found && !code.isEmpty())
        SetStatusText(QStringLiteral("Die Bankleitzahl %1 ist nicht erfasst.").arg(code));
}

void frmBLZ::save() {
    if (CheckRequiredFields({m_form.code(), m_form.box(0), m_form.box(1)}))
        return;
    // Unlike find, nothing is cut off here, so a nine-digit code is refused with a warning.
    const QString code = m_form.code()->currentText().trimmed();
    if (!isBankCode(code)) {
        msgWarning(QStringLiteral("Die Bankleitzahl darf nur aus höchstens 8 Ziffern bestehen!"),
                   kMsgTitle, this);
        m_form.code()->setFocus();
        return;
    }
    const bool create = m_form.mode() == kErstellen;
    // The code is the key the Mandanten refer to: "Bearbeiten" changes the
    // bank of the picked code, never the code itself.
    if (!create && (!m_form.hasPicked() || m_form.pickedCode() != code)) {
        m_form.askToPick();
        return;
    }
    try {
        // The key goes through toLongLong, so "00123" and "123" both give key 123.
        m_form.write(create, code.toLongLong());
    } catch (const DbError& e) {
        // A create whose code is already stored ends here as a duplicate key and is shown as
        // information. Every other failure is logged and shown as an error, and nothing more
        // happens.
        if (e.number() == Err::DuplicateKey) {
            msgInfo(QStringLiteral("Die BLZ ist bereits im System vorhanden!"), kMsgTitle, this);
        } else {
            LogError(e, QStringLiteral("Fehler beim Speichern der BLZ"), QStringLiteral("DatenAnlegen"));
            msgError(QStringLiteral("Fehler beim Speichern der BLZ!"), kMsgTitle, this);
        }
        return;
    }
    msgInfo(create ? QStringLiteral("Bankleitzahl wurde erfolgreich hinzugefügt!")
                   : QStringLiteral("Bankleitzahl wurde erfolgreich geändert!"),
            kMsgTitle, this);
    // After a create, the form is emptied for the next code. After an edit, the changed entry
    // stays shown.
    if (create)
        m_form.clearForNext();
}

} // namespace zrv
