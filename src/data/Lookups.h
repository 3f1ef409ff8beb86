#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace zrv {

// Reference data is shown by its text and stored by its number. Each lookup opens
// the data file for one query; values are always bound. Lookups that log answer
// their empty result on a failure; the others pass the DbError on.

int FindeAnredeID(const QString& Anrede);                         // 0 when unknown; logged
QString FindeAnredeText(int AnredeID);                            // empty when unknown; logged
QString FindeZahlungsbedingungID(int ZahlungsbedingungID);        // refuses 0; logged
int ZahlungsbedingungIDAusText(const QString& Zahlungsbedingung); // 0 when unknown
QString FindeZahlungsartID(int ZahlungsartID);                    // refuses 0; logged
int FindeZahlungsArtID(const QString& Zahlungsart);               // refuses empty text; logged
QString FindePLZ(const QString& Ort);                             // first postal code of the town
QString FindeOrt(const QString& plz);                             // first town of the postal code
QString FindeVorwahl(const QString& plz);                         // "0351/" or empty
int BranchenIDAusText(const QString& Bezeichnung);                // throws 3021 when unknown
int ErloeskontoIDAusKonto(qint32 Erloeskonto);                    // throws 3021 when unknown
qint32 ErloeskontoAusID(int ErloeskontoID);                       // 0 when unknown; logged
int FindeMandantID(const QString& Name);                          // 0 when unknown
QString BankNameAusBLZ(const QString& BLZ);                       // bank code as typed; logged

// Texts of one column of every row, in the order of the query, for the list fillers.
// Failures are passed on.
namespace Listen {
QStringList anreden();
QStringList zahlungsbedingungen();
QStringList zahlungsarten(); // sorted by name
QStringList kundenNummern();
QStringList mandanten();
QStringList mandantenIDs();
QStringList mwst();
QStringList erloeskonten();
QStringList laendercodes();
QStringList blz();           // each bank code once
QStringList plz();           // every row of the postal-code table
QStringList plzGruppiert();  // each postal code once
QStringList orteGruppiert(); // each town once

struct PlzUndOrte {
    QStringList plz, orte;
};
// Both grouped lists over one opening of the data file.
PlzUndOrte plzUndOrteGruppiert();
} // namespace Listen

// The address of one customer as qryKundenAnzeigen gives it.
struct KundenAdresse {
    int KundenNr = 0;
    QString Anrede, Name, Vorname, Strasse, plz, Ort, Zahlungsbedingung, Zahlungsart;
};
std::optional<KundenAdresse> kundenAdresseLesen(int KundenNr);

// Customer numbers, in order, whose name equals the text or (contained) holds
// it; letter case counts for no letter at all, not only for ASCII. Throws DbError.
QList<int> kundenNachName(const QString& text, bool contained);

// The customer of one invoice as qryRechnungsKopf gives it.
struct RechnungsKunde {
    QString KundenNr, Anrede, Name, Vorname, Strasse, plz, Ort;
};
std::optional<RechnungsKunde> rechnungsKundeLesen(int RechnungsNr, int RechnungsJahr);

std::optional<QString> mandantNameLesen(int AdressenID);

// A stored value as a list shows it: whole numbers without decimals or grouping,
// other numbers in the user's format, NULL as empty text.
QString listText(const QVariant& v);

} // namespace zrv
