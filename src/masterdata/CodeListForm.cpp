/*
 * Builds and runs a window that edits a code table from a CodeListDef. The window has an editable
 * code list, two text boxes, a function row with navigation and an import button. The table stays
 * open in m_rs. open() reopens it, fills the code list on the first call only and empties the
 * controls. Navigation and showFound copy a record into the controls and remember its key in
 * m_picked, and write() later finds that record again by this key to change it. A successful
 * import reopens the table and refills the list.
 */
#include "CodeListForm.h"

#include "ImportAction.h"
#include "data/ErrorLog.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/ListFillers.h"
#include "ui/Navigation.h"
#include "ui/RecordEditing.h"
#include "ui/WindowHost.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zrv {

CodeListForm::CodeListForm(QWidget* window, CodeListDef def)
    : m_window(window), m_def(std::move(def)) {
    // Label names follow the pattern lbl<prefix>_<i>. The definition needs at least three labels
    // and three columns, and two box names and two box tips.
    auto label = [&](int i) {
        return makeLabel(window, QStringLiteral("lbl%1_%2").arg(m_def.prefix).arg(i),
                         m_def.labels[i]);
    };
    auto* frame = makeFrame(window, QStringLiteral("Frame1"), m_def.frameTitle);
    auto* grid = new QGridLayout(frame);
    m_code = new QComboBox(frame);
    m_code->setObjectName(QStringLiteral("cmd") + m_def.prefix);
    m_code->setToolTip(m_def.codeTip);
    m_code->setEditable(true);
    // Typed codes are never added to the list; only m_def.fillList fills it.
    m_code->setInsertPolicy(QComboBox::NoInsert);
    prepareLargeList(m_code, m_def.codeChars);
    for (int i = 0; i < 2; ++i)
        m_boxes[i] = makeLineEdit(frame, m_def.boxNames[i], m_def.boxTips[i]);
    m_boxes[0]->setMinimumWidth(m_def.firstBoxWidth);
    addRow(grid, 0, label(0), m_code);
    addRow(grid, 1, label(1), m_boxes[0]);
    addRow(grid, 2, label(2), m_boxes[1]);

    auto* bottom = makeFrame(window, QStringLiteral("Frame2"), QStringLiteral("Funktion"));
    auto* rows = new QVBoxLayout(bottom);
    auto* first = new QHBoxLayout;
    const FunctionRow functions = addFunctionRow(bottom, first);
    m_functions = functions.list;
    m_execute = functions.execute;
    auto* second = new QHBoxLayout;
    // The index of the navigation button is passed on as the direction to navigate().
    connectNavButtons(createNavButtons(bottom, second), window, [this](int i) { navigate(i); });
    second->addStretch();
    auto* import = makeImportButton(bottom, m_def.kind);
    second->addWidget(import);
    rows->addLayout(first);
    rows->addLayout(second);

    // The bar starts hidden and is handed to runImport.
    m_progress = new QProgressBar(window);
    m_progress->setObjectName(QStringLiteral("prgImport"));
    m_progress->hide();

    auto* main = new QVBoxLayout(window);
    main->addWidget(frame);
    main->addWidget(bottom);
    main->addWidget(m_progress);
    // The window is the connection's context, so the lambda is dropped together with the window.
    QObject::connect(import, &QPushButton::clicked, window, [this] { importFile(); });
}

CodeListForm::~CodeListForm() {
    m_rs.close();
}

void CodeListForm::completeWindow() {
    setupChildWindow(m_window, QStringLiteral("frm") + m_def.prefix, m_def.caption);
    installStatusHints(m_window);
}

void CodeListForm::open(const QString& mode) {
    m_mode = mode;
    // The pick is cleared on every open, so "Bearbeiten" needs a fresh pick or a navigation step.
    m_picked = QVariant();
    m_pickedCode.clear();
    // The table is reopened on every call, so the record set reflects the table as it is now.
    openList();
    if (!m_opened) {
        m_opened = true;
        // The code list is filled only on the first open. After that, only importFile refills it.
        fillCodes();
    }
    m_code->setEditText(QString());
    m_boxes[0]->clear();
    m_boxes[1]->clear();
    showFixedChildWindow(m_window);
    m_code->setFocus();
}

