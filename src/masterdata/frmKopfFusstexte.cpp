/*
 * Maintains the header and footer texts, one tab each, through a record set over the Kopftexte or
 * Fusstexte table that is reopened whenever the tab changes. Two toggle buttons switch between
 * browsing and adding or editing, and setButtons locks navigation, deleting, handing over and the
 * other tab while a text is being typed. Called with "Kopftexte" or "Fusstexte", the window serves
 * a document: only that tab can be used, and "Verwenden" hands the shown text to the invoice's
 * target before closing. m_hasCurrent tells whether the set's position holds a shown text.
 */
#include "frmKopfFusstexte.h"

#include "InvoiceTextTarget.h"
#include "data/ErrorLog.h"
#include "ui/DialogService.h"
#include "ui/FormBuilder.h"
#include "ui/FormChecks.h"
#include "ui/Navigation.h"
#include "ui/WindowHost.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zrv {

namespace {
// These are tab indices, so they must match the order of the addTab calls below.
constexpr int kKopf = 0;
constexpr int kFuss = 1;
} // namespace

frmKopfFusstexte::frmKopfFusstexte(QWidget* parent) : QWidget(parent) {
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabTexte"));
    m_kopf = makeMemo(this, QStringLiteral("txtKopftext"), {});
    m_fuss = makeMemo(this, QStringLiteral("txtFusstext"), {});
    for (QPlainTextEdit* box : {m_kopf, m_fuss})
        box->setMinimumSize(460, 160);
    m_tabs->addTab(m_kopf, QStringLiteral("Kopftexte"));
    m_tabs->addTab(m_fuss, QStringLiteral("Fußtexte"));

    auto* buttons = new QGridLayout;
    auto* navRow = new QHBoxLayout;
    const auto nav = createNavButtons(this, navRow);
    for (int i = 0; i < nav.size(); ++i)
        connect(nav[i], &QPushButton::clicked, this, [this, i] { navigate(i); });
    auto* cmdnew = makeButton(this, QStringLiteral("cmdnew"), {},
                              QStringLiteral("Hinzufügen eines Datensatzes"));
    auto* cmdbearbeiten = makeButton(this, QStringLiteral("cmdbearbeiten"), {},
                                     QStringLiteral("Bearbeitet den aktuellen Datensatz"));
    m_delete = makeButton(this, QStringLiteral("cmddelete"), QStringLiteral("&Entfernen"),
                          QStringLiteral("Entfernen des aktuallen Datensatzes"));
    m_use = makeButton(this, QStringLiteral("cmdVerwenden"), QStringLiteral("&Verwenden"),
                       QStringLiteral("Verwenden des aktuelles Textes"));
    m_new = CaptionToggle(cmdnew, QStringLiteral("&Hinzufügen"), QStringLiteral("&Speichern"));
    m_edit = CaptionToggle(cmdbearbeiten, QStringLiteral("&Bearbeiten"),
                           QStringLiteral("&Fertigstellen"));
    buttons->addLayout(navRow, 0, 0, 1, 3);
    buttons->addWidget(cmdnew, 1, 0);
    buttons->addWidget(cmdbearbeiten, 1, 1);
    buttons->addWidget(m_delete, 1, 2);
    buttons->addWidget(m_use, 2, 0, 1, 3);

    auto* main = new QVBoxLayout(this);
    main->addWidget(m_tabs);
    main->addLayout(buttons);

    connect(cmdnew, &QPushButton::clicked, this, &frmKopfFusstexte::newClicked);
    connect(cmdbearbeiten, &QPushButton::clicked, this, &frmKopfFusstexte::editClicked);
    connect(m_delete, &QPushButton::clicked, this, &frmKopfFusstexte::deleteClicked);
    connect(m_use, &QPushButton::clicked, this, &frmKopfFusstexte::useClicked);
    connect(m_tabs, &QTabWidget::currentChanged, this, &frmKopfFusstexte::sheetChanged);

    setupChildWindow(this, QStringLiteral("frmKopfFusstexte"),
                     QStringLiteral("Kopf, - & Fußtexte"));
    installStatusHints(this);
}

frmKopfFusstexte::~frmKopfFusstexte() {
    m_rs.close();
}

