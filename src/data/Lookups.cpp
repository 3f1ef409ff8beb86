/*
 * Reads single values and whole lists from the data file for the program's windows. Each lookup
 * opens the data file through OpenDataFile for its own queries. firstValue is the shared path that
 * answers the named field of the first row, and requiredValue turns "no row" into a DbError.
 * Lookups wrapped in runLogged write failures to the error log and answer 0 or an empty string,
 * while the others let a DbError reach their caller. The Listen functions return one column as
 * texts formatted by listText, and the Lesen functions fill a struct or answer nothing when no row
 * matches.
 */
#include "Lookups.h"

#include "ErrorLog.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace zrv {

namespace {
// The first row's field, or nothing when the query finds no row.
std::optional<QVariant> firstValue(const QString& sql, const QString& field,
                                   const QVariantList& params)
{
    // The returned pointer keeps the data file open until this function returns.
    auto db = OpenDataFile();
    const QueryResult r = db->query(sql, params);
    // No row is a normal outcome here: nullopt lets each caller pick its own default.
    if (r.isEmpty())
        return std::nullopt;
    // A row that lacks the named column throws DbError 3265 naming the field. Inside runLogged
    // this becomes an error log row.
    if (r.column(field) < 0)
        throw DbError(3265,
                      QStringLiteral("Element in dieser Auflistung nicht gefunden: %1").arg(field));
    return r.value(0, field);
}

// For the lookups where an unmatched value is a failure of its own.
QVariant requiredValue(const QString& sql, const QString& field, const QVariantList& params)
{
    // Only a missing row throws NoCurrentRecord. A row whose field is null comes back as a null
    // QVariant.
    const auto v = firstValue(sql, field, params);
    if (!v)
        throw DbError(Err::NoCurrentRecord, systemErrorText(Err::NoCurrentRecord));
    return *v;
}

// Appends the rejected argument in parentheses to the system text, e.g. " (ZahlungsartID 0)".
[[noreturn]] void refuse(const QString& what)
{
    throw DbError(Err::InvalidCall,
                  systemErrorText(Err::InvalidCall) + QStringLiteral(" (%1)").arg(what));
}

// Tables are listed in stored order (the order the windows were built around), so
// the queries say so instead of leaving it to whichever index the engine picks.
QStringList columnTexts(Database& db, const QString& sql)
{
    // Only the first column of each row is used. Every value passes through listText, so nulls
    // become empty strings and whole doubles show without decimals.
    QStringList out;
    db.forEach(sql, {}, [&](const QVector<QVariant>& row) { out.append(listText(row.value(0))); });
    return out;
}

// Opens its own data file. The overload taking a Database lets plzUndOrteGruppiert run two queries
// on one open file.
QStringList columnTexts(const QString& sql)
{
    auto db = OpenDataFile();
    return columnTexts(*db, sql);
}
} // namespace

// An invalid or null value gives an empty string. A whole double below 1e15 in magnitude prints as
// an integer, e.g. 19.0 gives "19". Any other double is printed in fixed notation in the current
// locale without group separators. It gets 15 minus its integer digits as decimals, clamped to
// 0–10, and then loses trailing zeros and a bare decimal point. For example, 19.5 has 2 integer
// digits, so 13 decimals give "19.5000000000000", which trims to "19.5".
QString listText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // The 1e15 bound keeps the qint64 cast in range and the value among those a double holds
        // exactly.
        if (std::abs(d) < 1e15 && d == std::trunc(d))
            return QString::number(static_cast<qint64>(d));
        // Fixed notation: a list never shows "1E+16".
        QLocale l;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        // About 15 significant digits: more would show the binary representation.
        const int integerDigits = std::abs(d) < 1 ? 1 : int(std::log10(std::abs(d))) + 1;
        QString t = l.toString(d, 'f', std::clamp(15 - integerDigits, 0, 10));
        const QChar point = l.decimalPoint().front();
        // Zeros are trimmed only after a decimal point, so "100" keeps its zeros.
        if (t.contains(point)) {
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(point))
                t.chop(1);
        }
        return t;
    }
    default:
        // Every other type uses QVariant's own text conversion.
        return v.toString();
    }
}

int FindeAnredeID(const QString& Anrede)
{
    // An unmatched Anrede answers 0, the same as a logged failure.
    return runLogged(QStringLiteral("FindeAnredeID"),
                     QStringLiteral("Fehler beim ermitteln der AnredeID."), 0, [&] {
                         const auto v =
                             firstValue(QStringLiteral("SELECT * FROM Anreden WHERE Anrede = ?"),
                                        QStringLiteral("AnredeID"), {Anrede});
                         return v ? v->toInt() : 0;
                     });
}

