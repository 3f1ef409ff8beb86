/*
 * Builds the services window: a header with the read-only process number, a tab widget with a main
 * sheet, a sub sheet and an overview sheet, and a row of navigation and add/edit/delete buttons.
 * The sheet builders store their entry widgets in m_boxes by index (0–3, 9 and 10 on the main
 * sheet, 4–8 on the sub sheet), so the saving code reaches them through box(i). They also append
 * one lock checkbox and one lock-date box per sheet to m_locks and m_lockDates, in the order the
 * sheets are built. buildUi sizes m_boxes before calling the builders. eventFilter highlights
 * required fields on the two entry sheets.
 */
#include "frmLeistungen.h"

#include "ui/FormBuilder.h"
#include "ui/FormChecks.h"
#include "ui/Navigation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zrv {

namespace {
// Tooltip texts shared by the matching boxes on both entry sheets.
const QString kPreisTip = QStringLiteral("Geben Sie einen Preis ein");
const QString kRabattTip = QStringLiteral("Hier können Sie einen Rabatt gewähren");
const QString kMengeTip = QStringLiteral("Geben Sie die Menge ein");
const QString kSperreTip = QStringLiteral("Sperren einzelner Module ...");

// Display-only box: read-only and NoFocus, so Tab skips it.
QLineEdit* readOnlyCentred(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignCenter);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The label name carries the same index as the box it labels, e.g. lblLeistungen_9 beside
// txtLeistungen_9.
QLabel* label(QWidget* parent, int i, const QString& text) {
    return makeLabel(parent, QStringLiteral("lblLeistungen_%1").arg(i), text);
}

// "Sperre" of sheet i and the date the lock was set.
struct Sperre {
    QCheckBox* box;
    QLineEdit* date;
};
// i is the sheet index in the object names ChkSperre_i and txtDatumSperre_i; the date box is
// read-only and cannot take focus.
Sperre makeSperre(QWidget* parent, int i) {
    auto* box = new QCheckBox(QStringLiteral("Sperre"), parent);
    box->setObjectName(QStringLiteral("ChkSperre_%1").arg(i));
    box->setToolTip(kSperreTip);
    return {box, readOnlyCentred(parent, QStringLiteral("txtDatumSperre_%1").arg(i))};
}
} // namespace

void frmLeistungen::buildUi() {
    // Eleven slots for box indexes 0 to 10; the sheet builders assign by index, so this must run
    // before them.
    m_boxes.resize(11);

    auto* top = makeFrame(this, QStringLiteral("Frame1"), QString());
    auto* topRow = new QHBoxLayout(top);
    m_number = readOnlyCentred(top, QStringLiteral("txtHLeistungsNr"));
    m_number->setMaximumWidth(120);
    topRow->addWidget(makeLabel(top, QStringLiteral("lblHLeistungsNr"),
                                QStringLiteral("Vorgangs-Nr:")));
    topRow->addWidget(m_number);
    topRow->addStretch();

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab"));
    // The order of the three addTab calls sets the page indexes that eventFilter compares with
    // Haupt and Uebersicht.
    m_tabs->addTab(buildMainSheet(), QStringLiteral("Hauptleistungen"));
    m_tabs->addTab(buildSubSheet(), QStringLiteral("Teilleistungen"));
    m_tabs->addTab(buildOverviewSheet(), QStringLiteral("Übersicht"));
    // Each page gets this form as its event filter, so eventFilter sees mouse presses on the page.
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->widget(i)->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    // The navigation buttons come first, and the stretch pushes the three action buttons to the
    // right end of the row.
    m_nav = createNavButtons(this, buttons);
    buttons->addStretch();
    m_new = makeButton(this, QStringLiteral("cmdnew"), QStringLiteral("Hinzufügen"),
                       QStringLiteral("Hinzufügen eines Datensatzes"));
    m_edit = makeButton(this, QStringLiteral("cmdbearbeiten"), QStringLiteral("Bearbeiten"),
                        QStringLiteral("Bearbeitet den aktuellen Datensatz"));
    m_delete = makeButton(this, QStringLiteral("cmddelete"), QStringLiteral("Entfernen"),
                          QStringLiteral("Entfernen des aktuallen Datensatzes"));
    // All three action buttons get the same minimum width of 100 px.
    for (QPushButton* b : {m_new, m_edit, m_delete}) {
        b->setMinimumWidth(100);
        buttons->addWidget(b);
    }

    auto* main = new QVBoxLayout(this);
    main->addWidget(top);
    main->addWidget(m_tabs);
    main->addLayout(buttons);
}

