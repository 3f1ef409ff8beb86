#pragma once
#include <QString>
#include <QVariant>
#include <QVector>

namespace zrv {

// One line offered by the service selection: the slots the selection
// window, its line-edit dialog and the invoice editor hand to each other.
struct AuswahlZeile {
    double Preis = 0;       // slot 0: list unit price
    QString Text;           // slot 1: line text
    QString Ausgewaehlt;    // slot 2: "True" or "False"
    double Menge = 0;       // slot 3
    double Rabatt = 0;      // slot 4: percent
    double RabattPreis = 0; // slot 5: discounted unit price
    QVariant MwSt;          // slot 6: rate in percent; null when the service has none
    QString Einheit;        // slot 7: unit of measure as printed ("Std.")
    bool Lohn = false;      // slot 8: labour rather than material

    bool selected() const { return Ausgewaehlt == QLatin1String("True"); }
};

// The selection table; it lives from filling the selection list until the
// selection window closes.
QVector<AuswahlZeile>& Auswahltabelle();

// Price less the discount in percent.
double BerechneRabatt(double dblPreis, double dblProzentwert);

} // namespace zrv
