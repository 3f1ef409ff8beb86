#include "IncomingBooking.h"

#include "data/DocumentArchive.h"
#include "data/ErrorLog.h"
#include "data/NumberRanges.h"

#include <QCryptographicHash>
#include <QLocale>
#include <cmath>

namespace zrv {

namespace {
// Function name recorded in error log entries written by bookIncomingInvoice.
const QString kFunktion = QStringLiteral("bookIncomingInvoice");
// Settings key for the last used revenue account. bookIncomingInvoice writes it and
// incomingDefaultAccount reads it.
const QString kAccountSetting = QStringLiteral("EingangsrechnungErloeskontoID");

QString money(qint64 cents) {
    // German number format with two decimals, so 123450 cents become "1.234,50".
    return QLocale(QLocale::German).toString(double(cents) / 100.0, 'f', 2);
}
QString dateText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}
QString rateText(double rate) {
    // Six significant digits without trailing zeros: 19.0 gives "19", 7.5 gives "7,5".
    return QLocale(QLocale::German).toString(rate, 'g', 6);
}

QVariant dateOrNull(const QDate& d) {
    // An invalid date is stored as SQL NULL.
    return d.isValid() ? QVariant(d) : QVariant();
}

QString normalised(const QString& s) {
    // Case-folds and removes all whitespace: "DE 123 456 789" becomes "de123456789".
    QString out;
    for (QChar c : s.toCaseFolded())
        if (!c.isSpace())
            out += c;
    return out;
}

// The earlier booking of the same invoice or the same file, as a sentence.
QString earlierBooking(Database& db, const IncomingInvoice& inv, const QByteArray& sha) {
    // Matches the same seller key with the same trimmed number, or the same SHA-256 of the file
    // bytes. Only the first match is used.
    const QueryResult r = db.query(
        QStringLiteral("SELECT EingangsrechnungID, RechnungsNummer, Verkaeufer, DatumAnlage, "
                       "Anwender FROM Eingangsrechnungen WHERE (VerkaeuferSchluessel = ? AND "
                       "RechnungsNummer = ?) OR Sha256 = ? LIMIT 1"),
        {incomingSellerKey(inv), inv.number.trimmed(), QString::fromLatin1(sha.toHex())});
    // An empty string means no earlier booking. Callers treat any non-empty text as a refusal.
    if (r.isEmpty())
        return {};
    QStringList keys;
    // Collects the journal keys booked for that invoice, for example "2026-41, 2026-42" for two
    // rates.
    db.forEach(QStringLiteral("SELECT RechnungsJahr, RechnungsNr FROM EingangsrechnungBuchungen "
                              "WHERE EingangsrechnungID = ? ORDER BY RechnungsJahr, RechnungsNr"),
               {r.value(0, QStringLiteral("EingangsrechnungID"))},
               [&](const QVector<QVariant>& row) {
                   keys << QStringLiteral("%1-%2").arg(row[0].toInt()).arg(row[1].toInt());
               });
    return QStringLiteral("Die Rechnung %1 von %2 wurde bereits am %3 von %4 eingelesen und "
                          "gebucht (Buchung %5). Sie wird kein zweites Mal gebucht.")
        .arg(r.value(0, QStringLiteral("RechnungsNummer")).toString(),
             r.value(0, QStringLiteral("Verkaeufer")).toString(),
             dateText(dateFromDb(r.value(0, QStringLiteral("DatumAnlage")))),
             r.value(0, QStringLiteral("Anwender")).toString(), keys.join(QStringLiteral(", ")));
}

// Only findings at level Fehler are listed, each as "– text (term)".
QString findingsText(const QList<IncomingFinding>& findings) {
    QStringList lines;
    for (const IncomingFinding& f : findings)
        if (f.level == IncomingFinding::Level::Fehler)
            lines << QStringLiteral("– %1 (%2)").arg(f.text, f.term);
    return lines.join(u'\n');
}

QVariant openingBalance(Database& db, int year, int month) {
    // The month's opening balance is taken from its lowest-numbered row that carries one, so new
    // rows repeat the value already recorded for that month.
    return db.scalar(QStringLiteral("SELECT Monatsanfangsbestand FROM Buchungsjournal WHERE "
                                    "RechnungsJahr = ? AND Monat = ? AND Monatsanfangsbestand IS "
                                    "NOT NULL ORDER BY RechnungsNr LIMIT 1"),
                     {year, month});
}
} // namespace