// An unknown ID answers an empty string, as does a failure, which is also logged.
QString FindeAnredeText(int AnredeID)
{
    return runLogged(QStringLiteral("FindeAnredeID"),
                     QStringLiteral("Fehler beim ermitteln der AnredeID."), QString(), [&] {
                         const auto v =
                             firstValue(QStringLiteral("SELECT * FROM Anreden WHERE AnredeID = ?"),
                                        QStringLiteral("Anrede"), {AnredeID});
                         return v ? v->toString() : QString();
                     });
}

QString FindeZahlungsbedingungID(int ZahlungsbedingungID)
{
    return runLogged(
        QStringLiteral("FindeZahlungsbedingungID"),
        QStringLiteral("Keine ZahlungsbedingungID konnte Übergeben werden"), QString(), [&] {
            // ID 0 is refused before any query, so it is logged as InvalidCall and answers an
            // empty string.
            if (ZahlungsbedingungID == 0)
                refuse(QStringLiteral("ZahlungsbedingungID 0"));
            const auto v = firstValue(QStringLiteral("SELECT * FROM Zahlungsbedingungen "
                                                     "WHERE ZahlungsbedingungID = ?"),
                                      QStringLiteral("Zahlungsbedingung"), {ZahlungsbedingungID});
            return v ? v->toString() : QString();
        });
}

// Not wrapped in runLogged: a failing data file or a missing column reaches the caller as a
// DbError, while an unmatched text answers 0.
int ZahlungsbedingungIDAusText(const QString& Zahlungsbedingung)
{
    const auto v =
        firstValue(QStringLiteral("SELECT * FROM Zahlungsbedingungen WHERE Zahlungsbedingung = ?"),
                   QStringLiteral("ZahlungsbedingungID"), {Zahlungsbedingung});
    return v ? v->toInt() : 0;
}

QString FindeZahlungsartID(int ZahlungsartID)
{
    return runLogged(QStringLiteral("FindeZahlungsartID"),
                     QStringLiteral("Keine ZahlungsartID konnte Übergeben werden"), QString(), [&] {
                         if (ZahlungsartID == 0)
                             refuse(QStringLiteral("ZahlungsartID 0"));
                         const auto v = firstValue(
                             QStringLiteral("SELECT * FROM Zahlungsarten WHERE ZahlungsartID = ?"),
                             QStringLiteral("Zahlungsart"), {ZahlungsartID});
                         return v ? v->toString() : QString();
                     });
}

int FindeZahlungsArtID(const QString& Zahlungsart)
{
    return runLogged(QStringLiteral("FindeZahlungsArtID"),
                     QStringLiteral("Keine Zahlungsarttext konnte Übergeben werden"), 0, [&] {
                         // An empty text is refused and logged. A non-empty text without a match
                         // answers 0 without a log row.
                         if (Zahlungsart.isEmpty())
                             refuse(QStringLiteral("leere Zahlungsart"));
                         const auto v = firstValue(
                             QStringLiteral("SELECT * FROM Zahlungsarten WHERE Zahlungsart = ?"),
                             QStringLiteral("ZahlungsartID"), {Zahlungsart});
                         return v ? v->toInt() : 0;
                     });
}

QString FindePLZ(const QString& Ort)
{
    return runLogged(QStringLiteral("FindePLZ"), QStringLiteral("Fehler beim Ermitteln der PLZ."),
                     QString(), [&] {
                         // When several rows match, only the first row the query returns is used.
                         const auto v =
                             firstValue(QStringLiteral("SELECT * FROM qryPLZOrt WHERE Ort = ?"),
                                        QStringLiteral("plz"), {Ort});
                         return v ? v->toString() : QString();
                     });
}

QString FindeOrt(const QString& plz)
{
    return runLogged(QStringLiteral("FindeOrt"), QStringLiteral("Fehler beim Ermitteln des Ortes."),
                     QString(), [&] {
                         const auto v =
                             firstValue(QStringLiteral("SELECT * FROM qryPLZOrt WHERE PLZ = ?"),
                                        QStringLiteral("Ort"), {plz});
                         return v ? v->toString() : QString();
                     });
}