QWidget* frmLeistungen::buildMainSheet() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Tab0"));
    auto* frame = makeFrame(page, QStringLiteral("Frame2"), QStringLiteral("Hauptleistung ..."));
    auto* grid = new QGridLayout(frame);

    auto* nr = makeLineEdit(frame, QStringLiteral("txtLeistungen_0"),
                            QStringLiteral("Geben Sie eine Vorgangsnummer ein"));
    auto* preis = makeLineEdit(frame, QStringLiteral("txtLeistungen_1"), kPreisTip);
    auto* rabatt = makeLineEdit(frame, QStringLiteral("txtLeistungen_9"), kRabattTip);
    auto* menge = makeLineEdit(frame, QStringLiteral("txtLeistungen_10"), kMengeTip);
    auto* name = makeLineEdit(frame, QStringLiteral("txtLeistungen_2"),
                              QStringLiteral("Geben Sie eine Bezeichnung für die Hauptleistung "
                                             "ein"));
    m_mwst = makeComboBox(frame, QStringLiteral("cmbMwStH"),
                          QStringLiteral("Wählen Sie den MwSt-Satz aus"), false);
    m_mwst->setMinimumWidth(70);
    // Sheet index 0; the lock lands at m_locks[0] only because this sheet is built before the sub
    // sheet.
    const Sperre lock = makeSperre(frame, 0);

    grid->addWidget(label(frame, 0, QStringLiteral("Hauptleistungs-Nr")), 0, 0);
    grid->addWidget(nr, 0, 1);
    grid->addWidget(label(frame, 1, QStringLiteral("Preis")), 0, 2);
    grid->addWidget(preis, 0, 3);
    grid->addWidget(makeLabel(frame, QStringLiteral("lblMwSt"), QStringLiteral("MwSt:")), 0, 4);
    auto* mwstRow = new QHBoxLayout;
    mwstRow->addWidget(m_mwst);
    mwstRow->addWidget(makeLabel(frame, QStringLiteral("lblProzent"), QStringLiteral("%")));
    grid->addLayout(mwstRow, 0, 5);
    grid->addWidget(label(frame, 9, QStringLiteral("Rabatt in %")), 1, 0);
    grid->addWidget(rabatt, 1, 1);
    grid->addWidget(label(frame, 10, QStringLiteral("Menge")), 1, 2);
    grid->addWidget(menge, 1, 3);
    grid->addWidget(lock.box, 1, 4);
    grid->addWidget(lock.date, 1, 5);
    grid->addWidget(label(frame, 2, QStringLiteral("Hauptleistung")), 2, 0);
    // The name spans grid columns 1 to 5, the full width of the number, price and VAT columns.
    grid->addWidget(name, 2, 1, 1, 5);
    // Unit widget for sheet 0, across the same five columns as the name.
    grid->addWidget(buildEinheit(frame, 0), 3, 1, 1, 5);

    auto* memoFrame = makeFrame(page, QStringLiteral("Frame3"), QStringLiteral("Memo ..."));
    auto* memo = makeMemo(memoFrame, QStringLiteral("txtLeistungen_3"),
                          QStringLiteral("Hier ist Platz für Notizen"));
    // Six text lines plus 12 px; at a line spacing of 16 px that is 6 * 16 + 12 = 108 px.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 6 + 12);
    (new QVBoxLayout(memoFrame))->addWidget(memo);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addWidget(memoFrame);
    layout->addStretch();

    // The slots match the numbers in the object names, so box(9) is the discount and box(10) the
    // quantity.
    m_boxes[0] = nr, m_boxes[1] = preis, m_boxes[2] = name, m_boxes[3] = memo;
    m_boxes[9] = rabatt, m_boxes[10] = menge;
    // Appended in build order, so this sheet's lock box and lock date sit at index 0.
    m_locks << lock.box;
    m_lockDates << lock.date;
    return page;
}

