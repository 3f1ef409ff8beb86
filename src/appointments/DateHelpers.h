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
// Typing aid, called after each key: after two digits of the day a point, after
// day and two digits of the month a point and the year, selected so that typing
// on replaces it. It acts only on a digit typed at the end of the text, and a
// point typed right after the one it added is not doubled, so a date typed in
// full ("31.12.2026", "31122026", "1.2.26") comes out as typed. Backspace (key
// code 8 or Qt::Key_Backspace) adds nothing.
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

// A typed two-digit year is read in a window of a hundred years around today:
// from 80 years back to 19 years ahead ("99" is 1999 and "45" is 2045 in 2026).
int JahrAusZweiStellen(int yy, const QDate& today = QDate::currentDate());

// What a date box holds.
enum class DatumsEingabe { Leer, Datum, GibtEsNicht, KeinDatum };
struct DatumsPruefung {
    DatumsEingabe art = DatumsEingabe::Leer;
    QDate datum; // valid for Datum only
};
// Reads d.M.yyyy, d.M.yy (with the point or the user's separator), ddMMyyyy and
// ddMMyy. GibtEsNicht: written as a date, but no such day ("31.02.2026").
DatumsPruefung DatumPruefen(const QString& text, const QDate& today = QDate::currentDate());
// The typed date, or an invalid QDate for anything else.
QDate DatumAusText(const QString& text);
// dd.MM.yyyy with the user's separator; empty text for an invalid date.
QString DatumText(const QDate& d);
// The typed date to store, or null when the text is not a date.
QVariant DatumOderLeer(const QString& text);
// Runs DatumEingabehilfe after every key typed into the box (Backspace included).
void bindDatumEingabehilfe(QLineEdit* box);
// For a date box the user leaves: a date is shown as dd.MM.yyyy; a text that
// is no date stays, marked, and the German message says why. False then.
bool DatumsfeldVerlassen(QLineEdit* box);
// Before saving: true when every box is empty or holds a date (then shown as
// dd.MM.yyyy); otherwise the message for the first wrong box, focus there.
bool DatumsfelderPruefen(const QList<QLineEdit*>& boxes);

} // namespace zrv
