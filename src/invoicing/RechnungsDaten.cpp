/*
 * Reads and writes an invoice's header, positions and travel costs in the RechnungsKopf,
 * RechnungsPositionen and Fahrkosten tables, each keyed by number and year. The stored processing
 * state gates the changes: status reads it, and requireChangeable turns a missing invoice, or one
 * at state 20 or more, into an exception. The position and travel-cost writers and deleters call
 * requireChangeable before touching anything, while kopfAendern checks the same state but answers
 * false instead of throwing. A refused change carries a German text, chosen from the state, that
 * says why.
 */
#include "RechnungsDaten.h"

#include "data/Einheiten.h"
#include "data/Session.h"

#include <QDate>

namespace zrv {

namespace {
// Checks 200 before the 50 threshold, since 200 is also above it: state 20 gives "bereits
// gedruckt", 60 gives "bereits gebucht" and 200 gives "storniert".
QString gesperrtText(int status) {
    const QString grund = status == 200  ? QStringLiteral("storniert")
                          : status >= 50 ? QStringLiteral("bereits gebucht")
                                         : QStringLiteral("bereits gedruckt");
    return QStringLiteral("Sie dürfen die Rechnung nicht verändern, da sie %1 wurde!").arg(grund);
}
} // namespace

RechnungGesperrt::RechnungGesperrt(int status) : DbError(Err::InvalidCall, gesperrtText(status)) {}

} // namespace zrv

