#pragma once
#include "data/Database.h"

#include <QString>
#include <QVariant>

namespace zrv {

// The header fields the invoice editor writes.
struct RechnungsKopfDaten {
    int RechnungsNr = 0;
    int RechnungsJahr = 0;
    int AdressenID = 0;
    int KundenNr = 0;
    int ZahlungsbedingungID = 0;
    int ZahlungsartID = 0;
    QString Bemerkung;
    bool FahrtkostenJN = false;
    bool TagespauschaleJN = false;
    bool GutschriftJN = false;
    bool MwStJN = true;
};

struct PositionDaten {
    int Position = 0;
    double AnzahlStunden = 0;
    double Stundenlohn = 0;
    double Tagespauschale = 0;
    double Rabatt = 0;
    QString Waehrung;
    QString Taetigkeit;
    QString Einheit; // as printed; its Rec 20 code is stored beside it
    bool LohnJN = false;
    // The rate taken over with a catalogue line; invalid leaves the stored rate
    // alone (a line typed by hand carries none of its own).
    QVariant MwSt;
    bool writeMwSt = false;
};

struct FahrkostenDaten {
    int AnzahlFahrten = 1;
    double Kilometerbetrag = 0;
    double GefahreneKilometer = 0;
    QString Positionstext, Tag, Monat;
};

// An invoice may change while its state is below this.
constexpr int kStatusGedruckt = 20;

// A change refused because the invoice was printed, booked or cancelled meanwhile;
// the text tells the user why nothing was saved.
class RechnungGesperrt : public DbError {
  public:
    explicit RechnungGesperrt(int status);
};

namespace RechnungsDaten {

// The processing state, -1 when the invoice does not exist.
int status(Database& db, int nr, int jahr);
// Throws 3021 when the invoice does not exist, RechnungGesperrt when it is frozen.
void requireChangeable(Database& db, int nr, int jahr);

void kopfAnlegen(Database& db, const RechnungsKopfDaten& k);
// The changeable header fields; false (nothing written) from state 20 on.
bool kopfAendern(Database& db, const RechnungsKopfDaten& k);

// Changes the position with this number or adds it.
void positionSpeichern(Database& db, int nr, int jahr, const PositionDaten& p);
// True when a row was deleted.
bool positionLoeschen(Database& db, int nr, int jahr, int position);
// Gives the positions the numbers 1..n in their order, through 9998 downwards
// so that no number is taken twice on the way. False when there are none.
bool positionenNummerieren(Database& db, int nr, int jahr);
int positionenAnzahl(Database& db, int nr, int jahr);

// True when a row existed (and was changed).
bool fahrkostenSpeichern(Database& db, int nr, int jahr, const FahrkostenDaten& f);
bool fahrkostenLoeschen(Database& db, int nr, int jahr);

} // namespace RechnungsDaten

} // namespace zrv
