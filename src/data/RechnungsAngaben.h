#pragma once
#include "Database.h"

#include <QDate>
#include <QStringList>
#include <optional>

namespace zrv {

// Everything about one invoice that the law asks a German invoice to carry,
// beyond its positions and sums: read together for printing and for the check
// before it is issued.
struct RechnungsAngaben {
    int RechnungsNr = 0;
    int RechnungsJahr = 0;
    int Verarbeitungsstatus = 10;
    bool GutschriftJN = false;
    bool MwStJN = true;
    bool SteuerschuldnerJN = false; // § 13b UStG
    bool AufbewahrungJN = false;    // note on keeping the invoice for two years
    QDate DatumAnlage;
    QDate Rechnungsdatum; // invalid until issued, unless the user chose one
    QDate Leistungsdatum;
    QDate LeistungBis; // invalid for a single day
    QString BestellReferenz;
    int ZahlungsbedingungID = 0;

    struct Firma {
        int AdressenID = 0;
        QString Name, Strasse, plz, Ort, Telefon, EMail, Internet;
        QString Bank, BLZ, Konto, IBAN, BIC;
        QString Steuernummer, UStIdNr;
        QString Kontaktperson, Rechtsform, Geschaeftsfuehrer, Sitz, Registergericht,
            Registernummer;
        bool Kleinunternehmer = false;
        bool exists = false;
    } firma;

    struct Kunde {
        int KundenNr = 0;
        QString Name, Vorname, Strasse, plz, Ort, UStIdNr, LeitwegID;
        bool Privatkunde = false;
        bool exists = false;
    } kunde;

    // nullopt when there is no such invoice.
    static std::optional<RechnungsAngaben> lesen(Database& db, int nr, int jahr);

    // The date the invoice carries as its date of issue: the stored one; for an
    // invoice not yet issued the day it would be issued (today); for an invoice
    // issued before the date of issue was kept, its day of creation.
    QDate ausstellungsdatum(const QDate& heute = QDate::currentDate()) const;

    // "Leistungsdatum: 03.12.2026" or "Leistungszeitraum: 01.12.2026 bis 05.12.2026";
    // empty when no date of service is set.
    QString leistungText() const;
};

// The legal-form lines of a company letter: managing directors or owner, seat,
// register court and number, each only where it is known.
QStringList firmenangaben(const RechnungsAngaben::Firma& f);

} // namespace zrv
