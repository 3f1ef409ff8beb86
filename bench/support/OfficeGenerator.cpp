/*
 * Builds a benchmark data file from an OfficeSpec: it creates Daten.mdb under the program folder,
 * writes fixed reference rows, users and customers, then for each year the invoices with their
 * positions, travel costs and dunning proposals, plus journal entries and appointments, all inside
 * one transaction. Every random choice comes from a seeded splitmix64 generator, so one spec
 * always yields the same rows. Customers must be written before the years, because writeYear looks
 * up each drawn customer to decide VAT and the keep notice. YearCounters carries the journal and
 * appointment numbers from year to year, and the number ranges in NummernKreise are set after the
 * last year. Once the transaction is committed and the connection closed, the issued invoices
 * collected per year can be handed to writeIssuedDocuments.
 */
#include "OfficeGenerator.h"
#include "OfficeDocuments.h"

#include "data/DataFile.h"
#include "data/Database.h"
#include "data/Passwords.h"
#include "data/Session.h"
#include "data/UserRights.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <sqlite3.h>

namespace zrv {

namespace {

// splitmix64: the same numbers on every machine and library, unlike the
// standard distributions.
class Rng {
  public:
    // The seed is the whole state, so two generators with the same seed give the same sequence.
    explicit Rng(quint64 seed) : m_state(seed) {}
    // Each call adds a fixed increment to the state and mixes the result with two
    // xor-shift-multiply rounds, giving a full 64-bit value.
    quint64 next() {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Modulo maps the draw to 0..n-1, so 1 + below(4) gives 1..4; n must be positive.
    int below(int n) { return int(next() % quint64(n)); }
    // below(100) is 0..99, so percent(30) is true for 30 of the 100 values, percent(0) never and
    // percent(100) always.
    bool percent(int p) { return below(100) < p; }
    // The list must not be empty, since below(0) divides by zero.
    template <class T> const T& pick(const QList<T>& list) { return list[below(list.size())]; }

  private:
    quint64 m_state;
};

// One prepared statement reused for every row: the generator writes a few
// hundred thousand rows.
class Insert {
  public:
    // The statement is prepared once; a prepare failure is reported through db.fail with the
    // connection's error code.
    Insert(Database& db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &m_st, nullptr) != SQLITE_OK)
            db.fail(sqlite3_errcode(db.handle()));
    }
    // Copying is deleted so that each prepared statement is finalized exactly once.
    ~Insert() { sqlite3_finalize(m_st); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    // Binds the values in order to parameters 1, 2, … and runs the statement once. Invalid or null
    // variants become NULL, doubles become REAL, int, long long and bool become INTEGER (a bool as
    // 0 or 1), and any other type becomes its string as UTF-8 text. The count of values must match
    // the statement's placeholders.
    void run(std::initializer_list<QVariant> values) {
        int i = 1;
        for (const QVariant& v : values) {
            int rc = SQLITE_OK;
            // An empty QVariant(), such as a position whose VAT rate was typed by hand, is written
            // as SQL NULL.
            if (!v.isValid() || v.isNull())
                rc = sqlite3_bind_null(m_st, i);
            else if (v.typeId() == QMetaType::Double)
                rc = sqlite3_bind_double(m_st, i, v.toDouble());
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                     v.typeId() == QMetaType::Bool)
                rc = sqlite3_bind_int64(m_st, i, v.toLongLong());
            else {
                // t ends with this block, so SQLITE_TRANSIENT makes SQLite copy the text before
                // the bind returns.
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(m_st, i, t.constData(), t.size(), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK)
                m_db.fail(rc);
            ++i;
        }
        // An INSERT finishes in a single step, so any result other than SQLITE_DONE is reported
        // with the extended error code.
        if (sqlite3_step(m_st) != SQLITE_DONE)
            m_db.fail(sqlite3_extended_errcode(m_db.handle()));
        // Resetting lets the next run bind fresh values and step the same statement again.
        sqlite3_reset(m_st);
    }

  private:
    Database& m_db;
    sqlite3_stmt* m_st = nullptr;
};

// The names include umlauts and an apostrophe; they reach the database only as bound UTF-8 text.
const QList<QString> kSurnames = {
    QStringLiteral("Müller"),     QStringLiteral("Schmidt"), QStringLiteral("Schneider"),
    QStringLiteral("Fischer"),    QStringLiteral("Weber"),   QStringLiteral("Meyer"),
    QStringLiteral("Wagner"),     QStringLiteral("Becker"),  QStringLiteral("Schulz"),
    QStringLiteral("Hoffmann"),   QStringLiteral("Koch"),    QStringLiteral("Richter"),
    QStringLiteral("Klein"),      QStringLiteral("Wolf"),    QStringLiteral("Schröder"),
    QStringLiteral("Neumann"),    QStringLiteral("Schwarz"), QStringLiteral("Braun"),
    QStringLiteral("Zimmermann"), QStringLiteral("O'Brien"), QStringLiteral("Krüger"),
    QStringLiteral("Hartmann"),   QStringLiteral("Lange"),   QStringLiteral("Werner")};
const QList<QString> kFirstNames = {
    QStringLiteral("Anna"),   QStringLiteral("Peter"),   QStringLiteral("Maria"),
    QStringLiteral("Thomas"), QStringLiteral("Sabine"),  QStringLiteral("Michael"),
    QStringLiteral("Julia"),  QStringLiteral("Andreas"), QStringLiteral("Petra"),
    QStringLiteral("Jürgen"), QStringLiteral("Claudia"), QStringLiteral("Stefan")};
const QList<QString> kStreets = {QStringLiteral("Hauptstraße"), QStringLiteral("Bahnhofstraße"),
                                 QStringLiteral("Gartenweg"),   QStringLiteral("Lindenallee"),
                                 QStringLiteral("Kirchplatz"),  QStringLiteral("Am Markt"),
                                 QStringLiteral("Schulstraße"), QStringLiteral("Rosenweg")};
// A postcode and its town are kept together so every generated address pairs them consistently.
struct Town {
    const char* plz;
    const char* ort;
};
// Postcodes are plain digits and read as Latin-1; town names carry umlauts and are read as UTF-8.
const Town kTowns[] = {
    {"50667", "Köln"},    {"50933", "Köln"},       {"51063", "Köln"},
    {"53111", "Bonn"},    {"51373", "Leverkusen"}, {"50126", "Bergheim"},
    {"50259", "Pulheim"}, {"50354", "Hürth"},      {"51429", "Bergisch Gladbach"},
    {"53721", "Siegburg"}};
// Position texts; four of them are the same texts as the Teilleistungen rows in the reference
// data.
const QList<QString> kWork = {QStringLiteral("Wände spachteln und schleifen (je m²)"),
                              QStringLiteral("Zweifacher Anstrich mit Dispersionsfarbe (je m²)"),
                              QStringLiteral("Raufasertapete kleben (je m²)"),
                              QStringLiteral("Heizkörper lackieren (je Stück)"),
                              QStringLiteral("Malerstunde für Ausbesserungen"),
                              QStringLiteral("Fensterrahmen schleifen und lackieren"),
                              QStringLiteral("Abdecken und Abkleben (pauschal)"),
                              QStringLiteral("Fassadenanstrich Silikonharzfarbe (je m²)"),
                              QStringLiteral("Material: Dispersionsfarbe, 12,5-l-Eimer")};
// The first user is already in the data file; writeUsers inserts only the others. Documents,
// journal and appointments draw their owner from all three.
const QStringList kUsers = {QStringLiteral("Administrator"), QStringLiteral("Meister"),
                            QStringLiteral("Buero")};
// Indexed by QDate::dayOfWeek() - 1, since Qt counts Monday as 1 and Sunday as 7.
const char* const kWeekdays[] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                 "Freitag", "Samstag",  "Sonntag"};

// Dates are stored as yyyy-MM-dd text.
QString iso(const QDate& d) {
    return d.toString(Qt::ISODate);
}

// Inserts fixed rows with explicit IDs that later rows rely on: the three payment conditions in
// the order of kTerms, company address 1 named by every invoice head, and revenue accounts 1 to 5
// drawn by the journal. The NummernKreise values are set to the highest IDs used, so the program's
// next number follows them.
void writeReferenceData(Database& db) {
    db.execScript(QStringLiteral(R"(
INSERT INTO Zahlungsarten (ZahlungsartID, Zahlungsart, DatumAnlage, Anwender) VALUES
    (1, 'Überweisung', '2016-01-04', 'Administrator'),
    (2, 'Bar', '2016-01-04', 'Administrator'),
    (3, 'Lastschrift', '2016-01-04', 'Administrator');
INSERT INTO Zahlungsbedingungen (ZahlungsbedingungID, Zahlungsbedingung, Skontotage, Skonto1,
                                 Skonto2, DatumAnlage, Anwender) VALUES
    (1, '14 Tage netto', 0, 0, 0, '2016-01-04', 'Administrator'),
    (2, '8 Tage 2% Skonto, 30 Tage netto', 8, 2, 0, '2016-01-04', 'Administrator'),
    (3, 'Sofort ohne Abzug', 0, 0, 0, '2016-01-04', 'Administrator');
INSERT INTO ErloesKonten (ErloeskontoID, Erloeskonto, Bemerkung, DatumAnlage, Anwender) VALUES
    (1, 8400, 'Erlöse 19 % USt', '2016-01-04', 'Administrator'),
    (2, 8300, 'Erlöse 7 % USt', '2016-01-04', 'Administrator'),
    (3, 8100, 'Steuerfreie Umsätze', '2016-01-04', 'Administrator'),
    (4, 3400, 'Wareneingang 19 % Vorsteuer', '2016-01-04', 'Administrator'),
    (5, 4200, 'Raumkosten', '2016-01-04', 'Administrator');
INSERT INTO Branchen (BranchenID, Bezeichnung, DatumAnlage, Anwender) VALUES
    (1, 'Maler und Lackierer', '2016-01-04', 'Administrator');
INSERT INTO Adressen (AdressenID, AnredeID, BranchenID, Name, Strasse, plz, Ort, Telefon,
                      EMail, BLZ, Konto, UStNr, IBAN, BIC, UStIdNr, Kontaktperson) VALUES
    (1, 3, 1, 'Malerbetrieb Zehnjahr GmbH', 'Am Farbtopf 12', '50667', 'Köln',
     '0221 4710-100', 'info@zehnjahr.example', '37050198', '1234567890', '215/5712/3456',
     'DE93370501981234567890', 'COLSDE33XXX', 'DE287654321', 'Karl Zehnjahr');
INSERT INTO Hauptleistungen (VorgangsNr, Hauptleistung, HauptleistungsPreis, MwSt, Menge,
                             HauptleistungsRabatt, DatumAnlage, Anwender) VALUES
    ('100', 'Innenanstrich', 0, 19, 1, 0, '2016-01-04', 'Administrator'),
    ('200', 'Tapezierarbeiten', 0, 19, 1, 0, '2016-01-04', 'Administrator'),
    ('300', 'Fassade', 0, 19, 1, 0, '2016-01-04', 'Administrator');
INSERT INTO Teilleistungen (TeilleistungsID, VorgangsNr, Teilleistung, TeilleistungsPreis,
                            Menge, TeilleistungsRabatt, DatumAnlage, Anwender) VALUES
    ('101', '100', 'Wände spachteln und schleifen (je m²)', 4.5, 1, 0, '2016-01-04', 'Administrator'),
    ('102', '100', 'Zweifacher Anstrich mit Dispersionsfarbe (je m²)', 7.8, 1, 0, '2016-01-04', 'Administrator'),
    ('201', '200', 'Raufasertapete kleben (je m²)', 6.8, 1, 0, '2016-01-04', 'Administrator'),
    ('301', '300', 'Fassadenanstrich Silikonharzfarbe (je m²)', 14.5, 1, 0, '2016-01-04', 'Administrator');
UPDATE NummernKreise SET Wert = 3 WHERE Schluessel IN ('ZahlArt', 'Zahlungsbedingung');
UPDATE NummernKreise SET Wert = 1 WHERE Schluessel IN ('Mandant', 'Branche');
)"));
}

// The password is hashed once; the UPDATE gives every existing user that hash, and each further
// user is inserted without admin rights but with every field from userRightFields() set to true.
void writeUsers(Database& db, const QString& password) {
    const QString hash = hashPassword(password);
    db.exec(QStringLiteral("UPDATE Anwender SET Passwort = ?"), {hash});
    QStringList cols = {QStringLiteral("Anwender"), QStringLiteral("Passwort"),
                        QStringLiteral("AdminRechte")};
    cols += userRightFields();
    for (const QString& user : kUsers.mid(1)) {
        QVariantList values = {user, hash, false};
        // One true for each right field, so the values line up with the 3 + N columns; with N
        // rights the statement gets 3 + N placeholders.
        for (int i = 0; i < userRightFields().size(); ++i)
            values.append(true);
        db.exec(QStringLiteral("INSERT INTO Anwender (%1) VALUES (%2)")
                    .arg(cols.join(','), QStringList(cols.size(), QStringLiteral("?")).join(',')),
                values);
    }
}

// Companies are business customers with a VAT id; one in ten of them is a public
// body that asks for an XRechnung (half CII, half UBL) under its Leitweg-ID, the
// others get the ZUGFeRD invoice proposed for businesses.
QList<office::Customer> writeCustomers(Database& db, const OfficeSpec& spec) {
    // This generator is seeded by spec.seed alone, so the customer list does not depend on the
    // years written.
    Rng rng(spec.seed);
    Insert ins(db, "INSERT INTO Kunden (KundenNr, AnredeID, Name, Vorname, Strasse, plz, Ort, "
                   "LaenderID, Telefon, EMail, ZahlungsbedingungID, ZahlungsartID, KategorieID, "
                   "SperreJN, DatumAnlage, Anwender, PrivatkundeJN, UStIdNr, LeitwegID, "
                   "RechnungsFormat) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, 3, ?, ?, ?, ?, ?, ?, ?, 'Administrator', "
                   "?, ?, ?, ?)");
    QList<office::Customer> out;
    for (int nr = 1; nr <= spec.customers; ++nr) {
        office::Customer c;
        c.nr = nr;
        // AnredeID is 1 to 4, and only 3 marks a business, so about one customer in four is a
        // company.
        const int anrede = 1 + rng.below(4);
        c.business = anrede == 3;
        const Town& town = kTowns[rng.below(int(std::size(kTowns)))];
        // Three names in ten are double-barrelled, drawn from the same surname list.
        const QString name =
            rng.pick(kSurnames) +
            (rng.percent(30) ? QStringLiteral("-") + rng.pick(kSurnames) : QString());
        c.name = c.business ? name + QStringLiteral(" GmbH") : name;
        c.vorname = c.business ? QString() : rng.pick(kFirstNames);
        c.strasse = QStringLiteral("%1 %2").arg(rng.pick(kStreets)).arg(1 + rng.below(120));
        c.plz = QString::fromLatin1(town.plz);
        c.ort = QString::fromUtf8(town.ort);
        // Only businesses whose number ends in 3 are public bodies, e.g. 3, 13, 23. Among them nr
        // % 20 == 3 (3, 23, 43, …) gets CII and the others (13, 33, …) get UBL; every other
        // customer stores a NULL format.
        const bool publicBody = c.business && nr % 10 == 3;
        const QVariant format = !publicBody ? QVariant()
                                : nr % 20 == 3 ? QVariant(QStringLiteral("XRechnung-CII"))
                                               : QVariant(QStringLiteral("XRechnung-UBL"));
        // The 18 values follow the placeholders in order. A business's VAT id grows with its
        // number, e.g. nr 1 gives DE100007919, so each id is distinct. A public body's Leitweg-ID
        // for nr 3 is 05315000-10003-13.
        ins.run({nr, anrede, c.name, c.vorname, c.strasse, c.plz, c.ort,
                 QStringLiteral("0221 %1").arg(100000 + rng.below(900000)),
                 QStringLiteral("kunde%1@beispiel.example").arg(nr), 1 + rng.below(3),
                 1 + rng.below(3), 1 + rng.below(3), rng.percent(2) ? 1 : 0,
                 QStringLiteral("2016-01-04"), c.business ? 0 : 1,
                 c.business ? QVariant(QStringLiteral("DE%1").arg(100000000 + nr * 7919))
                            : QVariant(),
                 publicBody ? QVariant(QStringLiteral("05315000-%1-%2")
                                           .arg(10000 + nr)
                                           .arg(nr % 90 + 10))
                            : QVariant(),
                 format});
        out.append(c);
    }
    // The customer number range ends at the last customer written.
    db.exec(QStringLiteral("UPDATE NummernKreise SET Wert = ? WHERE Schluessel = 'Kunde'"),
            {spec.customers});
    // The list holds customer nr at index nr - 1, which writeYear relies on.
    return out;
}

// The same texts in the same order as Zahlungsbedingungen 1 to 3, so kTerms[terms - 1] is the
// condition whose ID the head stores.
const QString kTerms[] = {QStringLiteral("14 Tage netto"),
                          QStringLiteral("8 Tage 2% Skonto, 30 Tage netto"),
                          QStringLiteral("Sofort ohne Abzug")};

// Numbers that run on across years instead of restarting each year.
struct YearCounters {
    int journalNr = 0;
    int terminId = 0;
};

// A document's state by its age: older years are booked or cancelled; the last
// two months of the last year still hold entered, printed and open invoices.
int stateOf(Rng& rng, bool recent) {
    // Exactly one number is drawn in either case. Older documents are 50 with 95 % and 200 with 5
    // %; recent ones are 10 with 10 %, 20 with 60 %, 50 with 25 % and 200 with 5 %.
    const int r = rng.below(100);
    if (!recent)
        return r < 95 ? 50 : 200;
    if (r < 10)
        return 10;
    if (r < 70)
        return 20;
    if (r < 95)
        return 50;
    return 200;
}

OfficeCounts writeYear(Database& db, const OfficeSpec& spec, int year, YearCounters& counters,
                       const QList<office::Customer>& customers, office::YearDocuments& issued) {
    OfficeCounts n;
    // Each year's draws depend only on the seed and that year, not on which other years are
    // generated.
    Rng rng(spec.seed * 1000003ull + quint64(year));
    // AdressenID is always 1, the company row from writeReferenceData.
    Insert head(db, "INSERT INTO RechnungsKopf (RechnungsNr, RechnungsJahr, Monat, AdressenID, "
                    "KundenNr, ZahlungsbedingungID, ZahlungsartID, Bemerkung, Kopftext, Fusstext, "
                    "FahrtkostenJN, TagespauschaleJN, MwStJN, GutschriftJN, Verarbeitungsstatus, "
                    "GedrucktJN, GebuchtJN, Buchungsdatum, DatumAnlage, DatumAenderung, Anwender, "
                    "Rechnungsdatum, SteuerschuldnerJN, Leistungsdatum, AufbewahrungJN) "
                    "VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?)");
    Insert pos(db, "INSERT INTO RechnungsPositionen (RechnungsNr, RechnungsJahr, Position, "
                   "AnzahlStunden, Stundenlohn, Tagespauschale, Rabatt, Waehrung, Taetigkeit, "
                   "MwSt) VALUES (?, ?, ?, ?, ?, ?, ?, '€', ?, ?)");
    Insert travel(db, "INSERT INTO Fahrkosten (RechnungsNr, RechnungsJahr, AnzahlFahrten, "
                      "Kilometerbetrag, GefahreneKilometer, Positionstext, Tag, Monat) "
                      "VALUES (?, ?, ?, 0.30, ?, ?, ?, ?)");
    Insert dun(db, "INSERT INTO Mahnvorschlag (RechnungsNr, RechnungsJahr, MahnstufenID, "
                   "KundenNr, DatumFK, DatumBU, GedrucktJN, DatumAnlage, Anwender) "
                   "VALUES (?, ?, ?, ?, ?, ?, 1, ?, 'Administrator')");

    const bool lastYear = year == spec.lastYear;
    // A year's invoice numbers are the contiguous range first .. first + perYear - 1.
    const int first = firstInvoiceNumber(spec, year);
    const int perYear = spec.documentsPerYear;
    // Every fiftieth document is dunned once, a third of those twice, a few three times.
    int letters = 0;
    for (int i = 0; i < perYear; ++i) {
        const int nr = first + i;
        // Documents are spread evenly over the months: with perYear 1200, i 0 to 99 fall in
        // January and i 1199 gives 1199 * 12 / 1200 = 11, so December.
        const int month = 1 + i * 12 / perYear;
        // Day 1 to 28 exists in every month.
        const QDate created(year, month, 1 + rng.below(28));
        // Every twentieth document (i = 19, 39, …) is a credit note, and credit notes never get
        // travel costs or day rates.
        const bool credit = i % 20 == 19;
        const bool recent = lastYear && month >= 11;
        const int state = stateOf(rng, recent);
        const bool travelCosts = !credit && rng.percent(20);
        const bool byDay = !credit && rng.percent(5);
        // Drawn for every document, but it only counts for businesses: a private customer always
        // gets VAT, so about 3 % of business invoices go without it.
        const bool vatDrawn = rng.percent(97);
        const int customer = 1 + rng.below(spec.customers);
        // Only construction work for a business goes without VAT (§ 13b UStG).
        const bool withVat = vatDrawn || !customers[customer - 1].business;
        // The booking date lies 14 to 60 days after creation and is stored only for booked (50)
        // documents.
        const QDate booked = created.addDays(14 + rng.below(47));
        const QString owner = kUsers[rng.below(kUsers.size())];
        const int terms = 1 + rng.below(3);
        const int paymentKind = 1 + rng.below(3);
        const bool reverseCharge = !withVat;
        // States 20, 50 and 200 all count as issued: they get an invoice date and enter the list
        // of issued records.
        const bool isIssued = state >= 20;
        const QString headText =
            credit ? QStringLiteral("Für zurückgegebenes Material schreiben wir Ihnen gut:")
                   : QStringLiteral("Für die ausgeführten Arbeiten berechnen wir Ihnen:");
        // The work was done in the days before; a private customer's invoice for
        // work on a building carries the notice to keep it.
        const QDate serviceDate = created.addDays(-(nr % 10));
        const bool keepNotice = !customers[customer - 1].business;
        // The 24 values follow the column list; printed is set for every state from 20 up, booked
        // and its date only for 50.
        head.run({nr,
                  year,
                  month,
                  customer,
                  terms,
                  paymentKind,
                  state == 200 ? QStringLiteral("Storniert: Auftrag zurückgezogen") : QString(),
                  headText,
                  QStringLiteral("Vielen Dank für Ihren Auftrag."),
                  travelCosts ? 1 : 0,
                  byDay ? 1 : 0,
                  withVat ? 1 : 0,
                  credit ? 1 : 0,
                  state,
                  state >= 20 ? 1 : 0,
                  state == 50 ? 1 : 0,
                  state == 50 ? QVariant(iso(booked)) : QVariant(),
                  iso(created),
                  iso(created),
                  owner,
                  isIssued ? QVariant(iso(created)) : QVariant(),
                  reverseCharge ? 1 : 0,
                  iso(serviceDate),
                  keepNotice ? 1 : 0});
        ++n.documents;
        office::IssuedRecord record;
        record.nr = nr;
        record.year = year;
        record.issued = created;
        record.service = serviceDate;
        record.keepNotice = keepNotice;
        record.customer = customer;
        record.credit = credit;
        record.withVat = withVat;
        record.reverseCharge = reverseCharge;
        record.terms = kTerms[terms - 1];
        record.headText = headText;
        // Credit notes get one or two positions, other invoices one to nine plus one more in 18 %
        // of cases, so at most ten.
        const int positions =
            credit ? 1 + rng.below(2) : 1 + rng.below(9) + (rng.percent(18) ? 1 : 0);
        for (int p = 1; p <= positions; ++p) {
            const int r = rng.below(100);
            // Out of 100 draws, 60 give 19 %, 20 give 7 %, 15 leave the rate NULL and 5 give 0 %.
            const QVariant rate = r < 60   ? QVariant(19.0)
                                  : r < 80 ? QVariant(7.0)
                                  : r < 95 ? QVariant() // typed by hand: the standard rate
                                           : QVariant(0.0);
            // 0.25 to 8 hours in quarter-hour steps.
            const double hours = 0.25 * (1 + rng.below(32));
            // Hourly rates from 35.00 to 95.99.
            const double hourly = 35.0 + rng.below(6100) / 100.0;
            // A day rate of 280 to 479 is drawn only for documents billed by the day; others store
            // 0.
            const double daily = byDay ? 280.0 + rng.below(200) : 0.0;
            // One position in ten gets a 5 % or 10 % discount.
            const double discount = rng.percent(10) ? double(5 * (1 + rng.below(2))) : 0.0;
            const QString& work = rng.pick(kWork);
            pos.run({nr, year, p, hours, hourly, daily, discount, work, rate});
            // The printed price is the day rate when billing by the day, otherwise the hourly
            // rate; a NULL rate is kept as -1.
            record.positions.append({p, work, hours, byDay ? daily : hourly, discount,
                                     rate.isNull() ? -1 : rate.toDouble()});
            ++n.positions;
        }
        // One to four trips of 5 to 64 km; the day and month are written as German names, e.g.
        // Montag and Januar.
        if (travelCosts) {
            record.trips = 1 + rng.below(4);
            record.km = double(5 + rng.below(60));
            travel.run({nr, year, record.trips, record.km,
                        QStringLiteral("Anfahrt zur Baustelle"),
                        QString::fromLatin1(kWeekdays[created.dayOfWeek() - 1]),
                        QLocale(QLocale::German).standaloneMonthName(month)});
            ++n.travelCosts;
        }
        // Entered-only documents (state 10) are left out, so the documents writer never sees them.
        if (isIssued)
            issued.issued.append(record);
        // Only documents with i % 50 == 7 (7, 57, 107, …) that are neither credits, nor still
        // entered, nor cancelled are dunned, and the year stops at spec.dunningLettersPerYear
        // letters.
        if (!credit && state != 10 && state != 200 && i % 50 == 7 &&
            letters < spec.dunningLettersPerYear) {
            // Counting blocks of fifty with k = i / 50: k % 10 == 0 gives three letters, else k %
            // 3 == 0 gives two, else one. So i 7 gets three, 57 one and 157 two; k 0 gets three
            // because the first test wins.
            const int levels = (i / 50) % 10 == 0 ? 3 : (i / 50) % 3 == 0 ? 2 : 1;
            for (int level = 1; level <= levels && letters < spec.dunningLettersPerYear; ++level) {
                // Letters follow 44, 58 and 72 days after creation, each with a second date 10
                // days later.
                const QDate d = created.addDays(30 + 14 * level);
                dun.run({nr, year, level, customer, iso(d), iso(d.addDays(10)), iso(d)});
                ++letters;
            }
        }
    }
    n.dunningLetters = letters;

    // Journal entries are not tied to the generated invoices: each draws its own month, account 1
    // to 5 and amount.
    Insert journal(db,
                   "INSERT INTO Buchungsjournal (RechnungsNr, RechnungsJahr, ErloeskontoID, "
                   "Monat, Monatsanfangsbestand, BelegNr, BelegDatum, WertZustelldatum, "
                   "Verwendungszweck1, Verwendungszweck2, Bemerkungen, Betrag, MwSt, SollHaben, "
                   "TanNr, DatumAnlage, Anwender) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < spec.journalPerYear; ++i) {
        // Numbers continue from the previous year through counters.journalNr.
        const int nr = ++counters.journalNr;
        const int month = 1 + i * 12 / spec.journalPerYear;
        const QDate d(year, month, 1 + rng.below(28));
        const bool income = rng.percent(55);
        // Income is positive and expense negative, each 20.00 to 5019.99; income is filed as RE-n
        // on side H, expense as ER-n on side S.
        const double amount = (income ? 1 : -1) * (20 + rng.below(500000) / 100.0);
        const int rates[] = {19, 7, 0};
        journal.run({nr, year, 1 + rng.below(5), month, 10000.0 + month * 100.0,
                     QStringLiteral("%1-%2").arg(income ? "RE" : "ER").arg(nr), iso(d),
                     iso(d.addDays(rng.below(4))),
                     income ? QStringLiteral("Zahlungseingang Rechnung")
                            : QStringLiteral("Farbengroßhandel Muster KG"),
                     QStringLiteral("Beleg %1").arg(nr), amount, rates[rng.below(3)],
                     income ? QStringLiteral("H") : QStringLiteral("S"),
                     QString::number(rng.below(1000000)), iso(d), kUsers[rng.below(3)]});
        ++n.journal;
    }

    Insert termin(db, "INSERT INTO Termine (TerminID, Terminjahr, Monat, KundenNr, Grund, Ort, "
                      "Ansprechpartner, Memo, DatumBeginn, DatumEnde, ZeitBeginn, ZeitEnde, "
                      "ErinnerungJN, Erinnerungsintervall, DatumAnlage, Anwender) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Appointment IDs continue from the previous year through counters.terminId.
    for (int i = 0; i < spec.appointmentsPerYear; ++i) {
        const int id = ++counters.terminId;
        const int month = 1 + i * 12 / spec.appointmentsPerYear;
        const QDate d(year, month, 1 + rng.below(28));
        // Eight appointments in ten carry a date; the others leave both dates NULL but still store
        // d as their creation date.
        const bool dated = rng.percent(92);
        const int hour = 7 + rng.below(10);
        // Four in five are linked to a customer, the rest store customer 0. Times run from 07:00
        // to 16:00 and end an hour and a half later, e.g. 07:00 to 08:30.
        termin.run({id, year, month, rng.percent(80) ? 1 + rng.below(spec.customers) : 0,
                    QStringLiteral("Aufmaß und Beratung"), QStringLiteral("beim Kunden"), QString(),
                    QString(), dated ? QVariant(iso(d)) : QVariant(),
                    dated ? QVariant(iso(d)) : QVariant(),
                    QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')),
                    QStringLiteral("%1:30").arg(hour + 1, 2, 10, QLatin1Char('0')),
                    rng.percent(30) ? 1 : 0, 15, iso(d), kUsers[i % kUsers.size()]});
        ++n.appointments;
    }
    return n;
}

} // namespace

// Numbers count from the first year of a span of at least ten years ending at lastYear, so a year
// keeps its numbers however few years are written. With lastYear 2025, years 3 and 1000 documents
// a year, the span starts in 2016 and 2025 begins at 1 + 9 * 1000 = 9001.
int firstInvoiceNumber(const OfficeSpec& spec, int year) {
    const int span = std::max(spec.years, 10);
    return 1 + (year - (spec.lastYear - span + 1)) * spec.documentsPerYear;
}

OfficeCounts generateOffice(const QString& programFolder, const OfficeSpec& spec,
                            const QString& userPassword) {
    QElapsedTimer clock;
    clock.start();
    // The data file goes to DB/Daten.mdb under the program folder, whose directory is created
    // first.
    const QString path = QDir(programFolder).filePath(QStringLiteral("DB/Daten.mdb"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    createDataFile(path, Config::databasePassword(), userPassword, false);
    auto db = Database::open(path, Config::databasePassword());
    // A big cache for writing only; the program's own connections keep theirs.
    db->exec(QStringLiteral("PRAGMA cache_size = -65536"));

    OfficeCounts total;
    // Every row up to the commit below is written inside this one transaction.
    Transaction t(*db, true);
    writeReferenceData(*db);
    writeUsers(*db, userPassword);
    const QList<office::Customer> customers = writeCustomers(*db, spec);
    total.customers = spec.customers;

    // The journal and appointment numbers run on over the years, as the
    // program draws them; earlier years' counts are known without writing them.
    const int firstYear = spec.lastYear - spec.years + 1;
    const int span = std::max(spec.years, 10);
    YearCounters counters;
    // The counters start after the numbers the earlier span years would have used: with the span
    // starting in 2016, first year 2023 and 500 journal entries a year, this gives 3500, so the
    // first entry is 3501.
    counters.journalNr = (firstYear - (spec.lastYear - span + 1)) * spec.journalPerYear;
    counters.terminId = (firstYear - (spec.lastYear - span + 1)) * spec.appointmentsPerYear;
    QList<office::YearDocuments> issuedByYear;
    for (int year = firstYear; year <= spec.lastYear; ++year) {
        office::YearDocuments issued;
        issued.year = year;
        const OfficeCounts n = writeYear(*db, spec, year, counters, customers, issued);
        total.documents += n.documents;
        total.positions += n.positions;
        total.journal += n.journal;
        total.appointments += n.appointments;
        total.dunningLetters += n.dunningLetters;
        total.travelCosts += n.travelCosts;
        issuedByYear.append(std::move(issued));
    }
    // The number ranges are set to the last invoice, journal and appointment numbers written, so
    // the program's next numbers follow them.
    db->exec(QStringLiteral("UPDATE NummernKreise SET Wert = ? WHERE Schluessel = 'ReAus'"),
             {firstInvoiceNumber(spec, spec.lastYear) + spec.documentsPerYear - 1});
    db->exec(QStringLiteral("UPDATE NummernKreise SET Wert = ? WHERE Schluessel = 'ReEin'"),
             {counters.journalNr});
    db->exec(QStringLiteral("UPDATE NummernKreise SET Wert = ? WHERE Schluessel = 'term'"),
             {counters.terminId});
    t.commit();

    // The commit must come before this, so the archive writers, which open the data file
    // themselves, see every row.
    db.reset(); // the archives' writers open the data file themselves
    // dataSeconds covers everything up to the commit and close; documentSeconds is the rest of the
    // same clock.
    total.dataSeconds = clock.nsecsElapsed() / 1e9;

    if (spec.issuedDocuments) {
        const office::DocumentCounts d = office::writeIssuedDocuments(
            path, Config::databasePassword(), issuedByYear, customers,
            QStringLiteral("Malerbetrieb Zehnjahr GmbH · Am Farbtopf 12 · 50667 Köln"),
            spec.threads);
        total.issuedPdfs = d.pdfs;
        total.xrechnungen = d.xrechnungen;
        total.zugferd = d.zugferd;
        total.eInvoiceSeconds = d.eInvoiceSeconds;
        total.documentSeconds = clock.nsecsElapsed() / 1e9 - total.dataSeconds;
    }
    return total;
}

} // namespace zrv
