#pragma once
#include "Database.h"

#include <QDate>
#include <QStringList>

namespace zrv {

// The day counts of a payment term, as far as they are known. A term without
// net days gives no due date.
struct Zahlungsfristen {
    QVariant Nettotage;    // null: not known
    double Skonto1 = 0;    // percent
    QVariant Skontotage;   // days for Skonto1
    double Skonto2 = 0;
    QVariant Skonto2Tage;  // days for Skonto2

    // From table Zahlungsbedingungen; all empty when the term does not exist.
    static Zahlungsfristen lesen(Database& db, int ZahlungsbedingungID);
};

struct Zahlungsstufe {
    QDate bis;
    double prozent = 0;     // 0: the net due date
    qint64 abzugCents = 0;  // the cash discount, from the gross amount
};

// The due date (first, when the term has net days) and each cash discount with
// its date and amount, counted from the date of issue.
QList<Zahlungsstufe> zahlungsstufen(const Zahlungsfristen& f, const QDate& ausgestellt,
                                    qint64 bruttoCents);

// "Zahlbar bis 27.12.2026 ohne Abzug", "Bei Zahlung bis 20.12.2026 abzüglich 2 % Skonto = 5,72 €".
QStringList zahlungsZeilen(const QList<Zahlungsstufe>& stufen);

} // namespace zrv
