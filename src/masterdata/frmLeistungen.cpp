/*
 * Shows the service catalogue: main services from "Hauptleistungen" ordered numerically by
 * VorgangsNr, and in m_teil the sub services whose VorgangsNr equals the number last shown.
 * showCurrent fills the boxes of both sheets from the current rows, and sheetChanged and navigate
 * both end in it after reopening the sub list or refreshing the overview. The overview sheet lists
 * the sub services of the current main service from a stored query, with each line's amount and
 * the total of the unlocked lines. The sub service and overview sheets are enabled while at least
 * one main service exists.
 */
#include "frmLeistungen.h"

#include "data/ErrorLog.h"
#include "data/Lookups.h"
#include "data/StoredQueries.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormChecks.h"
#include "ui/ListFillers.h"
#include "ui/Navigation.h"
#include "ui/RecordEditing.h"
#include "ui/WindowHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <cmath>

namespace zrv {

namespace {

// Amounts are shown and summed to the cent, half away from zero.
double cents(double v) {
    // The tiny offset pushes values stored just below a half cent over it before std::round, which
    // rounds halves away from zero. Example: 2.675 is held as 267.4999... cents, becomes
    // 267.5000001 and rounds to 2.68; -2.675 likewise gives -2.68.
    return std::round(v * 100.0 + (v < 0 ? -1e-7 : 1e-7)) / 100.0;
}

// Two decimals in the default locale, without a currency sign.
QString money(double v) { return QLocale().toString(v, 'f', 2); }
} // namespace

// Day.month.year, or empty when the value holds no valid date.
QString frmLeistungen::dateText(const QVariant& v) {
    const QDate d = dateFromDb(v);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

frmLeistungen::frmLeistungen(QWidget* parent) : QWidget(parent) {
    buildUi();
    setupChildWindow(this, QStringLiteral("frmLeistungen"), QStringLiteral("Leistungen"));
    installStatusHints(this);

    try {
        m_haupt = RecordSet::openTable(OpenDataFile(), QStringLiteral("Hauptleistungen"), {}, {},
                                       QStringLiteral("CAST(VorgangsNr AS INTEGER), VorgangsNr"));
        openSubList();
    } catch (const DbError& e) {
        // The error numbers listed here are passed over silently; only others bring up a message.
        // Either way the window still opens with whatever was read.
        if (e.number() != 0 && e.number() != Err::InvalidNull && e.number() != 340 &&
            e.number() != Err::NoCurrentRecord)
            msgError(QStringLiteral("Es trat ein Fehler auf!"), kMsgTitle, this);
    }

    // Starts in browse state: only the main sheet in use, locks disabled and all boxes read-only.
    m_tabs->setCurrentIndex(Haupt);
    m_tabs->setTabEnabled(Teil, false);
    m_tabs->setTabEnabled(Uebersicht, false);
    for (QCheckBox* c : m_locks)
        c->setEnabled(false);
    for (QWidget* w : m_boxes)
        setReadOnly(w, true);
    try {
        MwStAnzeigen(m_mwst);
    } catch (const DbError&) {
        // the list stays empty
    }
    // No rate is selected until showCurrent finds the current service's rate.
    m_mwst->setCurrentIndex(-1);
    showCurrent();

    connect(m_tabs, &QTabWidget::currentChanged, this, &frmLeistungen::sheetChanged);
    connectNavButtons(m_nav, this, [this](int i) { navigate(i); });
    connect(m_new, &QPushButton::clicked, this, &frmLeistungen::cmdnewClicked);
    connect(m_edit, &QPushButton::clicked, this, &frmLeistungen::cmdbearbeitenClicked);
    connect(m_delete, &QPushButton::clicked, this, &frmLeistungen::cmddeleteClicked);
    for (int i = 0; i < m_locks.size(); ++i)
        connect(m_locks[i], &QCheckBox::clicked, this, [this, i] { lockClicked(i); });
    // Clicking an overview line copies its service text (column 2) into the help text box.
    connect(m_table, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item)
            m_helpText->setPlainText(item->text(2));
    });
}

// Both record sets are closed when the window is destroyed.
frmLeistungen::~frmLeistungen() {
    m_haupt.close();
    m_teil.close();
}

// Widgets other than line edits and plain text edits are ignored here and by setReadOnly.
void frmLeistungen::setBoxText(QWidget* w, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setPlainText(text);
}

void frmLeistungen::setReadOnly(QWidget* w, bool readOnly) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(readOnly);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setReadOnly(readOnly);
}

