/*
 * Test helpers that write invoice rows straight into the fixture's database and drive combo boxes
 * and buttons of a window by their object names. addTravelCosts updates the header row, so it sets
 * FahrtkostenJN only when addInvoice ran first for the same number and year.
 */
#pragma once
#include "Fixture.h"

#include <QComboBox>
#include <QDate>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace zrv::test {

// One invoice header as the windows read it; customer 1 and company 1 come with
// the demo data.
struct Invoice {
    int nr = 0;
    int jahr = 0;
    // The default 20 also marks the header printed, because addInvoice sets GedrucktJN for every
    // status of 20 or more.
    int status = 20;
    int monat = 3;
    bool gebucht = false;
    // An empty value is stored as NULL, not as an empty string.
    QString buchungsdatum;
    bool gutschrift = false;
    bool mwst = true;
    // Written into AdressenID of the header.
    int mandant = 1;
    QString bemerkung;
};

inline void addInvoice(const Fixture& f, const Invoice& r) {
    // The customer is always 1. DatumAnlage is built from the year and the zero-padded month on
    // day 5, so jahr 2026 with monat 3 gives 2026-03-05.
    f.exec(QStringLiteral(
               "INSERT INTO RechnungsKopf (RechnungsNr, RechnungsJahr, Monat, AdressenID, KundenNr, "
               "Bemerkung, MwStJN, GutschriftJN, Verarbeitungsstatus, GedrucktJN, GebuchtJN, "
               "Buchungsdatum, DatumAnlage, Anwender) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, "
               "'Administrator')"),
           {r.nr, r.jahr, r.monat, r.mandant, r.bemerkung, r.mwst ? 1 : 0, r.gutschrift ? 1 : 0,
            r.status, r.status >= 20 ? 1 : 0, r.gebucht ? 1 : 0,
            r.buchungsdatum.isEmpty() ? QVariant() : QVariant(r.buchungsdatum),
            QStringLiteral("%1-%2-05").arg(r.jahr).arg(r.monat, 2, 10, QLatin1Char('0'))});
}

// A position; rate null for a line typed by hand (standard rate).
inline void addPosition(const Fixture& f, int nr, int jahr, int pos, double menge, double preis,
                        const QVariant& rate = {}) {
    // Discount is always 0 and the text always 'Arbeit'; the default empty QVariant writes NULL
    // into MwSt.
    f.exec(QStringLiteral("INSERT INTO RechnungsPositionen (RechnungsNr, RechnungsJahr, Position, "
                          "AnzahlStunden, Stundenlohn, Rabatt, Taetigkeit, MwSt) "
                          "VALUES (?, ?, ?, ?, ?, 0, 'Arbeit', ?)"),
           {nr, jahr, pos, menge, preis, rate});
}

inline void addTravelCosts(const Fixture& f, int nr, int jahr, double km, double perKm) {
    f.exec(QStringLiteral("UPDATE RechnungsKopf SET FahrtkostenJN = 1 WHERE RechnungsNr = ? AND "
                          "RechnungsJahr = ?"),
           {nr, jahr});
    // AnzahlFahrten is always 1; perKm goes to Kilometerbetrag and km to GefahreneKilometer.
    f.exec(QStringLiteral("INSERT INTO Fahrkosten (RechnungsNr, RechnungsJahr, AnzahlFahrten, "
                          "Kilometerbetrag, GefahreneKilometer, Positionstext) "
                          "VALUES (?, ?, 1, ?, ?, 'Anfahrt')"),
           {nr, jahr, perKm, km});
}

inline QStringList items(const QComboBox* c) {
    // Collects the entry texts in list order.
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// Picks the entry as the user does (the window reacts to the choice).
inline void choose(QComboBox* c, const QString& text) {
    const int i = c->findText(text);
    // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
    // signal is emitted here by hand; a text that is not listed gives index -1.
    c->setCurrentIndex(i);
    emit c->activated(i);
}

inline void runFunction(QWidget* w, const QString& list, const QString& button,
                        const QString& function) {
    auto* c = w->findChild<QComboBox*>(list);
    // The function is selected by its visible text before the button is clicked to run it.
    c->setCurrentIndex(c->findText(function));
    w->findChild<QPushButton*>(button)->click();
}

} // namespace zrv::test
