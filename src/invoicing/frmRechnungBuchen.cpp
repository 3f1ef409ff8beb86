/*
 * Books printed invoices through InvoiceLifecycle::buchen, from a free function or from a small
 * window. The free function parses the "JJJJ-Nr" text with RechnungsReferenz and logs a malformed
 * one instead of calling the lifecycle. The window lists, once on construction, the unbooked
 * invoices in state Gedruckt; the user picks one, types a booking date and runs "Buchen". After a
 * booking, and also when the lifecycle refuses or cannot find the invoice, the entry leaves the
 * list; any other failure is logged and may be reported.
 */
#include "frmRechnungBuchen.h"

#include "InvoiceLifecycle.h"
#include "KundenInfoFrame.h"
#include "RechnungsReferenz.h"
#include "appointments/DateHelpers.h"
#include "data/ErrorLog.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/FormChecks.h"
#include "ui/ListFillers.h"
#include "ui/Navigation.h"
#include "ui/WindowHost.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zrv {

namespace {
// The only entry of the function list; the execute button compares the chosen text against it.
const QString kBuchen = QStringLiteral("Buchen");

QDate parseDate(const QString& text) {
    return DatumAusText(text);
}
} // namespace

// True only for Result::Done; every other code, Refused and NotFound included, gives false.
bool RechnungBuchen(const QString& rechnung, const QDate& datum) {
    const auto ref = RechnungsReferenz::parse(rechnung);
    if (!ref.ok) {
        LogError(Err::InvalidCall, QStringLiteral("Ungültige Rechnungsnummer '%1'.").arg(rechnung),
                 QStringLiteral("Fehler beim Rechnung buchen."), QStringLiteral("RechnungBuchen"),
                 QDateTime::currentDateTime(), Session::CurrentUser);
        return false;
    }
    return InvoiceLifecycle::buchen(ref.nr, ref.jahr, datum).code == InvoiceLifecycle::Result::Done;
}

frmRechnungBuchen::frmRechnungBuchen(QWidget* parent) : QWidget(parent) {
    buildUi();
    setupChildWindow(this, QStringLiteral("frmRechnungBuchen"), QStringLiteral("Rechnung buchen"));
    installStatusHints(this);
    // The function list holds only "Buchen".
    fillFunctionList(m_functions, {kBuchen});
    fillInvoices();
}