int frmLeistungen::sheet() const { return m_tabs->currentIndex(); }

// box(i) is nullptr for an index outside m_boxes, which yields an empty string.
QString frmLeistungen::text(int i) const {
    if (auto* e = qobject_cast<QLineEdit*>(box(i)))
        return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(box(i)))
        return m->toPlainText();
    return {};
}

// Boxes 0 to 3, 9 and 10 belong to the main service, 4 to 8 to the sub service; the overview has
// none.
QList<QWidget*> frmLeistungen::group(int s) const {
    if (s == Haupt)
        return {box(0), box(1), box(2), box(3), box(9), box(10)};
    if (s == Teil)
        return {box(4), box(5), box(6), box(7), box(8)};
    return {};
}

// The sub services of the main service shown, in the order of qryprmLeistungen.
void frmLeistungen::openSubList() {
    // The filter takes the text of m_number, that is the main service number last put there by
    // showCurrent.
    m_teil.close();
    m_teil = RecordSet::openTable(OpenDataFile(), QStringLiteral("Teilleistungen"),
                                  QStringLiteral("VorgangsNr = ?"), {m_number->text()},
                                  QStringLiteral("CAST(TeilleistungsID AS INTEGER), "
                                                 "TeilleistungsID"));
}

// Without a main service only the first sheet can be used; a sub service
// needs a main service to belong to.
void frmLeistungen::enableSheets() {
    // The sheet currently shown is never disabled here, even without main services.
    const bool any = m_haupt.recordCount() > 0;
    m_tabs->setTabEnabled(Teil, any || sheet() == Teil);
    m_tabs->setTabEnabled(Uebersicht, any || sheet() == Uebersicht);
    m_tabs->setTabEnabled(Haupt, true);
}

void frmLeistungen::showCurrent() {
    enableSheets();
    // Every box, lock and unit is cleared first, so nothing of the previous row stays when a row
    // cannot be read.
    for (int i = 0; i < 2; ++i) {
        m_locks[i]->setChecked(false);
        m_lockDates[i]->clear();
    }
    for (QWidget* w : m_boxes)
        setBoxText(w, QString());
    for (int i = 0; i < 2; ++i)
        leereEinheit(i, false);
    try {
        const RecordSet& h = m_haupt;
        const QString nr = h.text(QStringLiteral("VorgangsNr"));
        m_number->setText(nr);
        setBoxText(box(0), nr);
        setBoxText(box(1), listText(h.field(QStringLiteral("HauptleistungsPreis"))));
        setBoxText(box(2), h.text(QStringLiteral("Hauptleistung")));
        setBoxText(box(3), h.text(QStringLiteral("Memo")));
        setBoxText(box(9), listText(h.field(QStringLiteral("HauptleistungsRabatt"))));
        setBoxText(box(10), listText(h.field(QStringLiteral("Menge"))));
        zeigeEinheit(0, h);
        // A main service without MwSt stops here, leaving the rate, lock and all sub service boxes
        // empty.
        const QVariant mwst = h.field(QStringLiteral("MwSt"));
        if (mwst.isNull())
            return;
        m_mwst->setCurrentIndex(m_mwst->findText(listText(mwst)));
        m_lockDates[0]->setText(dateText(h.field(QStringLiteral("DatumSperre"))));
        m_locks[0]->setChecked(h.field(QStringLiteral("SperreJN")).toBool());

        // Sub service boxes are filled only when m_teil stands on a row.
        if (m_teil.recordCount() > 0 && !m_teil.bof() && !m_teil.eof()) {
            const RecordSet& t = m_teil;
            setBoxText(box(4), t.text(QStringLiteral("TeilleistungsID")));
            setBoxText(box(5), listText(t.field(QStringLiteral("TeilleistungsPreis"))));
            setBoxText(box(6), t.text(QStringLiteral("Teilleistung")));
            setBoxText(box(7), listText(t.field(QStringLiteral("Menge"))));
            setBoxText(box(8), listText(t.field(QStringLiteral("TeilleistungsRabatt"))));
            zeigeEinheit(1, t);
            m_lockDates[1]->setText(dateText(t.field(QStringLiteral("DatumSperre"))));
            m_locks[1]->setChecked(t.field(QStringLiteral("SperreJN")).toBool());
        }
    } catch (const DbError& e) {
        // Errors other than "no current record" stop the display silently with the boxes cleared;
        // "no current record", as with an empty catalogue, clears the number and rate and asks for
        // master data once per window.
        if (e.number() != Err::NoCurrentRecord)
            return;
        m_number->clear();
        m_mwst->setCurrentIndex(-1);
        if (!m_emptyReported) {
            m_emptyReported = true;
            msgInfo(QStringLiteral("Bitte pflegen Sie ihre Stammdaten!"), kMsgTitle, this);
        }
    }
}

