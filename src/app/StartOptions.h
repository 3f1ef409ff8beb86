#pragma once
#include <QString>

namespace zrv {

// What the command line asked for.
struct StartOptions {
    QString programFolder;      // resolved program folder
    bool newDatabase = false;   // --neue-datenbank
    bool demoData = false;      // --demodaten
    // Report to PDF without a window
    QString report;             // --bericht
    QString pdfFile;            // --pdf
    QString rechnung;           // --rechnung JAHR-NR
    int mandant = 0;            // --mandant (0 when not given, -1 when not a Mandant number)
    QString mandantText;        // --mandant as typed
    int jahr = 0;               // --jahr
    int monat = 0;              // --monat
    QString anwender;           // --anwender
    int mahnstufe = 0;          // --mahnstufe
    bool kopie = false;         // --kopie
    bool ausstellen = false;    // --ausstellen: issue the invoice of --rechnung
    QString erechnung;          // --erechnung FORMAT: write the invoice's e-invoice
    QString ausgabe;            // --ausgabe DATEI: where --erechnung writes it
    bool ohneStartbild = false; // --ohne-startbild
    bool datensicherung = false; // --datensicherung
    QString ziel;                // --ziel DIR: a further copy of the backup
    QString wiederherstellen;    // --wiederherstellen DATEI
    QString eingangsrechnung;   // --eingangsrechnung DATEI
};

// Reads one line from standard input; without echo when it is a terminal.
QString readSecretLine(const char* prompt, bool terminal);

// Creates the data file, asking for the administrator's password. Exit code.
int runCreateDataFile(const StartOptions& opt);
// Backup and restore without a window. Exit code.
int runBackupCommand(const StartOptions& opt);
int runRestoreCommand(const StartOptions& opt);
// Start-up of the program with its windows. Exit code.
int runStartup(const StartOptions& opt);

} // namespace zrv
