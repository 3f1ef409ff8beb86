/*
 * Unit and labour row of a service sheet. buildEinheit appends one combo box and one check box per
 * call to m_einheit and m_lohn, so the index i is the order in which the rows were built.
 * zeigeEinheit, leereEinheit and schreibeEinheit use that index to load a record, blank the row
 * and write it back.
 */
#include "frmLeistungen.h"

#include "data/Einheiten.h"
#include "ui/FormBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace zrv {

// Unit of measure and the labour mark of a service; invoice positions taken from
// the catalogue carry both.
QWidget* frmLeistungen::buildEinheit(QWidget* frame, int i) {
    auto* row = new QWidget(frame);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* combo = makeComboBox(row, QStringLiteral("cmbEinheit_%1").arg(i),
                               QStringLiteral("Wählen Sie die Mengeneinheit aus"), false);
    // The list shows each unit's text; the code stored alongside is looked up again on writing.
    for (const Einheit& e : Einheiten())
        combo->addItem(e.text);
    // Starts with no unit selected.
    combo->setCurrentIndex(-1);
    auto* lohn = new QCheckBox(QStringLiteral("&Lohn (Arbeitsleistung)"), row);
    lohn->setObjectName(QStringLiteral("chkLohn_%1").arg(i));
    lohn->setToolTip(QStringLiteral("Arbeitskosten: für Privatkunden weist die Rechnung sie "
                                    "nach § 35a EStG aus"));
    auto* lbl = makeLabel(row, QStringLiteral("lblEinheit_%1").arg(i), QStringLiteral("Einheit"));
    lbl->setBuddy(combo);
    layout->addWidget(lbl);
    layout->addWidget(combo);
    layout->addSpacing(12);
    layout->addWidget(lohn);
    layout->addStretch(1);
    m_einheit << combo;
    m_lohn << lohn;
    return row;
}

void frmLeistungen::zeigeEinheit(int i, const RecordSet& rs) {
    // A stored unit missing from the list gives findText -1, so the box shows no selection.
    m_einheit[i]->setCurrentIndex(m_einheit[i]->findText(rs.text(QStringLiteral("Einheit"))));
    m_lohn[i]->setChecked(rs.field(QStringLiteral("LohnJN")).toInt() != 0);
}

void frmLeistungen::leereEinheit(int i, bool neu) {
    // A new record starts with the standard unit; clearing for any other reason leaves the box
    // empty.
    m_einheit[i]->setCurrentIndex(neu ? m_einheit[i]->findText(standardEinheit()) : -1);
    m_lohn[i]->setChecked(false);
}

void frmLeistungen::schreibeEinheit(RecordSet& rs, int i) {
    const QString text = m_einheit[i]->currentText();
    // With no unit chosen, both the unit and its code are written as null rather than as empty
    // text.
    rs.setField(QStringLiteral("Einheit"), text.isEmpty() ? QVariant() : QVariant(text));
    rs.setField(QStringLiteral("EinheitCode"),
                text.isEmpty() ? QVariant() : QVariant(einheitCode(text)));
    rs.setField(QStringLiteral("LohnJN"), m_lohn[i]->isChecked() ? 1 : 0);
}

} // namespace zrv
