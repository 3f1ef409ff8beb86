#pragma once
#include <QColor>
#include <QList>
#include <QString>

class QWidget;
class QLineEdit;
class QTabWidget;

namespace zrv {

inline const QColor kColorRequired(255, 255, 132);
inline const QColor kColorHighlight(255, 252, 76);

// True when at least one of the fields is empty (the caller must not save).
bool CheckRequiredFields(const QList<QWidget*>& controls);
// True when at least one of the fields is not a number in the user's format.
bool CheckNumericFields(const QList<QWidget*>& controls);
// True when the discount in the box is not acceptable (not a number, or outside 0 to 100).
bool CheckDiscount(QLineEdit* t);
// Quantities and prices above this are asked about before they are saved.
constexpr double kLargeValue = 9999999;
// Asks "Ist der Wert … richtig?" for a value above kLargeValue that the user
// typed into the box; once answered Yes, the same value is not asked about
// again. False (focus in the box) when the user answered No.
bool ConfirmLargeValue(QLineEdit* box);
bool ConfirmLargeValues(const QList<QLineEdit*>& boxes);
void HighlightFields(bool on, const QList<QWidget*>& controls);
// Shows or hides the window's four navigation buttons cmdNav_0 .. cmdNav_3.
void SetNavButtonsVisible(QWidget* window, bool visible);
// Enables ("aktivieren") or disables ("deaktivieren") every tab but the current one.
void SetOtherTabsEnabled(QTabWidget* tabs, const QString& mode, int count);

// The colour a field shows as its background (what the checks set).
QColor fieldColor(const QWidget* w);
void setFieldColor(QWidget* w, const QColor& c);
void resetFieldColor(QWidget* w);

// A number in German notation ("1.234,50"), read by parseGermanNumber
// (GermanNumber.h); empty text is not a number, and toNumber gives 0 for it.
bool isNumeric(const QString& text);
double toNumber(const QString& text, bool* ok = nullptr);

} // namespace zrv
