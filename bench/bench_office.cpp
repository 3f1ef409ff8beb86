// zrv-bench-office: the office after one, five and ten years.
//   zrv-bench-office erzeugen DIR [JAHRE]   writes DIR/DB/Daten.mdb with JAHRE years (10)
//   zrv-bench-office [RUNDEN]               measures on 1, 5 and 10 years (RUNDEN 5)
//
// The same operations run on three files: the last year alone, the last five
// years and all ten. Every operation is what the program runs for a window or
// document (its stored query or view through OpenDataFile), and beside it the
// raw SQL that answers it with the same rows on the same connection. Targets,
// each a ratio of medians measured in the same run: ten years within 1.3x of
// the last year alone, and within 2x of the raw SQL.
#include "BenchTiming.h"
#include "OfficeGenerator.h"

#include "admin/Backup.h"
#include "admin/BackupFiles.h"
#include "data/DocumentArchive.h"
#include "data/ErrorLog.h"
#include "data/Lookups.h"
#include "data/RecordSet.h"
#include "data/Session.h"
#include "data/StoredQueries.h"
#include "invoicing/RechnungsReferenz.h"
#include "reports/BerichtVorschauDrucken.h"
#include "reports/IssuedInvoice.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <map>

using namespace zrv;
using namespace zrv::bench;

