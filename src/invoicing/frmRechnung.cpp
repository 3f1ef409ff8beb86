/*
 * Shows one invoice in a window: a read-only header with year, number and date, six tabs, and a
 * function bar that acts on the shown invoice. In edit mode it browses a recordset of open
 * invoices, limited to the current user's own unless the user is an admin, and a second recordset
 * of positions on tab 1. A mode change never reuses the window: reopen builds a new one, announces
 * it through replacedBy and closes this one. Printing and PDF export go through ausstellen, which
 * issues the invoice before running the report. Editing is switched off once the invoice is
 * issued, refused, or reported as issued through invoiceIssued.
 */
#include "frmRechnung.h"

#include "RechnungAusstellenUi.h"
#include "RechnungVersandUi.h"
#include "RechnungsReferenz.h"
#include "data/ErrorLog.h"
#include "reports/BerichtVorschauDrucken.h"
#include "reports/ReportError.h"
#include "ui/DataEvents.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/FormChecks.h"
#include "ui/Navigation.h"
#include "ui/RecordEditing.h"
#include "ui/WindowHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zrv {

namespace {
// This is the location name handed to the error log when no invoice number is present.
const QString kFunktionsname = QStringLiteral("cmdAusfuehren_Click;Formular=Rechnung");
const QString kPdfSpeichern = QStringLiteral("PDF speichern…");

void reportNoNumber() {
    // The return value of LogError decides whether the user also sees a message box.
    if (LogError(Err::InvalidCall, QStringLiteral("Keine Rechnungsnummer"),
                 QStringLiteral("Keine Rechnungsnummer vorhanden"), kFunktionsname,
                 QDateTime::currentDateTime(), Session::CurrentUser))
        msgError(QStringLiteral("Fehler beim Anzeigen der Rechnung"));
}
} // namespace

frmRechnung::frmRechnung(QWidget* parent) : QWidget(parent) {
    buildUi();
    setupChildWindow(this, QStringLiteral("frmRechnung"), QStringLiteral("Rechnung"));
    installStatusHints(this);
    fillLists();
    // Only the header tab stays enabled until there is an invoice to work on, and the third tab is
    // hidden as well.
    for (int i = 1; i <= 5; ++i)
        m_tabs->setTabEnabled(i, false);
    m_tabs->setCurrentIndex(0);
    m_tabs->setTabVisible(2, false);
    const QDate today = QDate::currentDate();
    m_jahr->setText(QString::number(today.year()));
    m_datum->setText(today.toString(QStringLiteral("dd.MM.yyyy")));
    FuelleCombobox(QStringLiteral("VorgangsNr"));
    bolAuswahlAktiv = false;
    connect(m_tabs, &QTabWidget::currentChanged, this, &frmRechnung::tabChanged);
    // Issued from a preview or another window: no more changes here.
    connect(&DataEvents::instance(), &DataEvents::invoiceIssued, this, [this](int nr, int year) {
        // hatNummer is needed because nummer() gives 0 for an empty field, and a bare number and
        // year comparison could otherwise match.
        if (hatNummer() && nr == nummer() && year == jahr())
            setEditingEnabled(false);
    });
}

frmRechnung::~frmRechnung() {
    // Both recordsets are closed. The shared text target is cleared only if it still points at
    // this window, so no pointer to a destroyed window remains.
    m_liste.close();
    m_positions.close();
    if (InvoiceTextTarget::current() == this)
        InvoiceTextTarget::setCurrent(nullptr);
}

