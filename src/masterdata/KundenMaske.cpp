// The controls of the customer window, sheet by sheet.
#include "frmKunden.h"

#include "data/DbError.h"
#include "data/ErrorLog.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/ListFillers.h"
#include "ui/Navigation.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zrv {

namespace {
// Key of the dynamic property that records which sheet a control belongs to, "Tab0" to "Tab3";
// buttons and boxes on the sheets get it through setProperty.
const char* kTag = "Tag";

// The payment methods can be extended through "..." while the customer window
// stays open; the list is read again whenever the user comes back into it, and
// keeps what it showed.
class RefillOnFocus : public QObject {
public:
    using QObject::QObject;
    // It is installed on the payment-method box with that box as its parent, so it lives exactly
    // as long as the box. It returns false, so the box still gets the focus event itself after the
    // refill.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn)
            if (auto* list = qobject_cast<QComboBox*>(o)) {
                // The text is kept before the refill because refilling can drop or move the
                // current entry.
                const QString shown = list->currentText();
                try {
                    ZahlungsartenAnzeigen(list);
                } catch (const DbError&) {
                    // the list keeps what it had; the next focus tries again
                }
                // After the refill, an entry still in the list is selected again. A text not found
                // is put back into the editable box, so what the user saw or typed survives,
                // including when the refill failed.
                const int i = list->findText(shown);
                if (i >= 0)
                    list->setCurrentIndex(i);
                else
                    list->setCurrentText(shown);
            }
        return false;
    }
};

// Builds a label named "lbl" plus the buddy's object name, for example "lblcmbAnrede_0" for the
// first salutation box. Its mnemonic then moves focus to that buddy.
QLabel* label(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* l = makeLabel(parent, QStringLiteral("lbl") + buddy->objectName(), text);
    l->setBuddy(buddy);
    return l;
}

// Both sheets with an address get one of these buttons, suffixed 0 or 1. Both are wired to the
// same cmdEinlesenClick, which reloads all four postal-code and place boxes whichever button was
// pressed.
QPushButton* einlesenButton(QWidget* sheet, int i, const QString& tab) {
    auto* b =
        makeButton(sheet, QStringLiteral("cmdEinlesen_%1").arg(i), QStringLiteral("&Einlesen"),
                   QStringLiteral("Liest Postleitzahl und Ort neu ein."));
    b->setProperty(kTag, tab);
    return b;
}
} // namespace

// Index 0 is the customer number, 17 the lock date and 1 to 16 the fields on the sheets. m_txt
// must already hold 18 slots (buildUi fills it first), or the store below goes out of range.
QLineEdit* frmKunden::textBox(QWidget* sheet, int index, const QString& tab) {
    auto* e = makeLineEdit(sheet, QStringLiteral("txtKunden_%1").arg(index), {});
    if (!tab.isEmpty())
        e->setProperty(kTag, tab);
    // Only the sheet fields can have their text dragged out; the read-only number and lock-date
    // boxes cannot.
    if (index >= 1 && index <= 16)
        e->setDragEnabled(true);
    e->installEventFilter(this); // selects its text on focus
    m_txt[index] = e;
    return e;
}