namespace zrv::RechnungsDaten {

namespace {
// Begins with a space so it can be appended directly to a statement; callers therefore put nr and
// jahr after every other parameter, in that order.
const QString kWhere = QStringLiteral(" WHERE RechnungsNr = ? AND RechnungsJahr = ?");
}

int status(Database& db, int nr, int jahr) {
    const QVariant v = db.scalar(
        QStringLiteral("SELECT Verarbeitungsstatus FROM RechnungsKopf") + kWhere, {nr, jahr});
    // -1 is below kStatusGedruckt, so callers must test for it before the freeze check, as
    // requireChangeable and kopfAendern do.
    return v.isValid() ? v.toInt() : -1;
}

void requireChangeable(Database& db, int nr, int jahr) {
    const int s = status(db, nr, jahr);
    if (s < 0)
        throw DbError(Err::NoCurrentRecord,
                      QStringLiteral("Rechnung %1-%2 nicht gefunden.").arg(jahr).arg(nr));
    if (s >= kStatusGedruckt)
        throw RechnungGesperrt(s);
}

// Every new header starts at state 10, below kStatusGedruckt, so it stays editable; Monat and
// DatumAnlage come from today rather than from k, and the booleans are stored as 0 or 1. The state
// is not checked here.
void kopfAnlegen(Database& db, const RechnungsKopfDaten& k) {
    const QDate today = QDate::currentDate();
    db.exec(
        QStringLiteral("INSERT INTO RechnungsKopf (RechnungsNr, RechnungsJahr, Monat, AdressenID, "
                       "KundenNr, ZahlungsbedingungID, ZahlungsartID, Bemerkung, FahrtkostenJN, "
                       "TagespauschaleJN, MwStJN, Verarbeitungsstatus, GutschriftJN, DatumAnlage, "
                       "Anwender) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 10, ?, ?, ?)"),
        {k.RechnungsNr, k.RechnungsJahr, today.month(), k.AdressenID, k.KundenNr,
         k.ZahlungsbedingungID, k.ZahlungsartID, k.Bemerkung, int(k.FahrtkostenJN),
         int(k.TagespauschaleJN), int(k.MwStJN), int(k.GutschriftJN), today, Session::CurrentUser});
}

// Number, year, KundenNr, Monat and state are never rewritten; only the editable fields, the
// change date and the current user are.
bool kopfAendern(Database& db, const RechnungsKopfDaten& k) {
    const int s = status(db, k.RechnungsNr, k.RechnungsJahr);
    if (s < 0)
        throw DbError(Err::NoCurrentRecord, QStringLiteral("Kein aktueller Datensatz."));
    if (s >= kStatusGedruckt)
        return false;
    db.exec(QStringLiteral("UPDATE RechnungsKopf SET AdressenID = ?, ZahlungsbedingungID = ?, "
                           "ZahlungsartID = ?, Bemerkung = ?, FahrtkostenJN = ?, "
                           "TagespauschaleJN = ?, MwStJN = ?, GutschriftJN = ?, "
                           "DatumAenderung = ?, Anwender = ?") +
                kWhere,
            {k.AdressenID, k.ZahlungsbedingungID, k.ZahlungsartID, k.Bemerkung,
             int(k.FahrtkostenJN), int(k.TagespauschaleJN), int(k.MwStJN), int(k.GutschriftJN),
             QDate::currentDate(), Session::CurrentUser, k.RechnungsNr, k.RechnungsJahr});
    return true;
}

void positionSpeichern(Database& db, int nr, int jahr, const PositionDaten& p) {
    requireChangeable(db, nr, jahr);
    // An empty currency becomes €, and an empty unit stores null in both Einheit and EinheitCode
    // rather than looking up a code for an empty text.
    const QString waehrung = p.Waehrung.isEmpty() ? QStringLiteral("€") : p.Waehrung;
    const QVariant einheit = p.Einheit.isEmpty() ? QVariant() : QVariant(p.Einheit);
    const QVariant code = p.Einheit.isEmpty() ? QVariant() : QVariant(einheitCode(p.Einheit));
    const bool exists = db.scalar(QStringLiteral("SELECT 1 FROM RechnungsPositionen") + kWhere +
                                      QStringLiteral(" AND Position = ?"),
                                  {nr, jahr, p.Position})
                            .isValid();
    if (exists) {
        QString sql = QStringLiteral("UPDATE RechnungsPositionen SET AnzahlStunden = ?, "
                                     "Stundenlohn = ?, Tagespauschale = ?, Rabatt = ?, "
                                     "Waehrung = ?, Taetigkeit = ?, Einheit = ?, "
                                     "EinheitCode = ?, LohnJN = ?");
        QVariantList params{p.AnzahlStunden, p.Stundenlohn, p.Tagespauschale, p.Rabatt,
                            waehrung,        p.Taetigkeit,  einheit,          code,
                            int(p.LohnJN)};
        // The rate is added only when writeMwSt is set, and before the WHERE clause, so its
        // parameter must sit between LohnJN and nr; a new row instead gets null when the flag is
        // clear.
        if (p.writeMwSt) {
            sql += QStringLiteral(", MwSt = ?");
            params << p.MwSt;
        }
        db.exec(sql + kWhere + QStringLiteral(" AND Position = ?"),
                params << nr << jahr << p.Position);
        return;
    }
    db.exec(QStringLiteral("INSERT INTO RechnungsPositionen (RechnungsNr, RechnungsJahr, "
                           "Position, AnzahlStunden, Stundenlohn, Tagespauschale, Rabatt, "
                           "Waehrung, Taetigkeit, MwSt, Einheit, EinheitCode, LohnJN) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {nr, jahr, p.Position, p.AnzahlStunden, p.Stundenlohn, p.Tagespauschale, p.Rabatt,
             waehrung, p.Taetigkeit, p.writeMwSt ? p.MwSt : QVariant(), einheit, code,
             int(p.LohnJN)});
}

bool positionLoeschen(Database& db, int nr, int jahr, int position) {
    requireChangeable(db, nr, jahr);
    db.exec(QStringLiteral("DELETE FROM RechnungsPositionen") + kWhere +
                QStringLiteral(" AND Position = ?"),
            {nr, jahr, position});
    return db.changes() > 0;
}

// Works in two passes over the positions in ascending order: first each moves to 9998, 9997 and so
// on, then 9998 goes to 1, 9997 to 2. Positions 3, 7 and 12 become 9998, 9997, 9996 and then 1, 2,
// 3. The state is not checked here.
bool positionenNummerieren(Database& db, int nr, int jahr) {
    const QueryResult rows = db.query(QStringLiteral("SELECT Position FROM RechnungsPositionen") +
                                          kWhere + QStringLiteral(" ORDER BY Position"),
                                      {nr, jahr});
    if (rows.isEmpty())
        return false;
    const QString move = QStringLiteral("UPDATE RechnungsPositionen SET Position = ?") + kWhere +
                         QStringLiteral(" AND Position = ?");
    int counter = 9999;
    for (const auto& row : rows.rows)
        db.exec(move, {--counter, nr, jahr, row[0]});
    counter = 9999;
    for (int i = 0; i < rows.size(); ++i)
        db.exec(move, {i + 1, nr, jahr, --counter});
    return true;
}

int positionenAnzahl(Database& db, int nr, int jahr) {
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM RechnungsPositionen") + kWhere, {nr, jahr})
        .toInt();
}

bool fahrkostenSpeichern(Database& db, int nr, int jahr, const FahrkostenDaten& f) {
    requireChangeable(db, nr, jahr);
    const bool exists =
        db.scalar(QStringLiteral("SELECT 1 FROM Fahrkosten") + kWhere, {nr, jahr}).isValid();
    // Both branches use this list; the insert names RechnungsNr and RechnungsJahr last, so the
    // same nr, jahr append fits either statement.
    const QVariantList values{
        f.AnzahlFahrten, f.Kilometerbetrag, f.GefahreneKilometer, f.Positionstext, f.Tag, f.Monat};
    if (exists) {
        db.exec(QStringLiteral("UPDATE Fahrkosten SET AnzahlFahrten = ?, Kilometerbetrag = ?, "
                               "GefahreneKilometer = ?, Positionstext = ?, Tag = ?, Monat = ?") +
                    kWhere,
                QVariantList(values) << nr << jahr);
    } else {
        db.exec(QStringLiteral("INSERT INTO Fahrkosten (AnzahlFahrten, Kilometerbetrag, "
                               "GefahreneKilometer, Positionstext, Tag, Monat, RechnungsNr, "
                               "RechnungsJahr) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                QVariantList(values) << nr << jahr);
    }
    return exists;
}

bool fahrkostenLoeschen(Database& db, int nr, int jahr) {
    requireChangeable(db, nr, jahr);
    db.exec(QStringLiteral("DELETE FROM Fahrkosten") + kWhere, {nr, jahr});
    return db.changes() > 0;
}

} // namespace zrv::RechnungsDaten