void frmRechnung::buildUi() {
    auto* top = makeFrame(this, QStringLiteral("Frame1"), QString());
    auto* topRow = new QHBoxLayout(top);
    m_jahr = makeLineEdit(top, QStringLiteral("txtRechnungsJahr"), QString());
    m_nr = makeLineEdit(top, QStringLiteral("txtRechnungsNr"), QString());
    m_datum = makeLineEdit(top, QStringLiteral("txtRechnungsDatum"), QString());
    for (QLineEdit* box : {m_jahr, m_nr, m_datum}) {
        box->setReadOnly(true);
        styleIdentifierBox(box);
    }
    m_jahr->setMaximumWidth(60);
    m_nr->setMaximumWidth(70);
    // The date box is sized to a date-like sample text plus a small margin.
    m_datum->setMaximumWidth(
        m_datum->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    auto* lblNr = makeLabel(top, QStringLiteral("lblRechnungsNr"), QStringLiteral("&Rechnung:"));
    // The buddy lets the &R mnemonic move focus to the year box.
    lblNr->setBuddy(m_jahr);
    topRow->addWidget(lblNr);
    topRow->addWidget(m_jahr);
    topRow->addWidget(makeLabel(top, QStringLiteral("lblBindestrich"), QStringLiteral("-")));
    topRow->addWidget(m_nr);
    topRow->addStretch();
    topRow->addWidget(
        makeLabel(top, QStringLiteral("lblRechnungsDatum"), QStringLiteral("Rechnungs-Datum")));
    topRow->addWidget(m_datum);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("ssTab"));
    m_tabs->addTab(buildKopfTab(), QStringLiteral("Rechnungs-Kopf"));
    m_tabs->addTab(buildPositionTab(), QStringLiteral("Rechnungsposition"));
    m_tabs->addTab(buildFahrkostenTab(), QStringLiteral("Zusätzliche Kosten"));
    m_tabs->addTab(buildUebersichtTab(), QStringLiteral("Positionsübersicht"));
    m_tabs->addTab(buildTextTab(false), QStringLiteral("Kopftext"));
    m_tabs->addTab(buildTextTab(true), QStringLiteral("Fusstext"));

    auto* bar = makeFrame(this, QStringLiteral("Frame2"), QStringLiteral("Funktion auswählen..."));
    auto* barRow = new QHBoxLayout(bar);
    const FunctionRow functions = addFunctionRow(bar, barRow);
    m_funktion = functions.list;
    m_ausfuehren = functions.execute;
    // ausfuehren matches these entries by their text, so the labels here and the comparisons there
    // must stay the same.
    fillFunctionList(m_funktion,
                     {QStringLiteral("Neu"), QStringLiteral("Ändern"), QStringLiteral("Vorschau"),
                      QStringLiteral("Drucken"), kPdfSpeichern, kERechnungSpeichern,
                      kPerEmailSenden});
    bindFunctionList(m_funktion, m_ausfuehren);
    barRow->addStretch();
    const auto nav = createNavButtons(bar, barRow);
    connectNavButtons(nav, this, [this](int i) { navigate(i); });
    connect(m_ausfuehren, &QPushButton::clicked, this, &frmRechnung::ausfuehren);

    auto* main = new QVBoxLayout(this);
    main->addWidget(top);
    main->addWidget(m_tabs, 1);
    main->addWidget(bar);
}

void frmRechnung::Aufruf(const QString& strAufruf) {
    m_mode = strAufruf;
    SetNavButtonsVisible(this, m_mode == kBearbeiten);
    if (m_mode == kBearbeiten) {
        // If the list cannot be opened or is empty, a new window in creation mode takes this one's
        // place, and this window closes.
        if (!RechnungslisteOeffnen() || m_liste.recordCount() == 0) {
            reopen(kErstellen);
            return;
        }
        m_liste.moveFirst();
        RechnungsKopfDatenAnzeigen();
    }
    setWindowTitle(QStringLiteral("Rechnung  [%1]").arg(m_mode));
    Session::ActiveDocument = QStringLiteral("Rechnung");
    InvoiceTextTarget::setCurrent(this);
    showFixedChildWindow(this);
}

// The replacement is created without a parent and announced before this window closes. It is shown
// only after that, through its own Aufruf.
frmRechnung* frmRechnung::reopen(const QString& mode) {
    auto* next = new frmRechnung;
    emit replacedBy(next);
    close();
    next->Aufruf(mode);
    return next;
}

bool frmRechnung::RechnungslisteOeffnen() {
    // The query runs inside runLoggedVoid under this name and message, and its bool result is what
    // Aufruf checks.
    return runLoggedVoid(QStringLiteral("RechnungslisteOeffnen"),
                         QStringLiteral("Fehler beim Öffnen der Rechnungsliste"), [&] {
                             QString sql = QStringLiteral(
                                 "SELECT * FROM qryRechnungsKopf WHERE Verarbeitungsstatus < 20");
                             QVariantList params;
                             // Non-admins see only their own invoices; the user name is bound as a
                             // parameter rather than joined into the SQL.
                             if (!Session::IsAdmin) {
                                 sql += QStringLiteral(" AND Anwender = ?");
                                 params << Session::CurrentUser;
                             }
                             // The old recordset is closed before the new one replaces it.
                             m_liste.close();
                             m_liste = RecordSet::open(OpenDataFile(), sql, params);
                             SetNavButtonsVisible(this, m_liste.recordCount() > 0);
                         });
}

