#pragma once
#include "data/Database.h"

#include <QStringList>

namespace zrv {

// What stands between an invoice and its issue: every missing item the law asks
// an invoice to carry and every contradiction (both block issuing), and warnings
// the user should read but may pass.
struct Pruefergebnis {
    QStringList fehlend;
    QStringList warnungen;
    bool ausstellbar() const { return fehlend.isEmpty(); }
    // The German text shown to the user: the blocking items, then the warnings.
    QString text() const;
};

// Invoices up to this gross amount need only what a small invoice needs.
constexpr qint64 kKleinbetragCents = 25000;

// Checks invoice or credit note nr/jahr as it would be issued now. Failures of
// the data file are passed on as DbError.
Pruefergebnis RechnungPruefen(Database& db, int nr, int jahr);

} // namespace zrv
