/*
 * Builds the journal window's widgets and wires their events. A read-only header shows year,
 * number and creation date. A grid of labelled rows inside an input frame holds the entry fields,
 * followed by a button that opens the e-invoice reader and the shared function frame with
 * navigation. Date buttons and leaving a field reformat the input, fill in dates or set the month,
 * and choosing Soll or Haben recolours the amount and can flip its sign.
 */
#include "appointments/DateHelpers.h"
#include "frmBuchungsjournal.h"
#include "ui/FormBuilder.h"
#include "ui/Navigation.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zrv {

namespace {
// The number only makes the label's object name unique; it does not set the label's position.
QLabel* kassenbuch(QWidget* parent, int i, const QString& text) {
    return makeLabel(parent, QStringLiteral("lblKassenbuch_%1").arg(i), text);
}
} // namespace

void frmBuchungsjournal::buildUi() {
    auto* head = new QHBoxLayout;
    m_jahr = makeLineEdit(this, QStringLiteral("txtRechnungsJahr"), {});
    m_nr = makeLineEdit(this, QStringLiteral("txtRechnungsNr"), {});
    m_datum = makeLineEdit(this, QStringLiteral("txtRechnungsDatum"), {});
    // Filled only by code; the user can neither edit nor tab into these boxes.
    for (QLineEdit* e : {m_jahr, m_nr, m_datum}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        styleIdentifierBox(e);
    }
    m_jahr->setMaximumWidth(60);
    m_nr->setMaximumWidth(70);
    // a date and a little room, in the box's own font
    m_datum->setMaximumWidth(
        m_datum->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    auto* lblNr = makeLabel(this, QStringLiteral("lblRechnungsNr"), QStringLiteral("&Rechnung:"));
    lblNr->setBuddy(m_jahr);
    head->addWidget(lblNr);
    head->addWidget(m_jahr);
    head->addWidget(makeLabel(this, QStringLiteral("lblBindestrich"), QStringLiteral("-")));
    head->addWidget(m_nr);
    head->addStretch(1);
    head->addWidget(
        makeLabel(this, QStringLiteral("lblRechnungsDatum"), QStringLiteral("Rechnungs-Datum")));
    head->addWidget(m_datum);

    // Column 0 holds the labels and column 1 the field or its row layout, in grid rows 0 to 8.
    auto* frame = makeFrame(this, QStringLiteral("Frame1_6"), QStringLiteral("Dateneingabe"));
    auto* grid = new QGridLayout(frame);
    const QString buchungsdatumTip = QStringLiteral("Geben Sie das Buchungsdatum ein");

    m_konto = makeComboBox(
        frame, QStringLiteral("cmbErloeskonto"),
        QStringLiteral("Bitte wählen Sie das Erlöskonto, worauf gebucht werden soll"), false);
    m_bestand = makeLineEdit(frame, QStringLiteral("txtMonatsanfangBestand"), buchungsdatumTip);
    m_bestand->setAlignment(Qt::AlignRight);
    auto* bestandRow = new QHBoxLayout;
    bestandRow->addWidget(m_konto, 1);
    bestandRow->addSpacing(12);
    auto* lblBestand = kassenbuch(frame, 12, QStringLiteral("Monatsanfangsbestand:"));
    lblBestand->setBuddy(m_bestand);
    bestandRow->addWidget(lblBestand);
    bestandRow->addWidget(m_bestand);
    auto* lblKonto = kassenbuch(frame, 10, QStringLiteral("Erlöskonto"));
    lblKonto->setBuddy(m_konto);
    grid->addWidget(lblKonto, 0, 0);
    grid->addLayout(bestandRow, 0, 1);

    // Seven slots so that indexes match the field numbers; slots 0 and 4 stay null and must never
    // be dereferenced.
    m_journal = QList<QLineEdit*>(7, nullptr);
    // Indexed with the same numbers as m_journal; the null entries at 0 and 4 are never read by
    // the loop below.
    static const char* tips[] = {nullptr,
                                 "Bitte Beleg-Nr eingeben, sofern vorhanden",
                                 "Geben Sie ein Verwendungszweck 1 ein",
                                 "Geben Sie ein Verwendungszweck 2 ein",
                                 nullptr,
                                 "Geben Sie den Betrag ein",
                                 "Geben Sie die Transaktions-Nummer (nur Online-Banking) ein"};
    for (int i : {1, 2, 3, 5, 6})
        m_journal[i] =
            makeLineEdit(frame, QStringLiteral("txtJournal_%1").arg(i), QString::fromUtf8(tips[i]));
    addRow(grid, 1, kassenbuch(frame, 0, QStringLiteral("Beleg-Nr.:")), m_journal[1]);

    m_datumVon = makeLineEdit(frame, QStringLiteral("txtDatumVon"), buchungsdatumTip);
    m_datumVon->setAlignment(Qt::AlignRight);
    // Same width rule as the creation-date box: one date in the box's own font plus a margin.
    m_datumVon->setMaximumWidth(
        m_datumVon->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    m_monat = makeComboBox(frame, QStringLiteral("cmbMonat"),
                           QStringLiteral("Bitte wählen Sie den Monat aus, indem die Buchung "
                                          "stattfinden soll"),
                           false);
    auto* vonRow = new QHBoxLayout;
    vonRow->addWidget(m_datumVon);
    auto* cmdVon = makeEllipsisButton(frame, QStringLiteral("cmdDatumVon"));
    vonRow->addWidget(cmdVon);
    vonRow->addSpacing(12);
    vonRow->addWidget(m_monat);
    vonRow->addStretch(1);
    auto* lblVon = kassenbuch(frame, 1, QStringLiteral("Buchungs-Datum:"));
    lblVon->setToolTip(buchungsdatumTip);
    lblVon->setBuddy(m_datumVon);
    grid->addWidget(lblVon, 2, 0);
    grid->addLayout(vonRow, 2, 1);

    m_datumBis =
        makeLineEdit(frame, QStringLiteral("txtDatumBis"),
                     QStringLiteral("Geben Sie das Datum ein, wann die Wertzustellung erfolgte"));
    m_datumBis->setAlignment(Qt::AlignRight);
    m_datumBis->setMaximumWidth(
        m_datumBis->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    auto* bisRow = new QHBoxLayout;
    bisRow->addWidget(m_datumBis);
    auto* cmdBis = makeEllipsisButton(frame, QStringLiteral("cmdDatubBis"));
    bisRow->addWidget(cmdBis);
    bisRow->addStretch(1);
    auto* lblBis = kassenbuch(frame, 8, QStringLiteral("Wertzustell-Datum:"));
    lblBis->setBuddy(m_datumBis);
    grid->addWidget(lblBis, 3, 0);
    grid->addLayout(bisRow, 3, 1);

    addRow(grid, 4, kassenbuch(frame, 2, QStringLiteral("Verwendungszweck 1:")), m_journal[2]);
    addRow(grid, 5, kassenbuch(frame, 3, QStringLiteral("Verwendungszweck 2:")), m_journal[3]);
    m_bemerkungen = makeMemo(frame, QStringLiteral("txtJournal_4"),
                             QStringLiteral("Geben Sie zusätzliche Bemerkung zur Buchung ein"));
    // Four text lines plus a margin.
    m_bemerkungen->setFixedHeight(m_bemerkungen->fontMetrics().lineSpacing() * 4 + 12);
    addRow(grid, 6, kassenbuch(frame, 4, QStringLiteral("Bemerkungen:")), m_bemerkungen);

    m_journal[5]->setAlignment(Qt::AlignRight);
    m_journal[5]->setMaximumWidth(120);
    m_mwst = makeComboBox(frame, QStringLiteral("cmbMwSt"),
                          QStringLiteral("Wählen Sie den MwSt-Satz aus"), true);
    m_mwst->setMaximumWidth(80);
    m_sollHaben = makeComboBox(frame, QStringLiteral("cmbSollHaben"),
                               QStringLiteral("Wählen Sie den S=Soll oder H=Haben"), false);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(m_journal[5]);
    amountRow->addSpacing(12);
    auto* lblMwSt = kassenbuch(frame, 6, QStringLiteral("MwSt:"));
    lblMwSt->setBuddy(m_mwst);
    amountRow->addWidget(lblMwSt);
    amountRow->addWidget(m_mwst);
    amountRow->addWidget(kassenbuch(frame, 11, QStringLiteral("%")));
    amountRow->addSpacing(12);
    auto* lblSH = kassenbuch(frame, 7, QStringLiteral("Soll / Haben:"));
    lblSH->setBuddy(m_sollHaben);
    amountRow->addWidget(lblSH);
    amountRow->addWidget(m_sollHaben);
    amountRow->addStretch(1);
    auto* lblBetrag = kassenbuch(frame, 5, QStringLiteral("Betrag:"));
    lblBetrag->setBuddy(m_journal[5]);
    grid->addWidget(lblBetrag, 7, 0);
    grid->addLayout(amountRow, 7, 1);

    // The TAN starts at "0", just as Aufruf sets it in create mode.
    m_journal[6]->setText(QStringLiteral("0"));
    m_journal[6]->setMaximumWidth(160);
    addRow(grid, 8, kassenbuch(frame, 9, QStringLiteral("Tan-Nr.:")), m_journal[6]);
    for (int i : {1, 2, 3})
        m_journal[i]->setMinimumWidth(360);

    // Navigation moves m_record by the pressed button's index and then redraws the fields through
    // showCurrent.
    const FunctionFrame functions =
        addFunctionFrame(this, QStringLiteral("Frame2"), false,
                         [this](int i) { m_record.navigate(this, i, [this] { showCurrent(); }); });
    m_functions = functions.list;
    m_execute = functions.execute;

    // Opens another window through its registered menu name rather than creating it here.
    auto* eingang = makeButton(this, QStringLiteral("cmdEingangsrechnung"),
                               QStringLiteral("E&ingangsrechnung einlesen…"),
                               QStringLiteral("Liest eine E-Rechnung (XRechnung oder "
                                              "ZUGFeRD/Factur-X), prüft sie und bucht sie"));
    auto* eingangRow = new QHBoxLayout;
    eingangRow->addStretch(1);
    eingangRow->addWidget(eingang);

    // From top to bottom: header, input frame, e-invoice button, function frame.
    auto* main = new QVBoxLayout(this);
    main->addLayout(head);
    main->addWidget(frame);
    main->addLayout(eingangRow);
    main->addWidget(functions.frame);

    connect(m_execute, &QPushButton::clicked, this, &frmBuchungsjournal::execute);
    connect(eingang, &QPushButton::clicked, this,
            [] { WindowRegistry::open(QStringLiteral("mnuEingangsrechnungEinlesen")); });
    bindFunctionList(m_functions, m_execute);
    connect(cmdVon, &QPushButton::clicked, this, [this] {
        DatumHeute(m_datumVon);
        datumVonVerlassen(); // a date set by the button sets the month like a typed one
    });
    // Unlike the booking-date button, this one sets only today's date and leaves the month alone.
    connect(cmdBis, &QPushButton::clicked, this, [this] { DatumHeute(m_datumBis); });
    bindDatumEingabehilfe(m_datumVon);
    bindDatumEingabehilfe(m_datumBis);
    onFieldLeft(m_datumVon, [this] { datumVonVerlassen(); });
    onFieldLeft(m_datumBis, [this] { datumBisVerlassen(); });
    // The amount is formatted first, so vorzeichenAbgleichen reads the formatted number.
    onFieldLeft(m_journal[5], [this] {
        betragFormatieren(m_journal[5]);
        vorzeichenAbgleichen();
    });
    onFieldLeft(m_bestand, [this] { betragFormatieren(m_bestand); });
    // QComboBox::activated fires only on a user choice, so setCurrentIndex calls in the code never
    // flip the amount.
    connect(m_sollHaben, &QComboBox::activated, this, [this] { sollHabenGewaehlt(true); });
}

} // namespace zrv
