/*
 * A window that creates, deletes, previews and prints dunning letters for invoices. The invoice
 * list holds only printed invoices that are neither credit notes nor cancelled. The radio buttons
 * keep the chosen level 1 to 3 in m_level, and the function combo chooses what the Ausführen
 * button does. execute parses the invoice text and hands number and year to erzeugen, loeschen or
 * drucken. Each of these works on the Mahnvorschlag row keyed by invoice number, year and m_level,
 * inside runLoggedVoid. erzeugen and loeschen record an outcome in the lambda and show their
 * message after it returns. Session::ActiveDocument is set on construction and in Aufruf and
 * cleared when the window is destroyed.
 */
#include "frmMahnungErstellen.h"

#include "data/ErrorLog.h"
#include "invoicing/InvoiceLifecycle.h"
#include "invoicing/KundenInfoFrame.h"
#include "invoicing/RechnungsReferenz.h"
#include "reports/BerichtVorschauDrucken.h"
#include "reports/ReportError.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/ListFillers.h"
#include "ui/RecordEditing.h"
#include "ui/Navigation.h"
#include "ui/WindowHost.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zrv {

namespace {
// Texts of the function list; execute compares the combo's current text against these same
// constants, so changing one changes which branch runs.
const QString kErzeugen = QStringLiteral("Erzeugen");
const QString kDrucken = QStringLiteral("Drucken");
const QString kVorschau = QStringLiteral("Vorschau");
const QString kForm = QStringLiteral(";Formular=MahnungErstellen");
} // namespace

frmMahnungErstellen::frmMahnungErstellen(QWidget* parent) : QWidget(parent) {
    Session::ActiveDocument = QStringLiteral("Mahnung");
    buildUi();
    setupChildWindow(this, QStringLiteral("frmMahnungErstellen"), QStringLiteral("Mahnwesen"));
    installStatusHints(this);
    // The entries listed here are the only texts execute acts on; any other text in the combo does
    // nothing.
    fillFunctionList(m_functions, {kErzeugen, kLoeschen, kDrucken, kVorschau});
    fillInvoices();
}

frmMahnungErstellen::~frmMahnungErstellen() {
    Session::ActiveDocument.clear();
}

