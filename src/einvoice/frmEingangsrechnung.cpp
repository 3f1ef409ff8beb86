/*
 * Window that reads an incoming e-invoice file (XML or PDF with embedded XML), shows it on four
 * tabs, lists the check findings and books it into the journal. dateiWaehlen asks for a path and
 * passes it to dateiLesen. Only when reading succeeds does dateiLesen replace m_read and
 * m_findings and call showInvoice, which fills every tab from m_read and ends in
 * updateBookingState, the one place that enables Buchen. buchen checks again, asks for
 * confirmation, books and sets m_booked, so the same file cannot be booked twice until another is
 * read. registerIncomingInvoiceWindows keeps at most one such window open.
 */
#include "frmEingangsrechnung.h"

#include <QPointer>

#include "IncomingBooking.h"
#include "IncomingText.h"
#include "data/ErrorLog.h"
#include "ui/DataEvents.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/WindowHost.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zrv {

namespace {
// Lists lower- and upper-case extensions so that files named either way match the filter.
const QString kFilter = QStringLiteral(
    "E-Rechnungen (*.xml *.pdf *.XML *.PDF);;XRechnung (*.xml *.XML);;ZUGFeRD/Factur-X "
    "(*.pdf *.PDF);;Alle Dateien (*)");
// QSettings key for the last folder; read when the dialog opens and written only after a file was
// chosen.
const QString kLastFolder = QStringLiteral("EingangsrechnungOrdner");

// Read-only, selectable, wrapping label; callers that need tables switch it to rich text and feed
// it only escaped rows.
QLabel* textBox(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText); // names from outside are never markup
    return l;
}

// Read-only table with whole-row selection and no row numbers; callers set the row count.
QTableWidget* table(QWidget* parent, const QString& name, const QStringList& headers) {
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->setVisible(false);
    t->setWordWrap(false);
    return t;
}

// The table takes ownership of the item; right-alignment is used for numbers.
void cell(QTableWidget* t, int row, int col, const QString& text, bool right = false) {
    auto* item = new QTableWidgetItem(text);
    if (right)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setItem(row, col, item);
}

// One HTML row with label and value escaped; an empty value returns an empty string, so absent
// fields vanish. Example: row("BIC:", "") adds nothing.
QString row(const QString& label, const QString& value) {
    if (value.isEmpty())
        return {};
    return QStringLiteral("<tr><td style='padding-right:12px'>%1</td><td>%2</td></tr>")
        .arg(label.toHtmlEscaped(), value.toHtmlEscaped());
}
// Same rule as row; callers that append a currency code always pass a non-empty value, so such
// rows always show.
QString moneyRow(const QString& label, const QString& value, bool bold = false) {
    if (value.isEmpty())
        return {};
    const QString v =
        bold ? QStringLiteral("<b>%1</b>").arg(value.toHtmlEscaped()) : value.toHtmlEscaped();
    return QStringLiteral("<tr><td style='padding-right:24px'>%1</td><td align='right'>%2</td>"
                          "</tr>")
        .arg(label.toHtmlEscaped(), v);
}
} // namespace

// updateBookingState needs m_status and m_buchen, so it must come after buildUi. WA_DeleteOnClose
// deletes the window on close, which clears the QPointer kept in registerIncomingInvoiceWindows.
frmEingangsrechnung::frmEingangsrechnung(QWidget* parent) : QWidget(parent) {
    buildUi();
    setObjectName(QStringLiteral("frmEingangsrechnung"));
    setWindowTitle(QStringLiteral("Eingangsrechnung einlesen"));
    setAttribute(Qt::WA_DeleteOnClose);
    updateBookingState();
}

