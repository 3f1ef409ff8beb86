/*
 * A modal dialog that shows the sub-services of one main catalogue service and hands the chosen
 * lines to the invoice editor through RechnungsZiel. FuelleListe fills both the list widget and
 * the shared table that Auswahltabelle returns, and the target reads that table when
 * RechnungAnlegenBatch is called. With the checkbox on, the ticked sub-services are inserted one
 * by one and the list's ticks are copied into the table; with it off, ok replaces the table with a
 * single line for the main service. Closing the dialog, and destroying it, clears the shared
 * table.
 */
#include "frmAuswahl.h"

#include "Auswahltabelle.h"
#include "RechnungsZiel.h"
#include "frmEdit.h"

#include "data/ErrorLog.h"
#include "data/StoredQueries.h"
#include "ui/DialogService.h"
#include "ui/FormBuilder.h"
#include "ui/GermanNumber.h"
#include "ui/WindowHost.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace zrv {

namespace {
const QString kTeil = QStringLiteral("Gesamt aller Teilleistungen:");
const QString kHaupt = QStringLiteral("Gesamt der Hauptleistung:");

QString betrag(double v) {
    return germanFixed(v, 2);
}
// A catalogue figure as an invoice position keeps it: to two decimals.
double zahl(const QVariant& v) {
    return roundHalfAway(v.toDouble(), 2);
}
// A sunken panel with a four-pixel margin, used for the total, the current line and the
// insertion-mode hint.
QLabel* borderedLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* l = makeLabel(parent, name, text);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMargin(4);
    return l;
}
// Opens the data file on each call and binds value to the stored query's first parameter, whatever
// its name.
QueryResult runStored(const char* name, const QString& value) {
    const StoredQuery* q = findStoredQuery(QString::fromLatin1(name));
    return OpenDataFile()->query(q->sql, QVariantMap{{q->parameters.first(), value}});
}
} // namespace

frmAuswahl::frmAuswahl(RechnungsZiel* ziel, QWidget* parent) : QDialog(parent), m_ziel(ziel) {
    setObjectName(QStringLiteral("frmAuswahl"));
    setWindowTitle(QStringLiteral("Leistungsverzeichnis"));
    setModal(true);
    buildUi();
    installStatusHints(this);
    m_heading = kTeil;
    // Set after the heading so the first update shows the sub-service total; the table is still
    // empty here, so the current-line panel keeps its text.
    m_einzel->setChecked(true);
    einzelUmschalten();
}

frmAuswahl::~frmAuswahl() {
    aufraeumen();
}

void frmAuswahl::buildUi() {
    auto* frame = makeFrame(this, QStringLiteral("FrameAuwahl"),
                            QStringLiteral("Teilleistungen auswählen..."));
    auto* fv = new QVBoxLayout(frame);
    m_list = new QListWidget(frame);
    m_list->setObjectName(QStringLiteral("lstAuswahl"));
    m_list->setToolTip(QStringLiteral("Mit Rechtsklick Eintrag ändern"));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setMinimumSize(300, 180);
    fv->addWidget(m_list);

    m_gesamt = borderedLabel(this, QStringLiteral("lblGesamt"), QString());
    m_aktuell = borderedLabel(this, QStringLiteral("lblAktuell"), QStringLiteral("Aktuell:"));
    m_aktuell->setWordWrap(true);
    m_aktuell->setMinimumWidth(220);
    m_aktuell->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_einzel = new QCheckBox(QStringLiteral("als Einzelpositionen einfügen"), this);
    m_einzel->setObjectName(QStringLiteral("ChkEinzel"));
    m_einzelPos = borderedLabel(this, QStringLiteral("lblEinzelPos"), QString());
    m_ok = makeButton(this, QStringLiteral("cmdOk"), QStringLiteral("&Ok"));
    m_ende = makeButton(this, QStringLiteral("cmdEnde"), QStringLiteral("&Abbrechen"));

    auto* right = new QVBoxLayout;
    right->addWidget(m_gesamt);
    right->addWidget(m_aktuell, 1);
    right->addWidget(m_einzel);
    right->addWidget(m_einzelPos);
    auto* top = new QHBoxLayout;
    top->addWidget(frame, 1);
    top->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_ende);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);

    auto* menu = new QMenu(QStringLiteral("&Menü"), this);
    menu->setObjectName(QStringLiteral("mnuMenue"));
    QAction* edit = menu->addAction(QStringLiteral("&bearbeiten..."));
    edit->setObjectName(QStringLiteral("mnuListbox"));
    connect(edit, &QAction::triggered, this, &frmAuswahl::bearbeiten);
    connect(m_list, &QListWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(m_list->viewport()->mapToGlobal(p)); });
    connect(m_list, &QListWidget::itemChanged, this, &frmAuswahl::itemChanged);
    // Adding items during a fill moves the current row; m_filling keeps those signals from
    // updating the panel against a half-built table.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            lblCaptionAktualisieren(QStringLiteral("lbl2"));
    });
    connect(m_einzel, &QCheckBox::toggled, this, &frmAuswahl::einzelUmschalten);
    connect(m_ok, &QPushButton::clicked, this, &frmAuswahl::ok);
    connect(m_ende, &QPushButton::clicked, this, &QDialog::reject);
}

