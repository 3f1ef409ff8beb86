/*
 * Builds the widgets of frmFirmenInfo: a tab widget with the Stammdaten, Bank und Recht,
 * Bemerkungen and Logo sheets, and a function frame whose navigation calls navigate(). The master
 * sheet puts its numbered line edits into m_txt under their number, and writeFields maps these
 * numbers to columns. The combos for salutation, trade, postal code, place and bank code are kept
 * in their own members. The logo sheet holds the path label, whose starting text writeFields
 * treats as "no file", and the preview.
 */
#include "frmFirmenInfo.h"

#include "ui/FormBuilder.h"
#include "ui/RecordEditing.h"

#include <QComboBox>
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
// Typed text is never added to an editable list. A minimum of 12 characters keeps the width
// independent of the longest item.
QComboBox* makeCombo(QWidget* parent, const QString& name, const QString& tip, bool editable) {
    auto* c = makeComboBox(parent, name, tip, editable);
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(12);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}
} // namespace

void frmFirmenInfo::buildUi() {
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab"));
    m_tabs->addTab(buildMasterSheet(), QStringLiteral("Stammdaten"));
    // rechtPruefen finds this page with indexOf to bring a rejected field into view.
    m_tabs->addTab(buildRechtSheet(), QStringLiteral("Bank und Recht"));

    auto* remarks = new QWidget;
    m_bemerkung = makeMemo(remarks, QStringLiteral("txtBemerkung"),
                           QStringLiteral("Geben Sie allgemeine Bemerkungen ein"));
    (new QVBoxLayout(remarks))->addWidget(m_bemerkung);
    m_tabs->addTab(remarks, QStringLiteral("Bemerkungen"));
    m_tabs->addTab(buildLogoSheet(), QStringLiteral("Logo"));

    const FunctionFrame functions =
        addFunctionFrame(this, QStringLiteral("Frame1"), true, [this](int i) { navigate(i); });
    m_functions = functions.list;
    m_execute = functions.execute;

    auto* main = new QVBoxLayout(this);
    main->addWidget(m_tabs);
    main->addWidget(functions.frame);
}

