#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QComboBox;
class QPushButton;
class QWidget;
class QHBoxLayout;

namespace zrv {

class RecordSet;

// Moves within the record set (0 first, 1 previous, 2 next, 3 last) and enables
// the four buttons "<<", "<", ">", ">>" to match. Failures are ignored.
void NavigateRecords(const QList<QAbstractButton*>& buttons, RecordSet& rs, int direction);

// The four navigation buttons cmdNav_0 .. cmdNav_3 with their captions and
// tooltips; the first two start disabled.
QList<QPushButton*> createNavButtons(QWidget* parent, QHBoxLayout* into);
// The navigation buttons of a window, found by their names.
QList<QAbstractButton*> navButtons(QWidget* window);

// The function list: "Bitte wählen ..." followed by the entries; "&Ausführen" is
// enabled for every entry but the first.
inline const QString kBitteWaehlen = QStringLiteral("Bitte wählen ...");
void fillFunctionList(QComboBox* list, const QStringList& entries);
void bindFunctionList(QComboBox* list, QAbstractButton* execute);

// "Die Abfrage wird ..." when an argument is empty; otherwise whether the value exists.
bool ValueExists(const QString& table, const QString& selectField, const QString& whereField,
                 const QString& value, bool numeric);

// Shows the error box with title "FEHLER" that navigation handlers use for
// unexpected failures; returns false for failures they skip (3021, 94, 0).
bool reportNavigationFailure(int number, const QString& text);

} // namespace zrv
