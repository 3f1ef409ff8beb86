#pragma once
#include "InvoiceLifecycle.h"

#include <QDate>
#include <QString>

namespace zrv::Stornorechnung {

struct Ergebnis {
    InvoiceLifecycle::Result::Code code = InvoiceLifecycle::Result::Failed;
    QString meldung; // German, whenever nothing was cancelled
    int nr = 0;      // the cancellation invoice, when one was issued
    int jahr = 0;
    bool ok() const { return code == InvoiceLifecycle::Result::Done; }
};

// Cancels the issued invoice nr/jahr and issues its cancellation invoice, in one
// write transaction: the invoice's state is read and must allow cancelling; the
// cancellation invoice draws its own number from the invoice range, copies the
// invoice with every quantity turned negative (so every amount is), names the
// invoice it cancels ("Stornorechnung zu Rechnung 2026-17 vom 03.12.2026"), is
// rendered and stored like an issued invoice (with the e-invoice made from the
// cancelled one), and the invoice itself goes to state 200 with the reason as its
// remark; its stored document is untouched. Any failure leaves everything as it was.
Ergebnis stornieren(int nr, int jahr, const QString& grund,
                    const QDate& heute = QDate::currentDate());

// "Stornorechnung zu Rechnung 2026-17 vom 03.12.2026"
QString bezugstext(bool gutschrift, int nr, int jahr, const QDate& ausgestelltAm);

} // namespace zrv::Stornorechnung
