#pragma once
#include <QString>

namespace zrv {

// The letterhead values of the issuing company, kept for the whole program run.
struct Firmendaten {
    QString Anrede;
    QString Name;
    QString Strasse;
    QString PlzOrt;
    QString Bankverbindung;
    QString UStNr;
    QString Zahlungsbedingung;
    QString Telefon; // "fon: ..." or empty
    QString Telefax; // "fax: ..." or empty
    QString Internet;
    QString logo; // path of the company's picture file, as stored

    // company name * street * town line
    QString briefkopf() const;

    static Firmendaten& current();
};

// Loads the company with that AdressenID into Firmendaten::current(). When there
// is no such company the previous values stay. Failures are passed on.
bool FirmendatenLaden(int AdressenID);

} // namespace zrv