void CodeListForm::openList() {
    try {
        // On failure the error is only logged. The assignment does not happen, so m_rs keeps
        // whatever it held before.
        m_rs = RecordSet::openTable(OpenDataFile(), m_def.table, {}, {}, m_def.orderField);
    } catch (const DbError& e) {
        LogError(e, m_def.openFailure, QStringLiteral("Aufruf;Formular=") + m_def.prefix);
    }
}

void CodeListForm::fillCodes() {
    // The typed text is kept across clearing and refilling, so an entry in progress survives.
    const QString typed = m_code->currentText();
    m_code->clear();
    m_def.fillList(m_code);
    m_code->setEditText(typed);
}

void CodeListForm::showCurrent() {
    // When the cursor is outside the records, the controls and the pick stay as they were.
    if (m_rs.bof() || m_rs.eof())
        return;
    // The key, not the code, is what write() later uses to find this record again.
    m_picked = m_rs.field(m_def.idColumn);
    m_pickedCode = m_rs.text(m_def.columns[0]);
    m_code->setEditText(m_pickedCode);
    m_boxes[0]->setText(m_rs.text(m_def.columns[1]));
    m_boxes[1]->setText(m_rs.text(m_def.columns[2]));
}

bool CodeListForm::showFound(const QVariant& key) {
    // When the code is not found, the code list keeps its text and only the pick and the two boxes
    // are reset.
    if (!m_rs.findFirst(m_def.columns[0], key)) {
        m_picked = QVariant();
        m_pickedCode.clear();
        m_boxes[0]->clear();
        m_boxes[1]->clear();
        return false;
    }
    showCurrent();
    return true;
}

void CodeListForm::askToPick() {
    msgWarning(m_def.pickFirst, kMsgTitle, m_window);
    m_code->setFocus();
}

void CodeListForm::clearForNext() {
    m_code->setEditText(QString());
    m_boxes[0]->clear();
    m_boxes[1]->clear();
    m_code->setFocus();
}

void CodeListForm::navigate(int direction) {
    NavigateRecords(navButtons(m_window), m_rs, direction);
    showCurrent();
}

void CodeListForm::write(bool create, const QVariant& code) {
    try {
        const QDateTime now = QDateTime::currentDateTime();
        if (create) {
            m_rs.addNew();
            m_rs.setField(QStringLiteral("Anwender"), Session::CurrentUser);
            m_rs.setField(QStringLiteral("DatumAnlage"), now);
        } else {
            // Only the picked record, wherever the cursor stands.
            if (!m_picked.isValid() || !m_rs.findFirst(m_def.idColumn, m_picked))
                throw DbError(Err::NoCurrentRecord,
                              QStringLiteral("Kein ausgewählter Datensatz zum Ändern"));
            m_rs.edit();
            m_rs.setField(QStringLiteral("AenderungsAnwender"), Session::CurrentUser);
            m_rs.setField(QStringLiteral("DatumAenderung"), now);
        }
        m_rs.setField(m_def.columns[0], code);
        m_rs.setField(m_def.columns[1], m_boxes[0]->text());
        m_rs.setField(m_def.columns[2], m_boxes[1]->text());
        m_rs.update();
        // After a create, the new record becomes the picked one, so a following "Bearbeiten"
        // changes it.
        m_picked = m_rs.field(m_def.idColumn);
        m_pickedCode = m_rs.text(m_def.columns[0]);
    } catch (const DbError&) {
        // The pending add or edit is cancelled before the error is rethrown, so the record set
        // does not stay in edit mode; the caller reports the error.
        m_rs.cancelUpdate();
        throw;
    }
}

void CodeListForm::importFile() {
    // When runImport returns false, nothing is reloaded.
    if (!runImport(m_window, m_def.kind, m_progress))
        return;
    // The table is reopened before the list is refilled, so the list shows the imported codes.
    openList();
    fillCodes();
}

} // namespace zrv
