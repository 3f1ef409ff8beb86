/*
 * Builds the planner's widgets and wires their signals. buildUi lays out the read-only header, the
 * two tabs and the function frame. buildEingabe builds the four input frames, and buildUebersicht
 * builds the filter row and the result list. The lists are filled only later by load, so buildUi
 * must run before any member pointer is used. The navigation buttons of the function frame move
 * m_record and redisplay it through showCurrent.
 */
#include "DateHelpers.h"
#include "frmTermine.h"
#include "ui/FormBuilder.h"
#include "ui/Navigation.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zrv {

namespace {
// A read-only box without focus, so tabbing skips it; it is also capped to width pixels and styled
// as an identifier.
QLineEdit* lockedBox(QWidget* parent, const QString& name, int width) {
    auto* e = makeLineEdit(parent, name, {});
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMaximumWidth(width);
    styleIdentifierBox(e);
    return e;
}
} // namespace

void frmTermine::buildUi() {
    auto* head = new QHBoxLayout;
    m_terminJahr = lockedBox(this, QStringLiteral("txtTerminJahr"), 60);
    m_terminID = lockedBox(this, QStringLiteral("txtTerminID"), 60);
    m_anwender = lockedBox(this, QStringLiteral("txtAnwender"), 160);
    m_datumAnlage = lockedBox(this, QStringLiteral("txtDatumAnlage"), 100);
    // Replaces the 100 pixels passed to lockedBox with the width of the sample text plus 12
    // pixels.
    m_datumAnlage->setMaximumWidth(
        m_datumAnlage->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    head->addWidget(makeLabel(this, QStringLiteral("lblTerminJahr"), QStringLiteral("Jahr")));
    head->addWidget(m_terminJahr);
    head->addWidget(makeLabel(this, QStringLiteral("Label1"), QStringLiteral("-")));
    head->addWidget(m_terminID);
    head->addSpacing(16);
    head->addWidget(makeLabel(this, QStringLiteral("lblAnwender"), QStringLiteral("Anwender")));
    head->addWidget(m_anwender);
    head->addStretch(1);
    head->addWidget(
        makeLabel(this, QStringLiteral("lblDatumAnlage"), QStringLiteral("Datum Anlage")));
    head->addWidget(m_datumAnlage);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab"));
    // The input tab must stay at index 0, because drucken refuses to print while index 0 is
    // current.
    m_tabs->addTab(buildEingabe(), QStringLiteral("Eingabe"));
    m_tabs->addTab(buildUebersicht(), QStringLiteral("Übersicht"));

    // The navigation callback passes the button index to m_record, which then shows the reached
    // record through showCurrent.
    const FunctionFrame functions =
        addFunctionFrame(this, QStringLiteral("Frame2"), false,
                         [this](int i) { m_record.navigate(this, i, [this] { showCurrent(); }); });
    m_functions = functions.list;
    m_execute = functions.execute;

    auto* main = new QVBoxLayout(this);
    main->addLayout(head);
    main->addWidget(m_tabs);
    main->addWidget(functions.frame);
    connect(m_execute, &QPushButton::clicked, this, &frmTermine::execute);
    // Ties the function list to the execute button; the click itself runs execute.
    bindFunctionList(m_functions, m_execute);
}

QWidget* frmTermine::buildEingabe() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);

    auto* kunde =
        makeFrame(page, QStringLiteral("FrameRechnungskopf"), QStringLiteral("Kunde wählen..."));
    auto* kundeGrid = new QGridLayout(kunde);
    m_kunde = makeComboBox(kunde, QStringLiteral("cmbKunde"),
                           QStringLiteral("Bitte wählen Sie einen Kunden aus"), true);
    // Lets only digits up to nine places into the editable customer combo, because kundeGewaehlt
    // reads its text as a number.
    m_kunde->setValidator(new QIntValidator(0, 999999999, m_kunde));
    auto* suchen = makeEllipsisButton(kunde, QStringLiteral("cmdSuchen"));
    auto* kundeRow = new QHBoxLayout;
    kundeRow->addWidget(m_kunde, 1);
    kundeRow->addWidget(suchen);
    kundeGrid->addLayout(kundeRow, 0, 0, 1, 3);
    // Six disabled, read-only boxes filled only by kundeGewaehlt, in the order of its session
    // fields. Row 1 holds the first three, the fourth spans row 2, and row 3 holds the fifth with
    // the sixth over two columns.
    for (int i = 0; i < 6; ++i) {
        auto* e = makeLineEdit(kunde, QStringLiteral("txtKunde_%1").arg(i), {});
        e->setReadOnly(true);
        e->setEnabled(false);
        m_kundeFelder << e;
    }
    kundeGrid->addWidget(m_kundeFelder[0], 1, 0);
    kundeGrid->addWidget(m_kundeFelder[1], 1, 1);
    kundeGrid->addWidget(m_kundeFelder[2], 1, 2);
    kundeGrid->addWidget(m_kundeFelder[3], 2, 0, 1, 3);
    kundeGrid->addWidget(m_kundeFelder[4], 3, 0);
    kundeGrid->addWidget(m_kundeFelder[5], 3, 1, 1, 2);
    kundeGrid->setRowStretch(4, 1);

    auto* zeit = makeFrame(page, QStringLiteral("FrameTagesauswahl"),
                           QStringLiteral("Grund - Zeitangaben..."));
    auto* zeitGrid = new QGridLayout(zeit);
    m_grund = makeMemo(zeit, QStringLiteral("txtTermine_0"),
                       QStringLiteral("Geben Sie den Grund des Termins an"));
    // Three text lines plus 12 pixels of margin.
    m_grund->setFixedHeight(m_grund->fontMetrics().lineSpacing() * 3 + 12);
    addRow(zeitGrid, 0, makeLabel(zeit, QStringLiteral("lblTermine_2"), QStringLiteral("Grund:")),
           m_grund);
    m_ort = makeLineEdit(zeit, QStringLiteral("txtTermine_1"),
                         QStringLiteral("Geben Sie den Arbeitsbeginn (Tag) ein"));
    addRow(zeitGrid, 1, makeLabel(zeit, QStringLiteral("lblTermine_0"), QStringLiteral("Ort:")),
           m_ort);

    m_datumVon = makeLineEdit(zeit, QStringLiteral("txtDatumVon"), QStringLiteral("Terminbeginn"));
    m_datumBis = makeLineEdit(zeit, QStringLiteral("txtDatumBis"), QStringLiteral("Terminende"));
    auto* datumRow = new QHBoxLayout;
    auto* cmdVon = makeEllipsisButton(zeit, QStringLiteral("cmdDatumVon"));
    auto* cmdBis = makeEllipsisButton(zeit, QStringLiteral("cmdDatumBis"));
    for (QLineEdit* d : {m_datumVon, m_datumBis}) {
        // Ten characters and the width of the sample text plus 12 pixels.
        d->setMaxLength(10);
        d->setMaximumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    }
    datumRow->addWidget(m_datumVon);
    datumRow->addWidget(cmdVon);
    datumRow->addWidget(makeLabel(zeit, QStringLiteral("lblDatum_1"), QStringLiteral("bis")));
    datumRow->addWidget(m_datumBis);
    datumRow->addWidget(cmdBis);
    datumRow->addStretch(1);
    zeitGrid->addWidget(makeLabel(zeit, QStringLiteral("lblDatum_0"), QStringLiteral("Datum:")), 2,
                        0);
    zeitGrid->addLayout(datumRow, 2, 1);

    m_zeitVon = makeComboBox(zeit, QStringLiteral("cmbUhrzeitVon"),
                             QStringLiteral("Geben Sie den Terminbeginn an"), false);
    m_zeitBis = makeComboBox(zeit, QStringLiteral("cmbUhrzeitBis"),
                             QStringLiteral("Geben Sie den Terminende an"), false);
    auto* zeitRow = new QHBoxLayout;
    zeitRow->addWidget(m_zeitVon);
    zeitRow->addWidget(makeLabel(zeit, QStringLiteral("lblUhrzeit_1"), QStringLiteral("bis")));
    zeitRow->addWidget(m_zeitBis);
    zeitRow->addStretch(1);
    zeitGrid->addWidget(makeLabel(zeit, QStringLiteral("lblUhrzeit_0"), QStringLiteral("Uhrzeit:")),
                        3, 0);
    zeitGrid->addLayout(zeitRow, 3, 1);

    m_erinnerung = makeComboBox(zeit, QStringLiteral("cmbErinnerung"),
                                QStringLiteral("Wählen Sie den Zeitintervall"), true);
    // Typed intervals must lie between 1 and 255 minutes; the list starts disabled until the
    // reminder box is checked.
    m_erinnerung->setValidator(new QIntValidator(1, 255, m_erinnerung));
    m_erinnerung->setEnabled(false);
    m_erinnerungAktiv = new QCheckBox(QStringLiteral("Aktivieren"), zeit);
    m_erinnerungAktiv->setObjectName(QStringLiteral("chkErinnerungAktivieren"));
    m_erinnerungAktiv->setToolTip(
        QStringLiteral("Aktivieren Sie dieses Kontrollkästchen um die Erinnerung"));
    auto* erinnerungRow = new QHBoxLayout;
    erinnerungRow->addWidget(m_erinnerung);
    erinnerungRow->addWidget(
        makeLabel(zeit, QStringLiteral("lblUhrzeit_2"), QStringLiteral("Min.")));
    erinnerungRow->addSpacing(12);
    erinnerungRow->addWidget(m_erinnerungAktiv);
    erinnerungRow->addStretch(1);
    zeitGrid->addWidget(
        makeLabel(zeit, QStringLiteral("lblErinnerung"), QStringLiteral("Erinnerung:")), 4, 0);
    zeitGrid->addLayout(erinnerungRow, 4, 1);

    auto* vorOrt = makeFrame(page, QStringLiteral("Frame3"), QStringLiteral("Vor Ort..."));
    auto* vorOrtGrid = new QGridLayout(vorOrt);
    // Label numbers for the names lblTermine_4, _1 and _3; the boxes become txtTermine_2 to _4, in
    // the order m_vorOrt and showCurrent use.
    static const struct {
        int label;
        const char* caption;
        const char* tip;
    } felder[] = {
        {4, "Person:", "Geben Sie den Ansprechpartner an"},
        {1,
         "Telefon:", "Geben Sie die Telefonnummer an, unter der Sie beim Kunde zu erreichen sind"},
        {3,
         "Telefax:", "Geben Sie die Telefaxnummer an, unter der Sie beim Kunde zu erreichen sind"},
    };
    for (int i = 0; i < 3; ++i) {
        auto* e = makeLineEdit(vorOrt, QStringLiteral("txtTermine_%1").arg(i + 2),
                               QString::fromUtf8(felder[i].tip));
        addRow(vorOrtGrid, i,
               makeLabel(vorOrt, QStringLiteral("lblTermine_%1").arg(felder[i].label),
                         QString::fromUtf8(felder[i].caption)),
               e);
        m_vorOrt << e;
    }
    vorOrtGrid->setRowStretch(3, 1);

    auto* memoFrame = makeFrame(page, QStringLiteral("Frame4"), QStringLiteral("Memo..."));
    auto* memoLayout = new QVBoxLayout(memoFrame);
    m_memo = makeMemo(
        memoFrame, QStringLiteral("txtTermine_5"),
        QStringLiteral("Geben Sie alle Informationen ein, die für diesen Termin relevant sind"));
    // At least five text lines plus 12 pixels; the memo can grow beyond that.
    m_memo->setMinimumHeight(m_memo->fontMetrics().lineSpacing() * 5 + 12);
    memoLayout->addWidget(m_memo);

    layout->addWidget(kunde, 0, 0);
    layout->addWidget(zeit, 0, 1);
    layout->addWidget(vorOrt, 1, 0);
    layout->addWidget(memoFrame, 1, 1);

    // Only opens the search window through the registry; nothing found there is read back here.
    connect(suchen, &QPushButton::clicked, this,
            [] { WindowRegistry::open(QStringLiteral("frmSuchen")); });
    // The customer is shown both when an entry is picked and when focus leaves the combo after
    // typing.
    connect(m_kunde, &QComboBox::activated, this, &frmTermine::kundeGewaehlt);
    onFieldLeft(m_kunde, [this] { kundeGewaehlt(); });
    connect(cmdVon, &QPushButton::clicked, this, [this] { DatumHeute(m_datumVon); });
    connect(cmdBis, &QPushButton::clicked, this, [this] { DatumHeute(m_datumBis); });
    bindDatumEingabehilfe(m_datumVon);
    bindDatumEingabehilfe(m_datumBis);
    // When leaving the start date succeeds, the start date is copied into the end date, so a
    // one-day appointment needs a single entry; an end date already entered is overwritten.
    onFieldLeft(m_datumVon, [this] {
        if (DatumsfeldVerlassen(m_datumVon))
            m_datumBis->setText(m_datumVon->text());
    });
    onFieldLeft(m_datumBis, [this] { DatumsfeldVerlassen(m_datumBis); });
    // Connected to clicked, not toggled, so the setChecked calls in showCurrent, clearInput and
    // erinnerungGeklickt do not run the handler again.
    connect(m_erinnerungAktiv, &QCheckBox::clicked, this, &frmTermine::erinnerungGeklickt);
    return page;
}

