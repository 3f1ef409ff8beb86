/*
 * Holds the issuing company's letterhead values in one static instance and fills it from
 * qryAdressenAnzeigen. FirmendatenLaden reads the first matching row and overwrites every field,
 * composing some of them from several columns.
 */
#include "Firmendaten.h"

#include "data/ErrorLog.h"

namespace zrv {

// Created on first call and shared by every caller for the rest of the run.
Firmendaten& Firmendaten::current() {
    static Firmendaten f;
    return f;
}

QString Firmendaten::briefkopf() const {
    // The separators are added even when a part is empty, so an empty street still gives two " * "
    // in a row.
    return Name + QStringLiteral(" * ") + Strasse + QStringLiteral(" * ") + PlzOrt;
}

bool FirmendatenLaden(int AdressenID) {
    auto db = OpenDataFile();
    const QueryResult r = db->query(
        QStringLiteral("SELECT * FROM qryAdressenAnzeigen WHERE AdressenID = ?"), {AdressenID});
    // No match returns false and leaves every field untouched.
    if (r.isEmpty())
        return false;
    auto text = [&](const char* col) { return r.value(0, QLatin1String(col)).toString(); };
    Firmendaten& f = Firmendaten::current();
    f.Anrede = text("Anrede");
    f.Name = text("Name");
    f.Strasse = text("Strasse");
    // The space is always inserted, so an empty postcode and town leave a single space.
    f.PlzOrt = text("plz") + u' ' + text("Ort");
    // The labels are added even when the bank columns are empty.
    f.Bankverbindung = QStringLiteral("Bankverbindung: ") + text("Bank") +
                       QStringLiteral(" * Bankleitzahl: ") + text("BLZ") +
                       QStringLiteral(" * Konto-Nr: ") + text("Konto");
    f.UStNr = text("UStNr");
    f.Zahlungsbedingung = text("Zahlungsbedingung");
    // The label is added only when there is a number, so an empty column leaves the field empty.
    f.Telefon = text("Telefon").isEmpty() ? QString() : QStringLiteral("fon: ") + text("Telefon");
    f.Telefax = text("Telefax").isEmpty() ? QString() : QStringLiteral("fax: ") + text("Telefax");
    f.Internet = text("Internet");
    f.logo = text("logo");
    return true;
}

} // namespace zrv
