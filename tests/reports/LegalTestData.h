#pragma once
// An office with everything a German invoice carries, and invoices on it.
#include "ReportTestData.h"

namespace zrv::test {

// Company 1 with IBAN, BIC, VAT id and legal form; customer 1 private, customer 2
// a business with its VAT id; term 1: 30 days net, 2 % discount within 10 days.
inline void addLegalOffice(const DatabasePtr& db) {
    addOffice(db);
    db->exec(QStringLiteral(
        "UPDATE Adressen SET IBAN = 'DE89370400440532013000', BIC = 'COBADEFFXXX', "
        "UStIdNr = 'DE123456789', EMail = 'buero@holzwurm.example', "
        "Kontaktperson = 'Meike Holz', Rechtsform = 'GmbH', Geschaeftsfuehrer = 'Meike Holz', "
        "Sitz = 'Köln', Registergericht = 'Amtsgericht Köln', Registernummer = 'HRB 4711' "
        "WHERE AdressenID = 1"));
    db->exec(QStringLiteral("UPDATE Kunden SET PrivatkundeJN = 1 WHERE KundenNr = 1"));
    db->exec(QStringLiteral(
        "UPDATE Kunden SET PrivatkundeJN = 0, UStIdNr = 'DE811111111' WHERE KundenNr = 2"));
    db->exec(QStringLiteral("UPDATE Zahlungsbedingungen SET Nettotage = 30, Skonto1 = 2, "
                            "Skontotage = 10 WHERE ZahlungsbedingungID = 1"));
}

// The legal header fields of invoice nr/year; dates as ISO text or empty.
inline void setLegal(const DatabasePtr& db, int nr, int year, const QString& leistung,
                     const QString& bis = {}, const QString& ausgestellt = {},
                     bool reverseCharge = false, bool retention = false,
                     const QString& reference = {}) {
    auto date = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    db->exec(QStringLiteral("UPDATE RechnungsKopf SET Leistungsdatum = ?, LeistungBis = ?, "
                            "Rechnungsdatum = ?, SteuerschuldnerJN = ?, AufbewahrungJN = ?, "
                            "BestellReferenz = ? WHERE RechnungsNr = ? AND RechnungsJahr = ?"),
             {date(leistung), date(bis), date(ausgestellt), int(reverseCharge), int(retention),
              reference, nr, year});
}

inline void addUnitPosition(const DatabasePtr& db, int nr, int year, int pos, double qty,
                            double price, const QString& text, const QVariant& rate,
                            const QString& unit, bool labour) {
    addPosition(db, nr, year, pos, qty, price, 0, text, rate);
    db->exec(QStringLiteral("UPDATE RechnungsPositionen SET Einheit = ?, LohnJN = ? WHERE "
                            "RechnungsNr = ? AND RechnungsJahr = ? AND Position = ?"),
             {unit, int(labour), nr, year, pos});
}

} // namespace zrv::test