void frmKopfFusstexte::Aufruf(const QString& mode) {
    const bool forDocument =
        mode == QLatin1String("Kopftexte") || mode == QLatin1String("Fusstexte");
    const int sheet = mode == QLatin1String("Fusstexte") ? kFuss : kKopf;
    // Both toggles are reset so that an add or edit left unfinished earlier does not carry over.
    m_new.setActive(false);
    m_edit.setActive(false);
    m_new.button()->setEnabled(true);
    m_edit.button()->setEnabled(true);
    m_use->setEnabled(true);
    // m_opening makes sheetChanged ignore the tab changes below. The list is then opened once,
    // after them, not once per change.
    m_opening = true;
    m_tabs->setTabEnabled(kKopf, true);
    m_tabs->setTabEnabled(kFuss, true);
    m_tabs->setCurrentIndex(sheet);
    if (forDocument)
        m_tabs->setTabEnabled(1 - sheet, false);
    m_opening = false;
    m_use->setVisible(forDocument);
    openList();
    showCurrent();
    showFixedChildWindow(this);
}

bool frmKopfFusstexte::onFooterSheet() const {
    return m_tabs->currentIndex() == kFuss;
}
QString frmKopfFusstexte::table() const {
    return onFooterSheet() ? QStringLiteral("Fusstexte") : QStringLiteral("Kopftexte");
}
QString frmKopfFusstexte::textField() const {
    return onFooterSheet() ? QStringLiteral("Fusstext") : QStringLiteral("Kopftext");
}
QPlainTextEdit* frmKopfFusstexte::textBox() const {
    return onFooterSheet() ? m_fuss : m_kopf;
}

void frmKopfFusstexte::openList() {
    m_rs.close();
    const auto nav = navButtons(this);
    try {
        m_rs = RecordSet::openTable(OpenDataFile(), table(), {}, {},
                                    onFooterSheet() ? QStringLiteral("FusstextID")
                                                    : QStringLiteral("KopftextID"));
    } catch (const DbError&) {
        // the sheet then shows an empty text
    }
    // Only Next and Last can work, because the set stands on the first text. The delete button is
    // not switched off here; showCurrent does that when nothing is shown.
    m_hasCurrent = m_rs.recordCount() > 0;
    if (m_hasCurrent) {
        m_rs.moveFirst();
        m_delete->setEnabled(true);
    }
    nav[0]->setEnabled(false);
    nav[1]->setEnabled(false);
    nav[2]->setEnabled(m_hasCurrent);
    nav[3]->setEnabled(m_hasCurrent);
}

void frmKopfFusstexte::showCurrent() {
    QPlainTextEdit* box = textBox();
    // The box is cleared first, so a text from another row or tab never stays visible.
    box->clear();
    if (!m_hasCurrent || m_rs.bof() || m_rs.eof()) {
        m_delete->setEnabled(false);
        for (QAbstractButton* b : navButtons(this))
            b->setEnabled(false);
        return;
    }
    box->setPlainText(m_rs.text(textField()));
}

// browse true means looking through the texts. browse false with editing true is an edit in
// progress, and both false is an add in progress. During an add, every button except "new" (which
// now saves) is off. During an edit, only "edit" stays on.
void frmKopfFusstexte::setButtons(bool browse, bool editing) {
    for (QAbstractButton* b : navButtons(this))
        b->setEnabled(browse);
    m_delete->setEnabled(browse);
    m_edit.button()->setEnabled(editing || browse);
    m_new.button()->setEnabled(!editing);
    // Handing a text over in the middle of an add or edit would lose the typing.
    m_use->setEnabled(browse);
    // The other tab is locked while typing, so the table cannot change under the text being
    // written.
    m_tabs->setTabEnabled(1 - m_tabs->currentIndex(), browse);
}

void frmKopfFusstexte::sheetChanged() {
    if (m_opening)
        return;
    openList();
    showCurrent();
}

void frmKopfFusstexte::navigate(int direction) {
    const auto b = navButtons(this);
    auto step = [](auto&& f) {
        try {
            f();
        } catch (const DbError&) {
            // navigation passes every failure over
        }
    };
    switch (direction) {
    case 0:
        step([&] { m_rs.moveFirst(); });
        b[0]->setEnabled(false), b[1]->setEnabled(false);
        b[2]->setEnabled(true), b[3]->setEnabled(true);
        break;
    case 1:
        // Look two texts back so that "<<" and "<" go off on the first text itself.
        step([&] { m_rs.movePrevious(); });
        step([&] { m_rs.movePrevious(); });
        b[2]->setEnabled(true), b[3]->setEnabled(true);
        if (m_rs.bof()) {
            step([&] { m_rs.moveFirst(); });
            b[0]->setEnabled(false), b[1]->setEnabled(false);
        } else {
            step([&] { m_rs.moveNext(); });
        }
        break;
    case 2:
        // This mirrors case 1. From A, two steps forward reach C and one back shows B. From B, two
        // forward hit EOF, so C is shown and Next and Last go off.
        step([&] { m_rs.moveNext(); });
        step([&] { m_rs.moveNext(); });
        b[0]->setEnabled(true), b[1]->setEnabled(true);
        if (m_rs.eof()) {
            step([&] { m_rs.moveLast(); });
            b[2]->setEnabled(false), b[3]->setEnabled(false);
        } else {
            step([&] { m_rs.movePrevious(); });
        }
        break;
    case 3:
        step([&] { m_rs.moveLast(); });
        b[0]->setEnabled(true), b[1]->setEnabled(true);
        b[2]->setEnabled(false), b[3]->setEnabled(false);
        break;
    default:
        break;
    }
    // This is counted again, so moving after a deletion shows a text again if any remain.
    m_hasCurrent = m_rs.recordCount() > 0;
    showCurrent();
}

