// Times a whole process that writes the XRechnung (CII) of an invoice with 300
// positions and its ZUGFeRD PDF: start, opening the data file, reading, checking,
// printing, PDF/A-3 and both files. Limit 0.3 s (median of seven runs).
// Exits with 1 when the limit is missed, 2 when the files cannot be written.
#include "data/DataFile.h"
#include "data/ErrorLog.h"
#include "data/Session.h"
#include "einvoice/EInvoiceExport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <sys/resource.h>

using namespace zrv;

namespace {

// The legal invoice data come with their own schema step; a data file without
// them gets them under the same names.
void ensureColumns(Database& db) {
    // Each entry pairs a table with a column definition; only the part before the first space is
    // looked up as the column name.
    const QList<QPair<QString, QString>> columns = {{"RechnungsKopf", "Leistungsdatum TEXT"},
                                                    {"RechnungsKopf", "BestellReferenz TEXT"},
                                                    {"RechnungsPositionen", "EinheitCode TEXT"},
                                                    {"Adressen", "IBAN TEXT"},
                                                    {"Adressen", "BIC TEXT"},
                                                    {"Adressen", "UStIdNr TEXT"},
                                                    {"Adressen", "Kontaktperson TEXT"},
                                                    {"Zahlungsbedingungen", "Nettotage INTEGER"}};
    // For example, "Nettotage INTEGER" looks for Nettotage, ignoring case. The column is added
    // only when it is missing, so a data file that already has it is left as it is.
    for (const auto& [table, column] : columns)
        if (!db.tableColumns(table).contains(column.section(u' ', 0, 0), Qt::CaseInsensitive))
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, column));
}

// Adds one office address, one customer, one payment term and invoice 1 with travel costs and 300
// positions. Every insert runs inside one transaction, which is committed at the end.
void fillOffice(Database& db) {
    ensureColumns(db);
    Transaction t(db);
    db.exec("INSERT INTO Adressen (AdressenID, Name, Strasse, plz, Ort, Telefon, EMail, UStNr, "
            "IBAN, BIC, UStIdNr, Kontaktperson) VALUES (1, 'Tischlerei Holzwurm', 'Sägeweg 3', "
            "'50667', 'Köln', '0221 12345', 'buero@holzwurm.example', '214/5555/0815', "
            "'DE89370400440532013000', 'COBADEFFXXX', 'DE123456789', 'Jörg Holz')");
    db.exec("INSERT INTO Kunden (KundenNr, AnredeID, Name, Vorname, Strasse, plz, Ort, LaenderID, "
            "EMail) VALUES (1, 3, 'Brückner Bau GmbH', '', 'Lindenstraße 8', '50733', 'Köln', 3, "
            "'rechnung@brueckner.example')");
    db.exec("INSERT INTO Zahlungsbedingungen (ZahlungsbedingungID, Zahlungsbedingung, Skontotage, "
            "Skonto1, Nettotage) VALUES (1, '30 Tage netto, 10 Tage 2 % Skonto', 10, 2, 30)");
    db.exec("INSERT INTO RechnungsKopf (RechnungsNr, RechnungsJahr, Monat, AdressenID, KundenNr, "
            "ZahlungsbedingungID, Kopftext, Fusstext, FahrtkostenJN, MwStJN, DatumAnlage, "
            "Leistungsdatum, BestellReferenz) VALUES (1, 2026, 3, 1, 1, 1, 'Sehr geehrte Damen "
            "und Herren,', 'Vielen Dank.', 1, 1, '2026-03-03', '2026-02-27', 'B-4711')");
    db.exec("INSERT INTO Fahrkosten (RechnungsNr, RechnungsJahr, AnzahlFahrten, Kilometerbetrag, "
            "GefahreneKilometer, Positionstext) VALUES (1, 2026, 2, 0.3, 40, 'Anfahrt')");
    // The values vary with i. Take i = 12: 3 hours (1 + 12 % 5), wage 24.5, discount 5 (12 is
    // divisible by 3), the short text (12 % 10 is not 0), 7 % tax (12 % 4 is 0) and unit H87
    // (even). Every tenth position gets the long text.
    for (int i = 1; i <= 300; ++i)
        db.exec("INSERT INTO RechnungsPositionen (RechnungsNr, RechnungsJahr, Position, "
                "AnzahlStunden, Stundenlohn, Rabatt, Taetigkeit, MwSt, EinheitCode) VALUES "
                "(1, 2026, ?, ?, ?, ?, ?, ?, ?)",
                {i, 1 + i % 5, 12.5 + i, i % 3 ? 0 : 5,
                 i % 10 ? QStringLiteral("Leistung %1: Holz zuschneiden und montieren").arg(i)
                        : QStringLiteral("Leistung %1: ausführliche Beschreibung der Arbeiten am "
                                         "Dachstuhl, mit Material, Entsorgung und "
                                         "Nacharbeiten an drei Tagen")
                              .arg(i),
                 i % 4 ? QVariant(19.0) : QVariant(7.0), i % 2 ? "HUR" : "H87"});
    t.commit();
}

