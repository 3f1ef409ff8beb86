/*
 * Lists invoices or credit notes for a chosen company, year and month, and runs one of four
 * functions on the selected row: preview, print, save as e-invoice, or send by e-mail. The
 * constructor fills the function list and the company, month and year combos, then loads the table
 * once. The refresh button reloads it. fill passes the filters as named parameters to the stored
 * query qryprmRechnungsUebersicht and writes one table row per result, in the column order of the
 * Column enum. reprint takes the number from the selected row but the year from the year combo, so
 * that combo must still match the loaded list.
 */
#include "frmRechnungsberichtNachdruck.h"

#include "InvoiceStatus.h"
#include "RechnungVersandUi.h"
#include "RechnungsReferenz.h"
#include "appointments/DateHelpers.h"
#include "data/ErrorLog.h"
#include "data/Lookups.h"
#include "data/StoredQueries.h"
#include "reports/BerichtVorschauDrucken.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/ListFillers.h"
#include "ui/Navigation.h"
#include "ui/WindowHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zrv {

namespace {
const QString kVorschau = QStringLiteral("Vorschau");
const QString kDrucken = QStringLiteral("Drucken");
// Table column indices; their order must match the header labels set in buildUi.
enum Column { Nr, KundenNr, Nachname, Datum, Gedruckt, Gebucht, Buchungsdatum, Gutschrift, Status };

// Any non-zero value shows "X"; zero or null shows nothing.
QString flag(const QVariant& v) {
    return v.toInt() != 0 ? QStringLiteral("X") : QString();
}
QString date(const QVariant& v) {
    const QDate d = dateFromDb(v);
    // Two-digit day and month and four-digit year, joined by dateSeparator(); an invalid or null
    // date gives empty text.
    return d.isValid() ? d.toString(QStringLiteral("dd%1MM%1yyyy").arg(dateSeparator())) : QString();
}
} // namespace

frmRechnungsberichtNachdruck::frmRechnungsberichtNachdruck(QWidget* parent) : QWidget(parent) {
    buildUi();
    setupChildWindow(this, QStringLiteral("frmRechnungsberichtNachdruck"),
                     QStringLiteral("Rechnung / Gutschriften - Nachdruck"));
    installStatusHints(this);
    fillFunctionList(m_functions, {kVorschau, kDrucken, kERechnungSpeichern, kPerEmailSenden});
    MonateAnzeigen(m_month);
    JahreAnzeigen(m_year);
    runLoggedVoid(QStringLiteral("Form_Load;Formular=RechnungsberichtNachdruck"),
                  QStringLiteral("Fehler beim Lesen der Mandanten"),
                  [&] { MandantenAnzeigen(m_company); });
    // No company is preselected, so the first fill passes 0 as the company parameter.
    m_company->setCurrentIndex(-1);
    fill();
}

