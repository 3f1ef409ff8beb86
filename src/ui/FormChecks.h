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
// True when the discount in the box is not acceptable.
bool CheckDiscount(QLineEdit* t);
void HighlightFields(bool on, const QList<QWidget*>& controls);
// Shows or hides the window's four navigation buttons cmdNav_0 .. cmdNav_3.
void SetNavButtonsVisible(QWidget* window, bool visible);
// Enables ("aktivieren") or disables ("deaktivieren") every tab but the current one.
void SetOtherTabsEnabled(QTabWidget* tabs, const QString& mode, int count);

// The colour a field shows as its background (what the checks set).
QColor fieldColor(const QWidget* w);
void setFieldColor(QWidget* w, const QColor& c);
void resetFieldColor(QWidget* w);

// A number in the user's format ("1.234,50"); empty text is not a number.
bool isNumeric(const QString& text);
double toNumber(const QString& text, bool* ok = nullptr);

} // namespace zrv
