/*
 * Fills the overview tab of the invoice window with the invoice's positions, the activity text of
 * a clicked position, the total quantity and a money summary. buildUebersichtTab creates the
 * widgets once. PositionenUebersichtAnzeigen clears the list and memo and refills everything from
 * two queries. The first is the position list ordered by Position. The second is the stored report
 * query, whose rows go to computeInvoiceTotals. The summary is assembled in integer cents and only
 * converted to text at the end.
 */
#include "frmRechnung.h"

#include "data/ErrorLog.h"
#include "data/StoredQueries.h"
#include "reports/InvoiceTotals.h"
#include "ui/DialogService.h"
#include "ui/FormBuilder.h"
#include "ui/FormChecks.h"
#include "ui/GermanNumber.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zrv {

namespace {
// Two decimals in the default locale, e.g. 1234.5 becomes "1.234,50" when that locale is German.
QString betrag(double v) {
    return QLocale().toString(v, 'f', 2);
}
// Cents to amount text, e.g. 12345 becomes 123.45 before formatting.
QString cents(qint64 c) {
    return betrag(double(c) / 100.0);
}
// Sunken, filled panel in the required-field colour, shared by the quantity and summary labels.
QLabel* yellowLabel(QWidget* parent, const QString& name) {
    auto* l = makeLabel(parent, name, QString());
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAutoFillBackground(true);
    setFieldColor(l, kColorRequired);
    l->setMargin(4);
    return l;
}
} // namespace

QWidget* frmRechnung::buildUebersichtTab() {
    auto* page = new QWidget;
    auto* frame = makeFrame(page, QStringLiteral("FramePosition"), QStringLiteral("Übersicht"));
    auto* v = new QVBoxLayout(frame);
    m_lv = new QTreeWidget(frame);
    m_lv->setObjectName(QStringLiteral("lvTable"));
    m_lv->setRootIsDecorated(false);
    m_lv->setHeaderLabels({QStringLiteral("Pos"), QStringLiteral("Menge"), QStringLiteral("Preis"),
                           QStringLiteral("Tätigkeit"), QStringLiteral("Rabatt"),
                           QStringLiteral("Gesamt")});
    m_lv->setMinimumHeight(120);
    // Only the activity column (index 3) stretches; the others keep their default widths.
    m_lv->header()->setSectionResizeMode(3, QHeaderView::Stretch);
    m_hilfstext = makeMemo(frame, QStringLiteral("txtHilfstext"),
                           QStringLiteral("Hier erscheint der Leistungstext"));
    m_hilfstext->setReadOnly(true);
    // Three text lines plus 12 pixels for frame and margins.
    m_hilfstext->setFixedHeight(m_hilfstext->fontMetrics().lineSpacing() * 3 + 12);
    m_stunden = yellowLabel(frame, QStringLiteral("lblStunden"));
    m_summe = yellowLabel(frame, QStringLiteral("lblSumme"));
    // Room for net, travel costs, two VAT rates and gross without relayout.
    m_summe->setMinimumHeight(m_summe->fontMetrics().lineSpacing() * 6 + 12);
    m_summe->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    v->addWidget(m_lv, 1);
    v->addWidget(m_hilfstext);
    v->addWidget(m_stunden);
    v->addWidget(m_summe);
    connect(m_lv, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { m_hilfstext->setPlainText(item->text(3)); });
    auto* outer = new QVBoxLayout(page);
    outer->addWidget(frame);
    return page;
}

