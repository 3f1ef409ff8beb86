/*
 * Small data helpers that open the data file on each call and build SQL from names passed through
 * sqlIdentifier, with every value bound as a parameter. Errors from the name check, the number
 * parse or the database reach the caller as DbError.
 */
#include "SharedOps.h"

#include "ErrorLog.h"

namespace zrv {

// The empty check comes after the loop, so an empty name throws the empty-name error. A name like
// Kunde1 becomes "Kunde1" in quotes. isLetterOrNumber also accepts non-ASCII letters such as
// umlauts.
QString sqlIdentifier(const QString& name)
{
    // Names are the program's own, but an identifier is never built from
    // arbitrary text: anything beyond letters, digits and '_' is refused.
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == '_'))
            throw DbError(Err::InvalidCall, QStringLiteral("Ungültiger Name: %1").arg(name));
    if (name.isEmpty())
        throw DbError(Err::InvalidCall, QStringLiteral("Leerer Name"));
    return '"' + name + '"';
}

void SaveHeaderFooterText(const QString& table, int keyValue, const QString& Kopftext,
                          const QString& Fusstext, const QString& keyField,
                          const QString& yearField, int year)
{
    auto db = OpenDataFile();
    // Updates every row that matches both key and year. When no row matches, nothing changes and
    // no error is raised.
    db->exec(QStringLiteral("UPDATE %1 SET Kopftext = ?, Fusstext = ? WHERE %2 = ? AND %3 = ?")
                 .arg(sqlIdentifier(table), sqlIdentifier(keyField), sqlIdentifier(yearField)),
             {Kopftext.isEmpty() ? QStringLiteral(" ") : Kopftext,
              Fusstext.isEmpty() ? QStringLiteral(" ") : Fusstext, keyValue, year});
}

bool valueExistsQuery(const QString& table, const QString& selectField, const QString& whereField,
                      const QString& value, bool numeric)
{
    auto db = OpenDataFile();
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                            .arg(sqlIdentifier(selectField), sqlIdentifier(table),
                                 sqlIdentifier(whereField));
    // Without numeric, the text is bound as given.
    QVariant bound = value;
    if (numeric) {
        QString v = value;
        // Only a comma is turned into a point: "1,5" becomes 1.5, but "1.000,5" becomes "1.000.5",
        // fails to parse and throws.
        v.replace(',', '.');
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw DbError(3075, QStringLiteral("Syntaxfehler in Abfrageausdruck '%1 = %2'")
                                    .arg(whereField, value));
        bound = d;
    }
    // LIMIT 1 stops the check at the first matching row.
    return !db->query(sql, {bound}).isEmpty();
}

} // namespace zrv
