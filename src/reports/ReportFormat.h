#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

namespace zrv {

// Money in whole cents, rounded half away from zero.
qint64 toCents(double amount);
double fromCents(qint64 cents);

// A bound value as a layout's format shows it. Formats are in German notation:
// "#.##0,00" (grouping point, decimal comma), "0,00", "#.##0,00 "€"", "0", and
// date/time patterns "dd.MM.yyyy", "dd.MM.yy", "HH:mm". Without a format the value
// is shown as it comes (numbers in German notation).
QString formatLayoutValue(const QVariant& value, const QString& format);

// The runner's own patterns are written the other way round ("##,##0.00",
// "#,###.00", "#.00": comma groups, point separates) and print German figures.
QString formatRunnerNumber(double value, const QString& pattern);

// "Dienstag, 3. März 2026".
QString longDate(const QDate& date);

// A value read from the data file as a date or time (text or QDate/QDateTime).
QDate valueAsDate(const QVariant& v);
QTime valueAsTime(const QVariant& v);

} // namespace zrv