void frmEingangsrechnung::buildUi() {
    m_datei = textBox(this, QStringLiteral("lblDatei"));
    m_kopf = textBox(this, QStringLiteral("lblKopf"));
    // Head, payment and sums are rich text built from escaped rows; the party labels stay plain
    // text.
    m_kopf->setTextFormat(Qt::RichText);

    auto* parties = new QHBoxLayout;
    auto* seller = new QGroupBox(QStringLiteral("Verkäufer"), this);
    seller->setObjectName(QStringLiteral("FrameVerkaeufer"));
    m_verkaeufer = textBox(seller, QStringLiteral("lblVerkaeufer"));
    (new QVBoxLayout(seller))->addWidget(m_verkaeufer);
    auto* buyer = new QGroupBox(QStringLiteral("Käufer"), this);
    buyer->setObjectName(QStringLiteral("FrameKaeufer"));
    m_kaeufer = textBox(buyer, QStringLiteral("lblKaeufer"));
    (new QVBoxLayout(buyer))->addWidget(m_kaeufer);
    parties->addWidget(seller, 1);
    parties->addWidget(buyer, 1);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabEingangsrechnung"));

    auto* overview = new QWidget(m_tabs);
    auto* ov = new QVBoxLayout(overview);
    ov->addWidget(m_kopf);
    ov->addLayout(parties);
    auto* pay = new QGroupBox(QStringLiteral("Zahlung"), overview);
    m_zahlung = textBox(pay, QStringLiteral("lblZahlung"));
    m_zahlung->setTextFormat(Qt::RichText);
    (new QVBoxLayout(pay))->addWidget(m_zahlung);
    ov->addWidget(pay);
    ov->addStretch(1);
    m_tabs->addTab(overview, QStringLiteral("&Rechnung"));

    m_positionen =
        table(m_tabs, QStringLiteral("lvPositionen"),
              {QStringLiteral("Pos."), QStringLiteral("Bezeichnung"), QStringLiteral("Menge"),
               QStringLiteral("Einheit"), QStringLiteral("Preis netto"),
               QStringLiteral("Betrag netto"), QStringLiteral("USt"), QStringLiteral("Satz %")});
    m_tabs->addTab(m_positionen, QStringLiteral("&Positionen"));

    auto* sums = new QWidget(m_tabs);
    auto* sl = new QVBoxLayout(sums);
    m_steuer = table(sums, QStringLiteral("lvUmsatzsteuer"),
                     {QStringLiteral("Kategorie"), QStringLiteral("Satz %"),
                      QStringLiteral("Netto"), QStringLiteral("Umsatzsteuer"),
                      QStringLiteral("Brutto"), QStringLiteral("Befreiungsgrund")});
    // Keeps the tax table to about eight text lines so the sums below stay visible.
    m_steuer->setMaximumHeight(m_steuer->fontMetrics().height() * 8);
    sl->addWidget(m_steuer);
    m_summen = textBox(sums, QStringLiteral("lblSummen"));
    m_summen->setTextFormat(Qt::RichText);
    sl->addWidget(m_summen);
    sl->addStretch(1);
    m_tabs->addTab(sums, QStringLiteral("&Umsatzsteuer und Summen"));

    m_pruefung = new QListWidget(m_tabs);
    m_pruefung->setObjectName(QStringLiteral("lstPruefung"));
    m_pruefung->setWordWrap(true);
    // The check tab is index 3; showInvoice renames and selects it by that index, so the tab order
    // must stay.
    m_tabs->addTab(m_pruefung, QStringLiteral("Prü&fung"));

    m_status = textBox(this, QStringLiteral("lblStatus"));
    m_konto = new QComboBox(this);
    m_konto->setObjectName(QStringLiteral("cmbErloeskonto"));
    m_konto->setToolTip(QStringLiteral("Erlöskonto, auf das die Eingangsrechnung gebucht wird"));
    auto* lblKonto = new QLabel(QStringLiteral("&Erlöskonto:"), this);
    lblKonto->setBuddy(m_konto);
    m_oeffnen = new QPushButton(QStringLiteral("&Datei öffnen…"), this);
    m_oeffnen->setObjectName(QStringLiteral("cmdOeffnen"));
    m_buchen = new QPushButton(QStringLiteral("&Buchen"), this);
    m_buchen->setObjectName(QStringLiteral("cmdBuchen"));
    m_buchen->setToolTip(QStringLiteral("Bucht die Rechnung je Steuersatz in das Buchungsjournal "
                                        "und bewahrt die Originaldatei auf"));
    auto* schliessen = new QPushButton(QStringLiteral("&Schließen"), this);
    schliessen->setObjectName(QStringLiteral("cmdSchliessen"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblKonto);
    bottom->addWidget(m_konto);
    bottom->addStretch(1);
    bottom->addWidget(m_oeffnen);
    bottom->addWidget(m_buchen);
    bottom->addWidget(schliessen);

    auto* main = new QVBoxLayout(this);
    main->addWidget(m_datei);
    main->addWidget(m_tabs, 1);
    main->addWidget(m_status);
    main->addLayout(bottom);

    connect(m_oeffnen, &QPushButton::clicked, this, &frmEingangsrechnung::dateiWaehlen);
    // The lambda drops buchen's return value, which only matters to direct callers.
    connect(m_buchen, &QPushButton::clicked, this, [this] { buchen(); });
    // Inside an MDI host the frame QMdiSubWindow is closed, otherwise the window itself.
    connect(schliessen, &QPushButton::clicked, this, [this] {
        if (auto* sub = parentWidget(); sub && sub->inherits("QMdiSubWindow"))
            sub->close();
        else
            close();
    });

    // Data 0 means no revenue account; it comes first so that index 0 is always a valid fallback.
    m_konto->addItem(QStringLiteral("(ohne Erlöskonto)"), 0);
    runLoggedVoid(QStringLiteral("Form_Load;Formular=Eingangsrechnung"),
                  QStringLiteral("Fehler beim Füllen der Auswahllisten"), [this] {
                      auto db = OpenDataFile();
                      db->forEach(QStringLiteral("SELECT ErloeskontoID, Erloeskonto, Bemerkung "
                                                 "FROM ErloesKonten ORDER BY Erloeskonto"),
                                  {}, [this](const QVector<QVariant>& r) {
                                      // Entry text is the account, plus " – " and the remark only
                                      // when there is one; the data is ErloeskontoID.
                                      QString text = r[1].toString();
                                      if (!r[2].toString().isEmpty())
                                          text += QStringLiteral(" – ") + r[2].toString();
                                      m_konto->addItem(text, r[0].toInt());
                                  });
                  });
    // Preselects the default account; when it is not in the list, findData gives -1 and index 0 is
    // used.
    const int preset = m_konto->findData(incomingDefaultAccount());
    m_konto->setCurrentIndex(preset < 0 ? 0 : preset);
    resize(860, 620);
}

// A cancelled dialog returns an empty path and changes nothing.
void frmEingangsrechnung::dateiWaehlen() {
    QSettings settings;
    const QString path =
        DialogService::instance().openFileName(this, QStringLiteral("Eingangsrechnung einlesen"),
                                               settings.value(kLastFolder).toString(), kFilter);
    if (path.isEmpty())
        return;
    settings.setValue(kLastFolder, QFileInfo(path).absolutePath());
    dateiLesen(path);
}

// On failure the error is logged, a warning is shown, and the previous invoice, findings and
// booked state stay as they were. On success m_booked is reset so the new file can be booked.
bool frmEingangsrechnung::dateiLesen(const QString& path) {
    IncomingReadResult read = readIncomingFile(path);
    if (!read.ok) {
        LogError(Err::General, read.detail,
                 QStringLiteral("Eingangsrechnung nicht lesbar: ") + path,
                 QStringLiteral("dateiLesen;Formular=Eingangsrechnung"),
                 QDateTime::currentDateTime(), Session::CurrentUser);
        msgWarning(read.message, kMsgTitle, this);
        return false;
    }
    m_read = std::move(read);
    m_findings = checkIncomingInvoice(m_read.invoice);
    m_booked = false;
    showInvoice();
    return true;
}

void frmEingangsrechnung::showInvoice() {
    const IncomingInvoice& inv = m_read.invoice;
    // Example: "Datei: r.pdf – <syntax>, eingebettet als <name>"; the suffix appears only for PDF
    // input.
    m_datei->setText(QStringLiteral("Datei: %1 – %2%3")
                         .arg(m_read.file.fileName, inv.syntaxName(),
                              inv.fromPdf ? QStringLiteral(", eingebettet als ") + inv.embeddedName
                                          : QString()));
    QString head = QStringLiteral("<table>");
    head += row(QStringLiteral("Rechnungsart:"), incomingTypeName(inv.typeCode));
    head += row(QStringLiteral("Rechnungsnummer:"), inv.number);
    head += row(QStringLiteral("Rechnungsdatum:"), incomingDate(inv.issueDate));
    head += row(QStringLiteral("Fällig am:"), incomingDate(inv.dueDate));
    head += row(QStringLiteral("Leistungsdatum:"), incomingDate(inv.deliveryDate));
    // The period row is added when either end is present.
    if (inv.periodStart.present() || inv.periodEnd.present())
        head += row(QStringLiteral("Leistungszeitraum:"), incomingDate(inv.periodStart) +
                                                              QStringLiteral(" bis ") +
                                                              incomingDate(inv.periodEnd));
    head += row(QStringLiteral("Käuferreferenz:"), inv.buyerReference);
    head += row(QStringLiteral("Bestellnummer:"), inv.orderReference);
    head += row(QStringLiteral("Vertrag:"), inv.contractReference);
    if (!inv.precedingNumber.isEmpty())
        head += row(QStringLiteral("Bezieht sich auf:"),
                    inv.precedingDate.present()
                        ? QStringLiteral("Rechnung %1 vom %2")
                              .arg(inv.precedingNumber, incomingDate(inv.precedingDate))
                        : QStringLiteral("Rechnung %1").arg(inv.precedingNumber));
    head += row(QStringLiteral("Währung:"), inv.currency);
    head += row(QStringLiteral("Bemerkungen:"), inv.notes.join(QStringLiteral(" / ")));
    head += QStringLiteral("</table>");
    m_kopf->setText(head);
    fillParty(m_verkaeufer, inv.seller);
    fillParty(m_kaeufer, inv.buyer);

    QString pay = QStringLiteral("<table>");
    for (const IncomingPayment& p : inv.payments) {
        pay += row(QStringLiteral("Zahlungsart:"), incomingPaymentMeansName(p.meansCode));
        // Labelled IBAN when the payment marks it so or uses code 58, otherwise Konto.
        pay += row(p.ibanTerm || p.meansCode == QLatin1String("58") ? QStringLiteral("IBAN:")
                                                                    : QStringLiteral("Konto:"),
                   p.iban);
        pay += row(QStringLiteral("BIC:"), p.bic);
        pay += row(QStringLiteral("Kontoinhaber:"), p.accountName);
        pay += row(QStringLiteral("Lastschrift von:"), p.debitedAccount);
    }
    pay += row(QStringLiteral("Verwendungszweck:"), inv.paymentReference);
    pay += row(QStringLiteral("Zahlungsbedingungen:"), inv.paymentTerms);
    // Always shown, because the amount text plus a space and the currency is never empty.
    pay += moneyRow(QStringLiteral("Zahlbetrag:"),
                    incomingMoney(inv.duePayable) + u' ' + inv.currency, true);
    pay += QStringLiteral("</table>");
    m_zahlung->setText(pay);

    m_positionen->setRowCount(int(inv.lines.size()));
    for (int i = 0; i < inv.lines.size(); ++i) {
        const IncomingLine& l = inv.lines[i];
        // Lines with a non-zero level are indented by four spaces in the first two columns.
        const QString indent = l.level ? QStringLiteral("    ") : QString();
        cell(m_positionen, i, 0, indent + l.id);
        cell(m_positionen, i, 1, indent + l.name);
        cell(m_positionen, i, 2, incomingNumber(l.quantity), true);
        cell(m_positionen, i, 3, l.unit);
        cell(m_positionen, i, 4, incomingNumber(l.netPrice), true);
        cell(m_positionen, i, 5, incomingMoney(l.netAmount), true);
        cell(m_positionen, i, 6, l.vatCategory);
        cell(m_positionen, i, 7, incomingNumber(l.vatRate), true);
        // item(i, 1) exists because cell just created it; the description appears only as a
        // tooltip.
        if (!l.description.isEmpty())
            m_positionen->item(i, 1)->setToolTip(l.description);
    }
    m_positionen->resizeColumnsToContents();
    m_positionen->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    m_steuer->setRowCount(int(inv.vat.size()));
    for (int i = 0; i < inv.vat.size(); ++i) {
        const IncomingVat& v = inv.vat[i];
        cell(m_steuer, i, 0, incomingCategoryName(v.category));
        cell(m_steuer, i, 1, incomingNumber(v.rate), true);
        cell(m_steuer, i, 2, incomingMoney(v.taxable), true);
        cell(m_steuer, i, 3, incomingMoney(v.tax), true);
        // Gross is added in cents, so it matches the two cells to its left exactly.
        cell(m_steuer, i, 4, incomingMoney(v.taxable.cents() + v.tax.cents()), true);
        cell(m_steuer, i, 5, v.exemptionReason);
    }
    m_steuer->resizeColumnsToContents();

    QString sums = QStringLiteral("<table>");
    sums += moneyRow(QStringLiteral("Summe der Positionen"), incomingMoney(inv.lineTotal));
    sums += moneyRow(QStringLiteral("Nachlässe"), incomingMoney(inv.allowanceTotal));
    sums += moneyRow(QStringLiteral("Zuschläge"), incomingMoney(inv.chargeTotal));
    sums += moneyRow(QStringLiteral("Gesamt netto"), incomingMoney(inv.taxBasisTotal));
    sums += moneyRow(QStringLiteral("Umsatzsteuer"), incomingMoney(inv.taxTotal));
    sums += moneyRow(QStringLiteral("Gesamt brutto"), incomingMoney(inv.grandTotal), true);
    sums += moneyRow(QStringLiteral("Bereits gezahlt"), incomingMoney(inv.prepaid));
    sums += moneyRow(QStringLiteral("Rundung"), incomingMoney(inv.rounding));
    sums += moneyRow(QStringLiteral("Zahlungen an Dritte"), incomingMoney(inv.thirdPartyPaid));
    sums += moneyRow(QStringLiteral("Zahlbetrag"), incomingMoney(inv.duePayable), true);
    sums += QStringLiteral("</table>");
    m_summen->setText(sums);

    m_pruefung->clear();
    if (m_findings.isEmpty())
        m_pruefung->addItem(QStringLiteral("Keine Beanstandungen: Pflichtangaben vorhanden, "
                                           "Summen, Daten und IBAN stimmen."));
    for (const IncomingFinding& f : m_findings) {
        auto* item = new QListWidgetItem(incomingFindingText(f), m_pruefung);
        if (f.level == IncomingFinding::Level::Fehler)
            item->setForeground(Qt::darkRed);
    }
    // The error count drives the tab label and jumps to the check tab, for example "Prüfung (2
    // Fehler)".
    const int errors = int(std::count_if(m_findings.begin(), m_findings.end(), [](const auto& f) {
        return f.level == IncomingFinding::Level::Fehler;
    }));
    m_tabs->setTabText(3, errors ? QStringLiteral("Prü&fung (%1 Fehler)").arg(errors)
                                 : QStringLiteral("Prü&fung"));
    if (errors)
        m_tabs->setCurrentIndex(3);
    updateBookingState();
}

void frmEingangsrechnung::fillParty(QLabel* box, const IncomingParty& p) {
    box->setText(incomingPartyText(p));
}

// The first matching case wins: nothing read, already booked, errors, foreign currency; only when
// none applies is booking allowed.
void frmEingangsrechnung::updateBookingState() {
    QString status;
    bool canBook = false;
    if (!m_read.ok)
        status = QStringLiteral("Bitte eine E-Rechnung (XRechnung oder ZUGFeRD/Factur-X) öffnen.");
    else if (m_booked)
        status = QStringLiteral("Die Rechnung ist gebucht.");
    else if (hasErrors(m_findings))
        status = QStringLiteral("Die Rechnung hat Fehler (siehe Prüfung) und kann nicht gebucht "
                                "werden.");
    else if (m_read.invoice.currency != QLatin1String("EUR"))
        status =
            QStringLiteral("Die Rechnung lautet nicht auf Euro und kann nicht gebucht werden.");
    else {
        canBook = true;
        status = QStringLiteral("Gebucht wird je Steuersatz der Bruttobetrag, zusammen %1 EUR.")
                     .arg(incomingMoney(m_read.invoice.grandTotal));
    }
    m_status->setText(status);
    m_buchen->setEnabled(canBook);
}

bool frmEingangsrechnung::buchen() {
    // Checked again here because buchen can be called directly as well as through the button.
    if (!m_read.ok || m_booked)
        return false;
    // incomingBookingRefusal is asked even when the button was enabled, so a non-empty refusal
    // stops the booking.
    const QString refusal = incomingBookingRefusal(m_read, m_findings);
    if (!refusal.isEmpty()) {
        msgWarning(refusal, kMsgTitle, this);
        return false;
    }
    const IncomingInvoice& inv = m_read.invoice;
    if (!askYesNo(QStringLiteral("Rechnung %1 von %2 über %3 EUR in das Buchungsjournal buchen?")
                      .arg(inv.number, inv.seller.name, incomingMoney(inv.grandTotal)),
                  kMsgTitle, this))
        return false;
    // Passes the chosen account ID; 0 stands for no revenue account.
    const IncomingBookingResult r = bookIncomingInvoice(m_read, m_konto->currentData().toInt());
    if (!r.booked()) {
        // A refusal is shown as a warning, any other failure as an error.
        if (r.outcome == IncomingBookingResult::Outcome::Refused)
            msgWarning(r.message, kMsgTitle, this);
        else
            msgError(r.message, kMsgTitle, this);
        return false;
    }
    // m_booked is set before the signals, so listeners already see the button disabled.
    m_booked = true;
    updateBookingState();
    // value(0) yields a default pair when no journal entry came back, so an empty list is never
    // indexed.
    emit DataEvents::instance().journalChanged(r.journal.value(0).first);
    msgInfo(r.message, kMsgTitle, this);
    emit booked();
    return true;
}

void registerIncomingInvoiceWindows() {
    // One window: a second call brings the open one to the front instead of
    // asking for another file over it.
    WindowRegistry::add(QStringLiteral("mnuEingangsrechnungEinlesen"), [] {
        // The static pointer becomes null once the window deletes itself on close, so the next
        // menu call makes a new one.
        static QPointer<frmEingangsrechnung> open;
        const bool isNew = !open;
        if (isNew)
            open = new frmEingangsrechnung;
        showChildWindow(open);
        // Only a new window asks for a file; an existing one is just brought to the front.
        if (isNew)
            open->dateiWaehlen();
    });
}

} // namespace zrv
