/*
 * Guards every change to an invoice's processing state in RechnungsKopf. Each public move opens
 * the data file and reads the header's status, booked flag and credit-note flag through lesen
 * inside a transaction. entscheiden judges the move, and only when it answers Done are the
 * caller's step and the UPDATE run and the transaction committed. Refusals and missing invoices
 * are logged by protokollieren after that scope has closed, and a DbError is logged and turned
 * into Failed. ausstellenPruefen makes the same decision without any write, and mahnungVerweigert
 * reads in the caller's own connection.
 */
#include "InvoiceLifecycle.h"

#include "RechnungsReferenz.h"
#include "data/ErrorLog.h"

namespace zrv::InvoiceLifecycle {

namespace {

// The three moves; zielStatus maps each one to the status it writes, for the log text.
enum class Ziel { Ausstellen, Buchen, Stornieren };

struct Kopf {
    // -1 stands for "no row found"; entscheiden and mahnungVerweigert test for status < 0 before
    // anything else.
    int status = -1;
    bool gebucht = false;
    bool gutschrift = false;
};

// With zero rows the defaults are returned, so status stays -1. Columns are taken in SELECT order,
// and any non-zero flag counts as set.
Kopf lesen(Database& db, int nr, int jahr) {
    const QueryResult r = db.query(
        QStringLiteral("SELECT Verarbeitungsstatus, GebuchtJN, GutschriftJN FROM RechnungsKopf "
                       "WHERE RechnungsNr = ? AND RechnungsJahr = ?"),
        {nr, jahr});
    Kopf k;
    if (r.isEmpty())
        return k;
    k.status = r.rows[0][0].toInt();
    k.gebucht = r.rows[0][1].toInt() != 0;
    k.gutschrift = r.rows[0][2].toInt() != 0;
    return k;
}

QString beleg(const Kopf& k, int nr, int jahr) {
    return (k.gutschrift ? QStringLiteral("Die Gutschrift ") : QStringLiteral("Die Rechnung ")) +
           RechnungsReferenz::text(jahr, nr);
}

// Either sign is enough: a row with GebuchtJN = 1 but status 20 counts as booked, and so does
// status 50 with GebuchtJN = 0.
bool gebucht(const Kopf& k) {
    return k.gebucht || k.status == Verarbeitungsstatus::Gebucht;
}

// Why the move is not allowed from the state found; empty when it is.
QString verweigerung(Ziel ziel, const Kopf& k, int nr, int jahr) {
    const QString b = beleg(k, nr, jahr);
    switch (ziel) {
    case Ziel::Ausstellen:
        // Cancellation is tested first because 200 is also above Gedruckt and would otherwise get
        // the "already booked" text.
        if (k.status == Verarbeitungsstatus::Storniert)
            return b + QStringLiteral(" ist storniert und wird nicht noch einmal ausgestellt.");
        // Any status above 20 that is not 200, e.g. 50, is refused as booked; 10 and 20 pass.
        if (gebucht(k) || k.status > Verarbeitungsstatus::Gedruckt)
            return b + QStringLiteral(" ist bereits gebucht und wird nicht noch einmal "
                                      "ausgestellt.");
        return {};
    case Ziel::Buchen:
        // Booked is tested before cancelled here, so a row that is both gets the "already gebucht"
        // text.
        if (gebucht(k))
            return b + QStringLiteral(" ist bereits gebucht.");
        if (k.status == Verarbeitungsstatus::Storniert)
            return b + QStringLiteral(" ist storniert und kann nicht gebucht werden.");
        // Status 10 (Erfasst), or any other value that is not 20, is refused as not yet printed.
        if (k.status != Verarbeitungsstatus::Gedruckt)
            return b + QStringLiteral(" ist noch nicht gedruckt und kann nicht gebucht werden.");
        return {};
    case Ziel::Stornieren:
        if (k.status == Verarbeitungsstatus::Storniert)
            return b + QStringLiteral(" ist bereits storniert.");
        if (gebucht(k))
            return b + QStringLiteral(" ist bereits gebucht und kann nicht storniert werden.");
        if (k.status != Verarbeitungsstatus::Gedruckt)
            return b + QStringLiteral(" ist noch nicht gedruckt und kann nicht storniert werden.");
        return {};
    }
    return {};
}

// Stornieren leaves the switch and falls through to Storniert.
int zielStatus(Ziel ziel) {
    switch (ziel) {
    case Ziel::Ausstellen:
        return Verarbeitungsstatus::Gedruckt;
    case Ziel::Buchen:
        return Verarbeitungsstatus::Gebucht;
    case Ziel::Stornieren:
        break;
    }
    return Verarbeitungsstatus::Storniert;
}

// The names the error log has always used for these writes.
QString funktionsname(Ziel ziel) {
    return ziel == Ziel::Buchen ? QStringLiteral("RechnungBuchen")
                                : QStringLiteral("Verarbeitungsstatus");
}
QString fehlerBeschreibung(Ziel ziel) {
    return ziel == Ziel::Buchen ? QStringLiteral("Fehler beim Rechnung buchen.")
                                : QStringLiteral("Fehler beim setzten des Verarbeitsungstatus");
}

// Decides the move from the state found. Done means: go ahead and write.
Result entscheiden(Ziel ziel, const Kopf& k, int nr, int jahr) {
    Result r;
    r.status = k.status;
    // A missing row is answered before verweigerung, so its message names the invoice without the
    // credit-note prefix.
    if (k.status < 0) {
        r.code = Result::NotFound;
        r.message = QStringLiteral("Die Rechnung %1 wurde nicht gefunden.")
                        .arg(RechnungsReferenz::text(jahr, nr));
        return r;
    }
    r.message = verweigerung(ziel, k, nr, jahr);
    if (!r.message.isEmpty())
        r.code = Result::Refused;
    else if (ziel == Ziel::Ausstellen && k.status == Verarbeitungsstatus::Gedruckt)
        r.code = Result::Unchanged;
    else
        r.code = Result::Done;
    return r;
}

// A refusal is logged once the transaction is over: the log is written through a
// connection of its own, which would wait for the write lock held here.
void protokollieren(Ziel ziel, const Result& r, int nr, int jahr) {
    // Failed is logged in the catch blocks, and Done or Unchanged are not logged, so each outcome
    // is logged at most once.
    if (r.code != Result::Refused && r.code != Result::NotFound)
        return;
    LogError(Err::InvalidCall,
             QStringLiteral("Rechnung %1: Status %2 -> %3 nicht erlaubt")
                 .arg(RechnungsReferenz::text(jahr, nr))
                 .arg(r.status)
                 .arg(zielStatus(ziel)),
             r.message, funktionsname(ziel), QDateTime::currentDateTime(), Session::CurrentUser);
}

Result wechseln(Ziel ziel, int nr, int jahr, const std::function<void(Database&)>& schreiben,
                const std::function<void(Database&)>& inSameStep = {}) {
    Result r;
    try {
        auto db = OpenDataFile();
        Transaction t(*db, true);
        // Reading and writing in the same transaction means the decision is based on the state
        // that the UPDATE replaces.
        r = entscheiden(ziel, lesen(*db, nr, jahr), nr, jahr);
        if (r.code == Result::Done) {
            // inSameStep runs before schreiben, and a throw from either skips commit(). Only
            // DbError is caught here, so any other exception leaves wechseln without a Result or a
            // log row.
            if (inSameStep)
                inSameStep(*db);
            schreiben(*db);
            t.commit();
        }
    } catch (const DbError& e) {
        LogError(e, fehlerBeschreibung(ziel), funktionsname(ziel));
        r.code = Result::Failed;
        r.message = QStringLiteral("Der Status der Rechnung %1 konnte nicht geändert werden.")
                        .arg(RechnungsReferenz::text(jahr, nr));
    }
    // Placed after the try block, so db and t are already destroyed before the log is written.
    protokollieren(ziel, r, nr, jahr);
    return r;
}

// The WHERE clause is appended last, so nr and jahr are always the last two bound values of each
// UPDATE.
const QString kWhere = QStringLiteral(" WHERE RechnungsNr = ? AND RechnungsJahr = ?");

} // namespace

Result ausstellen(int nr, int jahr, const std::function<void(Database&)>& inSameStep) {
    return wechseln(
        Ziel::Ausstellen, nr, jahr,
        [&](Database& db) {
            // Bemerkung is cleared, which drops any earlier remark.
            db.exec(QStringLiteral("UPDATE RechnungsKopf SET Verarbeitungsstatus = ?, "
                                   "GedrucktJN = 1, Bemerkung = ''") +
                        kWhere,
                    {Verarbeitungsstatus::Gedruckt, nr, jahr});
        },
        inSameStep);
}

Result ausstellenPruefen(int nr, int jahr) {
    Result r;
    try {
        auto db = OpenDataFile();
        // No transaction is opened here, so the answer can be outdated by the time ausstellen
        // runs; ausstellen decides again on its own read.
        r = entscheiden(Ziel::Ausstellen, lesen(*db, nr, jahr), nr, jahr);
    } catch (const DbError& e) {
        LogError(e, fehlerBeschreibung(Ziel::Ausstellen), funktionsname(Ziel::Ausstellen));
        r.code = Result::Failed;
        r.message = QStringLiteral("Der Status der Rechnung %1 konnte nicht gelesen werden.")
                        .arg(RechnungsReferenz::text(jahr, nr));
    }
    protokollieren(Ziel::Ausstellen, r, nr, jahr);
    return r;
}

Result buchen(int nr, int jahr, const QDate& datum) {
    // An invalid date returns before the data file is opened, with the default code Failed and
    // status -1.
    if (!datum.isValid()) {
        LogError(Err::InvalidCall, QStringLiteral("Ungültiges Buchungsdatum"),
                 fehlerBeschreibung(Ziel::Buchen), funktionsname(Ziel::Buchen),
                 QDateTime::currentDateTime(), Session::CurrentUser);
        Result r;
        r.message = QStringLiteral("Das Buchungsdatum ist kein gültiges Datum.");
        return r;
    }
    return wechseln(Ziel::Buchen, nr, jahr, [&](Database& db) {
        db.exec(QStringLiteral("UPDATE RechnungsKopf SET GebuchtJN = 1, Buchungsdatum = ?, "
                               "Verarbeitungsstatus = ?") +
                    kWhere,
                {toDbDate(datum), Verarbeitungsstatus::Gebucht, nr, jahr});
    });
}

Result stornieren(int nr, int jahr, const QString& grund) {
    return wechseln(Ziel::Stornieren, nr, jahr, [&](Database& db) {
        // GedrucktJN is set again along with the cancellation, and the reason overwrites
        // Bemerkung.
        db.exec(QStringLiteral("UPDATE RechnungsKopf SET Verarbeitungsstatus = ?, GedrucktJN = 1, "
                               "Bemerkung = ?") +
                    kWhere,
                {Verarbeitungsstatus::Storniert, grund, nr, jahr});
    });
}

QString mahnungVerweigert(Database& db, int nr, int jahr) {
    const Kopf k = lesen(db, nr, jahr);
    if (k.status < 0)
        return QStringLiteral("Die Rechnung %1 wurde nicht gefunden.")
            .arg(RechnungsReferenz::text(jahr, nr));
    // The credit-note check comes first, so a cancelled or booked credit note gets the plain "wird
    // nicht gemahnt" text.
    if (k.gutschrift)
        return beleg(k, nr, jahr) + QStringLiteral(" wird nicht gemahnt.");
    if (k.status == Verarbeitungsstatus::Storniert)
        return beleg(k, nr, jahr) + QStringLiteral(" ist storniert und wird nicht gemahnt.");
    if (gebucht(k))
        return beleg(k, nr, jahr) + QStringLiteral(" ist bereits gebucht und wird nicht gemahnt.");
    if (k.status != Verarbeitungsstatus::Gedruckt)
        return beleg(k, nr, jahr) +
               QStringLiteral(" ist noch nicht gedruckt und kann nicht gemahnt werden.");
    return {};
}

} // namespace zrv::InvoiceLifecycle
