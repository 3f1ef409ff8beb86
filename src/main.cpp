/*
 * Turns the arguments into StartOptions through a table of options and then does one of four
 * things: prints an error, help or the version, runs a command without windows, or starts the
 * windows. Each table entry has a setter lambda that stores its value. An entry may also have a
 * command, and parseCommandLine hands that command back in the CommandLine result. The
 * QApplication, the German default locale and the program folder are set up only after errors,
 * help and version have been handled. A command gets the database password first unless it creates
 * the database.
 */
#include "app/CommandLine.h"
#include "app/DatabaseKey.h"
#include "app/StartOptions.h"
#include "data/Session.h"
#include "einvoice/IncomingCommand.h"
#include "invoicing/IssueCommand.h"
#include "reports/ReportCommand.h"

#include <QApplication>
#include <QLocale>
#include <QTextStream>
#include <memory>

#ifndef ZRV_VERSION
#define ZRV_VERSION "0"
#endif

namespace {

using zrv::CommandLineOption;
using zrv::StartOptions;

// How a value is kept: as text, as a switch, or as a whole number in a range.
auto asText(QString StartOptions::*field) {
    // The setter stores the raw value through the pointer to member. The empty QString it returns
    // means no error; the mandant option below shows that a non-empty result counts as a failure.
    return [field](StartOptions& o, const QString& v) {
        o.*field = v;
        return QString();
    };
}
// The value is ignored, so these entries have an empty argument name in the table.
auto asSwitch(bool StartOptions::*field) {
    return [field](StartOptions& o, const QString&) {
        o.*field = true;
        return QString();
    };
}
// The name, field and range are captured by copy, so the lambda outlives the call. Whatever
// parseWholeNumber reports is passed back to the parser unchanged.
auto asNumber(const QString& name, int StartOptions::*field, int min, int max) {
    return [=](StartOptions& o, const QString& v) {
        return zrv::parseWholeNumber(name, v, min, max, &(o.*field));
    };
}

// Every option the program knows, in the order the usage text lists them. A
// command (last column) runs instead of the windows and needs no display.
QList<CommandLineOption> optionTable() {
    // Each entry gives the option name, the placeholder for its argument (empty for a switch), the
    // help text and the setter. Some entries add a fifth element, the command.
    return {
        {"programmordner", "ORDNER", "Programmordner mit DB, Backup und Hilfe.",
         asText(&StartOptions::programFolder)},
        {"ohne-startbild", "", "Startet ohne Startbild.", asSwitch(&StartOptions::ohneStartbild)},
        {"neue-datenbank", "", "Legt DB/Daten.mdb neu an (Kennwort des Administrators zweimal).",
         asSwitch(&StartOptions::newDatabase), zrv::runCreateDataFile},
        {"demodaten", "", "Mit --neue-datenbank: Beispieldaten anlegen.",
         asSwitch(&StartOptions::demoData)},
        {"bericht", "NAME",
         "Bericht als PDF ausgeben: rptRechnung, rptGutschrift, rptMahnung, rptBuchungsjournal, "
         "rptTermine.",
         asText(&StartOptions::report), zrv::runReportCommand},
        {"ausstellen", "",
         "Rechnung oder Gutschrift --rechnung JAHR-NR ausstellen (mit Prüfung der "
         "Pflichtangaben); mit --pdf DATEI die ausgestellte Rechnung schreiben.",
         asSwitch(&StartOptions::ausstellen), zrv::runIssueCommand},
        {"erechnung", "FORMAT",
         "E-Rechnung der ausgestellten Rechnung --rechnung JAHR-NR schreiben: xrechnung-cii, "
         "xrechnung-ubl oder zugferd (mit --ausstellen wird sie vorher ausgestellt).",
         asText(&StartOptions::erechnung), zrv::runEInvoiceCommand},
        {"ausgabe", "DATEI", "Zieldatei der E-Rechnung.", asText(&StartOptions::ausgabe)},
        {"pdf", "DATEI", "Ziel-PDF-Datei des Berichts.", asText(&StartOptions::pdfFile)},
        {"rechnung", "JAHR-NR", "Rechnung, zum Beispiel 2026-17.", asText(&StartOptions::rechnung)},
        {"mandant", "NR", "Nummer des Mandanten, dessen Briefkopf gedruckt wird.",
         [](StartOptions& o, const QString& v) {
             // Whether it names a Mandant is the command's check (exit 3).
             o.mandantText = v;
             // A number that fails the 1..32767 parse becomes -1 rather than a usage error. The
             // raw text stays in mandantText for the command to judge.
             if (!zrv::parseWholeNumber("mandant", v, 1, 32767, &o.mandant).isEmpty())
                 o.mandant = -1;
             return QString();
         }},
        {"jahr", "JAHR", "Jahr des Buchungsjournals oder der Terminliste.",
         asNumber("jahr", &StartOptions::jahr, 1, 9999)},
        {"monat", "MONAT", "Monat (1-12).", asNumber("monat", &StartOptions::monat, 1, 12)},
        {"anwender", "NAME", "Anwender der Terminliste.", asText(&StartOptions::anwender)},
        {"mahnstufe", "STUFE", "Mahnstufe (1-3).",
         asNumber("mahnstufe", &StartOptions::mahnstufe, 1, 3)},
        {"kopie", "", "Bericht als Kopie drucken.", asSwitch(&StartOptions::kopie)},
        {"eingangsrechnung", "DATEI",
         "E-Rechnung (XRechnung, ZUGFeRD) einlesen, prüfen und ins Buchungsjournal buchen.",
         asText(&StartOptions::eingangsrechnung),
         [](const StartOptions& o) {
             // Only the file and the user are passed on, so this command ignores every other
             // option.
             return zrv::runIncomingInvoiceCommand(o.eingangsrechnung, o.anwender);
         }},
        {"datensicherung", "", "Legt eine geprüfte Datensicherung an.",
         asSwitch(&StartOptions::datensicherung), zrv::runBackupCommand},
        {"ziel", "ORDNER", "Mit --datensicherung: eine weitere Kopie in diesen Ordner.",
         asText(&StartOptions::ziel)},
        {"wiederherstellen", "DATEI",
         "Stellt die Datensicherung DATEI wieder her (mit --anwender, Kennwort über die "
         "Standardeingabe).",
         asText(&StartOptions::wiederherstellen), zrv::runRestoreCommand},
    };
}

} // namespace

