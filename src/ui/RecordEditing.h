#pragma once
#include "data/RecordSet.h"

#include <QList>
#include <QString>
#include <functional>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QObject;
class QPushButton;
class QWidget;

namespace zrv {

// Pieces the record-editing windows build themselves from.

// Function-list entries besides "Bearbeiten".
inline const QString kHinzufuegen = QStringLiteral("Hinzufügen");
inline const QString kLoeschen = QStringLiteral("Löschen");

// cmbFunktion and "&Ausführen", side by side in row.
struct FunctionRow {
    QComboBox* list = nullptr;
    QPushButton* execute = nullptr;
};
FunctionRow addFunctionRow(QWidget* parent, QHBoxLayout* row);

// Runs the handler of the entry chosen in the function list; other entries do nothing.
struct FunctionHandlers {
    std::function<void()> add, change, remove;
};
void runChosenFunction(const QComboBox* list, const FunctionHandlers& handlers);

// Calls step(direction) when navigation button cmdNav_<direction> is clicked.
void connectNavButtons(const QList<QPushButton*>& nav, QObject* context,
                       const std::function<void(int)>& step);

// The "Funktion" frame at the foot of a record window: the function row and,
// after a gap, the navigation buttons, which call step(direction). With
// pictures the navigation buttons also carry the media icons.
struct FunctionFrame {
    QGroupBox* frame = nullptr;
    QComboBox* list = nullptr;
    QPushButton* execute = nullptr;
};
FunctionFrame addFunctionFrame(QWidget* window, const QString& frameName, bool pictures,
                               const std::function<void(int)>& step);

// An updatable table a window holds open from loading to closing. The shown
// record is the set's current one, until a deletion leaves none shown.
struct ShownRecord {
    RecordSet rs;
    bool shown = false;

    ~ShownRecord() { rs.close(); }
    bool isShown() const { return shown && !rs.bof() && !rs.eof(); }
    // Closes the set before it is opened anew; nothing is shown.
    void reset() {
        rs.close();
        shown = false;
    }
    // After the set was opened: shows its first record, if any, and enables only
    // the window's navigation buttons that lead forward.
    void start(QWidget* window);
    // isShown(); when no record is shown, says "Bitte pflegen Sie Ihre Stammdaten!".
    bool require(QWidget* window) const;
    // Steps with the window's navigation buttons and shows the record reached;
    // unexpected failures of show are reported as navigation failures.
    void navigate(QWidget* window, int direction, const std::function<void()>& show);
    // Adds a record with its key, the fields write sets and the creation stamp,
    // and shows it. On failure the addition is cancelled and the error rethrown.
    void add(const QString& idField, int id, const QVariant& createdAt,
             const std::function<void()>& write);
    // Changes the shown record: the fields write sets and the change date. On
    // failure the change is cancelled and the error rethrown.
    void change(const QVariant& changedAt, const std::function<void()>& write);
};

} // namespace zrv
