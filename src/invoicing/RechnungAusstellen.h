#pragma once
#include "RechnungPruefen.h"

#include <QString>
#include <QStringList>

namespace zrv::Ausstellung {

struct Ergebnis {
    enum Code {
        Ausgestellt,        // issued now: its documents stored, state 20
        BereitsAusgestellt, // it was issued before; nothing changed
        Verweigert,         // its state does not allow it (booked, cancelled)
        Unvollstaendig,     // the check found missing items; nothing changed
        NichtGefunden,
        Fehler // the data file, the archive or the rendering failed; logged
    };
    Code code = Fehler;
    QString meldung;        // German, whenever the invoice was not issued now; for
                            // Unvollstaendig the whole list
    Pruefergebnis pruefung; // what the check found (its warnings also when issued)
    qint64 dokumentId = 0;  // the stored PDF
    bool eRechnung = false; // an e-invoice was stored with it
    bool ok() const { return code == Ausgestellt || code == BereitsAusgestellt; }
};

// Whether issuing would go ahead now: the state and the check, read only. Asked
// before the user chooses a file or confirms the check's warnings.
Ergebnis pruefen(int nr, int jahr);

// The issuing step of an invoice or credit note, in this order inside one write
// transaction that first reads the invoice's state: the check (missing items stop
// it), the date of issue (the user's, else today), the document rendered from the
// data as they now stand (PDF/A, and the e-invoice where one is planned), both
// stored in the year's archive, then state 20. Any failure leaves everything as it
// was. An invoice issued before is left alone (BereitsAusgestellt).
Ergebnis ausstellen(int nr, int jahr);

} // namespace zrv::Ausstellung