int main(int argc, char* argv[]) {
    // argv[0] is skipped, and each argument is decoded with the local 8-bit encoding.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // The table is built once. The parser and the usage lambda both use it, so the usage text
    // always lists exactly the options that are parsed.
    const QList<CommandLineOption> table = optionTable();
    const zrv::CommandLine cl = zrv::parseCommandLine(args, table);
    const auto usage = [&table] {
        return zrv::usageText(QStringLiteral("zrv-tallmark"), table);
    };
    // A parse error wins over --help, and --help wins over --version.
    if (!cl.error.isEmpty()) {
        QTextStream(stderr) << cl.error << "\n\n" << usage();
        return zrv::ExitCode::Usage;
    }
    if (cl.help) {
        QTextStream(stdout) << usage();
        return zrv::ExitCode::Done;
    }
    if (cl.version) {
        // String-literal concatenation puts in ZRV_VERSION, which falls back to "0" when the build
        // does not define it.
        QTextStream(stdout) << "zrv-tallmark " ZRV_VERSION "\n";
        return zrv::ExitCode::Done;
    }

    // Commands need no display.
    if (cl.command && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication is created only here, so usage errors, --help and --version work without
    // any display. A command's QT_QPA_PLATFORM must be set before this point, because the platform
    // is chosen when QApplication is constructed; a value the user set is left alone.
    QApplication app(argc, argv);
    // These names and the version take effect for everything Qt derives from the application
    // identity, such as QSettings locations.
    QCoreApplication::setOrganizationName(QStringLiteral("ZRV Tallmark"));
    QCoreApplication::setApplicationName(QStringLiteral("ZRV Tallmark"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZRV_VERSION));
    // From here on, every QLocale-based formatting and parsing uses German conventions.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    // cl is const, so a copy is needed before the program folder can be replaced.
    StartOptions opt = cl.options;
    // The executable's directory is the base for resolving. applicationDirPath needs the
    // QApplication created above.
    opt.programFolder =
        zrv::ProgramFolder::resolve(opt.programFolder, QCoreApplication::applicationDirPath());
    zrv::ProgramFolder::set(opt.programFolder);
    // The check runs after parsing because it relates two options; the table itself cannot express
    // that.
    if (!opt.ziel.isEmpty() && !opt.datensicherung) {
        QTextStream(stderr) << "--ziel gilt nur mit --datensicherung.\n\n" << usage();
        return zrv::ExitCode::Usage;
    }
    // The windows ask the keyring after the sign-in window's first frame.
    if (cl.command && !opt.newDatabase)
        zrv::loadDatabasePassword();
    if (cl.command)
        return cl.command(opt);
    return zrv::runStartup(opt);
}