QString incomingSellerKey(const IncomingInvoice& inv) {
    // Preference order is VAT id, tax number, legal id, then name. The prefix keeps the kinds of
    // key apart. Only the VAT id is uppercased, so "de 123" and "DE123" both give "USt:DE123".
    const IncomingParty& s = inv.seller;
    if (!s.vatId.trimmed().isEmpty())
        return QStringLiteral("USt:") + normalised(s.vatId).toUpper();
    if (!s.taxNumber.trimmed().isEmpty())
        return QStringLiteral("St:") + normalised(s.taxNumber);
    if (!s.legalId.trimmed().isEmpty())
        return QStringLiteral("Reg:") + normalised(s.legalId);
    return QStringLiteral("Name:") + normalised(s.name);
}

QString incomingBookingRefusal(const IncomingReadResult& read,
                               const QList<IncomingFinding>& findings) {
    // The checks run in order and the first failure is returned; an empty string means the invoice
    // may be booked. On a failed read, findings are empty and the reader's message is returned.
    if (!read.ok)
        return read.message;
    const IncomingInvoice& inv = read.invoice;
    if (hasErrors(findings))
        return QStringLiteral("Die Rechnung hat Fehler und wird nicht gebucht. Bitte fordern Sie "
                              "beim Verkäufer eine berichtigte Rechnung an.\n") +
               findingsText(findings);
    if (inv.currency != QLatin1String("EUR"))
        return QStringLiteral("Die Rechnung lautet auf %1. Gebucht werden können nur Rechnungen "
                              "in Euro.")
            .arg(inv.currency);
    // The per-rate gross amounts must add up to the grand total to the cent. For example, 119.00 +
    // 10.70 = 129.70 against a stated 129.71 is refused.
    qint64 sum = 0;
    for (const IncomingRateGross& g : grossPerRate(inv))
        sum += g.grossCents;
    if (sum != inv.grandTotal.cents())
        return QStringLiteral("Die Umsatzsteuer-Aufschlüsselung ergibt brutto %1, die Rechnung "
                              "nennt %2. Sie wird nicht gebucht.")
            .arg(money(sum), money(inv.grandTotal.cents()));
    const QByteArray sha = QCryptographicHash::hash(read.file.bytes, QCryptographicHash::Sha256);
    // The third argument is the text returned when the check itself fails, so a data-file error
    // blocks the booking instead of letting it through.
    return runLogged(QStringLiteral("incomingBookingRefusal"),
                     QStringLiteral("Fehler bei der Prüfung auf doppelte Eingangsrechnung"),
                     QStringLiteral("Die Datendatei kann nicht gelesen werden; die Rechnung wird "
                                    "nicht gebucht."),
                     [&] {
                         auto db = OpenDataFile();
                         return earlierBooking(*db, inv, sha);
                     });
}

// The result is 0 when there is no usable default: the setting is missing or not a number, or the
// account no longer exists.
int incomingDefaultAccount() {
    return runLogged(QStringLiteral("incomingDefaultAccount"),
                     QStringLiteral("Fehler beim Lesen des Erlöskontos für Eingangsrechnungen"), 0,
                     [] {
                         auto db = OpenDataFile();
                         const int id = db->scalar(QStringLiteral("SELECT Wert FROM Einstellungen "
                                                                  "WHERE Schluessel = ?"),
                                                   {kAccountSetting})
                                            .toInt();
                         if (!id)
                             return 0;
                         // only an account that still exists
                         return db
                             ->scalar(QStringLiteral("SELECT ErloeskontoID FROM "
                                                     "ErloesKonten WHERE ErloeskontoID = ?"),
                                      {id})
                             .toInt();
                     });
}

