/*
 * Reads and writes the header fields that KopfAngaben holds, converting between QDate and database
 * values so that an invalid date is stored as null and a null reads back as an invalid date.
 * Writing refuses a frozen invoice through requireChangeable; setting the issue date does not
 * check the state and fills only an empty date.
 */
#include "RechnungsKopfAngaben.h"

#include "RechnungsDaten.h"

namespace zrv::RechnungsDaten {

namespace {
QVariant dateValue(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
QDate dateOf(const QVariant& v) {
    // Only the first ten characters are parsed, so a stored value with a time part still yields
    // its date; anything unparseable gives an invalid date.
    return v.isNull() ? QDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}
} // namespace

KopfAngaben angabenLesen(Database& db, int nr, int jahr) {
    KopfAngaben a;
    const QueryResult r = db.query(
        QStringLiteral("SELECT Leistungsdatum, LeistungBis, BestellReferenz, Rechnungsdatum, "
                       "SteuerschuldnerJN, AufbewahrungJN FROM RechnungsKopf "
                       "WHERE RechnungsNr = ? AND RechnungsJahr = ?"),
        {nr, jahr});
    if (r.isEmpty())
        return a;
    const auto& row = r.rows[0];
    a.Leistungsdatum = dateOf(row[0]);
    a.LeistungBis = dateOf(row[1]);
    a.BestellReferenz = row[2].toString();
    a.Rechnungsdatum = dateOf(row[3]);
    a.SteuerschuldnerJN = row[4].toInt() != 0;
    a.AufbewahrungJN = row[5].toInt() != 0;
    return a;
}

void angabenSchreiben(Database& db, int nr, int jahr, const KopfAngaben& a) {
    requireChangeable(db, nr, jahr);
    // A range that ends on its start day is stored with a null end: 03.12. to 03.12. saves
    // LeistungBis as null.
    const QDate bis = a.LeistungBis == a.Leistungsdatum ? QDate() : a.LeistungBis;
    db.exec(QStringLiteral("UPDATE RechnungsKopf SET Leistungsdatum = ?, LeistungBis = ?, "
                           "BestellReferenz = ?, Rechnungsdatum = ?, SteuerschuldnerJN = ?, "
                           "AufbewahrungJN = ? WHERE RechnungsNr = ? AND RechnungsJahr = ?"),
            {dateValue(a.Leistungsdatum), dateValue(bis), a.BestellReferenz.trimmed(),
             dateValue(a.Rechnungsdatum), int(a.SteuerschuldnerJN), int(a.AufbewahrungJN), nr,
             jahr});
}

void ausstellungsdatumSetzen(Database& db, int nr, int jahr, const QDate& heute) {
    db.exec(QStringLiteral("UPDATE RechnungsKopf SET Rechnungsdatum = ? WHERE RechnungsNr = ? "
                           "AND RechnungsJahr = ? AND Rechnungsdatum IS NULL"),
            {heute, nr, jahr});
}

} // namespace zrv::RechnungsDaten