void frmRechnungBuchen::buildUi() {
    auto* frame1 = makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Rechnungs-Nr. wählen..."));
    m_invoices = new QComboBox(frame1);
    m_invoices->setObjectName(QStringLiteral("cmbRechnungsNr"));
    m_invoices->setMinimumContentsLength(12);
    (new QHBoxLayout(frame1))->addWidget(m_invoices);

    auto* frame3 = makeFrame(this, QStringLiteral("Frame3"), QStringLiteral("Buchungsdatum"));
    m_date = makeLineEdit(frame3, QStringLiteral("txtBuchungsdatum"), {});
    m_date->setMaxLength(10);
    // Key releases in the date box reach eventFilter, which passes them to the date entry help.
    m_date->installEventFilter(this);
    auto* today = makeButton(frame3, QStringLiteral("cmdDatubBis"), QStringLiteral("..."));
    // The button is just as wide as its three dots plus 20 pixels.
    today->setFixedWidth(today->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 20);
    auto* dateRow = new QHBoxLayout(frame3);
    dateRow->addWidget(m_date);
    dateRow->addWidget(today);

    auto* top = new QHBoxLayout;
    top->addWidget(frame1, 1);
    top->addWidget(frame3);

    m_functions = new QComboBox(this);
    m_functions->setObjectName(QStringLiteral("cmbFunktionen"));
    m_functions->setStyleSheet(QStringLiteral("QComboBox { background: #d4d0c8; }"));
    m_execute = makeButton(this, QStringLiteral("cmdAusfuehren"), QStringLiteral("&Ausführen"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_functions, 1);
    bottom->addWidget(m_execute);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(makeKundenInfoFrame(this, true));
    main->addLayout(bottom);

    bindFunctionList(m_functions, m_execute);
    // The "..." button fills in today's date.
    connect(today, &QPushButton::clicked, this, [this] { DatumHeute(m_date); });
    onFieldLeft(m_date, [this] { DatumsfeldVerlassen(m_date); });
    // activated fires only on a choice by the user, so the setCurrentIndex(-1) calls after a
    // booking do not show an invoice.
    connect(m_invoices, &QComboBox::activated, this,
            [this] { RechnungAnzeigen(m_invoices->currentText(), this); });
    connect(m_execute, &QPushButton::clicked, this, [this] {
        if (m_functions->currentText() == kBuchen)
            buchen();
    });
}

bool frmRechnungBuchen::eventFilter(QObject* watched, QEvent* event) {
    // Only key releases of the date box are handled; the base class result is still returned, so
    // the box itself still gets the key.
    if (watched == m_date && event->type() == QEvent::KeyRelease)
        DatumEingabehilfe(static_cast<QKeyEvent*>(event)->key(), m_date);
    return QWidget::eventFilter(watched, event);
}

void frmRechnungBuchen::Aufruf() {
    showFixedChildWindow(this);
}

void frmRechnungBuchen::fillInvoices() {
    m_invoices->clear();
    // A read error is logged under the form-load name and leaves the list empty or filled up to
    // the failing row.
    runLoggedVoid(QStringLiteral("Form_Load;Formular=RechnungBuchen"),
                  QStringLiteral("Fehler beim Lesen der ungebuchten Rechnungen"), [&] {
                      const auto rows = OpenDataFile()->query(
                          QStringLiteral("SELECT RechnungsJahr, RechnungsNr FROM RechnungsKopf "
                                         "WHERE GebuchtJN = 0 AND Verarbeitungsstatus = ? "
                                         "ORDER BY RechnungsNr, RechnungsJahr"),
                          {Verarbeitungsstatus::Gedruckt});
                      // Each item is the text of RechnungsReferenz::text, given the year column
                      // first and the number second.
                      for (const auto& r : rows.rows)
                          m_invoices->addItem(
                              RechnungsReferenz::text(r[0].toInt(), r[1].toInt()));
                  });
    // No invoice is preselected, so the user has to pick one.
    m_invoices->setCurrentIndex(-1);
}

void frmRechnungBuchen::buchen() {
    // As used here, CheckRequiredFields is true when a field is missing and DatumsfelderPruefen
    // true when the dates are fine; either failure stops before any question.
    if (CheckRequiredFields({m_date}) || !DatumsfelderPruefen({m_date}))
        return;
    const QString rechnung = m_invoices->currentText();
    // The invoice list is only checked for a required value when nothing is chosen.
    if (rechnung.isEmpty() && CheckRequiredFields({m_invoices}))
        return;
    if (!askYesNo(QStringLiteral("Rechnung ") + rechnung + QStringLiteral(" am ") + m_date->text() +
                      QStringLiteral(" buchen?"),
                  kMsgTitle, this))
        return;
    // Date and reference are parsed again; if either fails, buchen is not called and r keeps its
    // default value.
    const QDate datum = parseDate(m_date->text());
    const auto ref = RechnungsReferenz::parse(rechnung);
    InvoiceLifecycle::Result r;
    if (datum.isValid() && ref.ok)
        r = InvoiceLifecycle::buchen(ref.nr, ref.jahr, datum);
    if (r.code == InvoiceLifecycle::Result::Done) {
        msgInfo(QStringLiteral("Rechnung gebucht"), kMsgTitle, this);
        // The booked invoice is dropped from the list and the selection cleared, so the next
        // booking needs a new choice.
        m_invoices->removeItem(m_invoices->currentIndex());
        m_invoices->setCurrentIndex(-1);
        return;
    }
    // Booked, cancelled or removed meanwhile: it no longer belongs in the list.
    if (r.code == InvoiceLifecycle::Result::Refused ||
        r.code == InvoiceLifecycle::Result::NotFound) {
        // The lifecycle's message tells the user why, and the entry is dropped the same way as
        // after a booking.
        msgWarning(r.message, kMsgTitle, this);
        m_invoices->removeItem(m_invoices->currentIndex());
        m_invoices->setCurrentIndex(-1);
        return;
    }
    // What remains is logged: with a valid date the lifecycle's message, otherwise the typed date
    // text. The user sees an error only when LogError returns true.
    if (LogError(Err::InvalidCall,
                 datum.isValid() ? r.message
                                 : QStringLiteral("Ungültiges Datum: ") + m_date->text(),
                 QStringLiteral("Rechnung konnte nicht gebucht werden"),
                 QStringLiteral("cmdAusfuehren_Click;Formular=RechnungBuchen"),
                 QDateTime::currentDateTime(), Session::CurrentUser))
        msgError(QStringLiteral("Fehler beim Buchen der Rechnung"), kMsgTitle, this);
}

} // namespace zrv
