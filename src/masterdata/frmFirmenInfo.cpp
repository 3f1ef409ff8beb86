/*
 * Shows and edits the business's own companies. A read-only list from qryAdressenAnzeigen feeds
 * the fields, and navigation moves through it and refills every field; the create mode empties the
 * fields for a new company. Postal code and place fill each other from the reference tables, the
 * chosen bank code brings the bank's name into a box, and a logo file is tested, scaled and shown.
 * The constructor fills the choice lists and opens the list before showing the first record, so
 * the stored salutation, branch and bank code can be picked from the lists.
 */
#include "frmFirmenInfo.h"

#include "data/ErrorLog.h"
#include "data/Lookups.h"
#include "data/NumberRanges.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/FormChecks.h"
#include "ui/ListFillers.h"
#include "ui/Navigation.h"
#include "ui/WindowHost.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace zrv {

namespace {
// Shown in the path label when the stored logo field is empty.
const QString kKeinLogo = QStringLiteral("Datei und Pfadangabe");
// The formats the window and the printed documents can both show.
const QString kLogoFilter = QStringLiteral(
    "Bilder (*.png *.jpg *.jpeg *.bmp);;PNG-Dateien (*.png);;Jpg-Dateien (*.jpg *.jpeg);;"
    "Bitmaps (*.bmp)");

// Shows a list entry; a text the list does not hold leaves no choice.
void choose(QComboBox* list, const QString& text) {
    // findText gives -1 for a text the list does not hold, and index -1 clears the choice.
    // MatchFixedString ignores case, so "firma" still picks "Firma".
    list->setCurrentIndex(list->findText(text, Qt::MatchFixedString));
}
} // namespace

frmFirmenInfo::frmFirmenInfo(QWidget* parent) : QWidget(parent) {
    buildUi();
    setupChildWindow(this, QStringLiteral("frmFirmenInfo"), QStringLiteral("Mandantenverwaltung"));
    installStatusHints(this);
    // showCurrent overwrites this when the Internet field can be read, and a create call clears
    // it.
    m_txt[11]->setText(QStringLiteral("http://"));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    fillLists();
    openList();
    // Connected only after fillLists, so filling the bank list and clearing its choice look up no
    // names. From here on, each change of the text refreshes the bank name.
    connect(m_blz, &QComboBox::currentTextChanged, this, &frmFirmenInfo::showBankName);
    connect(m_blz, &QComboBox::activated, this, &frmFirmenInfo::showBankName);
    showCurrent();
    SetStatusText(QStringLiteral("Firmenstamm geladen..."));
    m_tabs->setCurrentIndex(0);
    QApplication::restoreOverrideCursor();

    connect(m_plz, &QComboBox::activated, this, &frmFirmenInfo::plzChosen);
    onFieldLeft(m_plz, [this] { plzChosen(); });
    connect(m_ort, &QComboBox::activated, this, &frmFirmenInfo::ortChosen);
    onFieldLeft(m_ort, [this] { ortChosen(); });
    // Each change of the branch puts the box's tooltip into the status bar.
    connect(m_branche, &QComboBox::currentIndexChanged, this,
            [this] { SetStatusText(m_branche->toolTip()); });
    connect(m_execute, &QPushButton::clicked, this, &frmFirmenInfo::speichern);
    bindFunctionList(m_functions, m_execute);
}

frmFirmenInfo::~frmFirmenInfo() { m_list.close(); }

void frmFirmenInfo::Aufruf(const QString& mode) {
    m_mode = mode;
    const bool create = mode == kErstellen;
    // In create mode there is no stored record to move through, so the navigation buttons are
    // hidden.
    SetNavButtonsVisible(this, !create);
    if (create) {
        for (QLineEdit* e : std::as_const(m_txt))
            e->clear();
        // The number is drawn when the new company is saved.
        m_mandant->clear();
        // Index -1 leaves the salutation empty, replacing the "Firma" default that fillLists
        // chose.
        m_anrede->setCurrentIndex(-1);
        clearRecht();
    }
    fillFunctionList(m_functions, {create ? kErstellen : kBearbeiten});
    showFixedChildWindow(this);
}

// Reading the lists: a failure leaves the list empty.
void frmFirmenInfo::fillLists() {
    m_anrede->addItems({QStringLiteral("Herr"), QStringLiteral("Frau"), QStringLiteral("Eheleute"),
                        QStringLiteral("Gesellschaft"), QStringLiteral("Firma")});
    // "Firma" is the default until a record's salutation is shown.
    choose(m_anrede, QStringLiteral("Firma"));
    try {
        const QueryResult r = OpenDataFile()->query(
            QStringLiteral("SELECT Bezeichnung FROM Branchen ORDER BY Bezeichnung"));
        for (const auto& row : r.rows)
            m_branche->addItem(row.value(0).toString());
    } catch (const DbError&) {
    }
    BLZAnzeigen(m_blz);
    // Both lists start with no choice, so a record whose field cannot be read shows nothing rather
    // than the first entry.
    m_branche->setCurrentIndex(-1);
    m_blz->setCurrentIndex(-1);
}

void frmFirmenInfo::openList() {
    // The old set is closed first. If the open fails, m_list keeps the closed set.
    m_list.close();
    try {
        m_list = RecordSet::open(OpenDataFile(), QStringLiteral("SELECT * FROM qryAdressenAnzeigen"));
    } catch (const DbError&) {
    }
}

