/*
 * Cancels a printed invoice of the current year and shows the resulting cancellation invoice. The
 * constructor fixes the year. Aufruf shows the window and fills the combo with printed invoice
 * numbers of that year that are not themselves cancellation invoices. The action button is enabled
 * only while a reason is entered. stornieren asks for confirmation, then hands number, year and
 * reason to Stornorechnung::stornieren. The number is dropped from the list on refusal, on not
 * found and on success. On success the change is announced and the new document is opened in
 * preview.
 */
#include "frmRechnungsStorno.h"

#include "InvoiceLifecycle.h"
#include "RechnungsReferenz.h"
#include "Stornorechnung.h"
#include "data/ErrorLog.h"
#include "reports/BerichtVorschauDrucken.h"
#include "ui/DataEvents.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/FormChecks.h"
#include "ui/WindowHost.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zrv {

frmRechnungsStorno::frmRechnungsStorno(QWidget* parent) : QWidget(parent) {
    buildUi();
    setupChildWindow(this, QStringLiteral("frmRechnungsStorno"), QStringLiteral("Rechnungs-Storno"));
    installStatusHints(this);
    // The status text set here is cleared again in the destructor.
    SetStatusText(QStringLiteral("Rechnungsstonierung durchführen..."));
    // The year field is read-only, so both the list and the cancellation use the year current at
    // construction.
    m_year->setText(QString::number(QDate::currentDate().year()));
}

frmRechnungsStorno::~frmRechnungsStorno() {
    SetStatusText(QString());
}

void frmRechnungsStorno::buildUi() {
    auto* label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Rechnung Nr:"));
    m_year = makeLineEdit(this, QStringLiteral("txtRechnungsJahr"), {});
    m_year->setReadOnly(true);
    m_year->setAlignment(Qt::AlignCenter);
    m_year->setMaximumWidth(60);
    auto* dash = makeLabel(this, QStringLiteral("lblBindestrich"), QStringLiteral("-"));
    m_invoices = new QComboBox(this);
    m_invoices->setObjectName(QStringLiteral("cmbRechnungNr"));
    m_invoices->setToolTip(QStringLiteral("Suchen Sie eine existierende Rechnungsnummer aus"));
    m_invoices->setStyleSheet(QStringLiteral("QComboBox { background: #d4d0c8; }"));
    m_invoices->setMinimumContentsLength(8);
    auto* row = new QHBoxLayout;
    row->addWidget(label1);
    row->addWidget(m_year);
    row->addWidget(dash);
    row->addWidget(m_invoices);
    row->addStretch(1);

    auto* label3 = makeLabel(this, QStringLiteral("Label3"),
                             QStringLiteral("Sie können einen Grund für die Stornierung eingeben"));
    label3->setStyleSheet(QStringLiteral("color: red;"));
    m_reason = makeMemo(this, QStringLiteral("txtStorno"), {});
    m_reason->setMinimumSize(380, m_reason->fontMetrics().lineSpacing() * 5 + 12);
    m_cancel = makeButton(this, QStringLiteral("cmdStorno"), QStringLiteral("&Stornierung durchführen"),
                          QStringLiteral("Rechnungskopie erzeugen und anzeigen"));
    // It starts disabled; the textChanged handler below enables it only while the reason memo is
    // non-empty, so every cancellation carries a reason.
    m_cancel->setEnabled(false);

    auto* main = new QVBoxLayout(this);
    main->addLayout(row);
    main->addWidget(label3);
    main->addWidget(m_reason);
    main->addWidget(m_cancel, 0, Qt::AlignRight);

    connect(m_reason, &QPlainTextEdit::textChanged, this,
            [this] { m_cancel->setEnabled(!m_reason->toPlainText().isEmpty()); });
    connect(m_cancel, &QPushButton::clicked, this, &frmRechnungsStorno::stornieren);
}

void frmRechnungsStorno::Aufruf() {
    showFixedChildWindow(this);
    fillInvoices();
}

void frmRechnungsStorno::fillInvoices() {
    m_invoices->clear();
    // ok reports whether the read ran without error; the hint below appears only when the read
    // succeeded and found nothing.
    const bool ok = runLoggedVoid(
        QStringLiteral("Form_Load;Formular=RechnungsStorno"),
        QStringLiteral("Fehler beim Lesen der gedruckten Rechnungen"), [&] {
            const auto rows = OpenDataFile()->query(
                QStringLiteral("SELECT RechnungsNr, Verarbeitungsstatus FROM RechnungsKopf "
                               "WHERE Verarbeitungsstatus = ? AND RechnungsJahr = ? "
                               "AND StornoZuNr IS NULL"),
                {Verarbeitungsstatus::Gedruckt, m_year->text().toInt()});
            for (const auto& r : rows.rows)
                m_invoices->addItem(QString::number(r[0].toInt()));
        });
    // No number is preselected; the user must pick one before stornieren gets past its
    // required-field check.
    m_invoices->setCurrentIndex(-1);
    if (ok && m_invoices->count() == 0)
        msgInfo(QStringLiteral("Keine bestehenden Rechnungen vorhanden. Bitte Nummer eingeben!"),
                QStringLiteral("Hinweis"), this);
}

void frmRechnungsStorno::stornieren() {
    // Returns early when the check reports the combo as unfilled.
    if (CheckRequiredFields({m_invoices}))
        return;
    const QString nr = m_invoices->currentText();
    const int year = m_year->text().toInt();
    if (!askYesNo(QStringLiteral("Soll die Rechnung ") + m_year->text() + QStringLiteral("-") + nr +
                      QStringLiteral(" wirklich storniert werden?"),
                  kMsgTitle, this))
        return;
    // Another window or workstation may have booked or cancelled it since the
    // list was filled; the guarded move reads the state as it writes.
    const Stornorechnung::Ergebnis r =
        Stornorechnung::stornieren(nr.toInt(), year, m_reason->toPlainText());
    // Refused or not found means the list no longer matches the data, so the entry is removed
    // rather than kept for another try; any other failure keeps it.
    if (r.code == InvoiceLifecycle::Result::Refused ||
        r.code == InvoiceLifecycle::Result::NotFound) {
        msgWarning(r.meldung, kMsgTitle, this);
        m_invoices->removeItem(m_invoices->currentIndex());
        m_invoices->setCurrentIndex(-1);
        return;
    }
    if (!r.ok()) {
        msgError(r.meldung, kMsgTitle, this);
        return;
    }
    m_invoices->removeItem(m_invoices->currentIndex());
    m_invoices->setCurrentIndex(-1);
    // The event carries the cancelled invoice's number and year, not those of the new cancellation
    // invoice.
    emit DataEvents::instance().invoiceIssued(nr.toInt(), year);
    msgInfo(QStringLiteral("Rechnung: ") + nr + QStringLiteral(" wurde erfolgreich stoniert!") +
                QStringLiteral("\r\nDie Stornorechnung ") + RechnungsReferenz::text(r.jahr, r.nr) +
                QStringLiteral(" wurde ausgestellt."),
            kMsgTitle, this);
    // The cancellation invoice goes to the customer: shown at once, ready to print.
    BerichtVorschauDrucken(QStringLiteral("rptRechnung"), false, 1, r.nr, r.jahr, 0,
                           QString(), false, 0, 0);
}

} // namespace zrv
