/*
 * Loads what an invoice printout needs. It reads the invoice header first, then the issuing firm
 * by the header's AdressenID and the customer by its KundenNr, each in a separate query on the
 * same Database. The date and text helpers derive the issue date and the service line from the
 * loaded fields, and firmenangaben builds the legal lines about the firm.
 */
#include "RechnungsAngaben.h"

namespace zrv {

namespace {
QDate dateOf(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    const QString s = v.toString();
    // A date stored as text is read from its first ten characters in ISO form, so a value with a
    // time part still yields its date; any other text gives an invalid date.
    return QDate::fromString(s.left(10), Qt::ISODate);
}
} // namespace

std::optional<RechnungsAngaben> RechnungsAngaben::lesen(Database& db, int nr, int jahr) {
    const QueryResult k = db.query(
        QStringLiteral("SELECT Verarbeitungsstatus, GutschriftJN, MwStJN, SteuerschuldnerJN, "
                       "AufbewahrungJN, DatumAnlage, Rechnungsdatum, Leistungsdatum, LeistungBis, "
                       "BestellReferenz, ZahlungsbedingungID, AdressenID, KundenNr "
                       "FROM RechnungsKopf WHERE RechnungsNr = ? AND RechnungsJahr = ?"),
        {nr, jahr});
    if (k.isEmpty())
        return std::nullopt;
    RechnungsAngaben a;
    a.RechnungsNr = nr;
    a.RechnungsJahr = jahr;
    const auto& h = k.rows[0];
    a.Verarbeitungsstatus = h[0].toInt();
    a.GutschriftJN = h[1].toInt() != 0;
    a.MwStJN = h[2].toInt() != 0;
    a.SteuerschuldnerJN = h[3].toInt() != 0;
    a.AufbewahrungJN = h[4].toInt() != 0;
    a.DatumAnlage = dateOf(h[5]);
    a.Rechnungsdatum = dateOf(h[6]);
    a.Leistungsdatum = dateOf(h[7]);
    a.LeistungBis = dateOf(h[8]);
    a.BestellReferenz = h[9].toString();
    a.ZahlungsbedingungID = h[10].toInt();
    a.firma.AdressenID = h[11].toInt();
    a.kunde.KundenNr = h[12].toInt();

    const QueryResult f = db.query(
        QStringLiteral("SELECT m.Name, m.Strasse, m.plz, m.Ort, m.Telefon, m.EMail, m.Internet, "
                       "b.Name, m.BLZ, m.Konto, m.IBAN, m.BIC, m.UStNr, m.UStIdNr, "
                       "m.Kontaktperson, m.Rechtsform, m.Geschaeftsfuehrer, m.Sitz, "
                       "m.Registergericht, m.Registernummer, m.KleinunternehmerJN "
                       "FROM Adressen m LEFT JOIN BLZ b ON b.BLZ = m.BLZ WHERE m.AdressenID = ?"),
        {a.firma.AdressenID});
    if (!f.isEmpty()) {
        const auto& r = f.rows[0];
        auto s = [&](int i) { return r[i].toString().trimmed(); };
        Firma& m = a.firma;
        m.exists = true;
        m.Name = s(0), m.Strasse = s(1), m.plz = s(2), m.Ort = s(3), m.Telefon = s(4);
        m.EMail = s(5), m.Internet = s(6), m.Bank = s(7), m.BLZ = s(8), m.Konto = s(9);
        m.IBAN = s(10), m.BIC = s(11), m.Steuernummer = s(12), m.UStIdNr = s(13);
        m.Kontaktperson = s(14), m.Rechtsform = s(15), m.Geschaeftsfuehrer = s(16);
        m.Sitz = s(17), m.Registergericht = s(18), m.Registernummer = s(19);
        m.Kleinunternehmer = r[20].toInt() != 0;
    }

    const QueryResult c = db.query(
        QStringLiteral("SELECT Name, Vorname, Strasse, plz, Ort, UStIdNr, LeitwegID, "
                       "PrivatkundeJN FROM Kunden WHERE KundenNr = ?"),
        {a.kunde.KundenNr});
    if (!c.isEmpty()) {
        const auto& r = c.rows[0];
        auto s = [&](int i) { return r[i].toString().trimmed(); };
        Kunde& u = a.kunde;
        u.exists = true;
        u.Name = s(0), u.Vorname = s(1), u.Strasse = s(2), u.plz = s(3), u.Ort = s(4);
        u.UStIdNr = s(5), u.LeitwegID = s(6);
        u.Privatkunde = r[7].toInt() != 0;
    }
    return a;
}

QDate RechnungsAngaben::ausstellungsdatum(const QDate& heute) const {
    if (Rechnungsdatum.isValid())
        return Rechnungsdatum;
    // Without a stored invoice date, a status below 20 takes the caller's today, and any other
    // status takes the creation date.
    return Verarbeitungsstatus < 20 ? heute : DatumAnlage;
}

QString RechnungsAngaben::leistungText() const {
    const auto d = [](const QDate& x) { return x.toString(QStringLiteral("dd.MM.yyyy")); };
    if (!Leistungsdatum.isValid())
        return {};
    // A period is printed only when the end date is set and differs from the start. An end equal
    // to the start prints as a single date, and a missing start gives empty text even when an end
    // is set.
    if (LeistungBis.isValid() && LeistungBis != Leistungsdatum)
        return QStringLiteral("Leistungszeitraum: %1 bis %2").arg(d(Leistungsdatum), d(LeistungBis));
    return QStringLiteral("Leistungsdatum: ") + d(Leistungsdatum);
}

QStringList firmenangaben(const RechnungsAngaben::Firma& f) {
    QStringList out;
    // Either text anywhere in the legal form, in any letter case, switches the manager line to
    // Inhaber.
    const bool einzel = f.Rechtsform.contains(QStringLiteral("e.K"), Qt::CaseInsensitive) ||
                        f.Rechtsform.contains(QStringLiteral("Einzel"), Qt::CaseInsensitive);
    if (!f.Geschaeftsfuehrer.isEmpty())
        out << (einzel ? QStringLiteral("Inhaber: ") : QStringLiteral("Geschäftsführung: ")) +
                   f.Geschaeftsfuehrer;
    if (!f.Sitz.isEmpty())
        out << QStringLiteral("Sitz: ") + f.Sitz;
    // Court and number are joined by a space and trimmed, so either one alone prints without a
    // stray space, and the line is dropped when both are empty.
    const QString register_ = (f.Registergericht + u' ' + f.Registernummer).trimmed();
    if (!register_.isEmpty())
        out << QStringLiteral("Registergericht: ") + register_;
    return out;
}

} // namespace zrv