void frmKopfFusstexte::newClicked() {
    QPlainTextEdit* box = textBox();
    // The first click starts an add with an empty box and everything locked. The second click
    // saves.
    if (!m_new.isActive()) {
        box->clear();
        box->setFocus();
        setButtons(false, false);
        m_new.setActive(true);
        return;
    }
    m_new.setActive(false);
    const QString text = box->toPlainText();
    // After reopening, the set stands on the first text, so a save that fails or is refused falls
    // back to showing that text.
    openList();
    box->setPlainText(text);
    // An empty box fails the check and nothing is stored. The buttons return to browsing either
    // way.
    const bool written = !CheckRequiredFields({box}) && storeText(true);
    setButtons(true, false);
    if (!written)
        showCurrent();
}

void frmKopfFusstexte::editClicked() {
    if (!m_edit.isActive()) {
        m_edit.setActive(true);
        setButtons(false, true);
        textBox()->setFocus();
        return;
    }
    m_edit.setActive(false);
    if (!CheckRequiredFields({textBox()}))
        // A text typed over a deleted one is kept as a new text rather than lost.
        storeText(m_rs.recordCount() == 0 || !m_hasCurrent || m_rs.bof() || m_rs.eof());
    setButtons(true, false);
}

// Both branches stamp the change date and the user, and only a new row gets DatumAnlage. On a
// DbError the pending add or edit is cancelled, the error is logged under the button's name, and
// false is returned.
bool frmKopfFusstexte::storeText(bool asNew) {
    try {
        if (asNew) {
            m_rs.addNew();
            m_rs.setField(QStringLiteral("DatumAnlage"), QDate::currentDate());
        } else {
            m_rs.edit();
        }
        m_rs.setField(textField(), textBox()->toPlainText());
        m_rs.setField(QStringLiteral("DatumAenderung"), QDate::currentDate());
        m_rs.setField(QStringLiteral("Anwender"), Session::CurrentUser);
        m_rs.update();
        // The written text now counts as shown for useClicked and editClicked.
        m_hasCurrent = true;
        return true;
    } catch (const DbError& e) {
        m_rs.cancelUpdate();
        const QString name =
            asNew ? QStringLiteral("cmdnew_Click") : QStringLiteral("cmdbearbeiten_Click");
        LogError(e, QStringLiteral("Fehler beim Speichern des Textes"), name + QStringLiteral(";Formular=KopfFusstexte"));
        msgError(QStringLiteral("Der Text konnte nicht gespeichert werden!\r\n") + e.text(),
                 kMsgTitle, this);
        return false;
    }
}

void frmKopfFusstexte::deleteClicked() {
    // The check counts rows in the table, not whether a text is shown.
    if (m_rs.recordCount() == 0) {
        msgInfo(QStringLiteral("Kein Datensatz zum löschen vorhanden!"), kMsgTitle, this);
        return;
    }
    if (!askYesNo(QStringLiteral("Datensatz wirklich löschen?"), kMsgTitle, this))
        return;
    try {
        m_rs.deleteCurrent();
    } catch (const DbError& e) {
        // Refused: the text is still there, and so it stays in the box.
        LogError(e, QStringLiteral("Fehler beim Löschen des Textes"), QStringLiteral("cmddelete_Click;Formular=KopfFusstexte"));
        msgError(QStringLiteral("Der Text konnte nicht gelöscht werden!"), kMsgTitle, this);
        return;
    }
    // After deletion the position holds no text. showCurrent then empties the box and locks
    // deleting and navigation until the list is reopened.
    m_hasCurrent = false;
    showCurrent();
}

void frmKopfFusstexte::useClicked() {
    InvoiceTextTarget* target = InvoiceTextTarget::current();
    // A text is handed over only if one is shown, an invoice is the active document and it has a
    // target. The window closes in every case.
    const bool shown = m_hasCurrent && !m_rs.bof() && !m_rs.eof();
    if (Session::ActiveDocument == QLatin1String("Rechnung") && target && shown) {
        if (onFooterSheet())
            target->takeFusstext(textBox()->toPlainText());
        else
            target->takeKopftext(textBox()->toPlainText());
    }
    close();
}

} // namespace zrv
