/*
 * Shows a yearly invoice statistic for one company: one list row per row of a stored query, and a
 * single total row below. The radio buttons choose the query, by creation or by booking date,
 * which gets the year and the company's id as parameters. Amounts are summed as whole cents, with
 * credit notes negated, so the totals do not drift from floating-point rounding. Every change of
 * year, company or order refills both lists, and fill does nothing while m_loading is set, which
 * the constructor clears only after filling both combo boxes.
 */
#include "frmRechnungGesamt.h"

#include "InvoiceStatus.h"
#include "appointments/DateHelpers.h"
#include "data/ErrorLog.h"
#include "data/Lookups.h"
#include "data/StoredQueries.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/ListFillers.h"
#include "ui/WindowHost.h"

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
#include <cmath>

namespace zrv {

namespace {
// Turns a money value into integer cents, rounding to nearest: 19.99 times 100 is slightly below
// 1999 in floating point, and llround still gives 1999.
qint64 cents(const QVariant& v) {
    return std::llround(v.toDouble() * 100.0);
}
// Formats cents in the current locale with two decimals and a euro sign.
QString amount(qint64 c) {
    return QLocale().toString(c / 100.0, 'f', 2) + QStringLiteral(" €");
}

// Flat, row-selecting list whose columns fit their content but are never narrower than 110 pixels.
QTreeWidget* makeListView(QWidget* parent, const QString& name, const QStringList& columns) {
    auto* lv = new QTreeWidget(parent);
    lv->setObjectName(name);
    lv->setRootIsDecorated(false);
    lv->setHeaderLabels(columns);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lv->header()->setMinimumSectionSize(110);
    return lv;
}
} // namespace

frmRechnungGesamt::frmRechnungGesamt(QWidget* parent) : QWidget(parent) {
    buildUi();
    setupChildWindow(this, QStringLiteral("frmRechnungGesamt"),
                     QStringLiteral("Rechnungsauswertung (pro Jahr)"));
    installStatusHints(this);
    // Both combo boxes are filled while m_loading is still set, so their change signals do not run
    // fill on half-filled lists.
    JahreAnzeigen(m_year);
    runLoggedVoid(QStringLiteral("Form_Load;Formular=RechnungGesamt"),
                  QStringLiteral("Fehler beim Lesen der Mandanten"),
                  [&] { MandantenAnzeigen(m_company); });
    m_loading = false;
    // Selecting the first company may already run fill through currentIndexChanged; the call below
    // runs it in any case.
    m_company->setCurrentIndex(m_company->count() > 0 ? 0 : -1);
    fill();
}

void frmRechnungGesamt::buildUi() {
    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("cmbJahr"));
    m_year->setEditable(true);
    m_year->setToolTip(QStringLiteral("Wählen Sie das Rechnungsjahr aus"));
    m_company = new QComboBox(this);
    m_company->setObjectName(QStringLiteral("cmbMandant"));
    m_company->setToolTip(QStringLiteral("Bitte wählen Sie einen Mitarbeiter aus"));
    m_company->setMinimumContentsLength(24);
    auto* grid = new QGridLayout;
    addRow(grid, 0, makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Bitte &Jahr auswählen")),
           m_year);
    addRow(grid, 1, makeLabel(this, QStringLiteral("Label2"), QStringLiteral("Mandant")), m_company);

    m_byCreation = new QRadioButton(QStringLiteral("&Erstellungsdatum"), this);
    m_byCreation->setObjectName(QStringLiteral("optSortiert_0"));
    m_byCreation->setToolTip(QStringLiteral("Statistik nach Erstellungsdatum erstellen"));
    m_byCreation->setChecked(true);
    m_byBooking = new QRadioButton(QStringLiteral("&Buchungsdatum"), this);
    m_byBooking->setObjectName(QStringLiteral("optSortiert_1"));
    m_byBooking->setToolTip(QStringLiteral("Statistik nach Buchungsdatum erstellen"));
    auto* sort = new QHBoxLayout;
    sort->addWidget(makeLabel(this, QStringLiteral("lblSortierung"), QStringLiteral("Sortiert:")));
    sort->addWidget(m_byCreation);
    sort->addWidget(m_byBooking);
    sort->addStretch(1);
    grid->addLayout(sort, 2, 1);

    m_table = makeListView(this, QStringLiteral("lvTable"),
                           {QStringLiteral("Monat"), QStringLiteral("Menge"),
                            QStringLiteral("Umsatz (vor Steuer)"), QStringLiteral("Gesamtumsatz"),
                            QStringLiteral("MwSt"), QStringLiteral("Status")});
    m_table->setMinimumSize(780, 260);
    m_total = makeListView(this, QStringLiteral("lvTableGesamt"),
                           {QStringLiteral("Monat"), QStringLiteral("Arbeitsstunden"),
                            QStringLiteral("Umsatz (vor Steuer)"), QStringLiteral("Gesamtumsatz"),
                            QStringLiteral("MwSt")});
    // Tall enough for the header and one text line plus 14 pixels: the single total row.
    m_total->setFixedHeight(m_total->header()->sizeHint().height() +
                            m_total->fontMetrics().height() + 14);
    m_total->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The total's columns stand under the list's.
    m_total->header()->setSectionResizeMode(QHeaderView::Fixed);
    m_total->header()->setStretchLastSection(false);
    // Widths flow only from the upper list down; its column 5, the status, has no counterpart
    // below.
    connect(m_table->header(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                if (column < m_total->columnCount())
                    m_total->setColumnWidth(column, size);
            });