// intZahl 1 looks the main service up by name with the Str queries, and any other value looks it
// up by process number with the Int queries. menge is overwritten with the main service's rounded
// quantity when one is found and otherwise keeps the caller's value; either way it becomes
// lngHLMenge.
void frmAuswahl::FuelleListe(int intZahl, double& menge, const QString& strHauptleistung,
                             const QString& strVorgangsNr) {
    m_filling = true;
    m_list->clear();
    m_teilleistungen = 0;
    QVector<AuswahlZeile>& table = Auswahltabelle();
    // Cleared before the queries, so a lookup that finds nothing leaves the table empty and
    // nothing further opens.
    table.clear();
    const bool byName = intZahl == 1;
    const QString value = byName ? strHauptleistung : strVorgangsNr;
    const char* hQuery = byName ? "qryprmHauptleistungenStr" : "qryprmHauptleistungenInt";
    const char* tQuery = byName ? "qryprmTeilleistungFindenStr" : "qryprmTeilleistungFindenInt";
    runLoggedVoid(
        QStringLiteral("FuelleListe;Formular=Auswahl"),
        QStringLiteral("Fehler beim Füllen der Leistungsliste"), [&] {
            const QueryResult haupt = runStored(hQuery, value);
            if (!haupt.isEmpty())
                menge = zahl(haupt.value(0, QStringLiteral("Menge")));
            const QueryResult teil = runStored(tQuery, value);
            lngHLMenge = menge;
            // Without sub-services, the main service itself becomes the only table row, already
            // selected, with a fallback text when its name is empty; no list item is added for it.
            if (teil.isEmpty()) {
                if (haupt.isEmpty())
                    return;
                AuswahlZeile z;
                const QString name = haupt.value(0, QStringLiteral("Hauptleistung")).toString();
                z.Text = name.isEmpty() ? QStringLiteral("Keine Bezeichnung gefunden!") : name;
                z.Preis = zahl(haupt.value(0, QStringLiteral("HauptleistungsPreis")));
                z.Ausgewaehlt = QStringLiteral("True");
                z.Menge = menge;
                z.Rabatt = zahl(haupt.value(0, QStringLiteral("HauptleistungsRabatt")));
                z.RabattPreis = BerechneRabatt(z.Preis, z.Rabatt);
                z.MwSt = haupt.value(0, QStringLiteral("MwSt"));
                z.Einheit = haupt.value(0, QStringLiteral("Einheit")).toString();
                z.Lohn = haupt.value(0, QStringLiteral("LohnJN")).toInt() != 0;
                table << z;
                return;
            }
            m_teilleistungen = teil.size();
            // The main service's name comes from the first row, while its price, discount, unit,
            // wage flag and rate are rewritten on every row below, so the last row's values
            // remain.
            strHLeistung = teil.value(0, QStringLiteral("Hauptleistung")).toString();
            for (int i = 0; i < teil.size(); ++i) {
                const auto val = [&](const char* c) { return teil.value(i, QLatin1String(c)); };
                AuswahlZeile z;
                z.Preis = zahl(val("TeilleistungsPreis"));
                z.Text = val("Teilleistung").toString();
                z.Ausgewaehlt = QStringLiteral("True");
                z.Menge = zahl(val("Menge"));
                z.Rabatt = zahl(val("TeilleistungsRabatt"));
                z.MwSt = val("MwSt");
                z.Einheit = val("Einheit").toString();
                z.Lohn = val("LohnJN").toInt() != 0;
                z.RabattPreis = BerechneRabatt(z.Preis, z.Rabatt);
                table << z;
                auto* item = new QListWidgetItem(z.Text, m_list);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Checked);
                dblMwSt = z.MwSt;
                m_hlPreis = zahl(val("HauptleistungsPreis"));
                dblHLeistungsRabatt = zahl(val("HauptleistungsRabatt"));
                m_hlEinheit = val("HauptEinheit").toString();
                m_hlLohn = val("HauptLohnJN").toInt() != 0;
            }
        });
    m_filling = false;
    // With no sub-services but a main-service row, the line edit dialog opens directly on that
    // row, with null as its first argument unlike bearbeiten; the list stays empty and no total is
    // computed.
    if (m_teilleistungen == 0) {
        if (!table.isEmpty()) {
            frmEdit edit(nullptr, m_ziel, parentWidget());
            edit.Aufruf(frmEdit::kKeineTLeistungen);
        }
        return;
    }
    m_list->setCurrentRow(0);
    // The mode string follows the checkbox: checked means multi, the sum of the ticked lines.
    BerechneGesamtpreis(m_einzel->isChecked() ? QStringLiteral("multi") : QStringLiteral("einzel"));
    lblCaptionAktualisieren(QStringLiteral("lbl2"));
    lblCaptionAktualisieren(QStringLiteral("lbl3"));
}

