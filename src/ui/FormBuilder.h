#pragma once
#include <QString>
#include <functional>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace zrv {

// Small constructors for the controls of the editing windows: each control gets
// its name, caption and tooltip in one line, so a window's build reads like its
// control table.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text);
QLineEdit* makeLineEdit(QWidget* parent, const QString& name, const QString& toolTip);
QPlainTextEdit* makeMemo(QWidget* parent, const QString& name, const QString& toolTip);
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QString& toolTip = {});
QGroupBox* makeFrame(QWidget* parent, const QString& name, const QString& title);
QComboBox* makeComboBox(QWidget* parent, const QString& name, const QString& toolTip,
                        bool editable);
// The narrow "..." button beside a field.
QPushButton* makeEllipsisButton(QWidget* parent, const QString& name);
// cmbFunktion with its tooltip "Bitte wählen Sie eine Funktion aus".
QComboBox* makeFunctionList(QWidget* parent);
// Label in column 0 and field in column 1 of the grid's row.
void addRow(QGridLayout* grid, int row, QLabel* label, QWidget* field);

// The grey, centred look of an identifier box.
void styleIdentifierBox(QLineEdit* box);

// Calls handler when the field loses the focus to another control of its window
// (tab, click, shortcut); the focus going to a message box or another window
// does not count. The handler is never re-entered.
void onFieldLeft(QWidget* field, std::function<void()> handler);

} // namespace zrv
