/*
 * Keeps one shared selection table and computes discounted prices, e.g. 200 at 15 % gives 170.
 */
#include "Auswahltabelle.h"

namespace zrv {

QVector<AuswahlZeile>& Auswahltabelle() {
    static QVector<AuswahlZeile> table;
    return table;
}

double BerechneRabatt(double dblPreis, double dblProzentwert) {
    return dblPreis / 100.0 * (100.0 - dblProzentwert);
}

} // namespace zrv