// multi sums quantity times discounted price over the selected rows, refreshing each RabattPreis,
// so rows of 2 at 40 and 3 at 10 give 110. Any other mode multiplies the main service's discounted
// price by lngHLMenge. The label shows the heading and then the amount on a line indented by 16
// spaces.
void frmAuswahl::BerechneGesamtpreis(const QString& strModus) {
    QVector<AuswahlZeile>& table = Auswahltabelle();
    if (strModus == QLatin1String("multi")) {
        m_total = 0;
        for (AuswahlZeile& z : table) {
            if (!z.selected())
                continue;
            z.RabattPreis = BerechneRabatt(z.Preis, z.Rabatt);
            m_total += z.Menge * z.RabattPreis;
        }
    } else {
        m_total = BerechneRabatt(m_hlPreis, dblHLeistungsRabatt) * lngHLMenge;
    }
    m_gesamt->setText(m_heading + QLatin1Char('\n') + QString(16, QLatin1Char(' ')) +
                      betrag(m_total) + QStringLiteral(" €"));
}

void frmAuswahl::lblCaptionAktualisieren(const QString& strLabelName) {
    // lbl3 explains the insertion mode; any other name refreshes the current-line panel.
    if (strLabelName == QLatin1String("lbl3")) {
        if (m_einzel->isChecked())
            m_einzelPos->setText(QStringLiteral("Die ausgewählten Teilleistungen\nwerden als "
                                                "Einzelpositionen ein-\ngefügt!"));
        else
            m_einzelPos->setText(QStringLiteral("Es erscheint auf der Rechnung\neinzeln nur die "
                                                "Hauptleistung \n'") +
                                 strHLeistung + QStringLiteral("'\nund der Preis!"));
        return;
    }
    const QVector<AuswahlZeile>& table = Auswahltabelle();
    const bool einzel = m_einzel->isChecked();
    // With the checkbox off, the panel shows the main service and row 0 supplies only its rate; a
    // current row of -1 is read as 0, and a row past the table leaves the panel as it was.
    const int r = einzel ? qMax(0, m_list->currentRow()) : 0;
    if (r >= table.size())
        return;
    const AuswahlZeile& z = table[r];
    const double menge = einzel ? z.Menge : lngHLMenge;
    const double preis = einzel ? z.Preis : m_hlPreis;
    const double rabatt = einzel ? z.Rabatt : dblHLeistungsRabatt;
    const QString bez =
        QStringLiteral("Bezeichnung: ") + (einzel ? z.Text.left(15) : strHLeistung.left(14));
    // Kept as a member because ok gives the main-service line the rate of the row last shown here.
    dblMwSt = z.MwSt;
    m_aktuell->setText(QStringLiteral("Aktuell: \nMenge:  ") + germanNumber(menge) +
                       QStringLiteral("\nEinzelpreis: ") + betrag(preis) + QStringLiteral(" €\n") +
                       bez + QStringLiteral(" ...\nRabatt: ") + germanNumber(rabatt) +
                       QStringLiteral(" %\nMwSt: ") +
                       (dblMwSt.isNull() ? QString() : germanNumber(dblMwSt.toDouble())));
}