// Each field on its own: one that cannot be read leaves the others shown.
void frmFirmenInfo::showCurrent() {
    // Each field read goes through this wrapper. A DbError is passed to reportNavigationFailure,
    // and the following fields are still read.
    auto show = [this](const char* field, const std::function<void(const QString&)>& set) {
        try {
            set(m_list.text(QString::fromLatin1(field)));
        } catch (const DbError& e) {
            reportNavigationFailure(e.number(), e.text());
        }
    };
    // The id fills the Mandant box and loads the legal sheet for that company. An empty id gives 0
    // through toInt.
    show("AdressenID", [this](const QString& v) {
        m_mandant->setText(v);
        showRecht(v.toInt());
    });
    show("Anrede", [this](const QString& v) { choose(m_anrede, v); });
    show("Bezeichnung", [this](const QString& v) { choose(m_branche, v); });
    // Pairs of box index and field name. Index 12 is left out because showBankName fills it from
    // the bank code.
    static const std::pair<int, const char*> texts[] = {
        {1, "Name"},    {2, "Strasse"},  {3, "Region"},   {6, "Ortsteil"}, {7, "Postfach"},
        {8, "Telefon"}, {9, "Telefax"},  {10, "EMail"},   {11, "Internet"}, {14, "Konto"},
        {15, "UStNr"}};
    for (const auto& [i, field] : texts)
        show(field, [this, i](const QString& v) {
            m_txt[i]->setText(v);
            // The cursor is set to 0 so that a long text shows its start.
            m_txt[i]->setCursorPosition(0);
        });
    // setEditText keeps a postal code or place the list does not hold, unlike choose.
    show("plz", [this](const QString& v) { m_plz->setEditText(v); });
    show("Ort", [this](const QString& v) { m_ort->setEditText(v); });
    show("BLZ", [this](const QString& v) {
        // If the choice does not change, no signal fires, so the name is refreshed here directly
        // to keep box 12 in step with the code.
        choose(m_blz, v);
        showBankName();
    });
    show("Bemerkungen", [this](const QString& v) { m_bemerkung->setPlainText(v); });
    show("logo", [this](const QString& v) {
        // An empty logo field puts the placeholder in the label, and showLogo("") clears the
        // picture.
        m_logoPath->setText(v.isEmpty() ? kKeinLogo : v);
        showLogo(v);
    });
}

void frmFirmenInfo::navigate(int direction) {
    NavigateRecords(navButtons(this), m_list, direction);
    showCurrent();
}

void frmFirmenInfo::showBankName() {
    const QString code = m_blz->currentText();
    // An empty code clears the name without a lookup.
    m_txt[12]->setText(code.isEmpty() ? QString() : BankNameAusBLZ(code));
}

// A known postal code brings its place; an unknown one leaves the place as typed.
void frmFirmenInfo::plzChosen() {
    const QString plz = m_plz->currentText().trimmed();
    if (plz.isEmpty())
        return;
    // A known code replaces the place. An empty result leaves the typed place unchanged.
    const QString ort = FindeOrt(plz);
    if (!ort.isEmpty())
        m_ort->setEditText(ort);
}

void frmFirmenInfo::ortChosen() {
    const QString ort = m_ort->currentText().trimmed();
    // A place only fills an empty postal code and never overwrites one that is already there. With
    // "12345" in the box, choosing a place changes nothing.
    if (ort.isEmpty() || !m_plz->currentText().trimmed().isEmpty())
        return;
    const QString plz = FindePLZ(ort);
    if (!plz.isEmpty())
        m_plz->setEditText(plz);
}

void frmFirmenInfo::einlesen() { PLZOrt(m_plz, m_ort); }

void frmFirmenInfo::durchsuchen() {
    const QString path = DialogService::instance().openFileName(this, QStringLiteral("Öffnen"),
                                                                QString(), kLogoFilter);
    if (path.isEmpty())
        return;
    // The file is loaded once as a test, so a file with an image extension but unreadable content
    // is refused before its path is shown.
    if (QPixmap(path).isNull()) {
        msgWarning(QStringLiteral("Die Datei kann nicht als Bild gelesen werden.\r\nBitte wählen "
                                  "Sie ein Logo im Format PNG, JPEG oder BMP."),
                   kMsgTitle, this);
        return;
    }
    m_logoPath->setText(path);
    showLogo(path);
}

// The logo keeps its proportions inside the picture box.
void frmFirmenInfo::showLogo(const QString& path) {
    QPixmap picture;
    // An empty path, a missing file or an unreadable picture all clear the box rather than keep
    // the previous logo.
    if (path.isEmpty() || !QFile::exists(path) || !picture.load(path)) {
        m_logo->clear();
        return;
    }
    // The box size is multiplied by the screen's pixel ratio, and the pixmap is then tagged with
    // the same ratio. For example, a 200x100 box at ratio 2 gets a pixmap of at most 400x200 that
    // displays at 200x100 and stays sharp.
    const qreal ratio = m_logo->devicePixelRatioF();
    QPixmap fitted = picture.scaled(m_logo->contentsRect().size() * ratio, Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    m_logo->setPixmap(fitted);
}

bool frmFirmenInfo::eventFilter(QObject* watched, QEvent* event) {
    // The selection is deferred to the event loop so that it runs after the focus event has placed
    // the cursor. The event is still passed on, not consumed.
    if (event->type() == QEvent::FocusIn)
        if (auto* e = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, e, &QLineEdit::selectAll);
    return QWidget::eventFilter(watched, event);
}

} // namespace zrv
