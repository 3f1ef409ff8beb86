/*
 * Builds and fills the invoice header fields for the date or period of service, the buyer's
 * reference, a fixed date of issue and two tax notes, and the unit and labour row of a position.
 * buildAngabenFrame and buildEinheitZeile create the widgets once and keep them in frmRechnung
 * members; the other methods move values between those widgets and a KopfAngaben, or the current
 * row of m_positions. angabenAusControls does no checking of its own, so angabenPruefen is where
 * bad date text is rejected. angabenVorschlagen fills defaults only while no header has been
 * created.
 */
#include "frmRechnung.h"

#include "RechnungsKopfAngaben.h"
#include "appointments/DateHelpers.h"
#include "data/Einheiten.h"
#include "data/ErrorLog.h"
#include "ui/DialogService.h"
#include "ui/FormBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace zrv {

// Date of service, the buyer's reference, the date of issue and the two tax
// notes of the invoice header.
QWidget* frmRechnung::buildAngabenFrame(QWidget* page) {
    auto* frame = makeFrame(page, QStringLiteral("FrameLeistung"),
                            QStringLiteral("Leistung und Rechnungsangaben"));
    auto* grid = new QGridLayout(frame);
    // Every date box takes at most 10 characters, the length of TT.MM.JJJJ named in the warning of
    // angabenPruefen, and gets the date entry help from bindDatumEingabehilfe.
    const auto dateBox = [frame](const QString& name, const QString& tip) {
        auto* box = makeLineEdit(frame, name, tip);
        box->setMaxLength(10);
        box->setMaximumWidth(110);
        bindDatumEingabehilfe(box);
        return box;
    };
    m_leistungsdatum = dateBox(QStringLiteral("txtLeistungsdatum"),
                               QStringLiteral("Tag der Leistung oder erster Tag des "
                                              "Leistungszeitraums"));
    m_leistungBis = dateBox(QStringLiteral("txtLeistungBis"),
                            QStringLiteral("Letzter Tag des Leistungszeitraums; leer bei einem "
                                           "einzelnen Tag"));
    m_rechnungsdatum = dateBox(QStringLiteral("txtRechnungsdatumFest"),
                               QStringLiteral("Leer lassen: das Rechnungsdatum ist der Tag, an "
                                              "dem die Rechnung gedruckt wird"));
    m_bestellung = makeLineEdit(frame, QStringLiteral("txtBestellReferenz"),
                                QStringLiteral("Bestellnummer oder Zeichen des Kunden"));
    m_bestellung->setMaxLength(100);
    m_steuerschuldner = new QCheckBox(
        QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers (§ 13b UStG)"), frame);
    m_steuerschuldner->setObjectName(QStringLiteral("chkSteuerschuldner"));
    m_steuerschuldner->setToolTip(QStringLiteral("Bauleistung an ein Bauunternehmen: die "
                                                 "Rechnung weist keine Umsatzsteuer aus"));
    m_aufbewahrung = new QCheckBox(
        QStringLiteral("Hinweis auf die Aufbewahrungspflicht (§ 14 Abs. 4 Nr. 9 UStG)"), frame);
    m_aufbewahrung->setObjectName(QStringLiteral("chkAufbewahrung"));
    m_aufbewahrung->setToolTip(QStringLiteral("Für Privatkunden bei Arbeiten an einem Grundstück "
                                              "oder Gebäude"));
    // Reverse charge means no VAT on the invoice.
    connect(m_steuerschuldner, &QCheckBox::clicked, this, [this](bool on) {
        // Only switching the note on acts: property box 3 is cleared then, and switching the note
        // off later does not check that box again.
        if (on)
            m_eigenschaften[3]->setChecked(false);
    });

    auto lbl = [frame](const QString& name, const QString& text, QWidget* buddy) {
        auto* l = makeLabel(frame, name, text);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(lbl(QStringLiteral("lblLeistungsdatum"), QStringLiteral("Leistungs&datum"),
                        m_leistungsdatum),
                    0, 0);
    // Start and end of the period share grid column 1; the stretch keeps both boxes at the left
    // instead of spreading them.
    auto* period = new QHBoxLayout;
    period->addWidget(m_leistungsdatum);
    period->addWidget(lbl(QStringLiteral("lblLeistungBis"), QStringLiteral("b&is"), m_leistungBis));
    period->addWidget(m_leistungBis);
    period->addStretch(1);
    grid->addLayout(period, 0, 1);
    grid->addWidget(lbl(QStringLiteral("lblRechnungsdatumFest"),
                        QStringLiteral("Rechnungsdatum"), m_rechnungsdatum),
                    0, 2);
    grid->addWidget(m_rechnungsdatum, 0, 3);
    grid->addWidget(lbl(QStringLiteral("lblBestellReferenz"),
                        QStringLiteral("Ihre Bestellung / Ihr &Zeichen"), m_bestellung),
                    1, 0);
    // The reference spans columns 1 to 3, the whole width right of its label; the two notes below
    // span all four columns.
    grid->addWidget(m_bestellung, 1, 1, 1, 3);
    grid->addWidget(m_steuerschuldner, 2, 0, 1, 4);
    grid->addWidget(m_aufbewahrung, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    return frame;
}

// A new invoice proposes today as the date of service; the retention note is on
// for private customers.
void frmRechnung::angabenVorschlagen(bool privatkunde) {
    // Once bolKopfAngelegt is set, every field is left as it is.
    if (bolKopfAngelegt)
        return;
    // A date of service the user already typed is kept; only an empty box gets today's date.
    if (m_leistungsdatum->text().trimmed().isEmpty())
        DatumHeute(m_leistungsdatum);
    // Unlike the date, the retention note is set on every call: on for a private customer, off for
    // any other.
    m_aufbewahrung->setChecked(privatkunde);
}

bool frmRechnung::angabenPruefen() {
    // The three date boxes are checked in order; an empty box passes, and the first text that does
    // not give a valid date stops the check on the header tab with that box focused.
    for (QLineEdit* box : {m_leistungsdatum, m_leistungBis, m_rechnungsdatum}) {
        const QString t = box->text().trimmed();
        if (!t.isEmpty() && !DatumAusText(t).isValid()) {
            msgWarning(QStringLiteral("Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ)!"));
            m_tabs->setCurrentIndex(0);
            box->setFocus();
            return false;
        }
    }
    const QDate von = DatumAusText(m_leistungsdatum->text());
    const QDate bis = DatumAusText(m_leistungBis->text());
    // An end date is only checked when it parses to a valid date; it then needs a valid start on
    // or before it. Start on the 10th and end on the 9th is refused; equal days pass, since only
    // bis < von fails.
    if (bis.isValid() && (!von.isValid() || bis < von)) {
        msgWarning(QStringLiteral("Der Leistungszeitraum endet vor seinem Beginn!"));
        m_tabs->setCurrentIndex(0);
        m_leistungBis->setFocus();
        return false;
    }
    return true;
}

KopfAngaben frmRechnung::angabenAusControls() const {
    KopfAngaben a;
    // Every box goes through DatumAusText as it stands, empty ones included; the result is only as
    // good as the preceding angabenPruefen call.
    a.Leistungsdatum = DatumAusText(m_leistungsdatum->text());
    a.LeistungBis = DatumAusText(m_leistungBis->text());
    a.BestellReferenz = m_bestellung->text();
    a.Rechnungsdatum = DatumAusText(m_rechnungsdatum->text());
    a.SteuerschuldnerJN = m_steuerschuldner->isChecked();
    a.AufbewahrungJN = m_aufbewahrung->isChecked();
    return a;
}

void frmRechnung::angabenAnzeigen(const KopfAngaben& a) {
    // Counterpart of angabenAusControls: DatumText turns each date back into box text.
    m_leistungsdatum->setText(DatumText(a.Leistungsdatum));
    m_leistungBis->setText(DatumText(a.LeistungBis));
    m_bestellung->setText(a.BestellReferenz);
    m_rechnungsdatum->setText(DatumText(a.Rechnungsdatum));
    m_steuerschuldner->setChecked(a.SteuerschuldnerJN);
    m_aufbewahrung->setChecked(a.AufbewahrungJN);
}

void frmRechnung::angabenLeeren() {
    // Clears all four text boxes and both notes; no date is proposed here, unlike
    // angabenVorschlagen.
    for (QLineEdit* box : {m_leistungsdatum, m_leistungBis, m_rechnungsdatum, m_bestellung})
        box->clear();
    m_steuerschuldner->setChecked(false);
    m_aufbewahrung->setChecked(false);
}

// Unit and labour mark of the position being entered.
QWidget* frmRechnung::buildEinheitZeile(QWidget* frame) {
    auto* row = new QWidget(frame);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_einheit = makeComboBox(row, QStringLiteral("cmbEinheit"),
                             QStringLiteral("Mengeneinheit der Position"), false);
    // The units are listed in the order Einheiten() returns them, and standardEinheit() is
    // preselected.
    for (const Einheit& e : Einheiten())
        m_einheit->addItem(e.text);
    m_einheit->setCurrentText(standardEinheit());
    m_lohn = new QCheckBox(QStringLiteral("L&ohn (Arbeitsleistung)"), row);
    m_lohn->setObjectName(QStringLiteral("chkLohn"));
    m_lohn->setToolTip(QStringLiteral("Arbeitskosten: für Privatkunden weist die Rechnung sie "
                                      "nach § 35a EStG aus"));
    auto* l = makeLabel(row, QStringLiteral("lblEinheit"), QStringLiteral("Einheit"));
    l->setBuddy(m_einheit);
    layout->addWidget(l);
    layout->addWidget(m_einheit);
    layout->addSpacing(12);
    layout->addWidget(m_lohn);
    layout->addStretch(1);
    return row;
}

void frmRechnung::einheitLeeren() {
    // Resets the row for a new position: default unit, labour mark off.
    m_einheit->setCurrentText(standardEinheit());
    m_lohn->setChecked(false);
}

void frmRechnung::einheitAnzeigen() {
    try {
        // A stored unit that is not in the list makes findText return -1, which leaves the combo
        // box with no selection.
        const QString e = m_positions.text(QStringLiteral("Einheit"));
        m_einheit->setCurrentIndex(m_einheit->findText(e));
        // LohnJN is read as a number; any nonzero value checks the box. A DbError from either read
        // is swallowed, so the row may keep the previous position's mark with only the unit
        // updated.
        m_lohn->setChecked(m_positions.field(QStringLiteral("LohnJN")).toInt() != 0);
    } catch (const DbError&) {
    }
}

} // namespace zrv