void frmRechnungsberichtNachdruck::buildUi() {
    auto combo = [this](const QString& name, const QString& tip) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setToolTip(tip);
        return c;
    };
    m_company = combo(QStringLiteral("cmbMandant"), QStringLiteral("Bitte wählen Sie einen Mitarbeiter aus"));
    m_company->setMinimumContentsLength(24);
    m_year = combo(QStringLiteral("cmbJahr"), QStringLiteral("Wählen Sie das Jahr aus"));
    m_month = combo(QStringLiteral("cmbMonat"), QStringLiteral("Wählen Sie das Jahr aus"));
    m_invoice = new QRadioButton(QStringLiteral("Rechnung"), this);
    m_invoice->setObjectName(QStringLiteral("optArt_0"));
    m_invoice->setChecked(true);
    m_credit = new QRadioButton(QStringLiteral("Gutschrift"), this);
    m_credit->setObjectName(QStringLiteral("optArt_1"));
    m_copy = new QCheckBox(QStringLiteral("Kopie"), this);
    m_copy->setObjectName(QStringLiteral("chkKopie"));
    auto* refresh = makeButton(this, QStringLiteral("cmdAktualisieren"), QStringLiteral("&Aktualisieren"));

    auto* top = new QGridLayout;
    addRow(top, 0, makeLabel(this, QStringLiteral("Label2"), QStringLiteral("Mandant")), m_company);
    auto* when = new QHBoxLayout;
    auto* label3 = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("Jahr"));
    label3->setBuddy(m_year);
    auto* label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Monat"));
    label1->setBuddy(m_month);
    when->addWidget(label3);
    when->addWidget(m_year);
    when->addSpacing(12);
    when->addWidget(label1);
    when->addWidget(m_month);
    when->addSpacing(12);
    when->addWidget(m_invoice);
    when->addWidget(m_credit);
    when->addSpacing(12);
    when->addWidget(m_copy);
    when->addStretch(1);
    when->addWidget(refresh);
    top->addLayout(when, 1, 0, 1, 3);
    top->setColumnStretch(2, 1);

    m_table = new QTreeWidget(this);
    m_table->setObjectName(QStringLiteral("lvTable"));
    m_table->setRootIsDecorated(false);
    m_table->setHeaderLabels({QStringLiteral("Rechnungsnr"), QStringLiteral("KundenNr"),
                              QStringLiteral("Nachname"), QStringLiteral("Rechnungsdatum"),
                              QStringLiteral("Gedruckt"), QStringLiteral("Gebucht"),
                              QStringLiteral("Buchungsdatum"), QStringLiteral("Gutschrift"),
                              QStringLiteral("Status")});
    m_table->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->setMinimumSize(960, 260);

    m_functions = new QComboBox(this);
    m_functions->setObjectName(QStringLiteral("cmbFunktion"));
    m_functions->setToolTip(QStringLiteral("Wählen Sie eine Funktionsbeschreibung aus"));
    m_execute = makeButton(this, QStringLiteral("cmdAusfuehren"), QStringLiteral("&Ausführen"),
                           QStringLiteral("Klicken Sie, um die ausgewählte Funktion zu starten"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_functions);
    bottom->addWidget(m_execute);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_table, 1);
    main->addLayout(bottom);

    bindFunctionList(m_functions, m_execute);
    connect(refresh, &QPushButton::clicked, this, &frmRechnungsberichtNachdruck::fill);
    connect(m_execute, &QPushButton::clicked, this, &frmRechnungsberichtNachdruck::reprint);
}

void frmRechnungsberichtNachdruck::Aufruf() {
    showFixedChildWindow(this);
}

void frmRechnungsberichtNachdruck::fill() {
    m_table->clear();
    runLoggedVoid(
        QStringLiteral("cmdAktualisieren_Click;Formular=RechnungsberichtNachdruck"),
        QStringLiteral("Fehler beim Lesen der Rechnungsübersicht"), [&] {
            // With no company chosen, 0 is passed; otherwise the ID is looked up by the shown
            // name.
            const int mandant =
                m_company->currentIndex() < 0 ? 0 : FindeMandantID(m_company->currentText());
            const StoredQuery* q = findStoredQuery(QStringLiteral("qryprmRechnungsUebersicht"));
            const auto rows = OpenDataFile()->query(
                q->sql, QVariantMap{{QStringLiteral("prmJahr"), m_year->currentText().toInt()},
                                    {QStringLiteral("prmMonat"), MonatsNummer(m_month->currentText())},
                                    {QStringLiteral("prmMandant"), mandant},
                                    {QStringLiteral("prmGutschriftJN"), m_credit->isChecked() ? 1 : 0}});
            for (int i = 0; i < rows.size(); ++i) {
                auto* item = new QTreeWidgetItem(m_table);
                item->setText(Nr, rows.value(i, QStringLiteral("RechnungsNr")).toString());
                item->setText(KundenNr, rows.value(i, QStringLiteral("KundenNr")).toString());
                item->setText(Nachname, rows.value(i, QStringLiteral("Name")).toString());
                item->setText(Datum, date(rows.value(i, QStringLiteral("DatumAnlage"))));
                item->setText(Gedruckt, flag(rows.value(i, QStringLiteral("GedrucktJN"))));
                item->setText(Gebucht, flag(rows.value(i, QStringLiteral("GebuchtJN"))));
                item->setText(Buchungsdatum, date(rows.value(i, QStringLiteral("Buchungsdatum"))));
                item->setText(Gutschrift, flag(rows.value(i, QStringLiteral("GutschriftJN"))));
                // A non-null StornoZuNr marks a cancellation invoice. Its status column then names
                // the invoice it cancels instead of the processing status.
                const QVariant stornoZu = rows.value(i, QStringLiteral("StornoZuNr"));
                item->setText(Status,
                              stornoZu.isNull()
                                  ? statusName(rows.value(i, QStringLiteral("Verarbeitungsstatus"))
                                                   .toInt())
                                  : QStringLiteral("Stornorechnung zu ") +
                                        RechnungsReferenz::text(
                                            rows.value(i, QStringLiteral("StornoZuJahr")).toInt(),
                                            stornoZu.toInt()));
            }
        });
}

