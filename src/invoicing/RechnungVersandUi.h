#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace zrv {

inline const QString kERechnungSpeichern = QStringLiteral("E-Rechnung speichern…");
inline const QString kPerEmailSenden = QStringLiteral("Per E-Mail senden…");

// "E-Rechnung speichern…": writes the e-invoice kept with the issued invoice to a
// file the user picks, in the customer's format (asked for when the customer has
// none). `ausstellenAnbieten`: an invoice not issued yet may be issued first.
void eRechnungSpeichernFenster(QWidget* parent, int nr, int jahr, bool ausstellenAnbieten);

// "Per E-Mail senden…": sends the issued document in the customer's format to the
// customer's address, with the company's subject and text. The server dialogue
// runs beside the event loop; `beschaeftigt` is called with true while it lasts
// and with false after (not at all once `parent` is gone). The outcome is reported
// when it is known.
void perEmailSendenFenster(QWidget* parent, int nr, int jahr, bool ausstellenAnbieten,
                           const std::function<void(bool)>& beschaeftigt);

} // namespace zrv
