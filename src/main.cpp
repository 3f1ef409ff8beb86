#include "app/StartOptions.h"
#include "data/Session.h"
#include "einvoice/IncomingCommand.h"
#include "reports/ReportCommand.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>
#include <memory>

int main(int argc, char* argv[])
{
    // Reports to PDF need no display.
    bool headless = false;
    bool create = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        headless |= a == "--bericht" || a == "--eingangsrechnung" ||
                    a.startsWith("--eingangsrechnung=");
        create |= a == "--neue-datenbank";
    }
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    std::unique_ptr<QCoreApplication> app;
    if (create)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ZRV Tallmark"));
    QCoreApplication::setApplicationName(QStringLiteral("ZRV Tallmark"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("ZRV Tallmark – Rechnungen und Büro"));
    p.addHelpOption();
    const QCommandLineOption folder(QStringLiteral("programmordner"),
                                    QStringLiteral("Programmordner mit DB, Backup und Hilfe."),
                                    QStringLiteral("ordner"));
    const QCommandLineOption newDb(QStringLiteral("neue-datenbank"),
                                   QStringLiteral("Legt DB/Daten.mdb neu an."));
    const QCommandLineOption demo(QStringLiteral("demodaten"),
                                  QStringLiteral("Mit --neue-datenbank: Beispieldaten anlegen."));
    const QCommandLineOption report(QStringLiteral("bericht"),
                                    QStringLiteral("Bericht als PDF ausgeben."),
                                    QStringLiteral("name"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Ziel-PDF-Datei."),
                                 QStringLiteral("datei"));
    const QCommandLineOption rechnung(QStringLiteral("rechnung"),
                                      QStringLiteral("Rechnung als JAHR-NR."),
                                      QStringLiteral("jahr-nr"));
    const QCommandLineOption mandant(QStringLiteral("mandant"), QStringLiteral("Mandant-Nr."),
                                     QStringLiteral("n"));
    const QCommandLineOption jahr(QStringLiteral("jahr"), QStringLiteral("Jahr."),
                                  QStringLiteral("jahr"));
    const QCommandLineOption monat(QStringLiteral("monat"), QStringLiteral("Monat (1-12)."),
                                   QStringLiteral("monat"));
    const QCommandLineOption anwender(QStringLiteral("anwender"), QStringLiteral("Anwender."),
                                      QStringLiteral("name"));
    const QCommandLineOption mahnstufe(QStringLiteral("mahnstufe"), QStringLiteral("Mahnstufe."),
                                       QStringLiteral("stufe"));
    const QCommandLineOption kopie(QStringLiteral("kopie"), QStringLiteral("Als Kopie drucken."));
    const QCommandLineOption noSplash(QStringLiteral("ohne-startbild"),
                                      QStringLiteral("Startet ohne Startbild."));
    const QCommandLineOption eingang(QStringLiteral("eingangsrechnung"),
                                     QStringLiteral("E-Rechnung (XRechnung, ZUGFeRD) einlesen, "
                                                    "prüfen und ins Buchungsjournal buchen."),
                                     QStringLiteral("datei"));
    p.addOptions({folder, newDb, demo, report, pdf, rechnung, mandant, jahr, monat, anwender,
                  mahnstufe, kopie, noSplash, eingang});
    p.process(*app);

    zrv::StartOptions opt;
    opt.programFolder = zrv::ProgramFolder::resolve(p.value(folder),
                                                    QCoreApplication::applicationDirPath());
    zrv::ProgramFolder::set(opt.programFolder);
    opt.newDatabase = p.isSet(newDb);
    opt.demoData = p.isSet(demo);
    opt.report = p.value(report);
    opt.pdfFile = p.value(pdf);
    opt.rechnung = p.value(rechnung);
    opt.mandant = p.value(mandant).toInt();
    opt.jahr = p.value(jahr).toInt();
    opt.monat = p.value(monat).toInt();
    opt.anwender = p.value(anwender);
    opt.mahnstufe = p.value(mahnstufe).toInt();
    opt.kopie = p.isSet(kopie);
    opt.ohneStartbild = p.isSet(noSplash);

    if (opt.newDatabase)
        return zrv::runCreateDataFile(opt);
    if (!opt.report.isEmpty())
        return zrv::runReportCommand(opt);
    if (p.isSet(eingang))
        return zrv::runIncomingInvoiceCommand(p.value(eingang), opt.anwender);
    return zrv::runStartup(opt);
}