QWidget* frmTermine::buildUebersicht() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    m_jahr = makeComboBox(page, QStringLiteral("cmbJahr"),
                          QStringLiteral("Wählen Sie das Rechnungsjahr aus"), true);
    // The editable year list accepts typed years from 1 to 9999.
    m_jahr->setValidator(new QIntValidator(1, 9999, m_jahr));
    m_monat = makeComboBox(page, QStringLiteral("cmbMonat"), {}, false);
    m_mitarbeiter = makeComboBox(page, QStringLiteral("cmbMitarbeiter"),
                                 QStringLiteral("Bitte wählen Sie einen Mitarbeiter aus"), false);
    m_mitarbeiter->setMinimumWidth(160);
    auto* lblJahr = makeLabel(page, QStringLiteral("Label3"), QStringLiteral("&Jahr"));
    // The buddy lets the "&Jahr" shortcut move focus to the year list.
    lblJahr->setBuddy(m_jahr);
    row->addWidget(lblJahr);
    row->addWidget(m_jahr);
    row->addSpacing(12);
    row->addWidget(makeLabel(page, QStringLiteral("lblFahrkosten_4"), QStringLiteral("Monat")));
    row->addWidget(m_monat);
    row->addSpacing(12);
    row->addWidget(makeLabel(page, QStringLiteral("Label2"), QStringLiteral("Mitarbeiter")));
    row->addWidget(m_mitarbeiter);
    row->addStretch(1);
    auto* anzeigen = makeButton(page, QStringLiteral("cmdAnzeigen"), QStringLiteral("An&zeigen"));
    row->addWidget(anzeigen);
    layout->addLayout(row);

    m_liste = new QTreeWidget(page);
    m_liste->setObjectName(QStringLiteral("lvTable"));
    m_liste->setRootIsDecorated(false);
    // Nine columns; anzeigen fills each row in exactly this order.
    m_liste->setHeaderLabels({QStringLiteral("Termin-Nr"), QStringLiteral("Kunden Nr."),
                              QStringLiteral("Grund"), QStringLiteral("Memo"),
                              QStringLiteral("Ort"), QStringLiteral("Datum Beginn"),
                              QStringLiteral("Datum Ende"), QStringLiteral("Uhrzeit Beginn"),
                              QStringLiteral("Uhrzeit Ende")});
    m_liste->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_liste, 1);
    connect(anzeigen, &QPushButton::clicked, this, &frmTermine::anzeigen);
    return page;
}

} // namespace zrv
