#pragma once
#include <QString>

class QComboBox;
class QWidget;

namespace zrv {

// Drop-down lists filled from reference tables, one field of every row in the
// order of the query. Fillers that log their failures answer whether they
// succeeded; the others pass the DbError on to the calling window.

bool AnredenAnzeigen(QComboBox* list);             // clears first; logged
void ZahlungsbedingungenAnzeigen(QComboBox* list); // clears first
void ZahlungsartenAnzeigen(QComboBox* list);       // clears first, sorted by name
void KundenAnzeigen(QComboBox* list);              // customer numbers; clears first
void MandantenAnzeigen(QComboBox* list);           // company names; clears first
void MandantenIDsAnzeigen(QComboBox* list);        // clears first
void MwStAnzeigen(QComboBox* list);                // clears first
void MwStAnfuegen(QComboBox* list);                // appends
void ErloeskontenAnfuegen(QComboBox* list);        // appends
void LaenderAnfuegen(QComboBox* list);             // appends
bool BLZAnzeigen(QComboBox* list);                 // appends; logged
bool PLZAnzeigen(QComboBox* list);                 // appends; hourglass; logged
// Every postal code into plz, each town once into ort; each list keeps the text
// it showed. Hourglass; logged.
bool PLZOrt(QComboBox* plz, QComboBox* ort);
// The fast path for the whole postal-code table: each postal code once into the
// first two lists, each town once into the other two, without redrawing between.
void PLZOrtEinlesen(QComboBox* plz1, QComboBox* plz2, QComboBox* ort1, QComboBox* ort2);

// Shows customer KundenNr: sets the six customer texts of the session, the
// label's caption "Anrede Name Vorname; Strasse; plz Ort" and the customer's
// payment term and method in the two lists (any of the widgets may be null).
// KundenNr becomes the number read. Failures are passed on.
void KundeAnzeigen(int& KundenNr, QWidget* adresse, QComboBox* zahlungsbedingung,
                   QComboBox* zahlungsart);
// Puts the customer of the invoice "JJJJ-Nr" into the labels lblKunde_0 .. _7
// of the window (6 is a fixed separator and stays). Logged; answers whether shown.
bool RechnungAnzeigen(const QString& referenz, QWidget* window);
// The company's name into the target (label, line edit, combo box or button)
// when it exists. Failures are passed on.
void FindeMandantName(int AdressenID, QWidget* target);

// Gives a list of thousands of entries a size policy that does not measure every
// entry; minimumChars applies when the list has none of its own.
void prepareLargeList(QComboBox* list, int minimumChars);
// Sets the shown text of a label, line edit, button or combo box.
void setControlText(QWidget* control, const QString& text);

} // namespace zrv
