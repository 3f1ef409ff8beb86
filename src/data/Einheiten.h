#pragma once
#include <QList>
#include <QString>

namespace zrv {

// The units of measure a craftsman's invoice uses, with their UN/ECE Rec 20
// codes for electronic invoices.
struct Einheit {
    QString text; // as printed: "Std."
    QString code; // Rec 20: "HUR"
};

const QList<Einheit>& Einheiten();
// The Rec 20 code of a unit text; empty for a text outside the list.
QString einheitCode(const QString& text);
// The unit a position starts with.
QString standardEinheit();

} // namespace zrv
