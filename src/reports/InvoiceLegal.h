#pragma once
#include "BerichtVorschauDrucken.h"
#include "ReportLayout.h"
#include "data/Database.h"

namespace zrv {

// The parts of a printed invoice or credit note that German law asks for: date
// of issue and of service, the buyer's reference, due date and cash discounts,
// the notes for exempt and reverse-charge invoices, the retention note, the
// labour share for private customers, the GiroCode and the company footer.
// Runs after the labels of the layout were filled from the rows.
void fillInvoiceLegal(ReportLayout& l, Database& db, const QueryResult& rows,
                      const ReportRequest& req, bool credit);

// "Steuerschuldnerschaft des Leistungsempfängers" and the like, as printed.
inline const QString kHinweis19 = QStringLiteral("Gemäß § 19 UStG wird keine Umsatzsteuer berechnet.");
inline const QString kHinweis13b = QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers");
inline const QString kHinweisAufbewahrung =
    QStringLiteral("Sie sind gesetzlich verpflichtet, diese Rechnung zwei Jahre lang "
                   "aufzubewahren (§ 14b Abs. 1 Satz 5 UStG).");

} // namespace zrv
