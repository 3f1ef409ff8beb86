/*
 * Edits one row of the shared selection table in a modal dialog with two layouts of four fields
 * each. Eight line edits are built once and split between two frames. The mode string picks which
 * frame is shown and which boxes menge(), preis(), rabatt() and bezeichnung() return. Aufruf loads
 * a row and runs exec: the selection list's current row in ListBox mode, row 0 otherwise. ok
 * validates the fields and writes the rounded values back into the table, then either refreshes
 * the selection window or marks the row and asks the invoice target to add it.
 */
#include "frmEdit.h"

#include "Auswahltabelle.h"
#include "RechnungsZiel.h"
#include "frmAuswahl.h"

#include "ui/DialogService.h"
#include "ui/FormBuilder.h"
#include "ui/FormChecks.h"
#include "ui/GermanNumber.h"
#include "ui/WindowHost.h"
#include "data/Einheiten.h"

#include <QCheckBox>
#include <QComboBox>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zrv {

namespace {
// Shown as an invoice position keeps it: to two decimals.
QString zahl(double v) {
    // Table values are shown with two decimals, matching the rounding ok applies when it writes
    // them back.
    return germanFixed(v, 2);
}
} // namespace

frmEdit::frmEdit(frmAuswahl* auswahl, RechnungsZiel* ziel, QWidget* parent)
    : QDialog(parent), m_auswahl(auswahl), m_ziel(ziel) {
    setObjectName(QStringLiteral("frmEdit"));
    setWindowTitle(QStringLiteral("Eintrag ändern..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // The eight boxes are created on the dialog and reparented into a frame by the lambda below.
    // The index lists passed to it decide which frame owns each index.
    for (int i = 0; i < 8; ++i) {
        auto* box = makeLineEdit(this, QStringLiteral("txtEdit_%1").arg(i), QString());
        m_edit << box;
    }
    // Field order per mode: Menge, Preis, Rabatt in %, Bezeichnung.
    auto frame = [this](const QString& name, std::initializer_list<int> boxes) {
        auto* f = makeFrame(this, name, QString());
        auto* grid = new QGridLayout(f);
        // Labels are taken by row, so the nth index in boxes gets the nth label; a list longer
        // than four would read past this array.
        const char* labels[] = {"Menge", "Preis", "Rabatt in %", "Bezeichnung"};
        int row = 0;
        for (int i : boxes) {
            grid->addWidget(new QLabel(QString::fromUtf8(labels[row]), f), row, 0);
            m_edit[i]->setParent(f);
            grid->addWidget(m_edit[i], row, 1);
            // The first three rows hold numbers and are right-aligned and narrow; the fourth holds
            // the text.
            if (row < 3) {
                m_edit[i]->setAlignment(Qt::AlignRight);
                m_edit[i]->setMaximumWidth(120);
            } else {
                m_edit[i]->setMinimumWidth(280);
            }
            ++row;
        }
        return f;
    };
    // ListBox mode puts Menge in box 5, Preis in 4, Rabatt in 7 and Bezeichnung in 3. These must
    // match the accessors below.
    m_frameListBox = frame(QStringLiteral("FrameListBox"), {5, 4, 7, 3});
    // The other mode puts Menge in box 0, Preis in 2, Rabatt in 6 and Bezeichnung in 1, again
    // matching the accessors.
    m_frameKeine = frame(QStringLiteral("FrameKeineTLeistungen"), {0, 2, 6, 1});
    // Unit and labour mark belong to the line in either mode.
    m_einheit = makeComboBox(this, QStringLiteral("cmbEinheit"),
                             QStringLiteral("Mengeneinheit der Position"), false);
    for (const Einheit& e : Einheiten())
        m_einheit->addItem(e.text);
    m_lohn = new QCheckBox(QStringLiteral("&Lohn (Arbeitsleistung)"), this);
    m_lohn->setObjectName(QStringLiteral("chkLohn"));
    auto* einheitRow = new QHBoxLayout;
    einheitRow->addWidget(new QLabel(QStringLiteral("Einheit"), this));
    einheitRow->addWidget(m_einheit);
    einheitRow->addSpacing(12);
    einheitRow->addWidget(m_lohn);
    einheitRow->addStretch();
    auto* okButton = makeButton(this, QStringLiteral("cmdOk"), QStringLiteral("&Ok"));
    auto* ende = makeButton(this, QStringLiteral("cmdEnde"), QStringLiteral("&Abbrechen"));
    okButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(ende);
    auto* main = new QVBoxLayout(this);
    main->addWidget(m_frameListBox);
    main->addWidget(m_frameKeine);
    main->addLayout(einheitRow);
    main->addLayout(buttons);
    // The fixed size lets the dialog shrink to whichever frame stays visible.
    main->setSizeConstraint(QLayout::SetFixedSize);
    connect(okButton, &QPushButton::clicked, this, &frmEdit::ok);
    connect(ende, &QPushButton::clicked, this, &QDialog::reject);
}

// Any mode other than kListBox selects the second set of boxes, including the empty mode before
// the first Aufruf.
QLineEdit* frmEdit::menge() const {
    return m_edit[m_mode == kListBox ? 5 : 0];
}
QLineEdit* frmEdit::preis() const {
    return m_edit[m_mode == kListBox ? 4 : 2];
}
QLineEdit* frmEdit::rabatt() const {
    return m_edit[m_mode == kListBox ? 7 : 6];
}
QLineEdit* frmEdit::bezeichnung() const {
    return m_edit[m_mode == kListBox ? 3 : 1];
}

void frmEdit::Aufruf(const QString& mode) {
    m_mode = mode;
    // Clearing first means that a row which cannot be loaded leaves every field empty.
    leeren();
    const QVector<AuswahlZeile>& table = Auswahltabelle();
    m_frameListBox->setVisible(mode == kListBox);
    m_frameKeine->setVisible(mode != kListBox);
    // While m_row stays -1 there is nothing to edit, and ok then rejects instead of saving.
    m_row = -1;
    if (mode == kListBox) {
        QListWidget* list = m_auswahl ? m_auswahl->liste() : nullptr;
        // The list row is used directly as the table index, so it must also lie inside the table.
        if (list && list->currentRow() >= 0 && list->currentRow() < table.size()) {
            m_row = list->currentRow();
            bezeichnung()->setText(list->item(m_row)->text());
        }
        // The list stays disabled while the dialog is open; ok and done enable it again.
        if (list)
            list->setEnabled(false);
    } else if (!table.isEmpty()) {
        m_row = 0;
        bezeichnung()->setText(table[0].Text);
    }
    if (m_row >= 0) {
        preis()->setText(zahl(table[m_row].Preis));
        menge()->setText(zahl(table[m_row].Menge));
        rabatt()->setText(zahl(table[m_row].Rabatt));
        // findText returns -1 for a unit not in the list, which leaves the combo box without a
        // selection.
        m_einheit->setCurrentIndex(m_einheit->findText(table[m_row].Einheit));
        m_lohn->setChecked(table[m_row].Lohn);
    }
    CenterInMainWindow(this);
    exec();
}

void frmEdit::ok() {
    // The order of the checks is the order of the fields in the mode.
    const QList<QWidget*> required =
        m_mode == kListBox ? QList<QWidget*>{bezeichnung(), preis(), menge(), rabatt()}
                           : QList<QWidget*>{menge(), bezeichnung(), preis(), rabatt()};
    const QList<QWidget*> numeric = m_mode == kListBox
                                        ? QList<QWidget*>{preis(), menge(), rabatt()}
                                        : QList<QWidget*>{menge(), preis(), rabatt()};
    // The checks run in turn, and the first one that reports a problem stops the save.
    // ConfirmLargeValues is negated, so true from it means go on.
    if (CheckRequiredFields(required) || CheckNumericFields(numeric) || CheckDiscount(rabatt()) ||
        !ConfirmLargeValues({menge(), preis()}))
        return;
    QVector<AuswahlZeile>& table = Auswahltabelle();
    // Without a line to change (the list had no current entry) nothing is kept.
    if (m_row < 0 || m_row >= table.size()) {
        reject();
        return;
    }
    AuswahlZeile& z = table[m_row];
    z.Text = bezeichnung()->text();
    // Each value is rounded to two places half away from zero, so 2.125 is stored as 2.13.
    z.Preis = roundHalfAway(toNumber(preis()->text()), 2);
    z.Menge = roundHalfAway(toNumber(menge()->text()), 2);
    z.Rabatt = roundHalfAway(toNumber(rabatt()->text()), 2);
    z.Einheit = m_einheit->currentText();
    z.Lohn = m_lohn->isChecked();
    if (m_mode == kListBox) {
        if (QListWidget* list = m_auswahl ? m_auswahl->liste() : nullptr) {
            list->item(m_row)->setText(z.Text);
            list->setEnabled(true);
        }
        // The selection window recomputes its total in "multi" mode and refreshes its detail label
        // with the edited line.
        m_auswahl->BerechneGesamtpreis(QStringLiteral("multi"));
        m_auswahl->lblCaptionAktualisieren(QStringLiteral("lbl2"));
        accept();
        return;
    }
    // The row is marked before the question. Cancelling returns without closing, so the dialog
    // stays open for another try.
    z.Ausgewaehlt = QStringLiteral("True");
    if (DialogService::instance().message(this, QMessageBox::NoIcon, kMsgTitle,
                                          QStringLiteral("Wollen Sie den Vorgang durchführen ?"),
                                          QMessageBox::Ok | QMessageBox::Cancel,
                                          QMessageBox::Ok) != QMessageBox::Ok)
        return;
    // The invoice target adds the marked positions. The dialog is accepted whether that succeeds
    // or fails; only the message differs.
    if (m_ziel && m_ziel->RechnungAnlegenBatch(1))
        msgInfo(QStringLiteral("Die Positionen wurden der Rechnung zugefügt!"));
    else
        msgError(QStringLiteral("Das Hinzufügen ist leider gescheitert!"));
    accept();
}

void frmEdit::done(int r) {
    // done runs for every way of closing, including Abbrechen and accept, so the list is enabled
    // again even when ok never ran.
    if (m_mode == kListBox && m_auswahl)
        m_auswahl->liste()->setEnabled(true);
    leeren();
    QDialog::done(r);
}

void frmEdit::leeren() {
    for (QLineEdit* b : m_edit)
        b->clear();
    // Index -1 leaves no unit selected for the next call.
    m_einheit->setCurrentIndex(-1);
    m_lohn->setChecked(false);
}

} // namespace zrv
