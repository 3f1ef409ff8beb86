#include "Auswahltabelle.h"
#include "frmRechnung.h"

#include "data/ErrorLog.h"
#include "ui/FormChecks.h"
#include "ui/GermanNumber.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace zrv {

namespace {
// A row of the selection table as a position; the entry row supplies the daily
// rate and currency, the row its quantity, list price, text, discount and rate.
// Whichever way a line comes (typed, from the catalogue, through the line-edit
// dialog), its numbers are kept to the two decimals the invoice shows.
PositionDaten positionAusZeile(const AuswahlZeile& z, int position, bool mitMwSt,
                               const QLineEdit* tagespauschale, const QLineEdit* waehrung) {
    PositionDaten p;
    p.Position = position;
    p.AnzahlStunden = roundHalfAway(z.Menge, 2);
    p.Stundenlohn = roundHalfAway(z.Preis, 2);
    p.Taetigkeit = z.Text;
    p.Rabatt = roundHalfAway(z.Rabatt, 2);
    p.MwSt = mitMwSt ? z.MwSt : QVariant(0.0);
    p.writeMwSt = true;
    p.Tagespauschale = tagespauschale->text().isEmpty()
                           ? 0
                           : roundHalfAway(toNumber(tagespauschale->text()), 2);
    p.Waehrung = waehrung->text();
    p.Einheit = z.Einheit;
    p.LohnJN = z.Lohn;
    return p;
}
} // namespace

bool frmRechnung::RechnungAnlegenBatch(int Positionen) {
    if (!hatNummer() && !kopfPruefen())
        return false;
    const QVector<AuswahlZeile>& table = Auswahltabelle();
    QList<int> rows;
    if (Positionen == 1) {
        if (!table.isEmpty())
            rows << 0;
    } else {
        for (int i = 0; i < Positionen && i < table.size(); ++i)
            if (table[i].selected())
                rows << i;
    }
    // Nothing to take: no number is drawn and no empty invoice is created.
    if (rows.isEmpty())
        return false;
    const int first = m_pos[0]->text().toInt();
    const bool mitMwSt = m_eigenschaften[3]->isChecked();
    QList<PositionDaten> positions;
    for (int k = 0; k < rows.size(); ++k) {
        positions << positionAusZeile(table[rows[k]], first + k, mitMwSt, m_pos[3], m_pos[5]);
        m_pos[4]->setText(germanFixed(table[rows[k]].Rabatt, 2));
    }
    // A plain failure is reported by the selection window, which asked for the lines.
    const bool ok = nummerZiehenUndAnlegen(
        QStringLiteral("RechnungAnlegenBatch"), false, [&](Database& db, int nr) {
            for (const PositionDaten& p : positions)
                RechnungsDaten::positionSpeichern(db, nr, jahr(), p);
        });
    if (!ok)
        return false;
    m_pos[0]->setText(QString::number(first + int(positions.size())));
    leereEingabezeile();
    if (m_positions.isOpen())
        runLoggedVoid(QStringLiteral("RechnungAnlegenBatch"), QString(),
                      [&] { m_positions.requery(); });
    return true;
}

bool frmRechnung::RechnungsPositionAnlegenBatch(int RechnungsNr, int Position, int Durchlauf,
                                                bool bolBatchModus) {
    const QVector<AuswahlZeile>& table = Auswahltabelle();
    const int r = bolBatchModus ? Durchlauf : 0;
    if (r < 0 || r >= table.size())
        return false;
    const PositionDaten p =
        positionAusZeile(table[r], Position, m_eigenschaften[3]->isChecked(), m_pos[3], m_pos[5]);
    m_pos[4]->setText(germanFixed(table[r].Rabatt, 2));
    const bool ok =
        runLoggedVoid(QStringLiteral("RechnungsPositionAnlegenBatch"),
                      QStringLiteral("Fehler beim Speichern der Rechnungsposition"), [&] {
                          auto db = OpenDataFile();
                          RechnungsDaten::positionSpeichern(*db, RechnungsNr, jahr(), p);
                      });
    if (ok) {
        m_tabs->setTabEnabled(4, true);
        m_tabs->setTabEnabled(5, true);
    }
    return ok;
}

} // namespace zrv