// Copies each item's tick into the matching row's Ausgewaehlt text, over the rows that both hold,
// then recounts as multi; nothing happens while filling or without sub-services.
void frmAuswahl::itemChanged() {
    if (m_filling || m_teilleistungen == 0)
        return;
    QVector<AuswahlZeile>& table = Auswahltabelle();
    for (int i = 0; i < m_list->count() && i < table.size(); ++i) {
        const bool ticked = m_list->item(i)->checkState() == Qt::Checked;
        if (ticked != table[i].selected())
            table[i].Ausgewaehlt = ticked ? QStringLiteral("True") : QStringLiteral("False");
    }
    BerechneGesamtpreis(QStringLiteral("multi"));
    lblCaptionAktualisieren(QStringLiteral("lbl2"));
}

void frmAuswahl::einzelUmschalten() {
    const bool on = m_einzel->isChecked();
    m_list->setEnabled(on);
    // The list is disabled when only the main service will be inserted, since its ticks would not
    // count; the heading is set before the total so the label uses the new one.
    m_heading = on ? kTeil : kHaupt;
    lblCaptionAktualisieren(QStringLiteral("lbl3"));
    lblCaptionAktualisieren(QStringLiteral("lbl2"));
    BerechneGesamtpreis(on ? QStringLiteral("multi") : QStringLiteral("einzel"));
}

void frmAuswahl::bearbeiten() {
    // Opens the line edit dialog in list mode with this dialog as owner.
    frmEdit edit(this, m_ziel, this);
    edit.Aufruf(frmEdit::kListBox);
}

void frmAuswahl::ok() {
    if (DialogService::instance().message(this, QMessageBox::NoIcon, kMsgTitle,
                                          QStringLiteral("Wollen Sie den Vorgang durchführen ?"),
                                          QMessageBox::Ok | QMessageBox::Cancel,
                                          QMessageBox::Ok) != QMessageBox::Ok)
        return;
    QVector<AuswahlZeile>& table = Auswahltabelle();
    bool done = false;
    QString failure;
    // Checked: at least one row must be selected, and the target is told the number of list rows
    // so it walks the whole table.
    if (m_einzel->isChecked()) {
        const bool any = std::any_of(table.cbegin(), table.cend(),
                                     [](const AuswahlZeile& z) { return z.selected(); });
        if (!any) {
            DialogService::instance().message(this, QMessageBox::NoIcon,
                                              QStringLiteral("ZRV Tallmark"),
                                              QStringLiteral("Sie haben nichts ausgewählt!"));
            return;
        }
        done = m_ziel->RechnungAnlegenBatch(m_list->count());
        failure = QStringLiteral("Das Hinzufügen der Positionen ist gescheitert!");
    } else {
        // Unchecked: the table is replaced by one selected row built from the main-service values
        // kept by FuelleListe and lblCaptionAktualisieren, and the target takes just that row.
        AuswahlZeile z;
        z.Preis = m_hlPreis;
        z.Text = strHLeistung;
        z.Ausgewaehlt = QStringLiteral("True");
        z.Menge = lngHLMenge;
        z.Rabatt = dblHLeistungsRabatt;
        z.MwSt = dblMwSt;
        z.Einheit = m_hlEinheit;
        z.Lohn = m_hlLohn;
        table = {z};
        done = m_ziel->RechnungAnlegenBatch(1);
        failure = QStringLiteral("Das Hinzufügen der Positionen ist leider gescheitert!");
    }
    if (done)
        msgInfo(QStringLiteral("Die Positionen wurden der Rechnung zugefügt!"));
    else
        msgError(failure);
    // The dialog closes whether or not adding succeeded; done then clears the table, which is why
    // it runs only after the target has read it.
    accept();
}

// Every result, accepted or rejected, passes through here, so the shared table does not outlive
// the dialog's use.
void frmAuswahl::done(int r) {
    aufraeumen();
    QDialog::done(r);
}

// Also called from the destructor, so a dialog destroyed without closing still clears the shared
// table and the stored rate.
void frmAuswahl::aufraeumen() {
    m_total = 0;
    dblMwSt = QVariant();
    m_gesamt->clear();
    m_aktuell->clear();
    strHLeistung.clear();
    Auswahltabelle().clear();
}

} // namespace zrv