void frmRechnung::PositionenUebersichtAnzeigen() {
    // List and memo are emptied first, so a failed query leaves them empty instead of showing rows
    // of an earlier invoice.
    m_lv->clear();
    m_hilfstext->clear();
    runLoggedVoid(
        QStringLiteral("PositionenUebersichtAnzeigen"),
        QStringLiteral("Fehler beim Anzeigen der Positionsübersicht"), [&] {
            auto db = OpenDataFile();
            const QueryResult rows = db->query(
                QStringLiteral("SELECT * FROM qryRechnungsPositionenAnzeigen WHERE RechnungsNr = "
                               "? AND RechnungsJahr = ? ORDER BY Position"),
                {nummer(), jahr()});
            const QLocale loc;
            double menge = 0;
            for (int i = 0; i < rows.size(); ++i) {
                const auto val = [&](const char* c) { return rows.value(i, QLatin1String(c)); };
                const double rabatt = val("Rabatt").toDouble();
                auto* item = new QTreeWidgetItem(m_lv);
                item->setText(0, val("Position").toString());
                item->setText(1, germanNumber(val("AnzahlStunden").toDouble()));
                item->setText(2, betrag(val("Stundenlohn").toDouble()));
                item->setText(3, val("Taetigkeit").toString());
                // One decimal and a percent sign, e.g. 12.5 shows as "12,5 %" under a German
                // locale; zero or negative discounts show "0 %".
                item->setText(4, rabatt > 0 ? loc.toString(rabatt, 'f', 1) + QStringLiteral(" %")
                                            : QStringLiteral("0 %"));
                item->setText(5, betrag(val("Gesamt").toDouble()));
                for (int c : {1, 2, 4, 5})
                    item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
                // The total quantity is the plain sum over the shown rows, e.g. 1.5 and 2 give
                // 3.5.
                menge += val("AnzahlStunden").toDouble();
            }
            m_stunden->setText(QStringLiteral("Gesamt-Menge: ") + germanNumber(menge));

            // The same figures the printed document shows: per rate, from its query.
            const StoredQuery* q = findStoredQuery(QStringLiteral("qryrptRechnungAnzeigen"));
            const QueryResult doc =
                db->query(q->sql, QVariantMap{{QStringLiteral("prmRechnungsNr"), nummer()},
                                              {QStringLiteral("prmRechnungsJahr"), jahr()}});
            // An empty result counts as a normal invoice. Credit notes take their totals from
            // Positionswert, invoices from gesamt1.
            const bool gutschrift =
                !doc.isEmpty() && doc.value(0, QStringLiteral("GutschriftJN")).toInt() != 0;
            const InvoiceTotals t = computeInvoiceTotals(
                doc, gutschrift ? QStringLiteral("Positionswert") : QStringLiteral("gesamt1"));
            qint64 travel = 0;
            // Travel cost counts only when FahrtkostenJN is non-zero; it is rounded to cents, e.g.
            // 25.50 becomes 2550.
            if (!doc.isEmpty() && doc.value(0, QStringLiteral("FahrtkostenJN")).toInt() != 0)
                travel = qRound64(doc.value(0, QStringLiteral("Fahrpreis")).toDouble() * 100.0);
            QStringList lines;
            // The net line leaves travel out, as travel gets its own line, e.g. net 10000 cents
            // with 2550 travel shows EUR 74,50 and Fahrtkosten 25,50.
            lines << QStringLiteral("EUR: ") + cents(t.netCents - travel) + QStringLiteral(" €");
            if (travel != 0)
                lines << QStringLiteral("Fahrtkosten: ") + cents(travel) + QStringLiteral(" €");
            // When there are no VAT lines, a single zero VAT line is shown in their place.
            if (t.vat.isEmpty())
                lines << QStringLiteral("MwSt:   0.00 €");
            // One line per rate from the totals, in the order computeInvoiceTotals returns them.
            for (const auto& line : t.vat)
                lines << QStringLiteral("MwSt ") + ratePercentText(line.ratePercent) +
                             QStringLiteral(":   ") + cents(line.vatCents) + QStringLiteral(" €");
            lines << QStringLiteral("Betrag: ") + cents(t.grossCents) + QStringLiteral(" €");
            m_summe->setText(lines.join(QLatin1Char('\n')));
        });
}

} // namespace zrv