bool frmRechnung::event(QEvent* e) {
    // The window that was last activated or focused becomes the shared text target, so with
    // several invoice windows open the most recent one receives text.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::FocusIn) {
        Session::ActiveDocument = QStringLiteral("Rechnung");
        InvoiceTextTarget::setCurrent(this);
    }
    return QWidget::event(e);
}

int frmRechnung::nummer() const {
    // toInt gives 0 for empty or non-numeric text; hatNummer is what tells that case apart.
    return m_nr->text().toInt();
}
int frmRechnung::jahr() const {
    return m_jahr->text().toInt();
}
bool frmRechnung::hatNummer() const {
    bool ok = false;
    m_nr->text().toInt(&ok);
    return ok;
}

void frmRechnung::ausfuehren() {
    const QString f = m_funktion->currentText();
    // Only "Neu" works without an invoice number; every other function needs one.
    if (f == QLatin1String("Neu")) {
        reopen(kErstellen);
        return;
    }
    if (!hatNummer()) {
        reportNoNumber();
        return;
    }
    if (f == QStringLiteral("Ändern"))
        RechnungsKopfAendern(nummer(), true);
    else if (f == QLatin1String("Vorschau"))
        drucken(false);
    else if (f == QLatin1String("Drucken"))
        drucken(true);
    else if (f == kPdfSpeichern)
        pdfSpeichern();
    else if (f == kERechnungSpeichern)
        eRechnungSpeichernFenster(this, nummer(), jahr(), true);
    else if (f == kPerEmailSenden)
        perEmailSendenFenster(this, nummer(), jahr(), true, [this](bool laeuft) {
            // One sending at a time; the rest of the window stays usable.
            m_funktion->setEnabled(!laeuft);
            // Ausführen is enabled again only after sending has ended and a function past index 0
            // is selected.
            m_ausfuehren->setEnabled(!laeuft && m_funktion->currentIndex() > 0);
        });
}

ReportRequest frmRechnung::berichtsAuftrag() const {
    ReportRequest req;
    // The third property check box switches the report from the invoice layout to the credit note
    // layout.
    req.strBericht = m_eigenschaften[2]->isChecked() ? QStringLiteral("rptGutschrift")
                                                     : QStringLiteral("rptRechnung");
    req.bytKopien = 1;
    req.intRechnungsNr = nummer();
    req.intJahr = jahr();
    req.intMandant = m_mandant->currentText().toInt();
    return req;
}

void frmRechnung::drucken(bool bolDrucken) {
    // A preview goes straight to the report and never issues the invoice; printing goes through
    // ausstellen.
    if (!bolDrucken) {
        const ReportRequest req = berichtsAuftrag();
        BerichtVorschauDrucken(req.strBericht, false, 1, req.intRechnungsNr, req.intJahr, 0, {},
                               false, req.intMandant, 0);
        return;
    }
    ausstellen(ReportDestination::Printer, QString());
}