    // Kept from the window's common frame; never shown.
    auto* functions = makeFunctionList(this);
    auto* execute = makeButton(this, QStringLiteral("cmdAusfuehren"), QStringLiteral("&Ausführen"));
    functions->hide();
    execute->hide();

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(m_table, 1);
    main->addWidget(m_total);

    // The year box is editable, so this fires on each keystroke; fill shows nothing until the text
    // is a number.
    connect(m_year, &QComboBox::currentTextChanged, this, [this] { fill(); });
    connect(m_company, &QComboBox::currentIndexChanged, this, [this] { fill(); });
    // toggled fires for the button turning off as well; only the one turning on refills, so a
    // switch runs fill once.
    connect(m_byCreation, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            fill();
    });
    connect(m_byBooking, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            fill();
    });
}

void frmRechnungGesamt::Aufruf() {
    showFixedChildWindow(this);
}

void frmRechnungGesamt::fill() {
    if (m_loading)
        return;
    // Both lists are cleared first, so the early return below leaves them empty with no total row.
    m_table->clear();
    m_total->clear();
    bool yearOk = false;
    const int year = m_year->currentText().trimmed().toInt(&yearOk);
    // A typed year that is no number shows nothing.
    if (!yearOk || year < -32768 || year > 32767)
        return;
    double hours = 0;
    qint64 net = 0, gross = 0, vat = 0;
    runLoggedVoid(
        QStringLiteral("FillList;Formular=RechnungGesamt"),
        QStringLiteral("Fehler beim Erstellen der Rechnungsstatistik"), [&] {
            // The company id is looked up from the shown company name.
            const int mandant = FindeMandantID(m_company->currentText());
            const StoredQuery* q = findStoredQuery(
                m_byCreation->isChecked() ? QStringLiteral("qryrptMonatsStatistikRechnungen")
                                          : QStringLiteral("qryrptMonatsStatistikRechnungenBuchung"));
            const auto rows = OpenDataFile()->query(
                q->sql, QVariantMap{{QStringLiteral("prmJahr"), year},
                                    {QStringLiteral("prmMandant"), mandant}});
            for (int i = 0; i < rows.size(); ++i) {
                // Net, VAT and gross as the printed invoice has them, per rate. A
                // credit note is money the business owes: it reduces the revenue.
                const int sign =
                    rows.value(i, QStringLiteral("GutschriftJN")).toInt() != 0 ? -1 : 1;
                // Net is the net amount plus travel costs, gross is net plus VAT. A credit note
                // with Vorsteuer 100.00, Fahrkosten 20.00 and MwStBetrag 22.80 gives net -12000,
                // VAT -2280 and gross -14280 cents.
                const qint64 rowNet = sign * (cents(rows.value(i, QStringLiteral("Vorsteuer"))) +
                                              cents(rows.value(i, QStringLiteral("Fahrkosten"))));
                const qint64 rowVat = sign * cents(rows.value(i, QStringLiteral("MwStBetrag")));
                const qint64 rowGross = rowNet + rowVat;
                const double hoursRead = rows.value(i, QStringLiteral("AnzahlStunden")).toDouble();
                // Zero hours stay 0.0, since -1 times 0.0 is a negative zero that could show as
                // -0,00.
                const double rowHours = hoursRead == 0 ? 0.0 : sign * hoursRead;
                auto* item = new QTreeWidgetItem(m_table);
                item->setText(0, MonatsName(rows.value(i, QStringLiteral("Monat")).toInt()));
                item->setText(1, QLocale().toString(rowHours, 'f', 2));
                item->setText(2, amount(rowNet));
                item->setText(3, amount(rowGross));
                item->setText(4, amount(rowVat));
                item->setText(5, statusName(rows.value(i, QStringLiteral("Verarbeitungsstatus")).toInt()));
                for (int c = 1; c < 5; ++c)
                    item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
                // The totals grow row by row; if the query fails during the loop they hold the
                // rows read so far.
                hours += rowHours;
                net += rowNet;
                vat += rowVat;
                gross += rowGross;
            }
        });
    // The total row is added for every valid year, with zeros when no rows came back or the query
    // failed.
    auto* total = new QTreeWidgetItem(m_total);
    total->setText(0, QStringLiteral("Jahres-Bilanz:"));
    total->setText(1, QLocale().toString(hours, 'f', 2));
    total->setText(2, amount(net));
    total->setText(3, amount(gross));
    total->setText(4, amount(vat));
    for (int c = 1; c < 5; ++c)
        total->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace zrv
