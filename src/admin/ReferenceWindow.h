#pragma once
#include "ui/RecordEditing.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace zrv {

// What sets one small reference-table editor apart from its siblings. The
// five windows (salutations, trades, payment methods, VAT rates, revenue
// accounts) share one build and one behaviour; the differences are data.
struct ReferenceTableDef {
    enum class Kind { Text, Rate, Account };

    QString windowName, caption, table, idField, valueField, remarkField;
    QString boxName, labelName;
    // Per box (identifier, value, remarks): label index, label text, tooltip.
    QList<int> labelIndex;
    QStringList labels, toolTips;
    Kind kind = Kind::Text;
    bool idBoxEnabled = false;
    QString numberRange; // empty: the last identifier plus 1
    bool executeEnabledAtOpen = true;
    QString duplicateOnAdd, duplicateOnChange;
    // What to say when the store itself refuses a value as a duplicate.
    QString storeRefusedAdd, storeRefusedChange;
    QString addedMessage; // empty: none
    bool keepFieldsAfterAdd = false;
    bool withTimeOfDay = false; // bookkeeping moments instead of days
    QString changeUserField;    // field that takes the user on a change
    bool canDelete = false;
    QString deleteQuestion; // empty: delete without asking
    QString deletedMessage, inUseMessage;
};

// One reference-table editor. It holds its table open as an updatable record
// set from loading to closing; the shown record is the set's current record.
class ReferenceWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ReferenceWindow(ReferenceTableDef def, QWidget* parent = nullptr);
    ~ReferenceWindow() override;

    // "Erstellen" or "Bearbeiten": applies the mode and shows the window.
    void Aufruf(const QString& strAufruf);
    const ReferenceTableDef& definition() const { return m_def; }

  private:
    void buildUi();
    void load();
    void showCurrent();
    void clearFields();
    void add();
    void change();
    void remove();
    bool valueIsValid();
    bool isDuplicate(const QString& message);
    QVariant storedValue() const;
    void writeFields();
    QVariant now() const;
    void checkAccountOnLeave();
    void reportFailure(const QString& procedure, const DbError& e);

    ReferenceTableDef m_def;
    ShownRecord m_record;
    bool m_emptyAtLoad = false;
    QLineEdit* m_id = nullptr;
    QLineEdit* m_value = nullptr;
    QPlainTextEdit* m_remark = nullptr;
    QComboBox* m_functions = nullptr;
    QPushButton* m_execute = nullptr;
};

} // namespace zrv
