#pragma once
#include "data/Database.h"

#include <QDate>
#include <QString>

namespace zrv {

// The header fields of an invoice that German law asks for, written beside the
// fields the editor has always written.
struct KopfAngaben {
    QDate Leistungsdatum;
    QDate LeistungBis;    // invalid for a single day
    QString BestellReferenz;
    QDate Rechnungsdatum; // invalid: set when the invoice is issued
    bool SteuerschuldnerJN = false;
    bool AufbewahrungJN = false;
};

namespace RechnungsDaten {

KopfAngaben angabenLesen(Database& db, int nr, int jahr);
// Refuses (throws 5) an invoice that is issued.
void angabenSchreiben(Database& db, int nr, int jahr, const KopfAngaben& a);
// The date of issue of an invoice that is being issued (called inside the issuing
// step): the one the user chose, else the given day.
void ausstellungsdatumSetzen(Database& db, int nr, int jahr, const QDate& heute);

} // namespace RechnungsDaten

} // namespace zrv