// Not editable means the user can only pick a list entry, as for the countries.
QComboBox* frmKunden::comboBox(QWidget* sheet, const QString& name, const QString& tab,
                               bool editable) {
    auto* c = new QComboBox(sheet);
    c->setObjectName(name);
    c->setEditable(editable);
    c->setProperty(kTag, tab);
    // With NoInsert, pressing Enter in an editable box keeps the typed text as its current text
    // without adding it to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

void frmKunden::buildUi() {
    // Resets all 18 text-box slots and the two-element pairs below before any sheet is built. The
    // sheet builders store into these by index, and the loop at the end reads m_plz and m_ort.
    m_txt.fill(nullptr, 18);
    m_anrede = {nullptr, nullptr};
    m_land = {nullptr, nullptr};
    m_plz = {nullptr, nullptr};
    m_ort = {nullptr, nullptr};

    // Slot 0 is built on the window itself, not on a sheet, so it gets no sheet tag.
    auto* nummer = textBox(this, 0, {});
    nummer->setToolTip(QStringLiteral("Kundennummer (wird automatisch Vergeben)"));
    nummer->setReadOnly(true);
    nummer->setAlignment(Qt::AlignCenter);
    nummer->setMaximumWidth(90);
    m_suchen = makeButton(this, QStringLiteral("cmdSuchen"), QStringLiteral("&Suchen"),
                          QStringLiteral("Suchen eines bestimmten Kunden"));
    auto* sperrDatum = textBox(this, 17, {});
    sperrDatum->setToolTip(QStringLiteral("Zeigt das Sperrdatum an"));
    sperrDatum->setReadOnly(true);
    sperrDatum->setAlignment(Qt::AlignCenter);
    // Width of a date pattern in the current font plus 12 pixels of padding, so the lock date fits
    // without taking up the row.
    sperrDatum->setMaximumWidth(
        sperrDatum->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    m_sperren = new QCheckBox(QStringLiteral("S&perre"), this);
    m_sperren->setObjectName(QStringLiteral("chkSperren"));
    m_sperren->setToolTip(QStringLiteral("Sperrvermerk nicht gesetzt"));
    m_sperren->setProperty(kTag, QStringLiteral("Tab0"));
    // The lock box starts disabled; sperreGeklickt handles its clicks.
    m_sperren->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(makeLabel(this, QStringLiteral("lblKunden_0"), QStringLiteral("Kunden Nr")));
    top->addWidget(nummer);
    top->addWidget(m_suchen);
    top->addStretch(1);
    top->addWidget(sperrDatum);
    top->addWidget(m_sperren);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab"));
    // The add order fixes the tab indices 0 to 3, matching the "Tab0" to "Tab3" tags the builders
    // give their controls. buildAdresse must run before the other builders because its
    // invoice-details frame connects to m_anrede[0].
    m_tabs->addTab(buildAdresse(), QStringLiteral("Adresse"));
    m_tabs->addTab(buildLieferadresse(), QStringLiteral("Lieferadresse"));
    m_tabs->addTab(buildAnsprechpartner(), QStringLiteral("Ansprechpartner"));
    m_tabs->addTab(buildBemerkungen(), QStringLiteral("Bemerkungen"));
    // Holding the right mouse button on the sheets shows their required fields.
    m_tabs->installEventFilter(this);
    // The tab bar is a separate child widget, so it needs its own filter for the right-button
    // behaviour to cover the tabs themselves.
    m_tabs->tabBar()->installEventFilter(this);
    // findChildren only sees the widgets that exist now, so a control added to a sheet later gets
    // no filter from this loop.
    for (int i = 0; i < m_tabs->count(); ++i) {
        m_tabs->widget(i)->installEventFilter(this);
        for (QWidget* c : m_tabs->widget(i)->findChildren<QWidget*>())
            c->installEventFilter(this);
    }

    auto* bottom = new QHBoxLayout;
    // The navigation buttons come back from the helper already placed in the bottom row; m_nav
    // keeps them for enabling and disabling.
    const auto nav = createNavButtons(this, bottom);
    for (QPushButton* b : nav)
        m_nav << b;
    // The stretch pushes the add, edit and remove buttons to the right edge.
    bottom->addStretch(1);
    m_new = makeButton(this, QStringLiteral("cmdnew"), QStringLiteral("Hinzufügen"),
                       QStringLiteral("Hinzufügen eines Datensatzes"));
    m_edit = makeButton(this, QStringLiteral("cmdbearbeiten"), QStringLiteral("Bearbeiten"),
                        QStringLiteral("Bearbeitet den aktuellen Datensatz"));
    m_delete = makeButton(this, QStringLiteral("cmddelete"), QStringLiteral("Entfernen"),
                          QStringLiteral("Entfernen des aktuallen Datensatzes"));
    bottom->addWidget(m_new);
    bottom->addWidget(m_edit);
    bottom->addWidget(m_delete);

    // Passing this makes the vertical layout the window's own layout. It takes the top row, the
    // tabs and the bottom row in that order.
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_tabs);
    main->addLayout(bottom);

    // Each tab switch calls blattGewechselt with the new tab's index.
    connect(m_tabs, &QTabWidget::currentChanged, this, &frmKunden::blattGewechselt);
    // Each of the first four navigation buttons passes its position 0 to 3 to navigieren. The code
    // expects the helper to return at least four buttons.
    for (int i = 0; i < 4; ++i)
        connect(nav[i], &QPushButton::clicked, this, [this, i] { navigieren(i); });
    connect(m_new, &QPushButton::clicked, this, &frmKunden::cmdnewClick);
    connect(m_edit, &QPushButton::clicked, this, &frmKunden::cmdbearbeitenClick);
    connect(m_delete, &QPushButton::clicked, this, &frmKunden::cmddeleteClick);
    connect(m_sperren, &QCheckBox::clicked, this, &frmKunden::sperreGeklickt);
    // The search window is called with the customer kind and this window as the caller. It is then
    // raised and focused so it comes to the front.
    connect(m_suchen, &QPushButton::clicked, this, [this] {
        auto* suche = singleWindow<frmSuchen>();
        suche->Aufruf(frmSuchen::kKunden, this);
        suche->activateWindow();
        suche->setFocus();
    });
    // Each address gets the same lookup whether a list entry is picked or the field is left after
    // typing. For example, a postal code typed into the delivery sheet calls plzGewaehlt(1), which
    // fills the delivery place and the area code.
    for (int i = 0; i < 2; ++i) {
        QComboBox* plz = m_plz[i];
        QComboBox* ort = m_ort[i];
        connect(plz, &QComboBox::activated, this, [this, i] { plzGewaehlt(i); });
        connect(ort, &QComboBox::activated, this, [this, i] { ortGewaehlt(i); });
        onFieldLeft(plz, [this, i] { plzGewaehlt(i); });
        onFieldLeft(ort, [this, i] { ortGewaehlt(i); });
    }
}

// First sheet: salutation, country, name, street, postal code and place, phones, payment terms,
// category and invoice details. Its controls go into m_anrede[0], m_land[0], m_plz[0], m_ort[0]
// and m_txt 1 to 9.
QWidget* frmKunden::buildAdresse() {
    const QString tab = QStringLiteral("Tab0");
    auto* s = new QWidget;
    auto* g = new QGridLayout(s);
    m_anrede[0] = comboBox(s, QStringLiteral("cmbAnrede_0"), tab, true);
    m_land[0] = comboBox(s, QStringLiteral("cmbLand_0"), tab, false);
    m_plz[0] = comboBox(s, QStringLiteral("cmbPLZ_0"), tab, true);
    m_ort[0] = comboBox(s, QStringLiteral("cmbOrt_0"), tab, true);
    m_ort[0]->setToolTip(QStringLiteral("Geben Sie den Wohnort an (automatische Suche)"));
    m_zahlungsbedingung = comboBox(s, QStringLiteral("cmbZahlungsbedingung"), tab, true);
    m_zahlungsbedingung->setToolTip(QStringLiteral("Wählen Sie das Zahlungsziel"));
    m_zahlungsart = comboBox(s, QStringLiteral("cmbZahlungsart"), tab, true);
    // The payment-method list is read again on each focus by RefillOnFocus, so entries added
    // through the "..." button show up without reopening the window.
    m_zahlungsart->installEventFilter(new RefillOnFocus(m_zahlungsart));
    auto* zahlungsartButton =
        makeButton(s, QStringLiteral("cmdZahlungsart"), QStringLiteral("..."));
    zahlungsartButton->setProperty(kTag, tab);
    zahlungsartButton->setMaximumWidth(32);
    connect(zahlungsartButton, &QPushButton::clicked, this,
            [] { WindowRegistry::open(QStringLiteral("mnuZahlungsartenBearbeiten")); });
    auto* einlesen = einlesenButton(s, 0, tab);
    connect(einlesen, &QPushButton::clicked, this, &frmKunden::cmdEinlesenClick);

    g->addWidget(label(s, QStringLiteral("&Anrede"), m_anrede[0]), 0, 0);
    g->addWidget(m_anrede[0], 0, 1);
    g->addWidget(label(s, QStringLiteral("Land"), m_land[0]), 0, 2);
    g->addWidget(m_land[0], 0, 3);
    // textBox runs inside the label call and stores the box in m_txt[1] before the next statement
    // adds m_txt[1] to the grid. The same pattern holds for every indexed box below.
    g->addWidget(label(s, QStringLiteral("Na&me"), textBox(s, 1, tab)), 1, 0);
    g->addWidget(m_txt[1], 1, 1);
    g->addWidget(label(s, QStringLiteral("V&orname"), textBox(s, 2, tab)), 1, 2);
    g->addWidget(m_txt[2], 1, 3);
    g->addWidget(label(s, QStringLiteral("St&raße"), textBox(s, 3, tab)), 2, 0);
    g->addWidget(m_txt[3], 2, 1, 1, 3);
    g->addWidget(label(s, QStringLiteral("P&LZ"), m_plz[0]), 3, 0);
    g->addWidget(m_plz[0], 3, 1);
    g->addWidget(label(s, QStringLiteral("Or&t"), m_ort[0]), 3, 2);
    auto* ortRow = new QHBoxLayout;
    ortRow->addWidget(m_ort[0], 1);
    ortRow->addWidget(einlesen);
    g->addLayout(ortRow, 3, 3);
    // Each row pairs a left and a right field with their captions; the captions are UTF-8 and
    // carry their mnemonics.
    static const char* phones[][2] = {
        {"Telefo&n", "Tele&fax"}, {"Telef&on #2", "&Mobil"}, {"Emaila&dresse", "&Webseite"}};
    for (int r = 0; r < 3; ++r) {
        // The row r uses boxes left = 4 + 2r and left + 1. So r = 0 gives 4 and 5 (telephone,
        // fax), r = 1 gives 6 and 7, and r = 2 gives 8 and 9 (email, website). vorwahlVorbelegen
        // relies on this and prefills boxes 4, 5 and 6.
        const int left = 4 + 2 * r;
        g->addWidget(label(s, QString::fromUtf8(phones[r][0]), textBox(s, left, tab)), 4 + r, 0);
        g->addWidget(m_txt[left], 4 + r, 1);
        g->addWidget(label(s, QString::fromUtf8(phones[r][1]), textBox(s, left + 1, tab)), 4 + r,
                     2);
        g->addWidget(m_txt[left + 1], 4 + r, 3);
    }
    // Payment terms are long texts: their box spans the row.
    g->addWidget(label(s, QStringLiteral("Zahlung"), m_zahlungsbedingung), 7, 0);
    // Row 7, starting at column 1, spanning one row and three columns.
    g->addWidget(m_zahlungsbedingung, 7, 1, 1, 3);
    g->addWidget(label(s, QStringLiteral("Zahlungsart"), m_zahlungsart), 8, 0);
    auto* artRow = new QHBoxLayout;
    artRow->addWidget(m_zahlungsart, 1);
    artRow->addWidget(zahlungsartButton);
    g->addLayout(artRow, 8, 1);

    auto* frame = makeFrame(s, QStringLiteral("FrameKategorie"), QStringLiteral("Kundenkategorie"));
    auto* row = new QHBoxLayout(frame);
    static const char* letters[] = {"A", "B", "C"};
    // The category buttons act as one exclusive group through autoExclusive within their frame.
    // Button i gets letter letters[i - 1], so 1 is A and 3 is C.
    for (int i = 1; i <= 3; ++i) {
        auto* b = makeButton(frame, QStringLiteral("OptKategorie_%1").arg(i),
                             QString::fromLatin1(letters[i - 1]));
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setProperty(kTag, tab);
        b->setMinimumWidth(48);
        // m_kategorieWert changes only on a click. Checking a button from code does not emit
        // clicked and leaves it as it was.
        connect(b, &QPushButton::clicked, this, [this, i] { m_kategorieWert = i; });
        row->addWidget(b);
        m_kategorie << b;
    }
    row->addStretch(1);
    g->addWidget(frame, 9, 0, 1, 2, Qt::AlignTop);
    // The invoice-details frame sits beside the category frame in row 9, columns 2 and 3.
    g->addWidget(buildRechnungsangaben(s, tab), 9, 2, 1, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // Columns 1 and 3 hold the input fields: they take the extra width and keep at least 220
    // pixels each.
    g->setColumnMinimumWidth(1, 220);
    g->setColumnMinimumWidth(3, 220);
    return s;
}

// The delivery sheet fills the second slot of each address pair and m_txt 10 to 12. Box 11 is its
// telephone, which also gets the area code.
QWidget* frmKunden::buildLieferadresse() {
    const QString tab = QStringLiteral("Tab1");
    auto* s = new QWidget;
    auto* g = new QGridLayout(s);
    m_plz[1] = comboBox(s, QStringLiteral("cmbPLZ_1"), tab, true);
    m_ort[1] = comboBox(s, QStringLiteral("cmbOrt_1"), tab, true);
    m_ort[1]->setToolTip(QStringLiteral("Geben Sie den Wohnort an (automatische Suche)"));
    m_land[1] = comboBox(s, QStringLiteral("cmbLand_1"), tab, false);
    auto* einlesen = einlesenButton(s, 1, tab);
    connect(einlesen, &QPushButton::clicked, this, &frmKunden::cmdEinlesenClick);

    g->addWidget(label(s, QStringLiteral("Straße"), textBox(s, 10, tab)), 0, 0);
    g->addWidget(m_txt[10], 0, 1, 1, 3);
    g->addWidget(label(s, QStringLiteral("PLZ"), m_plz[1]), 1, 0);
    g->addWidget(m_plz[1], 1, 1);
    g->addWidget(label(s, QStringLiteral("Ort"), m_ort[1]), 1, 2);
    auto* ortRow = new QHBoxLayout;
    ortRow->addWidget(m_ort[1], 1);
    ortRow->addWidget(einlesen);
    g->addLayout(ortRow, 1, 3);
    g->addWidget(label(s, QStringLiteral("Telefon"), textBox(s, 11, tab)), 2, 0);
    g->addWidget(m_txt[11], 2, 1);
    g->addWidget(label(s, QStringLiteral("Mobil"), textBox(s, 12, tab)), 2, 2);
    g->addWidget(m_txt[12], 2, 3);
    g->addWidget(label(s, QStringLiteral("Land"), m_land[1]), 3, 0);
    g->addWidget(m_land[1], 3, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // The empty row 4 takes the spare height so the fields stay at the top.
    g->setRowStretch(4, 1);
    return s;
}

// The contact-person sheet fills m_anrede[1] and m_txt 13 to 16.
QWidget* frmKunden::buildAnsprechpartner() {
    const QString tab = QStringLiteral("Tab2");
    auto* s = new QWidget;
    auto* g = new QGridLayout(s);
    m_anrede[1] = comboBox(s, QStringLiteral("cmbAnrede_1"), tab, true);
    auto* anredeButton = makeButton(s, QStringLiteral("cmdAnrede_2"), QStringLiteral("..."),
                                    QStringLiteral("Anredeform auswählen"));
    anredeButton->setProperty(kTag, tab);
    anredeButton->setMaximumWidth(32);
    auto* anredeRow = new QHBoxLayout;
    anredeRow->addWidget(m_anrede[1], 1);
    anredeRow->addWidget(anredeButton);

    g->addWidget(label(s, QStringLiteral("Anrede"), m_anrede[1]), 0, 0);
    g->addLayout(anredeRow, 0, 1);
    g->addWidget(label(s, QStringLiteral("Name"), textBox(s, 13, tab)), 1, 0);
    g->addWidget(m_txt[13], 1, 1);
    g->addWidget(label(s, QStringLiteral("Vorname"), textBox(s, 14, tab)), 1, 2);
    g->addWidget(m_txt[14], 1, 3);
    g->addWidget(label(s, QStringLiteral("Telefon"), textBox(s, 15, tab)), 2, 0);
    g->addWidget(m_txt[15], 2, 1);
    g->addWidget(label(s, QStringLiteral("Mobil"), textBox(s, 16, tab)), 2, 2);
    g->addWidget(m_txt[16], 2, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(3, 1);
    return s;
}

// The remarks sheet has only the memo, tagged "Tab3" by hand because it is not built by textBox or
// comboBox.
QWidget* frmKunden::buildBemerkungen() {
    auto* s = new QWidget;
    auto* v = new QVBoxLayout(s);
    m_memo = new QPlainTextEdit(s);
    m_memo->setObjectName(QStringLiteral("txtKundenMemo"));
    m_memo->setProperty(kTag, QStringLiteral("Tab3"));
    // Lines are not wrapped, so both scroll bars are always shown to reach long lines.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves focus to the next control instead of inserting a tab character.
    m_memo->setTabChangesFocus(true);
    v->addWidget(label(s, QStringLiteral("Bemerkungen"), m_memo));
    v->addWidget(m_memo, 1);
    return s;
}

// Needs buildUi to have run, since every box used here must exist.
void frmKunden::fillLists() {
    // One try covers the countries and both payment lists. A DbError on any of them skips the rest
    // of that block and is logged under the window's load context.
    try {
        for (QComboBox* l : m_land)
            LaenderAnfuegen(l);
        ZahlungsbedingungenAnzeigen(m_zahlungsbedingung);
        ZahlungsartenAnzeigen(m_zahlungsart);
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Füllen der Auswahllisten"), QStringLiteral("Form_Load;Formular=Kunden"));
    }
    // The salutations are filled outside the try, so they are loaded even when the database lists
    // failed.
    for (QComboBox* l : m_anrede)
        AnredenAnzeigen(l);
}

} // namespace zrv