void frmLeistungen::sheetChanged(int index) {
    // All three edit buttons are enabled on the main and sub sheets and disabled again on the
    // overview.
    for (QPushButton* b : {m_delete, m_edit, m_new})
        b->setEnabled(true);
    try {
        // Choosing the sub sheet reloads the sub services for the main service shown; a failed
        // open is not reported.
        if (index == Teil)
            openSubList();
    } catch (const DbError&) {
        // shown as an empty list
    }
    if (index == Uebersicht) {
        m_helpText->clear();
        m_sum->setText(QStringLiteral("Gesamtpreis: "));
        fillOverview();
        for (QPushButton* b : {m_delete, m_edit, m_new})
            b->setEnabled(false);
    }
    showCurrent();
}

void frmLeistungen::navigate(int direction) {
    // On the sub sheet the sub services are moved through; on the main sheet and the overview the
    // main services, and the overview is rebuilt for the new main service.
    const bool sub = sheet() == Teil;
    NavigateRecords(navButtons(this), sub ? m_teil : m_haupt, direction);
    if (sheet() == Uebersicht) {
        m_helpText->clear();
        m_sum->setText(QStringLiteral("Gesamtpreis: "));
        fillOverview();
    }
    showCurrent();
}

void frmLeistungen::fillOverview() {
    m_table->clear();
    // Off a row, or with the list closed, the number is empty and the heading shows no name.
    const QString vorgangsNr = m_haupt.isOpen() && !m_haupt.bof() && !m_haupt.eof()
                                   ? m_haupt.text(QStringLiteral("VorgangsNr"))
                                   : QString();
    const QString name = vorgangsNr.isEmpty() ? QString()
                                              : m_haupt.text(QStringLiteral("Hauptleistung"));
    m_heading->setText(QStringLiteral("Hauptleistung: ") + name);
    runLoggedVoid(
        QStringLiteral("LeistungsPositionenAnzeigen;Formular=Leistungen"),
        QStringLiteral("Fehler beim Anzeigen der Leistungspositionen"), [&] {
            const StoredQuery* q = findStoredQuery(QStringLiteral("qryprmLeistungen"));
            // The stored query takes the VorgangsNr as its only parameter.
            const QueryResult r = OpenDataFile()->query(q->sql, {vorgangsNr});
            double total = 0;
            for (int row = 0; row < r.size(); ++row) {
                const QVariant preis = r.value(row, QStringLiteral("TeilleistungsPreis"));
                const QVariant rabatt = r.value(row, QStringLiteral("TeilleistungsRabatt"));
                const double menge = r.value(row, QStringLiteral("Menge")).toDouble();
                // Quantity times price, less the discount percent, rounded to the cent. Example: 2
                // × 12.50 with 10 % discount gives 2 × 12.50 × 90 / 100 = 22.50.
                const double amount =
                    cents(menge * preis.toDouble() * (100.0 - rabatt.toDouble()) / 100.0);
                // Locked lines are listed as "gesperrt" but left out of the total.
                const bool locked = r.value(row, QStringLiteral("SperreJN")).toBool();
                auto* item = new QTreeWidgetItem(m_table);
                item->setText(0, QString::number(row + 1));
                item->setText(1, listText(r.value(row, QStringLiteral("Menge"))));
                item->setText(2, r.value(row, QStringLiteral("Teilleistung")).toString());
                // A null price shows a fixed "0.00 €", a null discount "0".
                item->setText(3, preis.isNull() ? QStringLiteral("0.00 €")
                                                : money(preis.toDouble()) + QStringLiteral(" €"));
                item->setText(4, rabatt.isNull() ? QStringLiteral("0") : listText(rabatt));
                item->setText(5, money(amount) + QStringLiteral(" €"));
                item->setText(6, locked ? QStringLiteral("gesperrt") : QStringLiteral("aktiv"));
                for (int c : {1, 3, 4, 5})
                    item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
                if (!locked)
                    total += amount;
            }
            // With no lines the label keeps the "Gesamtpreis: " the caller set.
            if (r.size() > 0)
                m_sum->setText(QStringLiteral("Gesamtpreis: ") + money(total));
        });
}

} // namespace zrv