void frmRechnungsberichtNachdruck::reprint() {
    const QString function = m_functions->currentText();
    // Saving as e-invoice and sending by e-mail share a shorter selection message and skip the
    // report path below.
    const bool versand = function == kERechnungSpeichern || function == kPerEmailSenden;
    // Any other function text, such as an empty or placeholder entry, does nothing.
    if (function != kVorschau && function != kDrucken && !versand)
        return;
    const QTreeWidgetItem* row = m_table->currentItem();
    // currentItem can stay set after its row is deselected, so selection is checked as well.
    if (!row || !row->isSelected()) {
        msgError(versand ? QStringLiteral("Bitte wählen Sie die Rechnung aus.")
                         : QStringLiteral("Bitte wählen Sie die Rechnung aus, die Sie Nachdrucken "
                                          "möchten"),
                 kMsgTitle, this);
        return;
    }
    // The year is taken from the combo, not from the row, so changing the year without refreshing
    // acts on the same number in another year.
    const int nr = row->text(Nr).toInt(), year = m_year->currentText().toInt();
    if (function == kERechnungSpeichern) {
        eRechnungSpeichernFenster(this, nr, year, false);
        return;
    }
    if (function == kPerEmailSenden) {
        // The callback reports whether sending is running. While it runs, both controls are
        // disabled. Afterwards the execute button is enabled again only if an entry after the
        // first is chosen.
        perEmailSendenFenster(this, nr, year, false, [this](bool laeuft) {
            m_functions->setEnabled(!laeuft);
            m_execute->setEnabled(!laeuft && m_functions->currentIndex() > 0);
        });
        return;
    }
    // The report follows the row's credit flag, not the radio buttons, since the flag was shown as
    // "X" for a non-zero GutschriftJN.
    const QString report = row->text(Gutschrift) == QLatin1String("X") ? QStringLiteral("rptGutschrift")
                                                                        : QStringLiteral("rptRechnung");
    // An error while looking up the company is logged, and the lookup falls back to 0.
    const int mandant = m_company->currentIndex() < 0
                            ? 0
                            : runLogged(QStringLiteral("cmdAusfuehren_Click;Formular=RechnungsberichtNachdruck"),
                                        QStringLiteral("Fehler beim Ermitteln des Mandanten"), 0,
                                        [&] { return FindeMandantID(m_company->currentText()); });
    // The second argument prints when true and previews otherwise; the Kopie box sets the copy
    // flag.
    BerichtVorschauDrucken(report, function == kDrucken, 1, row->text(Nr).toInt(),
                           m_year->currentText().toInt(), 0, QString(), m_copy->isChecked(),
                           mandant, 0);
}

} // namespace zrv