namespace {

const QString kPassword = QStringLiteral("Bench-Kennwort-1");

// One run's result, reduced to a row count and a checksum so that the program's way and the raw
// SQL can be compared. measureCommand records one Answer pair for each operation and file, and the
// operation counts as failed when the two differ.
struct Answer {
    int rows = 0;
    double check = 0; // a sum over the rows, to see that both give the same
    // Two answers match when their row counts are equal and their checks differ by less than half
    // a cent. Summing in a different order then does not count as a mismatch. For example, checks
    // of 100.004 and 100.0 match, while 100.01 and 100.0 do not.
    bool operator==(const Answer& o) const {
        return rows == o.rows && std::abs(check - o.check) < 0.005;
    }
};

// The row count always comes from r.size(). Only when a column is named is each of its values
// rounded to cents before it is added. For example, 12.3456 becomes 1234.56, which rounds to 1235
// and gives 12.35. Rounding first means a side that stores more decimals still gives the same sum
// as one that rounds. With no column, check stays 0 and only the row counts are compared.
Answer answer(const QueryResult& r, const QString& sumColumn = {}) {
    Answer a{r.size(), 0};
    if (!sumColumn.isEmpty())
        for (int i = 0; i < r.size(); ++i)
            a.check += std::round(r.value(i, sumColumn).toDouble() * 100) / 100;
    // The check is left unrounded after summing; Answer's 0.005 tolerance absorbs what the
    // additions leave over.
    return a;
}

// Looks up the named stored query and runs its SQL on the connection from OpenDataFile, with named
// parameters. This is the program's path for the operation.
Answer stored(const QString& name, const QVariantMap& params, const QString& sumColumn = {}) {
    const StoredQuery* q = findStoredQuery(name);
    // The query is looked up again on every call, so the lookup is part of the program's measured
    // time.
    return answer(OpenDataFile()->query(q->sql, params), sumColumn);
}

// Runs hand-written SQL with positional parameters on the same OpenDataFile connection that stored
// uses. The two ways are therefore timed against the same file.
Answer raw(const QString& sql, const QVariantList& params, const QString& sumColumn = {}) {
    return answer(OpenDataFile()->query(sql, params), sumColumn);
}

// The document rows of one invoice, straight from the tables.
const QString kRawInvoice = QStringLiteral(R"(
SELECT k.RechnungsNr, k.RechnungsJahr, k.AdressenID, k.KundenNr, k.DatumAnlage,
       k.Verarbeitungsstatus, k.Kopftext, k.Fusstext, k.Bemerkung, k.FahrtkostenJN,
       k.TagespauschaleJN, k.MwStJN, k.GutschriftJN, k.ZahlungsbedingungID, zb.Zahlungsbedingung,
       k.ZahlungsartID, za.Zahlungsart, a.Anrede, c.Name, c.Vorname, c.Strasse, c.plz, c.Ort,
       p.Position, p.AnzahlStunden, p.Stundenlohn, p.Tagespauschale, p.Rabatt, p.Waehrung,
       p.Taetigkeit,
       ROUND(IFNULL(p.AnzahlStunden, 0) * (CASE WHEN k.TagespauschaleJN <> 0
             THEN IFNULL(p.Tagespauschale, 0) ELSE IFNULL(p.Stundenlohn, 0) END)
             * (100 - IFNULL(p.Rabatt, 0)) / 100.0 + 1e-9, 2) AS gesamt1,
       CASE WHEN k.MwStJN = 0 THEN 0.0 ELSE COALESCE(p.MwSt, 19) END AS MwStSatz,
       f.AnzahlFahrten, f.Kilometerbetrag, f.GefahreneKilometer, f.Positionstext, f.Tag,
       ROUND(IFNULL(f.AnzahlFahrten, 1) * IFNULL(f.Kilometerbetrag, 0)
             * IFNULL(f.GefahreneKilometer, 0) + 1e-9, 2) AS Fahrpreis
FROM RechnungsKopf k
JOIN RechnungsPositionen p ON p.RechnungsNr = k.RechnungsNr AND p.RechnungsJahr = k.RechnungsJahr
LEFT JOIN Kunden c ON c.KundenNr = k.KundenNr
LEFT JOIN Anreden a ON a.AnredeID = c.AnredeID
LEFT JOIN Zahlungsbedingungen zb ON zb.ZahlungsbedingungID = k.ZahlungsbedingungID
LEFT JOIN Zahlungsarten za ON za.ZahlungsartID = k.ZahlungsartID
LEFT JOIN Fahrkosten f ON f.RechnungsNr = k.RechnungsNr AND f.RechnungsJahr = k.RechnungsJahr
WHERE k.RechnungsNr = ? AND k.RechnungsJahr = ?
ORDER BY p.Position)");

// Lists the editor's positions with Gesamt computed as in gesamt1. The amount is hours times the
// day rate when TagespauschaleJN is set, otherwise times the hourly rate, then times (100 −
// Rabatt)/100, rounded to two places. For example, 3 h × 45.50 × 90/100 gives 122.85. The added
// 1e-9 lifts a product that lands just below a half cent so that it rounds up.
const QString kRawPositions = QStringLiteral(R"(
SELECT p.RechnungsNr, p.RechnungsJahr, p.Position, p.AnzahlStunden, p.Stundenlohn, p.Taetigkeit,
       p.Rabatt,
       ROUND(IFNULL(p.AnzahlStunden, 0) * (CASE WHEN k.TagespauschaleJN <> 0
             THEN IFNULL(p.Tagespauschale, 0) ELSE IFNULL(p.Stundenlohn, 0) END)
             * (100 - IFNULL(p.Rabatt, 0)) / 100.0 + 1e-9, 2) AS Gesamt, k.MwStJN
FROM RechnungsPositionen p
JOIN RechnungsKopf k ON k.RechnungsNr = p.RechnungsNr AND k.RechnungsJahr = p.RechnungsJahr
WHERE p.RechnungsNr = ? AND p.RechnungsJahr = ?
ORDER BY p.Position)");

// An invoice's amounts per rate: positions and travel costs.
#define RAW_AMOUNTS(NR, JAHR)                                                                      \
    "SELECT CASE WHEN k.MwStJN = 0 THEN 0.0 ELSE COALESCE(p.MwSt, 19) END AS r, "                  \
    "ROUND(IFNULL(p.AnzahlStunden, 0) * (CASE WHEN k.TagespauschaleJN <> 0 "                       \
    "THEN IFNULL(p.Tagespauschale, 0) ELSE IFNULL(p.Stundenlohn, 0) END) "                         \
    "* (100 - IFNULL(p.Rabatt, 0)) / 100.0 + 1e-9, 2) AS b "                                       \
    "FROM RechnungsPositionen p WHERE p.RechnungsNr = " NR " AND p.RechnungsJahr = " JAHR          \
    " UNION ALL SELECT CASE WHEN k.MwStJN = 0 THEN 0.0 ELSE 19 END, "                              \
    "ROUND(IFNULL(f.AnzahlFahrten, 1) * IFNULL(f.Kilometerbetrag, 0) "                             \
    "* IFNULL(f.GefahreneKilometer, 0) + 1e-9, 2) FROM Fahrkosten f "                              \
    "WHERE f.RechnungsNr = " NR " AND f.RechnungsJahr = " JAHR " AND k.FahrtkostenJN <> 0"

// Computes the dunning letter's invoice total. RAW_AMOUNTS lists every position and travel-cost
// amount with its VAT rate; travel costs are included only when FahrtkostenJN is set, at 19 or 0.
// The amounts are grouped by rate, and each rate's tax is rounded once on its net sum. For
// example, 100.00 and 50.10 at 19 give a net of 150.10, tax of 28.519 rounded to 28.52, and a
// total of 178.62. NR and JAHR are pasted in as the outer v columns, so the subquery is evaluated
// for each letter row.
const QString kRawDunningLetter = QStringLiteral(
    "SELECT s.Bezeichnung, s.Nachfrist, s.Kopftext, s.Fusstext, s.Mahngebuehr, a.Anrede, c.Name, "
    "c.Vorname, c.Strasse, c.plz, c.Ort, v.RechnungsNr, v.RechnungsJahr, v.MahnstufenID, "
    "v.DatumAnlage, v.DatumFK, v.DatumBU, v.GedrucktJN, k.KundenNr, k.AdressenID, s.Mahntage, "
    "k.DatumAnlage AS Rechnungsdatum, "
    "(SELECT SUM(n + ROUND(n * r / 100.0 + 1e-9, 2)) FROM (SELECT r, SUM(b) AS n FROM "
    "(" RAW_AMOUNTS("v.RechnungsNr",
                    "v.RechnungsJahr") ") GROUP BY r)) AS Rechnungsbetrag "
                                       "FROM Mahnvorschlag v JOIN Mahnstufen s ON s.MahnstufenID = "
                                       "v.MahnstufenID "
                                       "JOIN RechnungsKopf k ON k.RechnungsNr = v.RechnungsNr AND "
                                       "k.RechnungsJahr = v.RechnungsJahr "
                                       "LEFT JOIN Kunden c ON c.KundenNr = k.KundenNr LEFT JOIN "
                                       "Anreden a ON a.AnredeID = c.AnredeID "
                                       "WHERE v.RechnungsNr = ? AND v.RechnungsJahr = ? AND "
                                       "v.MahnstufenID = ?");

// A year's statistics: each invoice's sums, grouped once over that year's rows.
const QString kRawStatistics = QStringLiteral(
    "SELECT k.Monat, IFNULL(t.Stunden, 0) AS AnzahlStunden, IFNULL(t.Netto, 0) AS Vorsteuer, "
    "CASE WHEN k.FahrtkostenJN <> 0 THEN ROUND(IFNULL(f.AnzahlFahrten, 1) "
    "* IFNULL(f.Kilometerbetrag, 0) * IFNULL(f.GefahreneKilometer, 0) + 1e-9, 2) END "
    "AS Fahrkosten, k.Verarbeitungsstatus, k.RechnungsNr, IFNULL(t.MwSt, 0) AS MwStBetrag "
    "FROM RechnungsKopf k "
    "LEFT JOIN Fahrkosten f ON f.RechnungsNr = k.RechnungsNr AND f.RechnungsJahr = k.RechnungsJahr "
    "LEFT JOIN (SELECT RechnungsNr, SUM(h) AS Stunden, SUM(p) AS Netto, "
    "                  SUM(ROUND(n * r / 100.0 + 1e-9, 2)) AS MwSt "
    "           FROM (SELECT x.RechnungsNr, x.r, SUM(x.h) AS h, SUM(x.p) AS p, SUM(x.b) AS n "
    "                 FROM (SELECT p.RechnungsNr, "
    "                              CASE WHEN k.MwStJN = 0 THEN 0.0 ELSE COALESCE(p.MwSt, 19) END "
    "AS r, "
    "                              p.AnzahlStunden AS h, "
    "                              ROUND(IFNULL(p.AnzahlStunden, 0) * (CASE WHEN "
    "k.TagespauschaleJN <> 0 "
    "                              THEN IFNULL(p.Tagespauschale, 0) ELSE IFNULL(p.Stundenlohn, 0) "
    "END) "
    "                              * (100 - IFNULL(p.Rabatt, 0)) / 100.0 + 1e-9, 2) AS p, "
    "                              ROUND(IFNULL(p.AnzahlStunden, 0) * (CASE WHEN "
    "k.TagespauschaleJN <> 0 "
    "                              THEN IFNULL(p.Tagespauschale, 0) ELSE IFNULL(p.Stundenlohn, 0) "
    "END) "
    "                              * (100 - IFNULL(p.Rabatt, 0)) / 100.0 + 1e-9, 2) AS b "
    "                       FROM RechnungsKopf k JOIN RechnungsPositionen p "
    "                         ON p.RechnungsNr = k.RechnungsNr AND p.RechnungsJahr = "
    "k.RechnungsJahr "
    "                       WHERE k.RechnungsJahr = ?1 AND k.AdressenID = ?2 "
    "                       UNION ALL "
    "                       SELECT k.RechnungsNr, CASE WHEN k.MwStJN = 0 THEN 0.0 ELSE 19 END, 0, "
    "0, "
    "                              ROUND(IFNULL(f.AnzahlFahrten, 1) * IFNULL(f.Kilometerbetrag, 0) "
    "                              * IFNULL(f.GefahreneKilometer, 0) + 1e-9, 2) "
    "                       FROM RechnungsKopf k JOIN Fahrkosten f "
    "                         ON f.RechnungsNr = k.RechnungsNr AND f.RechnungsJahr = "
    "k.RechnungsJahr "
    "                       WHERE k.RechnungsJahr = ?1 AND k.AdressenID = ?2 AND k.FahrtkostenJN "
    "<> 0) x "
    "                 GROUP BY x.RechnungsNr, x.r) "
    "           GROUP BY RechnungsNr) t ON t.RechnungsNr = k.RechnungsNr "
    "WHERE k.RechnungsJahr = ?1 AND k.AdressenID = ?2 "
    "ORDER BY k.Monat, k.RechnungsNr");

// One measured question, asked two ways that must return the same Answer. program goes through the
// program's own path (a stored query, view, RecordSet or library call) and raw uses plain SQL.
// measureCommand calls each lambda once untimed to compare them, then times both in alternating
// blocks.
struct Operation {
    QString name;
    std::function<Answer()> program;
    std::function<Answer()> raw;
    // False for an operation shown for information: its cost grows with the
    // file by design (a window that browses every row of a table).
    bool target = true;
};

// A generated office. years (1, 5 or 10) is the key into measureCommand's time and answer maps,
// and folder is the office's program folder.
struct OfficeFile {
    int years = 0;
    QString folder;
};

// Builds every operation from the spec alone. measureCommand passes the default spec, and its
// three offices differ only in years, so every file is asked the same invoice, month and user.
// Each lambda captures by value and reaches the data only through OpenDataFile or ProgramFolder
// when it runs. The same list therefore works on whichever office folder is current.
QList<Operation> operations(const OfficeSpec& spec) {
    const int year = spec.lastYear;
    // The invoice sits in the middle of the last year's numbering. If the year's first number were
    // 1000 and documentsPerYear were 400, it would be 1200.
    const int invoice = firstInvoiceNumber(spec, year) + spec.documentsPerYear / 2;
    const int month = 6;
    const QString user = QStringLiteral("Meister");
    // lo and hi are half-open bounds ("Y-06-01" up to "Y-07-01") for the June of the last year.
    // They are compared as text against DatumBeginn in the raw appointment query.
    const QString lo = QStringLiteral("%1-06-01").arg(year);
    const QString hi = QStringLiteral("%1-07-01").arg(year);
    QList<Operation> ops;

    // The data behind an invoice print, compared by row count and by the sum of gesamt1.
    ops.append({QStringLiteral("Rechnung: Daten des Drucks"),
                [=] {
                    return stored(QStringLiteral("qryrptRechnungAnzeigen"),
                                  {{QStringLiteral("prmRechnungsNr"), invoice},
                                   {QStringLiteral("prmRechnungsJahr"), year}},
                                  QStringLiteral("gesamt1"));
                },
                [=] {
                    return raw(kRawInvoice, {invoice, year}, QStringLiteral("gesamt1"));
                }});

    // The editor shows the position list and the print data together. Both ways run two queries
    // and add up their rows and checks, so a difference in either part shows up as a mismatch.
    ops.append({QStringLiteral("Rechnung: Übersicht im Editor"),
                [=] {
                    Answer a =
                        answer(OpenDataFile()->query(
                                   QStringLiteral("SELECT * FROM qryRechnungsPositionenAnzeigen "
                                                  "WHERE RechnungsNr = ? AND RechnungsJahr = ? "
                                                  "ORDER BY Position"),
                                   {invoice, year}),
                               QStringLiteral("Gesamt"));
                    const Answer d = stored(QStringLiteral("qryrptRechnungAnzeigen"),
                                            {{QStringLiteral("prmRechnungsNr"), invoice},
                                             {QStringLiteral("prmRechnungsJahr"), year}},
                                            QStringLiteral("gesamt1"));
                    // Adding the two answers means a count that is too high in one part could hide
                    // a count that is too low in the other. The summed check narrows that case.
                    return Answer{a.rows + d.rows, a.check + d.check};
                },
                [=] {
                    const Answer a = raw(kRawPositions, {invoice, year}, QStringLiteral("Gesamt"));
                    const Answer d = raw(kRawInvoice, {invoice, year}, QStringLiteral("gesamt1"));
                    return Answer{a.rows + d.rows, a.check + d.check};
                }});

    // Opens a RecordSet of invoices below status 20, and only its record count is compared. The
    // raw side has no sum column either, so both checks stay 0.
    ops.append({QStringLiteral("Rechnungsliste des Editors (offen)"),
                [=] {
                    const RecordSet rs = RecordSet::open(
                        OpenDataFile(), QStringLiteral("SELECT * FROM qryRechnungsKopf "
                                                       "WHERE Verarbeitungsstatus < 20"));
                    // The count covers whatever recordCount reports for the opened set; no rows
                    // are read here.
                    return Answer{rs.recordCount(), 0};
                },
                [=] {
                    return raw(QStringLiteral("SELECT k.*, c.Name FROM RechnungsKopf k "
                                              "LEFT JOIN Kunden c ON c.KundenNr = k.KundenNr "
                                              "WHERE k.Verarbeitungsstatus < 20 "
                                              "ORDER BY +k.RechnungsJahr, +k.RechnungsNr"),
                               {});
                }});

    // The program's way reads each invoice of status 20 and builds its RechnungsReferenz text, so
    // the formatting cost is timed too. Only the number of texts is compared with the raw row
    // count.
    ops.append({QStringLiteral("Mahnliste (gedruckte Rechnungen)"),
                [=] {
                    QStringList items;
                    const auto rows = OpenDataFile()->query(
                        QStringLiteral("SELECT RechnungsJahr, RechnungsNr FROM RechnungsKopf "
                                       "WHERE Verarbeitungsstatus = ?"),
                        {20});
                    for (const auto& r : rows.rows)
                        items << RechnungsReferenz::text(r[0].toInt(), r[1].toInt());
                    return Answer{int(items.size()), 0};
                },
                [=] {
                    return raw(QStringLiteral("SELECT RechnungsJahr, RechnungsNr FROM "
                                              "RechnungsKopf WHERE Verarbeitungsstatus = 20"),
                               {});
                }});

    // The first letter of the year's dunned invoices.
    const int dunned = firstInvoiceNumber(spec, year) + 7;
    // Both ways ask for the letter of dunning level 1 on the invoice seven numbers after the
    // year's first, and compare the sum of its Rechnungsbetrag.
    ops.append(
        {QStringLiteral("Mahnung: Daten des Drucks"),
         [=] {
             return stored(QStringLiteral("qryrptMahnungen"),
                           {{QStringLiteral("prmRechnungsNr"), dunned},
                            {QStringLiteral("prmRechnungsJahr"), year},
                            {QStringLiteral("prmMahnstufeID"), 1}},
                           QStringLiteral("Rechnungsbetrag"));
         },
         [=] {
             // Parameters are positional in the order of the raw query's WHERE: number, year,
             // level.
             return raw(kRawDunningLetter, {dunned, year, 1}, QStringLiteral("Rechnungsbetrag"));
         }});

    // The reprint of an issued invoice puts out the document stored when it was
    // issued: the program's way reads the header and the archive row (checking its
    // digest); the raw way reads the row from the year's archive.
    auto rawArchiveRow = [=] {
        // The archive is opened anew on every call, so opening the year's archive file is part of
        // the raw time. Its path follows ProgramFolder::dataFile(), which measureCommand sets per
        // office.
        auto archive = Database::open(DocumentArchive::pathFor(ProgramFolder::dataFile(), year),
                                      Config::databasePassword());
        const QueryResult r = archive->query(
            QStringLiteral("SELECT Inhalt FROM Dokumente WHERE Bezug = 'Rechnung' AND "
                           "BezugJahr = ? AND BezugNr = ? AND Art = 'Rechnung-PDF'"),
            {year, invoice});
        // The check is the byte size of the stored content. When no row is found, both the count
        // and the check are 0.
        return Answer{r.size(), r.isEmpty() ? 0.0 : double(r.rows[0][0].toByteArray().size())};
    };
    // The program's way always reports one row, and its check is the size of the PDF that
    // issuedPdf returns. It matches the raw way only when the archive has exactly one row and the
    // stored content has the same size.
    ops.append({QStringLiteral("Nachdruck: gespeicherter Beleg"),
                [=] {
                    auto db = OpenDataFile();
                    const QByteArray pdf = issuedPdf(readInvoiceIssue(*db, invoice, year), year);
                    return Answer{1, double(pdf.size())};
                },
                rawArchiveRow});
    // The whole run of the reprint into a PDF file (which also counts its pages).
    const QString reprintFile = QDir::temp().filePath(QStringLiteral("zrv-bench-nachdruck.pdf"));
    // Times the whole report run into a file, measured for information only. Done counts as one
    // row, and the check is the size of the written file. The row is flagged as a mismatch unless
    // that size equals the archived content's size.
    ops.append({QStringLiteral("Nachdruck als PDF-Datei (ganzer Lauf)"),
                [=] {
                    ReportRequest req;
                    req.strBericht = QStringLiteral("rptRechnung");
                    req.intRechnungsNr = invoice;
                    req.intJahr = year;
                    req.intMandant = 1;
                    const ReportRunResult r =
                        runReport(req, ReportDestination::PdfFile, reprintFile);
                    return Answer{r.outcome == ReportRunResult::Done ? 1 : 0,
                                  double(QFileInfo(reprintFile).size())};
                },
                rawArchiveRow, false});

    // Lists the reprints of one month. Mandant 1 corresponds to AdressenID = 1 and prmGutschriftJN
    // 0 to GutschriftJN = 0 in the raw query. With no sum column, only the counts are compared.
    ops.append({QStringLiteral("Nachdruckliste eines Monats"),
                [=] {
                    return stored(QStringLiteral("qryprmRechnungsUebersicht"),
                                  {{QStringLiteral("prmJahr"), year},
                                   {QStringLiteral("prmMonat"), month},
                                   {QStringLiteral("prmMandant"), 1},
                                   {QStringLiteral("prmGutschriftJN"), 0}});
                },
                [=] {
                    return raw(QStringLiteral(
                                   "SELECT k.RechnungsNr, k.KundenNr, c.Name, k.DatumAnlage, "
                                   "k.GedrucktJN, k.GebuchtJN, k.Buchungsdatum, k.GutschriftJN, "
                                   "k.Verarbeitungsstatus FROM RechnungsKopf k LEFT JOIN Kunden c "
                                   "ON c.KundenNr = k.KundenNr WHERE k.RechnungsJahr = ? AND "
                                   "k.Monat = ? AND k.AdressenID = 1 AND k.GutschriftJN = 0 "
                                   "ORDER BY k.RechnungsNr"),
                               {year, month});
                }});

    // Gives the statistics of the last year for Mandant 1. The raw query (kRawStatistics) groups
    // that year's rows once, and the answers are compared by the sum of MwStBetrag.
    ops.append({QStringLiteral("Statistik eines Jahres"),
                [=] {
                    return stored(
                        QStringLiteral("qryrptMonatsStatistikRechnungen"),
                        {{QStringLiteral("prmJahr"), year}, {QStringLiteral("prmMandant"), 1}},
                        QStringLiteral("MwStBetrag"));
                },
                [=] {
                    return raw(kRawStatistics, {year, 1}, QStringLiteral("MwStBetrag"));
                }});

    // Gives the booking journal of one month with its revenue account, compared by the count and
    // the sum of Betrag.
    ops.append({QStringLiteral("Buchungsjournal eines Monats"),
                [=] {
                    return stored(
                        QStringLiteral("qryrptBuchungsjournal"),
                        {{QStringLiteral("prmJahr"), year}, {QStringLiteral("prmMonat"), month}},
                        QStringLiteral("Betrag"));
                },
                [=] {
                    return raw(QStringLiteral("SELECT j.*, e.Erloeskonto FROM Buchungsjournal j "
                                              "LEFT JOIN ErloesKonten e ON e.ErloeskontoID = "
                                              "j.ErloeskontoID WHERE j.RechnungsJahr = ? AND "
                                              "j.Monat = ? ORDER BY j.BelegDatum, j.RechnungsNr"),
                               {year, month}, QStringLiteral("Betrag"));
                }});

    // The journal window in its change mode browses every entry of every year:
    // it reads their keys when it opens and each entry when it is shown.
    ops.append({QStringLiteral("Buchungsjournal-Fenster (Bearbeiten)"),
                [=] {
                    // Opens the whole table ordered by year and number, so this cost grows with
                    // the number of years. That is why the operation is marked as not a target.
                    const RecordSet rs =
                        RecordSet::openTable(OpenDataFile(), QStringLiteral("Buchungsjournal"), {},
                                             {}, QStringLiteral("RechnungsJahr, RechnungsNr"));
                    return Answer{rs.recordCount(), 0};
                },
                [=] {
                    return raw(QStringLiteral("SELECT * FROM Buchungsjournal "
                                              "ORDER BY RechnungsJahr, RechnungsNr"),
                               {});
                },
                false});

    // Gives the appointments of one user in one month. The raw way accepts either a begin date
    // inside lo..hi or no begin date with matching Terminjahr and Monat, and the stored query must
    // return the same count.
    ops.append({QStringLiteral("Termine eines Monats"),
                [=] {
                    return stored(QStringLiteral("qryprmTermine"),
                                  {{QStringLiteral("prmJahr"), year},
                                   {QStringLiteral("prmMonat"), month},
                                   {QStringLiteral("prmAnwender"), user}});
                },
                [=] {
                    return raw(QStringLiteral(
                                   "SELECT TerminID, KundenNr, Grund, Memo, Ort, DatumBeginn, "
                                   "DatumEnde, ZeitBeginn, ZeitEnde, ErinnerungJN, "
                                   "Erinnerungsintervall, Anwender FROM Termine WHERE Anwender = ? "
                                   "AND ((DatumBeginn >= ? AND DatumBeginn < ?) OR "
                                   "(DatumBeginn IS NULL AND Terminjahr = ? AND Monat = ?)) "
                                   "ORDER BY DatumBeginn, ZeitBeginn, TerminID"),
                               {user, lo, hi, year, month});
                }});

    ops.append(
        {QStringLiteral("Kundenliste"),
         [=] {
             // Only the size of the list that Listen::kundenNummern returns is compared with the
             // count of Kunden rows.
             return Answer{int(Listen::kundenNummern().size()), 0};
         },
         [=] { return raw(QStringLiteral("SELECT KundenNr FROM Kunden ORDER BY KundenNr"), {}); }});

    ops.append({QStringLiteral("Kundensuche (Name enthält)"),
                [=] {
                    // Searches customer names for a fragment. The raw way uses LIKE with the
                    // fragment between wildcards, and only the counts are compared.
                    return Answer{int(kundenNachName(QStringLiteral("schmidt"), true).size()), 0};
                },
                [=] {
                    return raw(QStringLiteral("SELECT KundenNr FROM Kunden WHERE Name LIKE "
                                              "'%schmidt%' ORDER BY KundenNr"),
                               {});
                }});
    // The list's order fixes each operation's index, which measureCommand uses as the key of its
    // maps.
    return ops;
}

// Sizes of the data file and its yearly archives.
qint64 archiveBytes(const QString& dataFile) {
    // Only the yearly archives are added. documentsLine and measureCommand add the data file's
    // size themselves.
    qint64 bytes = 0;
    // Gives 0 when DocumentArchive::years lists no year.
    for (int year : DocumentArchive::years(dataFile))
        bytes += QFileInfo(DocumentArchive::pathFor(dataFile, year)).size();
    return bytes;
}

// Builds the archive summary line. QString::arg fills the lowest-numbered placeholder first, so
// the calls fill %1 through %9 in order even though %7–%9 appear before %4–%6 in the text. Sizes
// are divided by 1e6 and shown with one decimal.
QString documentsLine(const OfficeCounts& n, const QString& dataFile) {
    const qint64 archives = archiveBytes(dataFile);
    return QStringLiteral("  Archive: %1 ausgestellte PDF, %2 XRechnungen, %3 ZUGFeRD "
                          "(Datenbank %7 s, Archive %8 s, davon E-Rechnungen %9 s über alle "
                          "Threads); Daten.mdb %4 MB + Archive %5 MB = %6 MB\n")
        .arg(n.issuedPdfs)
        .arg(n.xrechnungen)
        .arg(n.zugferd)
        .arg(QFileInfo(dataFile).size() / 1e6, 0, 'f', 1)
        .arg(archives / 1e6, 0, 'f', 1)
        .arg((QFileInfo(dataFile).size() + archives) / 1e6, 0, 'f', 1)
        .arg(n.dataSeconds, 0, 'f', 1)
        .arg(n.documentSeconds, 0, 'f', 1)
        .arg(n.eInvoiceSeconds, 0, 'f', 1);
}

// Generates a single office with the given number of years into dir, then prints its counts, its
// archive line and the login hint. It returns 0; a DbError from generation reaches main.
int generateCommand(const QString& dir, int years) {
    OfficeSpec spec;
    spec.years = years;
    QElapsedTimer t;
    // The timer covers all of generateOffice, including its archive and e-invoice work.
    t.start();
    const OfficeCounts n = generateOffice(dir, spec, kPassword);
    out() << QStringLiteral("%1 Jahre in %2: %3 Rechnungen und Gutschriften, %4 Positionen, "
                            "%5 Kunden, %6 Buchungen, %7 Termine, %8 Mahnungen, %9 s\n")
                 .arg(years)
                 .arg(QDir(dir).filePath(QStringLiteral("DB/Daten.mdb")))
                 .arg(n.documents)
                 .arg(n.positions)
                 .arg(n.customers)
                 .arg(n.journal)
                 .arg(n.appointments)
                 .arg(n.dunningLetters)
                 .arg(t.nsecsElapsed() / 1e9, 0, 'f', 1);
    // The data file is always DB/Daten.mdb below the given folder, as generateOffice writes it.
    out() << documentsLine(n, QDir(dir).filePath(QStringLiteral("DB/Daten.mdb")));
    out() << "Anmelden als Administrator, Meister oder Buero mit dem Kennwort " << kPassword
          << '\n';
    out().flush();
    return 0;
}

// The whole program printing one invoice to PDF, as a process.
double printProcessMs(const QString& folder, int nr, int year, const QString& pdf) {
    // Runs the zrv-tallmark executable that sits next to the benchmark as a separate process, with
    // the offscreen platform and the database password passed in its environment. The time runs
    // from start to exit, so process start-up is included.
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZRV_DB_KENNWORT"), Config::databasePassword());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    // The executable is found only in the benchmark's own directory.
    const QString exe = QCoreApplication::applicationDirPath() + QStringLiteral("/zrv-tallmark");
    QElapsedTimer t;
    t.start();
    p.start(exe, {QStringLiteral("--programmordner"), folder, QStringLiteral("--bericht"),
                  QStringLiteral("rptRechnung"), QStringLiteral("--rechnung"),
                  RechnungsReferenz::text(year, nr), QStringLiteral("--mandant"),
                  QStringLiteral("1"), QStringLiteral("--pdf"), pdf});
    // The process gets 120 seconds. A timeout or a non-zero exit code returns -1, which goes into
    // the medians like any other value.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return -1;
    return t.nsecsElapsed() / 1e6;
}

// Generates offices of 1, 5 and 10 years in one temporary root, then times every operation on
// each. It prints a table of medians, times whole-process prints and makes two backups of the
// ten-year office. The return value is 0 only when every target operation, both print checks and
// both backups pass, otherwise 1.
int measureCommand(int rounds) {
    OfficeSpec spec;
    // The temporary root holds all three offices, the print output and the backup. It is removed
    // when the function returns.
    QTemporaryDir root;
    QList<OfficeFile> files;
    // Each office gets its own folder, J1, J5 or J10, below the root.
    for (int years : {1, 5, 10}) {
        OfficeSpec s = spec;
        s.years = years;
        const QString folder = QDir(root.path()).filePath(QStringLiteral("J%1").arg(years));
        QElapsedTimer t;
        t.start();
        const OfficeCounts n = generateOffice(folder, s, kPassword);
        out() << QStringLiteral("Büro mit %1 Jahr(en) erzeugt in %2 s: %3 Belege, %4 Positionen, "
                                "%5 Buchungen, %6 Termine, %7 Mahnungen, Datei %8 MB\n")
                     .arg(years)
                     .arg(t.nsecsElapsed() / 1e9, 0, 'f', 1)
                     .arg(n.documents)
                     .arg(n.positions)
                     .arg(n.journal)
                     .arg(n.appointments)
                     .arg(n.dunningLetters)
                     .arg(QFileInfo(QDir(folder).filePath(QStringLiteral("DB/Daten.mdb"))).size() /
                              1e6,
                          0, 'f', 1);
        out() << documentsLine(n, QDir(folder).filePath(QStringLiteral("DB/Daten.mdb")));
        // The files list stays in the order 1, 5, 10. The draft lookup later reads files.first()
        // and the backup reads files.last().
        files.append({years, folder});
    }
    out().flush();

    // The operations are built once. They take their data from whichever folder is set when they
    // run.
    const QList<Operation> ops = operations(spec);
    // times[operation][file] for the program's way and the raw SQL
    std::map<int, std::map<int, std::vector<double>>> prog, rawMs;
    std::map<int, std::map<int, std::pair<Answer, Answer>>> answers;
    constexpr int kPerBlock = 25;
    // Rounds are the outer loop, so each office is visited once per round. Within a visit, every
    // operation runs once untimed and then 25 times each way, alternating program and raw, so both
    // ways see the same cache state. With 5 rounds, each operation gets 125 samples per way on
    // each file.
    for (int round = 0; round < rounds; ++round) {
        for (const OfficeFile& f : files) {
            // The program folder is switched to this office before its operations run.
            // rawArchiveRow reads ProgramFolder::dataFile(), which follows this setting.
            ProgramFolder::set(f.folder);
            for (int o = 0; o < ops.size(); ++o) {
                // This untimed call also records the answers. Each round overwrites them, so the
                // table shows the last round's answers.
                answers[o][f.years] = {ops[o].program(), ops[o].raw()}; // warm
                for (int i = 0; i < kPerBlock; ++i) {
                    prog[o][f.years].push_back(timeMs([&] { ops[o].program(); }));
                    rawMs[o][f.years].push_back(timeMs([&] { ops[o].raw(); }));
                }
            }
        }
    }

    // The header states the targets: ten years at most 1.3 times one year, and at most 2 times the
    // raw SQL.
    out() << QStringLiteral("\nMediane in ms (%1 Runden je %2 Läufe); Ziel: 10 J. ≤ 1,3× 1 J. "
                            "und ≤ 2× roh\n")
                 .arg(rounds)
                 .arg(kPerBlock);
    // A negative width left-aligns the operation name in 38 columns; the other columns are
    // right-aligned.
    out() << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
                 .arg(QStringLiteral("Vorgang"), -38)
                 .arg(QStringLiteral("1 J."), 9)
                 .arg(QStringLiteral("5 J."), 9)
                 .arg(QStringLiteral("10 J."), 9)
                 .arg(QStringLiteral("roh 10"), 9)
                 .arg(QStringLiteral("10/1"), 6)
                 .arg(QStringLiteral("10/roh"), 7)
                 .arg(QStringLiteral("Zeilen"), 7);
    bool ok = true;
    for (int o = 0; o < ops.size(); ++o) {
        // growth divides ten years by one year, and overRaw divides ten years by the raw SQL on
        // ten years. For example, medians of 2.0 and 2.4 ms give 1.2, which passes; a raw median
        // of 1.0 ms then gives 2.4, which fails. A zero denominator reports 0.
        const double m1 = median(prog[o][1]), m5 = median(prog[o][5]), m10 = median(prog[o][10]);
        const double r10 = median(rawMs[o][10]);
        const double growth = m1 > 0 ? m10 / m1 : 0, overRaw = r10 > 0 ? m10 / r10 : 0;
        // Only the answers on the one-year and ten-year files are compared; the five-year answers
        // are not checked.
        const bool same = answers[o][10].first == answers[o][10].second &&
                          answers[o][1].first == answers[o][1].second;
        const bool pass = same && growth <= 1.3 && overRaw <= 2.0;
        // Operations marked as not targets are still printed, but they never change the exit code.
        if (ops[o].target)
            ok &= pass;
        out() << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                     .arg(ops[o].name, -38)
                     .arg(ms(m1), 9)
                     .arg(ms(m5), 9)
                     .arg(ms(m10), 9)
                     .arg(ms(r10), 9)
                     .arg(QString::number(growth, 'f', 2), 6)
                     .arg(QString::number(overRaw, 'f', 2), 7)
                     .arg(answers[o][10].first.rows, 7)
                     .arg(!same            ? QStringLiteral("FEHLER (Zeilen)")
                          : !ops[o].target ? QStringLiteral("(Info)")
                          : pass           ? QStringLiteral("OK")
                                           : QStringLiteral("FEHLER"));
    }
    out().flush();

    // Printing one invoice as a whole process, alternating between the files: an
    // issued one (its stored document) and a draft (rendered from the data).
    const int year = spec.lastYear;
    // This is the same invoice the operations use, issued and stored in the archive.
    const int invoice = firstInvoiceNumber(spec, year) + spec.documentsPerYear / 2;
    // The draft is the lowest non-credit invoice of status 10 in the last year of the one-year
    // office. That number is then printed from all three offices.
    const int draft = Database::open(QDir(files.first().folder)
                                         .filePath(QStringLiteral("DB/Daten.mdb")),
                                     Config::databasePassword())
                          ->scalar(QStringLiteral("SELECT MIN(RechnungsNr) FROM RechnungsKopf "
                                                  "WHERE RechnungsJahr = ? AND "
                                                  "Verarbeitungsstatus = 10 AND GutschriftJN = 0"),
                                   {year})
                          .toInt();
    // Each round prints once from each office, so the files alternate. Every run writes to the
    // same r.pdf in the root.
    for (const auto& [nr, what] : {std::pair{invoice, QStringLiteral("ausgestellt, gespeichert")},
                                   std::pair{draft, QStringLiteral("Entwurf, gerendert")}}) {
        std::map<int, std::vector<double>> print;
        for (int round = 0; round < rounds; ++round)
            for (const OfficeFile& f : files)
                print[f.years].push_back(printProcessMs(
                    f.folder, nr, year, QDir(root.path()).filePath(QStringLiteral("r.pdf"))));
        const double p1 = median(print[1]), p5 = median(print[5]), p10 = median(print[10]);
        out() << QStringLiteral("\nRechnung %1 (%2) als PDF, ganzer Prozess: 1 J. %3 ms, "
                                "5 J. %4 ms, 10 J. %5 ms, 10/1 = %6\n")
                     .arg(RechnungsReferenz::text(year, nr), what)
                     .arg(ms(p1, 1))
                     .arg(ms(p5, 1))
                     .arg(ms(p10, 1))
                     .arg(p1 > 0 ? p10 / p1 : 0, 0, 'f', 2);
        // The check needs both medians to be positive, so a median pulled to -1 by failed runs
        // fails the check.
        ok &= verdict(QStringLiteral("Druck als Prozess (%1): 10 J. ≤ 1,3× 1 J.").arg(what),
                      p1 > 0 && p10 > 0 && p10 / p1 <= 1.3);
    }

    // The backup of the ten-year office as the program makes it: a checked,
    // encrypted copy of the data file and of every yearly archive; the next one
    // copies only what changed (here: the data file).
    const QString tenYears = QDir(files.last().folder).filePath(QStringLiteral("DB/Daten.mdb"));
    // The backup goes to its own folder in the temporary root. Copies of the archives appear in
    // its Archiv subfolder.
    const QString backupDir = QDir(root.path()).filePath(QStringLiteral("Backup"));
    QDir().mkpath(backupDir);
    // The program folder is moved off the ten-year office before the backup starts.
    ProgramFolder::set(root.path()); // no idle connection on the ten-year file
    // live is the size of the data file and all its archives, printed next to what each backup
    // wrote.
    const qint64 live = QFileInfo(tenYears).size() + archiveBytes(tenYears);
    const QDir archiveCopies(QDir(backupDir).filePath(QStringLiteral("Archiv")));
    // The two runs go to the same folder. The archive list is taken before each run, so a file
    // counts as new only if that run wrote it; a missing Archiv folder lists as empty.
    for (const QString& which : {QStringLiteral("erste"), QStringLiteral("nächste")}) {
        const QStringList before = archiveCopies.entryList(QDir::Files);
        BackupOutcome outcome;
        const double backupMs = timeMs([&] {
            // The backup is made as Administrator, the same user main sets for the session.
            outcome = runBackup({tenYears, backupDir, {}, QStringLiteral("Administrator"), false});
        });
        // copied starts from the size of the generation file the backup reports, and each new
        // archive copy is added to it.
        qint64 copied = QFileInfo(outcome.generation).size();
        const QFileInfoList archives = archiveCopies.entryInfoList(QDir::Files);
        int newArchives = 0;
        for (const QFileInfo& a : archives)
            if (!before.contains(a.fileName())) {
                copied += a.size();
                ++newArchives;
            }
        out() << QStringLiteral("Datensicherung des 10-Jahres-Büros (%1): %2 s, %3 MB neu "
                                "geschrieben (Daten.mdb und %4 Archive; Daten und Archive "
                                "zusammen %5 MB)%6\n")
                     .arg(which)
                     .arg(backupMs / 1000, 0, 'f', 1)
                     .arg(copied / 1e6, 0, 'f', 1)
                     .arg(newArchives)
                     .arg(live / 1e6, 0, 'f', 1)
                     .arg(outcome.kind == BackupOutcome::Done
                              ? QString()
                              : QStringLiteral(" FEHLER: ") + outcome.description);
        // Both backups must end in Done, or the exit code becomes 1.
        ok &= outcome.kind == BackupOutcome::Done;
    }
    out().flush();
    // Returns 0 when all checks pass and 1 otherwise. main returns 2 for usage errors and database
    // errors.
    return ok ? 0 : 1;
}

} // namespace