QWidget* frmFirmenInfo::buildMasterSheet() {
    struct Box {
        int index;
        const char* label;
        const char* tip;
    };
    // index is the m_txt key and the suffix of the txt_<n> and lbl_<n> names. The same numbers
    // appear in writeFields and in speichern's required list.
    static const Box left[] = {
        {1, "Name", "Geben Sie Ihren Namen ein"},
        {2, "Strasse", "Geben Sie Ihren Strasse ein"},
        {3, "Region", "Zu welcher Region gehören Sie? (NRW)"},
        {6, "Ortsteil", ""},
        {7, "Postfach", "Geben Sie Ihr Postfach ein"},
    };
    static const Box right[] = {
        {8, "Telefon", "Geben Sie Ihre Telefonnummer ein"},
        {9, "Telefax", "Geben Sie Ihre Telefaxnummer ein"},
        {10, "EMail", "Geben Sie Ihre EMail-Adresse ein"},
        {11, "Internet", "Geben Sie Ihre URL ein"},
        {12, "Bank", "Der Name Ihrer Bank"},
        {14, "Konto", "Geben Sie Ihre Konto-Nummer ein"},
        {15, "Steuernummer", "Geben Sie Ihre Steuernummer vom Finanzamt ein"},
    };
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto lbl = [page](const QString& name, const char* text) {
        return makeLabel(page, name, QString::fromUtf8(text));
    };
    // Left-column boxes get a minimum width of 220 and right-column boxes 250. Each label is made
    // the buddy of its box.
    auto addBox = [&](const Box& b, int row, int column) {
        auto* e = makeLineEdit(page, QStringLiteral("txt_%1").arg(b.index),
                               QString::fromUtf8(b.tip));
        e->setMinimumWidth(column == 0 ? 220 : 250);
        e->installEventFilter(this);
        m_txt.insert(b.index, e);
        auto* l = lbl(QStringLiteral("lbl_%1").arg(b.index), b.label);
        l->setBuddy(e);
        grid->addWidget(l, row, column);
        grid->addWidget(e, row, column + 1);
    };

    // The box is read-only: speichern fills it with the id of a created Mandant, and the
    // Bearbeiten path reads the id from it.
    m_mandant = makeLineEdit(page, QStringLiteral("txtMandant"),
                             QStringLiteral("Mandantennummer (wird automatisch Vergeben)"));
    m_mandant->setReadOnly(true);
    m_mandant->setAlignment(Qt::AlignCenter);
    QFont bold = m_mandant->font();
    bold.setBold(true);
    m_mandant->setFont(bold);
    m_mandant->setMaximumWidth(90);
    m_anrede = makeCombo(page, QStringLiteral("cmbAnrede"), QString(), false);
    m_branche = makeCombo(page, QStringLiteral("cmbBranche"),
                          QStringLiteral("Zu welcher Branche gehört Ihre Tätigkeit?"), false);
    m_plz = makeCombo(page, QStringLiteral("cmbPLZ"),
                      QStringLiteral("Geben Sie Ihre Postleitzahl ein"), true);
    // The postal-code combo overrides the 12-character minimum of makeCombo with 6.
    m_plz->setMinimumContentsLength(6);
    m_ort = makeCombo(page, QStringLiteral("cmbORT"), QStringLiteral("Geben Sie Ihren Wohnort an."),
                      true);
    m_blz = makeCombo(page, QStringLiteral("cmbBlz"),
                      QStringLiteral("Wählen Sie Ihre Bankleitzahl aus"), false);
    auto* einlesen = makeButton(page, QStringLiteral("cmdEinlesen"), QStringLiteral("&Einlesen"),
                                QStringLiteral("Liest Postleitzahl und Ort neu ein."));
    connect(einlesen, &QPushButton::clicked, this, &frmFirmenInfo::einlesen);

    // Left side, one row each: Mandant, Anrede, Branche, Name, Strasse, Region, PLZ with Ort,
    // Ortsteil and Postfach, in rows 0 to 8. row ends at 9.
    int row = 0;
    grid->addWidget(lbl(QStringLiteral("lblMandant"), "Mandant"), row, 0);
    grid->addWidget(m_mandant, row++, 1);
    grid->addWidget(lbl(QStringLiteral("lblAnrede"), "Anrede"), row, 0);
    grid->addWidget(m_anrede, row++, 1);
    grid->addWidget(lbl(QStringLiteral("lblBranche"), "Branche"), row, 0);
    grid->addWidget(m_branche, row++, 1);
    for (int i = 0; i < 3; ++i)
        addBox(left[i], row++, 0);
    auto* place = new QHBoxLayout;
    place->addWidget(m_plz);
    place->addWidget(lbl(QStringLiteral("lblOrt"), "Ort"));
    place->addWidget(m_ort, 1);
    place->addWidget(einlesen);
    grid->addWidget(lbl(QStringLiteral("lblPLZ"), "PLZ"), row, 0);
    grid->addLayout(place, row++, 1);
    for (int i = 3; i < 5; ++i)
        addBox(left[i], row++, 0);

    grid->setColumnMinimumWidth(2, 12);
    // The right side uses columns 3 and 4, with column 2 as a 12-pixel gap. Telefon to Internet
    // take rows 0-3 and BLZ row 4. The loop below puts Bank, Konto and Steuernummer in rows 5-7
    // through i + 1.
    for (int i = 0; i < 4; ++i)
        addBox(right[i], i, 3);
    grid->addWidget(lbl(QStringLiteral("lblBlz"), "BLZ"), 4, 3);
    grid->addWidget(m_blz, 4, 4);
    for (int i = 4; i < 7; ++i)
        addBox(right[i], i + 1, 3);
    // Bank can only be shown here, and writeFields does not store it.
    m_txt[12]->setReadOnly(true);
    // The stretch goes below the left column's last row, which is also below the right column's
    // rows 0-7.
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* frmFirmenInfo::buildLogoSheet() {
    auto* page = new QWidget;
    // writeFields compares against this exact starting text to store an empty logo path, so the
    // two strings must stay the same.
    m_logoPath = makeLabel(page, QStringLiteral("lblLogo"), QStringLiteral("Datei und Pfadangabe"));
    m_logoPath->setWordWrap(true);
    m_logo = makeLabel(page, QStringLiteral("PicLogo"), QString());
    m_logo->setToolTip(QStringLiteral("Wählen Sie Ihr Firmenlogo aus!"));
    m_logo->setFixedSize(320, 200);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setFrameShape(QFrame::StyledPanel);
    auto* browse = makeButton(page, QStringLiteral("cmdDurchsuchen"), QStringLiteral("&Durchsuchen"));
    connect(browse, &QPushButton::clicked, this, &frmFirmenInfo::durchsuchen);

    auto* layout = new QGridLayout(page);
    layout->addWidget(m_logoPath, 0, 0, 1, 2);
    // The preview sits at the top left and the browse button at the bottom of the column beside
    // it.
    layout->addWidget(m_logo, 1, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(browse, 1, 1, Qt::AlignLeft | Qt::AlignBottom);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);
    return page;
}

} // namespace zrv