QString FindeVorwahl(const QString& plz)
{
    return runLogged(QStringLiteral("FindeVorwahl"),
                     QStringLiteral("Fehler beim Ermitteln der Vorwahl."), QString(), [&] {
                         const auto v =
                             firstValue(QStringLiteral("SELECT * FROM qryPLZOrt WHERE PLZ = ?"),
                                        QStringLiteral("Vorwahl"), {plz});
                         const QString vorwahl = v ? v->toString() : QString();
                         // Appends '/' only to a non-empty area code, e.g. "030" gives "030/", and
                         // no code gives "".
                         return vorwahl.isEmpty() ? QString() : vorwahl + QLatin1Char('/');
                     });
}

int BranchenIDAusText(const QString& Bezeichnung)
{
    // Without runLogged, an unknown Bezeichnung reaches the caller as a NoCurrentRecord DbError
    // instead of 0.
    return requiredValue(QStringLiteral("SELECT * FROM Branchen WHERE Bezeichnung = ?"),
                         QStringLiteral("BranchenID"), {Bezeichnung})
        .toInt();
}

int ErloeskontoIDAusKonto(qint32 Erloeskonto)
{
    // An unknown account number reaches the caller as a NoCurrentRecord DbError.
    return requiredValue(QStringLiteral("SELECT * FROM ErloesKonten WHERE Erloeskonto = ?"),
                         QStringLiteral("ErloeskontoID"), {Erloeskonto})
        .toInt();
}

qint32 ErloeskontoAusID(int ErloeskontoID)
{
    // Wrapped, so an unknown ID is logged and answers 0. The value is read as a 64-bit number and
    // then narrowed to qint32.
    return runLogged(
        QStringLiteral("ErloeskontoAusID"),
        QStringLiteral("Fehler beim Ermitteln des Erlöskontos."), qint32(0), [&] {
            return static_cast<qint32>(
                requiredValue(QStringLiteral("SELECT * FROM ErloesKonten WHERE ErloeskontoID = ?"),
                              QStringLiteral("Erloeskonto"), {ErloeskontoID})
                    .toLongLong());
        });
}

int FindeMandantID(const QString& Name)
{
    // Selects only AdressenID, the field that is asked for. The first row matching the name wins,
    // no match gives 0, and errors reach the caller.
    const auto v = firstValue(QStringLiteral("SELECT AdressenID FROM Adressen WHERE Name = ?"),
                              QStringLiteral("AdressenID"), {Name});
    return v ? v->toInt() : 0;
}

QString BankNameAusBLZ(const QString& BLZ)
{
    return runLogged(QStringLiteral("modFunktion.BLZAnzeigen"),
                     QStringLiteral("Fehler beim BLZ Anzeigen"), QString(), [&] {
                         // The bank code is a number; typed text that is none cannot match.
                         bool ok = false;
                         // Surrounding spaces are trimmed, so " 12345 " is queried as 12345. Text
                         // that is not a number throws 3075, and an unknown code throws
                         // NoCurrentRecord; both are logged and answer an empty string.
                         const qint64 code = BLZ.trimmed().toLongLong(&ok);
                         if (!ok)
                             throw DbError(3075, QStringLiteral("Syntaxfehler in Abfrageausdruck "
                                                                "'BLZ=%1'.")
                                                     .arg(BLZ));
                         return requiredValue(QStringLiteral("SELECT * FROM BLZ WHERE BLZ = ?"),
                                              QStringLiteral("Name"), {code})
                             .toString();
                     });
}

namespace Listen {
QStringList anreden()
{
    // Ordering by rowid keeps the stored order described above columnTexts.
    return columnTexts(QStringLiteral("SELECT Anrede FROM Anreden ORDER BY rowid"));
}
QStringList zahlungsbedingungen()
{
    return columnTexts(
        QStringLiteral("SELECT Zahlungsbedingung FROM Zahlungsbedingungen ORDER BY rowid"));
}
QStringList zahlungsarten()
{
    // Sorted by text rather than by stored order.
    return columnTexts(
        QStringLiteral("SELECT Zahlungsart FROM Zahlungsarten ORDER BY Zahlungsart"));
}
QStringList kundenNummern()
{
    // Has no ORDER BY, so the rows come in whatever order the query yields them.
    return columnTexts(QStringLiteral("SELECT KundenNr FROM qryKundenAnzeigen"));
}
QStringList mandanten()
{
    return columnTexts(QStringLiteral("SELECT Name FROM Adressen ORDER BY rowid"));
}
QStringList mandantenIDs()
{
    return columnTexts(QStringLiteral("SELECT AdressenID FROM Adressen ORDER BY rowid"));
}
QStringList mwst()
{
    return columnTexts(QStringLiteral("SELECT MwSt FROM MwSt ORDER BY rowid"));
}
QStringList erloeskonten()
{
    return columnTexts(QStringLiteral("SELECT Erloeskonto FROM Erloeskonten ORDER BY rowid"));
}
QStringList laendercodes()
{
    return columnTexts(QStringLiteral("SELECT Laendercode FROM Laender ORDER BY rowid"));
}
QStringList blz()
{
    // GROUP BY lists each bank code once.
    return columnTexts(QStringLiteral("SELECT BLZ FROM BLZ GROUP BY BLZ"));
}
QStringList plz()
{
    return columnTexts(QStringLiteral("SELECT plz FROM PLZ ORDER BY rowid"));
}
QStringList plzGruppiert()
{
    return columnTexts(QStringLiteral("SELECT plz FROM PLZ GROUP BY plz"));
}
QStringList orteGruppiert()
{
    return columnTexts(QStringLiteral("SELECT Ort FROM PLZ GROUP BY Ort"));
}
PlzUndOrte plzUndOrteGruppiert()
{
    // Both lists are read from the same open data file.
    auto db = OpenDataFile();
    PlzUndOrte out;
    out.plz = columnTexts(*db, QStringLiteral("SELECT plz FROM PLZ GROUP BY plz"));
    out.orte = columnTexts(*db, QStringLiteral("SELECT Ort FROM PLZ GROUP BY Ort"));
    return out;
}
} // namespace Listen

