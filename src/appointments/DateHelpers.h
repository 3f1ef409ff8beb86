#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class QComboBox;
class QLineEdit;

namespace zrv {

// German weekday names from Sunday, month names from January.
const QStringList& Wochentage();
const QStringList& Monatsnamen();
inline const QString kNochOffen = QStringLiteral("Noch Offen");
constexpr int kErstesJahr = 2003;
constexpr int kLetztesJahr = 2020;

// The date separator of the user's short date format ("." with German settings).
QChar dateSeparator();

// Today's date as dd.MM.yyyy with the user's date separator.
void DatumHeute(QLineEdit* box, const QDate& today = QDate::currentDate());
// Typing aid, called after each key: after the second character a point, after
// the fifth a point and the year. Backspace (key code 8 or Qt::Key_Backspace)
// adds nothing.
void DatumEingabehilfe(int keyCode, QLineEdit* box, const QDate& today = QDate::currentDate());
// Adds the seven weekdays and selects today's.
void WochentageAnzeigen(QComboBox* list, const QDate& today = QDate::currentDate());
// Adds the twelve months and selects the current one.
void MonateAnzeigen(QComboBox* list, const QDate& today = QDate::currentDate());
// Adds the years 2003 to 2020 and shows the current year: typed into a list that
// takes typing; a drop-down list is continued up to the current year.
void JahreAnzeigen(QComboBox* list, const QDate& today = QDate::currentDate());
// 1 to 12 for the month names as listed, 0 for any other text.
int MonatsNummer(const QString& name);
// "Noch Offen" for 0, the month name for 1 to 12, empty text otherwise.
QString MonatsName(int nummer);

} // namespace zrv

namespace zrv {

// A date typed as d.M.yyyy (or with the user's separator, or a two-digit year);
// an invalid QDate for anything else.
QDate DatumAusText(const QString& text);
// dd.MM.yyyy with the user's separator; empty text for an invalid date.
QString DatumText(const QDate& d);
// The typed date to store, or null when the text is not a date.
QVariant DatumOderLeer(const QString& text);
// Runs DatumEingabehilfe after every key typed into the box (Backspace included).
void bindDatumEingabehilfe(QLineEdit* box);

} // namespace zrv