QWidget* frmLeistungen::buildSubSheet() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Tab1"));
    auto* frame = makeFrame(page, QStringLiteral("Frame4"), QStringLiteral("Teilleistung..."));
    auto* grid = new QGridLayout(frame);

    auto* nr = makeLineEdit(frame, QStringLiteral("txtLeistungen_4"),
                            QStringLiteral("Geben Sie eine Teilleistungsnummer ein"));
    auto* preis = makeLineEdit(frame, QStringLiteral("txtLeistungen_5"), kPreisTip);
    auto* rabatt = makeLineEdit(frame, QStringLiteral("txtLeistungen_8"), kRabattTip);
    auto* menge = makeLineEdit(frame, QStringLiteral("txtLeistungen_7"), kMengeTip);
    auto* text = makeMemo(frame, QStringLiteral("txtLeistungen_6"),
                          QStringLiteral("Geben Sie eine Bezeichnung für dieTeilleistung ein"));
    // Seven text lines high, so the sub-service text box is one line taller than the main memo.
    text->setFixedHeight(text->fontMetrics().lineSpacing() * 7 + 12);
    const Sperre lock = makeSperre(frame, 1);

    grid->addWidget(label(frame, 4, QStringLiteral("Teilleistungs-Nr")), 0, 0);
    grid->addWidget(nr, 0, 1);
    grid->addWidget(label(frame, 5, QStringLiteral("Preis")), 0, 2);
    grid->addWidget(preis, 0, 3);
    grid->addWidget(label(frame, 8, QStringLiteral("Rabatt in %")), 1, 0);
    grid->addWidget(rabatt, 1, 1);
    grid->addWidget(label(frame, 7, QStringLiteral("Menge")), 1, 2);
    grid->addWidget(menge, 1, 3);
    grid->addWidget(lock.box, 2, 2);
    grid->addWidget(lock.date, 2, 3);
    // The sub sheet's unit widget (index 1) takes grid columns 0 and 1 in row 2, beside the lock
    // box.
    grid->addWidget(buildEinheit(frame, 1), 2, 0, 1, 2);
    grid->addWidget(label(frame, 6, QStringLiteral("Teilleistung")), 3, 0, Qt::AlignTop);
    grid->addWidget(text, 3, 1, 1, 3);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addStretch();

    // Slot 6 holds the multi-line memo widget, not a line edit.
    m_boxes[4] = nr, m_boxes[5] = preis, m_boxes[6] = text, m_boxes[7] = menge;
    m_boxes[8] = rabatt;
    // The second entries, index 1, belong to the sub sheet.
    m_locks << lock.box;
    m_lockDates << lock.date;
    return page;
}

QWidget* frmLeistungen::buildOverviewSheet() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Tab2"));
    // The heading is created with empty text and set in bold.
    m_heading = makeLabel(page, QStringLiteral("lblLeistungsUberschrift"), QString());
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);

    m_table = new QTreeWidget(page);
    m_table->setObjectName(QStringLiteral("lvTable"));
    m_table->setRootIsDecorated(false);
    m_table->setAlternatingRowColors(true);
    m_table->setHeaderLabels({QStringLiteral("Pos"), QStringLiteral("Menge"),
                              QStringLiteral("Teilleistung"), QStringLiteral("Einzelpreis"),
                              QStringLiteral("Rabatt"), QStringLiteral("Summe"),
                              QStringLiteral("Status")});
    // One width per header column, 665 px in total; the loop bound 7 must match both this array
    // and the seven header labels.
    static const int widths[] = {40, 55, 260, 90, 55, 95, 70};
    for (int i = 0; i < 7; ++i)
        m_table->setColumnWidth(i, widths[i]);
    // A minimum width of 690 px leaves room beyond the 665 px of columns.
    m_table->setMinimumSize(690, 200);

    m_sum = makeLabel(page, QStringLiteral("lblSumme"), QStringLiteral("Gesamtpreis: "));
    m_sum->setFont(bold);
    m_helpText = new QPlainTextEdit(page);
    m_helpText->setObjectName(QStringLiteral("txtHilfstext"));
    m_helpText->setReadOnly(true);
    // The help text is read-only and three lines high.
    m_helpText->setFixedHeight(m_helpText->fontMetrics().lineSpacing() * 3 + 12);

    auto* sumRow = new QHBoxLayout;
    sumRow->addWidget(makeLabel(page, QStringLiteral("lblStunden"), QStringLiteral("Übersicht")));
    sumRow->addStretch();
    sumRow->addWidget(m_sum);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_heading);
    // Stretch factor 1 gives the table any spare height of the page.
    layout->addWidget(m_table, 1);
    layout->addLayout(sumRow);
    layout->addWidget(m_helpText);
    return page;
}

// Holding the right mouse button on a sheet colours its required fields.
bool frmLeistungen::eventFilter(QObject* watched, QEvent* event) {
    // Only the right button counts. A press switches the highlight on and a release switches it
    // off, so the colours last as long as the button is held.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        // indexOf gives -1 for any watched object that is not a tab page, which the range check
        // below rejects.
        const int page = m_tabs->indexOf(qobject_cast<QWidget*>(watched));
        // page < Uebersicht leaves out the overview sheet, which has no entry fields.
        if (me->button() == Qt::RightButton && page >= 0 && page < Uebersicht) {
            // Main sheet: number, price, quantity and name boxes; sub sheet: number, price,
            // quantity and text boxes.
            const QList<QWidget*> fields = page == Haupt
                                               ? QList<QWidget*>{box(0), box(1), box(10), box(2)}
                                               : QList<QWidget*>{box(4), box(5), box(7), box(6)};
            HighlightFields(event->type() == QEvent::MouseButtonPress, fields);
        }
    }
    // The event is never consumed; the base class decides the result.
    return QWidget::eventFilter(watched, event);
}

} // namespace zrv