// The measured process: both files of invoice 2026-1.
int writeBoth(const QString& folder) {
    // This runs in a child process of its own, so it must set the program folder itself from the
    // argument the parent passed.
    ProgramFolder::set(folder);
    Session::CurrentUser = QStringLiteral("Bench");
    const QString xml = QDir(folder).filePath(QStringLiteral("Rechnung.xml"));
    const QString pdf = QDir(folder).filePath(QStringLiteral("Rechnung.pdf"));
    // The XML is written first, then the PDF. If either export is not Done, both messages go to
    // stderr and the exit code is 2.
    const auto a = einvoice::writeEInvoice(2026, 1, einvoice::Format::XRechnungCii, xml);
    const auto b = einvoice::writeEInvoice(2026, 1, einvoice::Format::Zugferd, pdf);
    if (a.outcome != einvoice::ExportResult::Done || b.outcome != einvoice::ExportResult::Done) {
        QTextStream(stderr) << a.message << '\n' << b.message << '\n';
        return 2;
    }
    return 0;
}

// CPU time of all finished child processes so far, in ms: on a machine shared with
// other work the wall clock alone says little.
double childCpuMs() {
    // RUSAGE_CHILDREN counts only children that have been waited for. QProcess::execute waits, so
    // the difference taken around one call is that run's CPU time. For example, 1 s user plus
    // 250000 µs system gives 1000 + 250 = 1250 ms.
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

} // namespace

int main(int argc, char* argv[]) {
    // A platform set from outside is kept; otherwise offscreen is used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList args = app.arguments();
    // Child mode: with exactly "--schreiben <folder>" the process only writes the two files, and
    // its exit code becomes the code QProcess::execute returns to the parent.
    if (args.size() == 3 && args.at(1) == QLatin1String("--schreiben"))
        return writeBoth(args.at(2));

    // Test mode keeps standard paths away from the user's own locations.
    QStandardPaths::setTestModeEnabled(true);
    QTextStream out(stdout);
    QTemporaryDir dir;
    ProgramFolder::set(dir.path());
    // The data file is created and filled once. Every run writes the same invoice from it and
    // overwrites the same two output files.
    createDataFile(ProgramFolder::dataFile(), Config::databasePassword(),
                   QStringLiteral("Bench-Kennwort-1"), false);
    fillOffice(*OpenDataFile());

    QVector<double> times, cpu;
    // Each of the seven runs starts a fresh process of this same executable, so process start and
    // opening the data file count in every time.
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        const double cpuBefore = childCpuMs();
        t.start();
        const int code = QProcess::execute(QCoreApplication::applicationFilePath(),
                                           {QStringLiteral("--schreiben"), dir.path()});
        times << t.nsecsElapsed() / 1e6;
        cpu << childCpuMs() - cpuBefore;
        // A failed run stops the benchmark at once with 2, and nothing is printed for the earlier
        // runs.
        if (code != 0) {
            out << "E-Rechnung konnte nicht geschrieben werden.\n";
            return 2;
        }
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    // Index 3 of the seven sorted times is the median.
    const double median = times.at(times.size() / 2);
    QFileInfo xml(dir.filePath(QStringLiteral("Rechnung.xml")));
    QFileInfo pdf(dir.filePath(QStringLiteral("Rechnung.pdf")));
    // Sizes are whole KB by integer division, so 2047 bytes shows as 1.
    out << QStringLiteral("XRechnung (CII, %1 KB) und ZUGFeRD-PDF (%2 KB), 300 Positionen, ganzer "
                          "Prozess: Median %3 ms, bester %4 ms (Grenze 300 ms); CPU-Zeit Median "
                          "%5 ms\n")
               .arg(xml.size() / 1024)
               .arg(pdf.size() / 1024)
               .arg(median, 0, 'f', 1)
               .arg(times.first(), 0, 'f', 1)
               .arg(cpu.at(cpu.size() / 2), 0, 'f', 1);
    // Only the wall-clock median decides the exit code; the CPU time is reported only.
    return median < 300 ? 0 : 1;
}
