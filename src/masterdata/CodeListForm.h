#pragma once
#include "ReferenceImport.h"
#include "data/RecordSet.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace zrv {

// What sets the postal-code window and the bank-code window apart.
struct CodeListDef {
    QString prefix; // "PLZ" or "BLZ": frm<prefix>, cmd<prefix>, lbl<prefix>_0..2
    QString caption, frameTitle, codeTip;
    int codeChars = 0;             // width of the code list in characters
    QStringList labels;            // code, first box, second box
    QStringList boxNames, boxTips; // first and second box
    int firstBoxWidth = 0;
    QString table, orderField;
    QString idColumn;    // the key of a record
    QStringList columns; // code, first box, second box
    QString pickFirst;   // "Bearbeiten" without a record picked
    QString openFailure; // logged when the table cannot be opened
    ImportKind kind = ImportKind::Plz;
    bool (*fillList)(QComboBox*) = nullptr;
};

// The build and record handling both windows share: an editable list of codes
// with two text boxes, the function row with navigation and "&Importieren ...",
// and the table held open as an updatable record set.
class CodeListForm {
  public:
    CodeListForm(QWidget* window, CodeListDef def);
    ~CodeListForm();

    // Call after the window's own connections: the status hints must see a
    // control's focus change before the window's handlers do.
    void completeWindow();
    // Opens the table (filling the code list the first time), empties the
    // controls and shows the window with the code list focused.
    void open(const QString& mode);
    const QString& mode() const { return m_mode; }

    QComboBox* code() const { return m_code; }
    QLineEdit* box(int i) const { return m_boxes[i]; }
    QComboBox* functions() const { return m_functions; }
    QPushButton* execute() const { return m_execute; }

    // Shows the record with the code key; false when there is none, and then
    // no record is picked and the two boxes are emptied.
    bool showFound(const QVariant& key);
    // The record the user picked from the list or reached by navigation is the
    // only one "Bearbeiten" may change; none right after opening.
    bool hasPicked() const { return m_picked.isValid(); }
    QString pickedCode() const { return m_pickedCode; }
    // Warns with the definition's pickFirst text and focuses the code list.
    void askToPick();
    // Empties the code list and the two boxes for the next new record.
    void clearForNext();
    // Adds (create) or changes the picked record with the user and moment
    // stamps, the code and the two boxes. On failure the change is cancelled
    // and the error rethrown.
    void write(bool create, const QVariant& code);

  private:
    void openList();
    void fillCodes();
    void showCurrent();
    void navigate(int direction);
    void importFile();

    QWidget* m_window;
    CodeListDef m_def;
    QString m_mode;
    RecordSet m_rs;
    QVariant m_picked;
    QString m_pickedCode;
    QComboBox* m_code = nullptr;
    QLineEdit* m_boxes[2] = {};
    QComboBox* m_functions = nullptr;
    QPushButton* m_execute = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_opened = false;
};

} // namespace zrv