void frmRechnung::pdfSpeichern() {
    // Asked before the file name, so that nobody picks a file for nothing.
    const Ausstellung::Ergebnis vorher = Ausstellung::pruefen(nummer(), jahr());
    // The PDF path checks here, so ausstellen checks again only for the printer.
    if (!vorher.ok()) {
        ausstellungMelden(vorher);
        return;
    }
    const bool gutschrift = m_eigenschaften[2]->isChecked();
    const QString name =
        (gutschrift ? QStringLiteral("Gutschrift_") : QStringLiteral("Rechnung_")) +
        RechnungsReferenz::text(jahr(), nummer()) + QStringLiteral(".pdf");
    QString datei = DialogService::instance().saveFileName(
        this,
        gutschrift ? QStringLiteral("Gutschrift als PDF speichern")
                   : QStringLiteral("Rechnung als PDF speichern"),
        QDir(QDir::homePath()).filePath(name), QStringLiteral("PDF-Dateien (*.pdf)"));
    if (datei.isEmpty())
        return;
    // The suffix is added only when it is missing; "a.PDF" is kept as it is, because the check
    // ignores case.
    if (!datei.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        datei += QStringLiteral(".pdf");
    if (ausstellen(ReportDestination::PdfFile, datei))
        msgInfo(QStringLiteral("Die PDF-Datei wurde gespeichert:\r\n") +
                    QDir::toNativeSeparators(datei),
                kMsgTitle, this);
}

// Printing and saving the PDF both hand the document to the customer, so both
// issue the invoice first; what leaves the house is then the stored document.
bool frmRechnung::ausstellen(ReportDestination ziel, const QString& datei) {
    // Without a printer nothing is issued: the user can still save the PDF instead.
    if (ziel == ReportDestination::Printer) {
        // On the printer path the check comes first, so that no printer is reserved for an invoice
        // that cannot be issued.
        const Ausstellung::Ergebnis vorher = Ausstellung::pruefen(nummer(), jahr());
        if (!vorher.ok()) {
            ausstellungMelden(vorher);
            return false;
        }
        // The printer is reserved before the invoice is issued, so a report engine error stops the
        // process while the invoice is still unissued.
        const ReportRunResult p = reservePrinter(berichtsAuftrag().strBericht);
        if (p.outcome == ReportRunResult::EngineError) {
            handleReportEngineError(ReportError(p.errorNumber, p.errorText));
            return false;
        }
    }
    // The code starts as Fehler and is filled in by the issuing call, which also shows its own
    // messages.
    Ausstellung::Ergebnis::Code code = Ausstellung::Ergebnis::Fehler;
    const bool ausgestellt = rechnungAusstellenMitMeldungen(this, nummer(), jahr(), &code);
    // A refusal also locks the window, because the invoice has already moved on elsewhere.
    if (ausgestellt || code == Ausstellung::Ergebnis::Verweigert)
        setEditingEnabled(false); // issued now, or moved on elsewhere
    if (!ausgestellt) {
        // A failed issue frees the printer and runs no report.
        releasePrinter();
        return false;
    }
    // The request is built again from the current fields, and the printer is freed whatever the
    // report outcome.
    const ReportRunResult r = runReport(berichtsAuftrag(), ziel, datei);
    releasePrinter();
    if (r.outcome == ReportRunResult::EngineError) {
        handleReportEngineError(ReportError(r.errorNumber, r.errorText));
        return false;
    }
    // Any outcome other than Done that is not an engine error shows the report's message, or a
    // general one if it is empty.
    if (r.outcome != ReportRunResult::Done) {
        msgError(r.message.isEmpty() ? QStringLiteral("Fehler beim Anzeigen der Rechnung")
                                     : r.message,
                 kMsgTitle, this);
        return false;
    }
    return true;
}

void frmRechnung::ausstellungMelden(const Ausstellung::Ergebnis& e) {
    // Fehler is shown as an error; every other code is shown as a warning.
    if (e.code == Ausstellung::Ergebnis::Fehler) {
        msgError(e.meldung, kMsgTitle, this);
        return;
    }
    msgWarning(e.meldung, kMsgTitle, this);
    // Moved on elsewhere: this window must not offer changes any more.
    if (e.code == Ausstellung::Ergebnis::Verweigert)
        setEditingEnabled(false);
}

void frmRechnung::navigate(int direction) {
    const auto buttons = navButtons(this);
    // On the position tab the navigation buttons move through the positions; on the other tabs
    // they move through the invoice list, and only in edit mode.
    if (m_tabs->currentIndex() == 1) {
        if (!m_positions.isOpen())
            return;
        NavigateRecords(buttons, m_positions, direction);
        if (m_positions.recordCount() > 0)
            RechnungspositionAnzeigen();
        return;
    }
    if (m_mode != kBearbeiten || !m_liste.isOpen())
        return;
    NavigateRecords(buttons, m_liste, direction);
    if (m_liste.recordCount() > 0)
        RechnungsKopfDatenAnzeigen();
}

void frmRechnung::tabChanged(int index) {
    // The list is reopened and searched for the shown invoice by number and year. If the invoice
    // is no longer in the list, the cursor goes to the first record.
    if (index == 0 && m_mode == kBearbeiten) {
        // Keep the cursor on the shown invoice, so browsing goes on from it.
        const int nr = nummer(), year = jahr();
        RechnungslisteOeffnen();
        for (m_liste.moveFirst(); !m_liste.eof(); m_liste.moveNext())
            if (m_liste.field(QStringLiteral("RechnungsNr")).toInt() == nr &&
                m_liste.field(QStringLiteral("RechnungsJahr")).toInt() == year)
                break;
        if (m_liste.eof())
            m_liste.moveFirst();
    } else if (index == 1 && m_mode == kBearbeiten) {
        positionenOeffnen();
    } else if (index == 3) {
        // The overview needs an invoice number; without one, PositionSpeichernUndWeiter runs
        // instead.
        if (hatNummer())
            PositionenUebersichtAnzeigen();
        else
            PositionSpeichernUndWeiter();
    }
}

} // namespace zrv
