#pragma once
#include <QString>

namespace zrv {

// Stores the letter's header and footer texts; an empty text is kept as one blank.
// Failures are passed to the caller.
void SaveHeaderFooterText(const QString& table, int keyValue, const QString& Kopftext,
                          const QString& Fusstext, const QString& keyField,
                          const QString& yearField, int year);

// Whether "select selectField from table where whereField = value" finds a row.
// Numeric values are compared as numbers (a decimal comma counts as a point).
// Failures are passed to the caller.
bool valueExistsQuery(const QString& table, const QString& selectField,
                      const QString& whereField, const QString& value, bool numeric);

// Quotes a table or field name coming from the program's own code.
QString sqlIdentifier(const QString& name);

} // namespace zrv