QList<int> kundenNachName(const QString& text, bool contained)
{
    // The comparison runs inside the engine, with the program's own rule for
    // letter case (the engine's own ignores it for ASCII only: "MÜLLER" would
    // miss "Müller"), so only the hits leave it.
    QList<int> hits;
    // contained chooses zrv_enthaelt, otherwise zrv_gleich; both take the name column and the
    // text. The hits come sorted by KundenNr, and no hit gives an empty list. The data file stays
    // open until forEach has finished.
    OpenDataFile()->forEach(contained ? QStringLiteral("SELECT KundenNr FROM Kunden WHERE "
                                                       "zrv_enthaelt(Name, ?) ORDER BY KundenNr")
                                      : QStringLiteral("SELECT KundenNr FROM Kunden WHERE "
                                                       "zrv_gleich(Name, ?) ORDER BY KundenNr"),
                            {text}, [&](const QVector<QVariant>& row) { hits << row[0].toInt(); });
    return hits;
}

std::optional<KundenAdresse> kundenAdresseLesen(int KundenNr)
{
    auto db = OpenDataFile();
    const QueryResult r =
        db->query(QStringLiteral("SELECT * FROM qryKundenAnzeigen WHERE KundenNr = ?"), {KundenNr});
    // An unknown customer number answers nullopt.
    if (r.isEmpty())
        return std::nullopt;
    // Reads each field with toString, so a null field becomes an empty string.
    auto t = [&](const char* f) { return r.value(0, QLatin1String(f)).toString(); };
    KundenAdresse k;
    k.KundenNr = r.value(0, QStringLiteral("KundenNr")).toInt();
    k.Anrede = t("Anrede");
    k.Name = t("Name");
    k.Vorname = t("Vorname");
    k.Strasse = t("Strasse");
    k.plz = t("plz");
    k.Ort = t("Ort");
    k.Zahlungsbedingung = t("Zahlungsbedingung");
    k.Zahlungsart = t("Zahlungsart");
    return k;
}

std::optional<RechnungsKunde> rechnungsKundeLesen(int RechnungsNr, int RechnungsJahr)
{
    auto db = OpenDataFile();
    const QueryResult r = db->query(QStringLiteral("SELECT * FROM qryRechnungsKopf "
                                                   "WHERE RechnungsNr = ? AND RechnungsJahr = ?"),
                                    {RechnungsNr, RechnungsJahr});
    if (r.isEmpty())
        return std::nullopt;
    // Every field, KundenNr included, passes through listText, so numeric columns become text,
    // e.g. 42.0 becomes "42".
    auto t = [&](const char* f) { return listText(r.value(0, QLatin1String(f))); };
    return RechnungsKunde{t("KundenNr"), t("Anrede"), t("Name"), t("Vorname"),
                          t("Strasse"),  t("plz"),    t("Ort")};
}

std::optional<QString> mandantNameLesen(int AdressenID)
{
    const auto v =
        firstValue(QStringLiteral("SELECT Name, AdressenID FROM Adressen WHERE AdressenID = ?"),
                   QStringLiteral("Name"), {AdressenID});
    // An ID without a row answers nullopt, while a row with a null name answers an empty string.
    if (!v)
        return std::nullopt;
    return v->toString();
}

} // namespace zrv
