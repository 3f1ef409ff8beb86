// Times invoices written to PDF: 300 positions (limit 2 s) and one page (limit 0.2 s).
// Prints the median of several runs; exits with 1 when a limit is missed.
#include "data/DataFile.h"
#include "data/ErrorLog.h"
#include "data/Session.h"
#include "reports/BerichtVorschauDrucken.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

using namespace zrv;

namespace {

// Builds a small office in a temporary data file, then times the invoice report written to PDF for
// a long invoice and a short one, and checks both medians against fixed limits. fillOffice inserts
// one bank, the issuing address, one customer and two invoice headers with travel costs; invoice 1
// gets 300 positions and invoice 2 gets 5. main has to set the program folder and create the data
// file before it fills the office and runs the reports. medianMs runs one report several times
// into the same file and keeps the middle time. It gives up with -1 as soon as one run fails.
void fillOffice(Database& db) {
    // All inserts form one transaction, which is committed only after the last position is in.
    Transaction t(db);
    db.exec("INSERT INTO BLZ (BLZ, Name) VALUES (37040044, 'Commerzbank Köln')");
    db.exec("INSERT INTO Adressen (AdressenID, Name, Strasse, plz, Ort, Telefon, BLZ, Konto, "
            "UStNr) VALUES (1, 'Tischlerei Holzwurm', 'Sägeweg 3', '50667', 'Köln', "
            "'0221 12345', '37040044', '4711', '214/5555/0815')");
    db.exec("INSERT INTO Kunden (KundenNr, AnredeID, Name, Vorname, Strasse, plz, Ort) VALUES "
            "(1, 1, 'Brückner', 'Anna', 'Lindenstraße 8', '50733', 'Köln')");
    for (int nr : {1, 2}) {
        db.exec("INSERT INTO RechnungsKopf (RechnungsNr, RechnungsJahr, Monat, AdressenID, "
                "KundenNr, Kopftext, Fusstext, FahrtkostenJN, MwStJN, DatumAnlage) VALUES "
                "(?, 2026, 3, 1, 1, 'Sehr geehrte Frau Brückner,', 'Vielen Dank.', 1, 1, "
                "'2026-03-03')",
                {nr});
        db.exec("INSERT INTO Fahrkosten (RechnungsNr, RechnungsJahr, AnzahlFahrten, "
                "Kilometerbetrag, GefahreneKilometer, Positionstext) VALUES (?, 2026, 2, 0.3, "
                "40, 'Anfahrt')",
                {nr});
    }
    // Invoice 1's positions vary with i: hours 1 + i % 5, rate 12.5 + i, Rabatt 5 on every third
    // position, a long text on every tenth, and MwSt 7 only on every fourth, with NULL otherwise.
    // For example, i = 12 gives 3 hours at 24.5, Rabatt 5, the short text and MwSt 7.
    for (int i = 1; i <= 300; ++i)
        db.exec("INSERT INTO RechnungsPositionen (RechnungsNr, RechnungsJahr, Position, "
                "AnzahlStunden, Stundenlohn, Rabatt, Taetigkeit, MwSt) VALUES (1, 2026, ?, ?, ?, "
                "?, ?, ?)",
                {i, 1 + i % 5, 12.5 + i, i % 3 ? 0 : 5,
                 i % 10 ? QStringLiteral("Leistung %1: Holz zuschneiden und montieren").arg(i)
                        : QStringLiteral("Leistung %1: ausführliche Beschreibung der Arbeiten am "
                                         "Dachstuhl, mit Material, Entsorgung und "
                                         "Nacharbeiten an drei Tagen")
                              .arg(i),
                 i % 4 ? QVariant() : QVariant(7.0)});
    for (int i = 1; i <= 5; ++i)
        db.exec("INSERT INTO RechnungsPositionen (RechnungsNr, RechnungsJahr, Position, "
                "AnzahlStunden, Stundenlohn, Taetigkeit) VALUES (2, 2026, ?, 2, 45, 'Montage')",
                {i});
    t.commit();
}

// pages gets the page count of the latest run before the outcome is checked, so it is set even
// when -1 is returned.
double medianMs(int nr, const QString& file, int runs, int* pages) {
    ReportRequest req;
    req.strBericht = QStringLiteral("rptRechnung");
    req.intRechnungsNr = nr;
    req.intJahr = 2026;
    req.intMandant = 1;
    QVector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const ReportRunResult r = runReport(req, ReportDestination::PdfFile, file);
        times << t.nsecsElapsed() / 1e6;
        *pages = r.pages;
        if (r.outcome != ReportRunResult::Done)
            return -1;
    }
    std::sort(times.begin(), times.end());
    // Takes index size()/2 of the sorted times, which is the true middle for an odd number of
    // runs. With 7 runs that is index 3, the fourth of seven.
    return times.at(times.size() / 2);
}

} // namespace

int main(int argc, char* argv[]) {
    // A platform set by the caller is kept; otherwise Qt runs offscreen, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Qt's test mode sends standard writable locations to test folders instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // The German locale is fixed for every run, whatever the machine's own locale is.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTextStream out(stdout);

    QTemporaryDir dir;
    ProgramFolder::set(dir.path());
    createDataFile(ProgramFolder::dataFile(), Config::databasePassword(),
                   QStringLiteral("Bench-Kennwort-1"), false);
    fillOffice(*OpenDataFile());

    int pagesLong = 0, pagesShort = 0;
    const double longMs = medianMs(1, dir.filePath("lang.pdf"), 7, &pagesLong);
    const double shortMs = medianMs(2, dir.filePath("kurz.pdf"), 15, &pagesShort);
    // A failed report ends with code 2, which keeps it apart from code 1 for a missed limit.
    if (longMs < 0 || shortMs < 0) {
        out << "Bericht konnte nicht geschrieben werden.\n";
        return 2;
    }
    out << QStringLiteral("rptRechnung 300 Positionen (%1 Seiten): Median %2 ms (Grenze 2000 ms)\n")
               .arg(pagesLong)
               .arg(longMs, 0, 'f', 1);
    out << QStringLiteral("rptRechnung 1 Seite: Median %1 ms (Grenze 200 ms)\n")
               .arg(shortMs, 0, 'f', 1);
    return longMs < 2000 && shortMs < 200 ? 0 : 1;
}