// Dispatches on the first argument: erzeugen generates an office, and a number or no argument
// measures. Any other input prints the usage and returns 2. The platform defaults to offscreen
// only when the caller has not set one.
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ZRV Tallmark Bench"));
    QCoreApplication::setApplicationName(QStringLiteral("ZRV Tallmark Bench"));
    // German formatting becomes the default locale for the whole run.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Settings stay in a temporary place: the benchmark changes nothing of the user's.
    QTemporaryDir settingsDir;
    // With IniFormat as the default, the user-scope path set next applies to every QSettings the
    // program creates without naming a format.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    // The current user is set before either command runs.
    Session::CurrentUser = QStringLiteral("Administrator");

    const QStringList args = QCoreApplication::arguments().mid(1);
    try {
        // erzeugen needs a folder, and the year count is clamped to 1..10. "erzeugen out 15" gives
        // 10, while a text that is not a number converts to 0 and gives 1.
        if (args.value(0) == QLatin1String("erzeugen") && args.size() >= 2)
            return generateCommand(QDir(args[1]).absolutePath(),
                                   std::clamp(args.value(2, QStringLiteral("10")).toInt(), 1, 10));
        bool isNumber = false;
        // toInt on a missing argument gives 0 and sets isNumber to false.
        const int rounds = args.value(0).toInt(&isNumber);
        // No argument measures with 5 rounds. A number measures with that many rounds, and zero or
        // a negative count also falls back to 5.
        if (args.isEmpty() || isNumber)
            return measureCommand(isNumber && rounds > 0 ? rounds : 5);
    } catch (const DbError& e) {
        out() << "Fehler " << e.number() << ": " << e.text() << '\n';
        return 2;
    }
    // This is reached for erzeugen without a folder and for any first argument that is not a
    // number.
    out() << "zrv-bench-office [RUNDEN] | erzeugen DIR [JAHRE]\n";
    return 2;
}