void frmMahnungErstellen::buildUi() {
    auto* frame1 = makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Rechnungs-Nr. wählen..."));
    m_invoices = new QComboBox(frame1);
    m_invoices->setObjectName(QStringLiteral("cmbRechnungsNr"));
    m_invoices->setToolTip(QStringLiteral("Wählen Sie eine Rechnungsnr aus"));
    m_invoices->setMinimumContentsLength(12);
    (new QHBoxLayout(frame1))->addWidget(m_invoices);

    auto* levels = new QVBoxLayout;
    levels->addWidget(makeLabel(this, QStringLiteral("lblMahnstufe"), QStringLiteral("Mahnstufe wählen ...")));
    auto* levelRow = new QHBoxLayout;
    for (int i = 1; i <= 3; ++i) {
        auto* opt = new QRadioButton(QStringLiteral("Stufe %1").arg(i), this);
        opt->setObjectName(QStringLiteral("optMahnstufe_%1").arg(i));
        opt->setToolTip(QStringLiteral("Mahnstufe %1").arg(i));
        // Only the first button starts checked, matching m_level's initial value of 1, so the
        // stored level and the visible choice agree before any click.
        opt->setChecked(i == 1);
        // m_level changes only on a click, and a click on any of the three buttons sets it to that
        // button's number.
        connect(opt, &QRadioButton::clicked, this, [this, i] { m_level = i; });
        levelRow->addWidget(opt);
    }
    levels->addLayout(levelRow);
    auto* top = new QHBoxLayout;
    top->addWidget(frame1, 1);
    top->addLayout(levels);

    m_functions = new QComboBox(this);
    m_functions->setObjectName(QStringLiteral("cmbFunktionen"));
    m_functions->setToolTip(QStringLiteral("Wählen Sie eine Funktion aus"));
    m_functions->setStyleSheet(QStringLiteral("QComboBox { background: #d4d0c8; }"));
    m_execute = makeButton(this, QStringLiteral("cmdMahnungErzeugen"), QStringLiteral("&Ausführen"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_functions, 1);
    bottom->addWidget(m_execute);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(makeKundenInfoFrame(this, false));
    main->addLayout(bottom);

    bindFunctionList(m_functions, m_execute);
    // activated is emitted only for a choice made by the user, so the setCurrentIndex(-1) in
    // fillInvoices does not trigger a display.
    connect(m_invoices, &QComboBox::activated, this,
            [this] { RechnungAnzeigen(m_invoices->currentText(), this); });
    connect(m_execute, &QPushButton::clicked, this, &frmMahnungErstellen::execute);
}

void frmMahnungErstellen::Aufruf() {
    Session::ActiveDocument = QStringLiteral("Mahnung");
    showFixedChildWindow(this);
}

void frmMahnungErstellen::fillInvoices() {
    m_invoices->clear();
    // The query runs once, when the window is built; invoices printed later appear only after the
    // window is rebuilt.
    runLoggedVoid(QStringLiteral("Form_Load") + kForm,
                  QStringLiteral("Fehler beim Lesen der gedruckten Rechnungen"), [&] {
                      const auto rows = OpenDataFile()->query(
                          QStringLiteral("SELECT RechnungsJahr, RechnungsNr FROM RechnungsKopf "
                                         "WHERE Verarbeitungsstatus = ? AND GutschriftJN = 0 "
                                         "AND StornoZuNr IS NULL"),
                          {Verarbeitungsstatus::Gedruckt});
                      for (const auto& r : rows.rows)
                          m_invoices->addItem(RechnungsReferenz::text(r[0].toInt(), r[1].toInt()));
                  });
    // No invoice is preselected, so execute's parse fails and returns quietly until the user picks
    // one.
    m_invoices->setCurrentIndex(-1);
}

void frmMahnungErstellen::execute() {
    // Without a chosen invoice every function ends quietly.
    const auto ref = RechnungsReferenz::parse(m_invoices->currentText());
    if (!ref.ok)
        return;
    const QString f = m_functions->currentText();
    if (f == kErzeugen)
        erzeugen(ref.nr, ref.jahr);
    else if (f == kLoeschen)
        loeschen(ref.nr, ref.jahr);
    else if (f == kDrucken || f == kVorschau)
        drucken(ref.nr, ref.jahr, f == kDrucken);
}

void frmMahnungErstellen::erzeugen(int nr, int jahr) {
    // Failed is the default: any path that sets no other outcome, such as an exception escaping
    // the lambda, ends in the silent Failed case below.
    enum { Created, NoLevel, Duplicate, Refused, Failed } outcome = Failed;
    QString refusal;
    runLoggedVoid(QStringLiteral("cmdMahnungErzeugen_Click") + kForm,
                  QStringLiteral("Fehler beim Erzeugen der Mahnung"), [&] {
                      auto db = OpenDataFile();
                      // The list was filled when the window opened: the invoice may
                      // have been booked or cancelled since.
                      Transaction t(*db, true);
                      // A non-empty text means the invoice may not be dunned; the lambda returns
                      // without committing, and the text is logged and shown after runLoggedVoid.
                      refusal = InvoiceLifecycle::mahnungVerweigert(*db, nr, jahr);
                      if (!refusal.isEmpty()) {
                          outcome = Refused;
                          return;
                      }
                      // IFNULL turns a level row with no Nachfrist into 0 days, so a row always
                      // yields a number; only a missing row for m_level gives an invalid value and
                      // the NoLevel message.
                      const QVariant nachfrist = db->scalar(
                          QStringLiteral("SELECT IFNULL(Nachfrist, 0) FROM Mahnstufen "
                                         "WHERE MahnstufenID = ?"),
                          {m_level});
                      if (!nachfrist.isValid()) {
                          outcome = NoLevel;
                          return;
                      }
                      // Due date is today plus the grace period: a Nachfrist of 14 gives DatumBU
                      // fourteen days after DatumFK and DatumAnlage, which are both today.
                      const QDate today = QDate::currentDate();
                      try {
                          // The customer is the invoice's own, the one its labels show.
                          db->exec(QStringLiteral(
                                       "INSERT INTO Mahnvorschlag (RechnungsNr, RechnungsJahr, "
                                       "MahnstufenID, KundenNr, DatumFK, DatumBU, DatumAnlage, "
                                       "Anwender, GedrucktJN) "
                                       "SELECT RechnungsNr, RechnungsJahr, ?, KundenNr, ?, ?, ?, ?, 0 "
                                       "FROM RechnungsKopf WHERE RechnungsNr = ? AND RechnungsJahr = ?"),
                                   {m_level, toDbDate(today),
                                    toDbDate(today.addDays(nachfrist.toInt())), toDbDate(today),
                                    Session::CurrentUser, nr, jahr});
                      } catch (const DbError& e) {
                          // Only a duplicate key becomes the Duplicate message; any other database
                          // error is rethrown for runLoggedVoid to handle.
                          if (e.number() != Err::DuplicateKey)
                              throw;
                          outcome = Duplicate;
                          return;
                      }
                      // INSERT ... SELECT writes nothing when no RechnungsKopf row matches; then
                      // outcome stays Failed and no message is shown.
                      if (db->changes() > 0)
                          outcome = Created;
                      t.commit();
                  });
    switch (outcome) {
    case Created:
        msgInfo(QStringLiteral("Mahnung wurde erzeugt."), kMsgTitle, this);
        break;
    case NoLevel:
        msgError(QStringLiteral("Zu dieser Mahnstufe wurde keine Daten erfasst!\r\n") + kStammdatenPflegen,
                 kMsgTitle, this);
        break;
    case Duplicate:
        msgInfo(QStringLiteral("Diese Rechnung wurde bereits mit der ausgewählten Mahnstufe "
                               "angemahnt.\r\nWählen Sie bitte eine andere Mahnstufe."),
                kMsgTitle, this);
        break;
    case Refused:
        // A refusal is both written to the error log, with the refusal text, and shown to the user
        // as a warning.
        LogError(Err::InvalidCall, refusal, QStringLiteral("Mahnung nicht erzeugt"),
                 QStringLiteral("cmdMahnungErzeugen_Click") + kForm, QDateTime::currentDateTime(),
                 Session::CurrentUser);
        msgWarning(refusal, kMsgTitle, this);
        break;
    case Failed:
        break;
    }
}

void frmMahnungErstellen::loeschen(int nr, int jahr) {
    // Same pattern as erzeugen: the outcome is set inside the logged lambda and reported after it
    // returns.
    enum { Deleted, NotFound, Printed, Failed } outcome = Failed;
    runLoggedVoid(QStringLiteral("cmdMahnungErzeugen_Click") + kForm,
                  QStringLiteral("Fehler beim Löschen der Mahnung"), [&] {
                      auto db = OpenDataFile();
                      Transaction t(*db);
                      // Deletes only the proposal for the selected level; proposals of the same
                      // invoice at other levels stay.
                      const QVariant printed = db->scalar(
                          QStringLiteral("SELECT GedrucktJN FROM Mahnvorschlag WHERE RechnungsNr = ? "
                                         "AND RechnungsJahr = ? AND MahnstufenID = ?"),
                          {nr, jahr, m_level});
                      if (!printed.isValid()) {
                          outcome = NotFound;
                          return;
                      }
                      // GedrucktJN is set by drucken once a print job went out; such a row is kept
                      // and the lambda returns without deleting.
                      if (printed.toInt() != 0) {
                          outcome = Printed;
                          return;
                      }
                      db->exec(QStringLiteral("DELETE FROM Mahnvorschlag WHERE RechnungsNr = ? "
                                              "AND RechnungsJahr = ? AND MahnstufenID = ?"),
                               {nr, jahr, m_level});
                      t.commit();
                      outcome = Deleted;
                  });
    switch (outcome) {
    case Deleted:
        msgInfo(QStringLiteral("Mahnung wurde gelöscht."), kMsgTitle, this);
        break;
    case NotFound:
        msgInfo(QStringLiteral("Keine Mahnung zu dieser Rechnung mit der ausgewählten Mahnstufe gefunden."),
                kMsgTitle, this);
        break;
    case Printed:
        msgInfo(QStringLiteral("Diese Mahnung wurde bereits gedruckt und kann daher nicht aus dem "
                               "System entfernt werden!"),
                kMsgTitle, this);
        break;
    case Failed:
        break;
    }
}

// printer false gives the preview path, which never marks the letter as printed, so a previewed
// letter can still be deleted.
void frmMahnungErstellen::drucken(int nr, int jahr, bool printer) {
    if (!printer) {
        BerichtVorschauDrucken(QStringLiteral("rptMahnung"), false, 1, nr, jahr, 0,
                               QString(), false, 0, quint8(m_level));
        return;
    }
    ReportRequest req;
    req.strBericht = QStringLiteral("rptMahnung");
    req.intRechnungsNr = nr;
    req.intJahr = jahr;
    req.bytMahnstufe = quint8(m_level);
    const ReportRunResult r = runReport(req, ReportDestination::Printer);
    // An engine error is reported through handleReportEngineError and leaves GedrucktJN as it is.
    if (r.outcome == ReportRunResult::EngineError) {
        handleReportEngineError(ReportError(r.errorNumber, r.errorText));
        return;
    }
    // A letter that went to the printer is on its way to the customer: it may
    // no longer be deleted.
    if (r.outcome == ReportRunResult::Done && r.jobs > 0)
        runLoggedVoid(QStringLiteral("cmdMahnungErzeugen_Click") + kForm,
                      QStringLiteral("Fehler beim Vermerken des Drucks"), [&] {
                          OpenDataFile()->exec(
                              QStringLiteral("UPDATE Mahnvorschlag SET GedrucktJN = 1 WHERE "
                                             "RechnungsNr = ? AND RechnungsJahr = ? AND MahnstufenID = ?"),
                              {nr, jahr, m_level});
                      });
}

} // namespace zrv