IncomingBookingResult bookIncomingInvoice(const IncomingReadResult& read, int erloeskontoId,
                                          const QDate& today) {
    IncomingBookingResult out;
    const QList<IncomingFinding> findings =
        read.ok ? checkIncomingInvoice(read.invoice) : QList<IncomingFinding>{};
    const QString refusal = incomingBookingRefusal(read, findings);
    if (!refusal.isEmpty()) {
        out.outcome = IncomingBookingResult::Outcome::Refused;
        out.message = refusal;
        return out;
    }
    const IncomingInvoice& inv = read.invoice;
    // One journal entry is written per VAT rate.
    const QList<IncomingRateGross> rates = grossPerRate(inv);
    const bool credit = inv.isCreditNote();
    const int year = today.year();
    const QDate belegDatum = inv.issueDate.date;
    // The value date is the due date, or the issue date when no due date is given.
    const QDate wertDatum = inv.dueDate.date.isValid() ? inv.dueDate.date : belegDatum;
    const QByteArray sha = QCryptographicHash::hash(read.file.bytes, QCryptographicHash::Sha256);
    QString iban;
    // The first non-empty IBAN among the payment means is used.
    for (const IncomingPayment& p : inv.payments)
        if (iban.isEmpty() && !p.iban.isEmpty())
            iban = p.iban;

    try {
        // Numbers are drawn first, on their own: a range is never held locked
        // while the rest is written. A failure below leaves a gap, as in the
        // journal window.
        const int last = NextNumber(QStringLiteral("ReEin"), int(rates.size()));
        const int first = last - int(rates.size()) + 1;

        auto db = OpenDataFile();
        DocumentArchive::attach(*db, year);
        // The rows below are committed together at t.commit(); the early return and any DbError
        // leave before it.
        Transaction t(*db, true);
        // Checked again inside the transaction: another installation may have
        // booked the same invoice meanwhile.
        const QString earlier = earlierBooking(*db, inv, sha);
        if (!earlier.isEmpty()) {
            out.outcome = IncomingBookingResult::Outcome::Refused;
            out.message = earlier;
            return out;
        }

        // Archived first so that doc.id, read after store, can go into the invoice row and the
        // remarks. The archive entry points to the first journal number.
        ArchivedDocument doc;
        doc.kind = QStringLiteral("Eingangsrechnung");
        doc.refKind = DocumentArchive::kRefBuchungsjournal;
        doc.refYear = year;
        doc.refNumber = first;
        doc.fileName = read.file.fileName;
        doc.mimeType = read.file.mimeType();
        doc.content = read.file.bytes;
        doc.moment = QDateTime::currentDateTime();
        doc.user = Session::CurrentUser;
        DocumentArchive::store(*db, doc);

        // Amounts are stored in euros, converted from cents.
        db->exec(QStringLiteral(
                     "INSERT INTO Eingangsrechnungen (VerkaeuferSchluessel, RechnungsNummer, "
                     "Verkaeufer, VerkaeuferUStIdNr, Rechnungsdatum, Faelligkeitsdatum, Brutto, "
                     "Zahlbetrag, IBAN, Format, Dateiname, Sha256, ArchivJahr, ArchivDokumentID, "
                     "DatumAnlage, Anwender) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {incomingSellerKey(inv), inv.number.trimmed(), inv.seller.name, inv.seller.vatId,
                  dateOrNull(belegDatum), dateOrNull(inv.dueDate.date),
                  inv.grandTotal.cents() / 100.0, inv.duePayable.cents() / 100.0, iban,
                  inv.syntaxName(), read.file.fileName, QString::fromLatin1(sha.toHex()), year,
                  doc.id, today, Session::CurrentUser});
        out.eingangsrechnungId = db->lastInsertRowId();

        // The month comes from the invoice date, or from today when the invoice has none. The year
        // is always today's.
        const int month = belegDatum.isValid() ? belegDatum.month() : today.month();
        const QVariant bestand = openingBalance(*db, year, month);
        // One remarks text is shared by every journal row of this booking.
        const QString remarks =
            QStringLiteral("E-Rechnung %1 vom %2 (%3), Datei %4.\nBrutto %5 EUR, Zahlbetrag %6 "
                           "EUR%7%8.\nOriginal im Archiv %9, Dokument %10.")
                .arg(inv.number, dateText(belegDatum), inv.syntaxName(), read.file.fileName,
                     money(inv.grandTotal.cents()), money(inv.duePayable.cents()),
                     inv.dueDate.date.isValid()
                         ? QStringLiteral(", fällig am ") + dateText(inv.dueDate.date)
                         : QString(),
                     iban.isEmpty() ? QString() : QStringLiteral(", IBAN ") + iban)
                .arg(year)
                .arg(doc.id);
        for (int i = 0; i < rates.size(); ++i) {
            const IncomingRateGross& g = rates[i];
            // Debit entries are negative in the journal; a credit note is a credit.
            const double gross = double(g.grossCents) / 100.0;
            // An invoice of 119.00 becomes -119.00 with "S"; a credit note stays +119.00 with "H".
            const double betrag = credit ? gross : -gross;
            // With several rates, each purpose names its rate, for example "Rechnung R-17, Anteil
            // 19 %".
            const QString zweck2 =
                rates.size() > 1
                    ? QStringLiteral("Rechnung %1, Anteil %2 %").arg(inv.number, rateText(g.rate))
                    : QStringLiteral("Rechnung %1").arg(inv.number);
            db->exec(QStringLiteral(
                         "INSERT INTO Buchungsjournal (RechnungsNr, RechnungsJahr, ErloeskontoID, "
                         "Monat, Monatsanfangsbestand, BelegNr, BelegDatum, WertZustelldatum, "
                         "Verwendungszweck1, Verwendungszweck2, Bemerkungen, Betrag, MwSt, "
                         "SollHaben, TanNr, DatumAnlage, Anwender) "
                         "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                     {first + i, year, erloeskontoId ? QVariant(erloeskontoId) : QVariant(), month,
                      bestand, inv.number, dateOrNull(belegDatum), dateOrNull(wertDatum),
                      inv.seller.name, zweck2, remarks, betrag, g.rate,
                      betrag < 0 ? QStringLiteral("S") : QStringLiteral("H"), QString(), today,
                      Session::CurrentUser});
            // The link row ties each journal entry to the incoming invoice; earlierBooking reads
            // these rows to list the keys.
            db->exec(QStringLiteral("INSERT INTO EingangsrechnungBuchungen (EingangsrechnungID, "
                                    "RechnungsJahr, RechnungsNr, MwSt, Betrag) VALUES (?,?,?,?,?)"),
                     {out.eingangsrechnungId, year, first + i, g.rate, betrag});
            out.journal.append({year, first + i});
        }
        // The remembered default changes only when an account was given.
        if (erloeskontoId)
            db->exec(QStringLiteral("INSERT OR REPLACE INTO Einstellungen (Schluessel, Wert) "
                                    "VALUES (?, ?)"),
                     {kAccountSetting, QString::number(erloeskontoId)});
        t.commit();
        out.archiveYear = year;
        out.archiveId = doc.id;
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Buchen der Eingangsrechnung"), kFunktion);
        // The result is reset so that ids and journal keys from the failed attempt are not
        // reported.
        out = IncomingBookingResult{};
        out.outcome = IncomingBookingResult::Outcome::Failed;
        out.message = QStringLiteral("Die Eingangsrechnung konnte nicht gebucht werden; es wurde "
                                     "nichts gespeichert.\n") +
                      e.text();
        out.detail = e.text();
        return out;
    }
    // Journal keys as "year-number", for example "2026-55, 2026-56".
    QStringList keys;
    for (const auto& k : out.journal)
        keys << QStringLiteral("%1-%2").arg(k.first).arg(k.second);
    out.outcome = IncomingBookingResult::Outcome::Booked;
    out.message = QStringLiteral("Die Rechnung %1 von %2 über %3 EUR wurde gebucht (Buchung %4). "
                                 "Die Originaldatei ist im Archiv %5 aufbewahrt.")
                      .arg(inv.number, inv.seller.name, money(inv.grandTotal.cents()),
                           keys.join(QStringLiteral(", ")))
                      .arg(out.archiveYear);
    return out;
}

} // namespace zrv
