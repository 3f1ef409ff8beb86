#pragma once
#include <QList>
#include <QString>

namespace zrv {

class Database;

// A busy craft office of several years, written into a new data file: every
// year 5,000 invoices and credit notes (in all states, several VAT rates, some
// with travel costs or by the day), about 25,000 positions, 5,000 booking
// journal entries, 200 appointments and 100 dunning letters; 5,000 customers.
//
// Deterministic: a year's rows depend only on the year and the seed, not on
// how many years are written. A file of the last year alone therefore holds
// exactly the last year's rows of the ten-year file, under the same numbers
// (the numbers run on over the years as the program draws them), and the same
// customers; what it lacks are the earlier years.
//
// Every issued invoice and credit note has its stored documents where issuing
// keeps them: the PDF in the year's archive (Archiv-YYYY.mdb beside the data
// file) linked from its header, and the e-invoice its customer's invoice format
// asks for (XRechnung for the public-sector customers, ZUGFeRD for the other
// business customers), made by the program's own e-invoice writer. The PDFs are
// the generator's stand-ins at the real documents' size (see OfficeDocuments.h).
struct OfficeSpec {
    int years = 10;
    int lastYear = 2025;
    int documentsPerYear = 5000;
    int customers = 5000;
    int journalPerYear = 5000;
    int appointmentsPerYear = 200;
    int dunningLettersPerYear = 100;
    quint64 seed = 20250101;
    bool issuedDocuments = true; // the archives; off for data-file-only measurements
    int threads = 2;             // archives written side by side
};

struct OfficeCounts {
    int documents = 0, positions = 0, customers = 0, journal = 0, appointments = 0,
        dunningLetters = 0, travelCosts = 0;
    int issuedPdfs = 0, xrechnungen = 0, zugferd = 0; // kept in the archives
    double dataSeconds = 0, documentSeconds = 0;      // writing the data file, the archives
    double eInvoiceSeconds = 0; // of documentSeconds: e-invoices (summed over the threads)
};

// The office's first year's invoice numbers start where the years before the
// written ones would have ended, counted from the tenth year back.
int firstInvoiceNumber(const OfficeSpec& spec, int year);

// Creates <programFolder>/DB/Daten.mdb with the current schema and the office.
// The users "Administrator", "Meister" and "Buero" get the given password.
// Throws DbError.
OfficeCounts generateOffice(const QString& programFolder, const OfficeSpec& spec,
                            const QString& userPassword);

} // namespace zrv
