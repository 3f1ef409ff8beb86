/*
 * Shows and browses the customer file on four sheets. The constructor opens all customers ordered
 * by KundenNr and shows the first one, while delivery addresses and contact persons are reopened
 * for the current customer each time their sheet is chosen. Every move or sheet change ends in
 * zeigeDatensatz, which clears the boxes, fills those of the current sheet and calls setCaption to
 * put the customer's position into the title. m_modus decides, through sperrRegel, whether the
 * current sheet's controls accept input and, through navEnden, whether the navigation buttons
 * follow the list ends, so these must be called again after each change of record, sheet or mode.
 */
#include "frmKunden.h"

#include "data/ErrorLog.h"
#include "data/Lookups.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormChecks.h"
#include "ui/Navigation.h"
#include "ui/WindowHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace zrv {

namespace {
// Base window title; setCaption appends the record position to it.
const QString kCaption = QStringLiteral("Kunden - Akte");
// Attempts at opening the customer list while another program holds the file.
constexpr int kOpenAttempts = 3;

// Formats a database date as day.month.year, or gives an empty string when the value holds no
// valid date.
QString dateShown(const QVariant& v) {
    const QDate d = dateFromDb(v);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}
} // namespace

frmKunden::frmKunden(QWidget* parent) : QWidget(parent) {
    buildUi();
    setupChildWindow(this, QStringLiteral("frmKunden"), kCaption);
    installStatusHints(this);

    // The wait cursor is restored at the end of the constructor, after the list is opened and the
    // first record shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    fillLists();
    // Only boxes 1 to 16 are cleared here; box 0 (KundenNr) and box 17 (lock date) are set or
    // cleared on the address sheet alone.
    clearTextBoxes(1, 16);
    m_memo->clear();
    // Grey until their lists are read in with "Einlesen".
    const QColor buttonFace = palette().color(QPalette::Button);
    // m_plz + m_ort joins both lists, so the postal code and place combos of both address sheets
    // turn grey.
    for (QComboBox* c : m_plz + m_ort)
        setFieldColor(c, buttonFace);
    // The address sheet is made current before sperrRegel, so the rule acts on the controls tagged
    // "Tab0".
    m_tabs->setCurrentIndex(Adresse);
    sperrRegel();
    openCustomerList();
    // With an empty list no record is shown, the boxes stay cleared and the title stays kCaption.
    if (m_kunden.recordCount() > 0) {
        m_kunden.moveLast();
        m_kunden.moveFirst();
        zeigeDatensatz();
    }
    // Called also for an empty list, where the position counts as -1 and all four navigation
    // buttons are disabled.
    navEnden();
    SetStatusText(QStringLiteral("Kunden-Akte geladen..."));
    QApplication::restoreOverrideCursor();
}

frmKunden::~frmKunden() = default;

void frmKunden::Aufruf() {
    showFixedChildWindow(this);
    raise();
    activateWindow();
}

void frmKunden::closeEvent(QCloseEvent* event) {
    // All three lists are closed, including those only opened by choosing their sheets.
    m_kunden.close();
    m_liefer.close();
    m_ansprech.close();
    SetStatusText(QString());
    QWidget::closeEvent(event);
}

void frmKunden::openCustomerList() {
    // Only "file in use" and "table locked" are retried, at once and up to kOpenAttempts attempts
    // in all; any other error, or the third failure, is logged and reported once and leaves
    // m_kunden closed. Example: two lock errors and then success open the list on attempt 3.
    for (int attempt = 1;; ++attempt) {
        try {
            m_kunden = RecordSet::openTable(OpenDataFile(), QStringLiteral("Kunden"), {}, {},
                                            QStringLiteral("KundenNr"));
            return;
        } catch (const DbError& e) {
            // The half-opened set is closed before a retry or the error report.
            m_kunden.close();
            const bool inUse = e.number() == Err::FileInUse || e.number() == Err::TableLocked;
            if (!inUse || attempt >= kOpenAttempts) {
                LogError(e, QStringLiteral("Fehler beim Öffnen der Kunden"), QStringLiteral("Form_Load;Formular=Kunden"));
                msgError(QStringLiteral("Es trat ein Fehler auf!"), kMsgTitle, this);
                return;
            }
        }
    }
}

// The tab index equals the Blatt value of the sheet shown.
int frmKunden::blatt() const {
    return m_tabs->currentIndex();
}

// The remarks sheet has no list of its own, so nullptr makes navigation and navEnden do nothing
// there.
RecordSet* frmKunden::shownList() {
    switch (blatt()) {
    case Adresse:
        return &m_kunden;
    case Lieferadresse:
        return &m_liefer;
    case Ansprechpartner:
        return &m_ansprech;
    default:
        return nullptr;
    }
}

// Both ends are included; example: clearTextBoxes(1, 16) clears 16 boxes.
void frmKunden::clearTextBoxes(int from, int to) {
    for (int i = from; i <= to; ++i)
        m_txt[i]->clear();
}

// Sets the button captions for the mode: Neu gives "Speichern"/"Abbrechen", Bearbeiten
// "Hinzufügen"/"Fertigstellen", browsing "Hinzufügen"/"Bearbeiten". It does not change which
// controls are writable; sperrRegel does that.
void frmKunden::setModus(Modus m) {
    m_modus = m;
    m_new->setText(m == Modus::Neu ? QStringLiteral("Speichern") : QStringLiteral("Hinzufügen"));
    m_edit->setText(m == Modus::Neu          ? QStringLiteral("Abbrechen")
                    : m == Modus::Bearbeiten ? QStringLiteral("Fertigstellen")
                                             : QStringLiteral("Bearbeiten"));
}

void frmKunden::zeigeDatensatz() {
    // Boxes 1 to 16 and the memo are cleared first, so a sheet never shows values of the previous
    // record or of another sheet.
    clearTextBoxes(1, 16);
    m_memo->clear();
    try {
        switch (blatt()) {
        case Adresse:
            zeigeAdresse();
            break;
        case Lieferadresse:
            zeigeLieferadresse();
            break;
        case Ansprechpartner:
            zeigeAnsprechpartner();
            break;
        default:
            // Bemerkungen reads the remark straight from the customer row.
            m_memo->setPlainText(m_kunden.text(QStringLiteral("Bemerkung")));
            break;
        }
        setCaption();
    } catch (const DbError& e) {
        // No current record, a null value and error number 0 count as an empty position rather
        // than a failure: no message is shown and setCaption is skipped.
        if (e.number() == Err::NoCurrentRecord || e.number() == Err::InvalidNull ||
            e.number() == 0) {
            // On the address sheet, standing before the first or after the last row also clears
            // the number and lock date boxes, which the clearing at the top leaves alone.
            if (blatt() == Adresse && (m_kunden.bof() || m_kunden.eof())) {
                m_txt[0]->clear();
                m_txt[17]->clear();
            }
            // With no rows at all the title falls back to kCaption.
            if (m_kunden.recordCount() == 0)
                setWindowTitle(kCaption);
            return;
        }
        msgError(QStringLiteral("Es trat ein Fehler auf!"), kMsgTitle, this);
    }
}

void frmKunden::zeigeAdresse() {
    const RecordSet& k = m_kunden;
    m_txt[0]->setText(k.text(QStringLiteral("KundenNr")));
    m_anrede[0]->setCurrentText(FindeAnredeText(k.field(QStringLiteral("AnredeID")).toInt()));
    // Field names map in order onto boxes 1 to 9: "Name" to m_txt[1], "Strasse" to m_txt[3],
    // "Internet" to m_txt[9].
    static const char* fields[] = {"Name",     "Vorname", "Strasse", "Telefon", "Telefax",
                                   "Telefon2", "Mobil",   "EMail",   "Internet"};
    for (int i = 0; i < 9; ++i)
        m_txt[i + 1]->setText(k.text(QString::fromLatin1(fields[i])));
    // Kept in m_gesperrt; the lock date is shown only while the customer is locked.
    m_gesperrt = k.field(QStringLiteral("SperreJN")).toBool();
    m_sperren->setChecked(m_gesperrt);
    m_sperren->setText(m_gesperrt ? QStringLiteral("gesperrt") : QStringLiteral("nicht gesperrt"));
    m_txt[17]->setText(m_gesperrt ? dateShown(k.field(QStringLiteral("DatumSperre"))) : QString());
    m_plz[0]->setCurrentText(k.text(QStringLiteral("plz")));
    m_ort[0]->setCurrentText(k.text(QStringLiteral("Ort")));
    const int bedingung = k.field(QStringLiteral("ZahlungsbedingungID")).toInt();
    // An ID of 0 means none and clears the combo text without a lookup.
    m_zahlungsbedingung->setCurrentText(bedingung ? FindeZahlungsbedingungID(bedingung)
                                                  : QString());
    const int art = k.field(QStringLiteral("ZahlungsartID")).toInt();
    m_zahlungsart->setCurrentText(art ? FindeZahlungsartID(art) : QString());
    // A category without its option button shows none selected.
    m_kategorieWert = k.field(QStringLiteral("KategorieID")).toInt();
    // An auto-exclusive button refuses to uncheck the checked one, so exclusivity is switched off
    // while all three are set. Example: KategorieID 2 checks m_kategorie[1] only, KategorieID 0
    // unchecks all.
    for (QPushButton* b : m_kategorie)
        b->setAutoExclusive(false);
    for (int i = 0; i < m_kategorie.size(); ++i)
        m_kategorie[i]->setChecked(i + 1 == m_kategorieWert);
    for (QPushButton* b : m_kategorie)
        b->setAutoExclusive(true);
    zeigeRechnungsangaben(k);
    const QString land =
        laendercode(QStringLiteral("qryprmLand"), k.field(QStringLiteral("LaenderID")));
    // findText gives -1 for an unknown code, which leaves no country selected.
    m_land[0]->setCurrentIndex(m_land[0]->findText(land));
}

void frmKunden::zeigeLieferadresse() {
    if (m_liefer.recordCount() == 0 || m_liefer.bof() || m_liefer.eof()) {
        // Nothing to show: the boxes must not keep another customer's address.
        m_plz[1]->setCurrentText(QString());
        m_ort[1]->setCurrentText(QString());
        m_land[1]->setCurrentIndex(-1);
        return;
    }
    const RecordSet& l = m_liefer;
    m_txt[10]->setText(l.text(QStringLiteral("Strasse")));
    m_txt[11]->setText(l.text(QStringLiteral("Telefon")));
    m_txt[12]->setText(l.text(QStringLiteral("Mobil")));
    m_plz[1]->setCurrentText(l.text(QStringLiteral("plz")));
    m_ort[1]->setCurrentText(l.text(QStringLiteral("Ort")));
    const QString land = laendercode(QStringLiteral("qryPrmLaenderLieferadressen"),
                                     l.field(QStringLiteral("LaenderID")));
    // An empty country code leaves the country combo as it was.
    if (!land.isEmpty())
        m_land[1]->setCurrentIndex(m_land[1]->findText(land));
}

void frmKunden::zeigeAnsprechpartner() {
    // Boxes 13 to 16 were already cleared by zeigeDatensatz; only the salutation needs resetting
    // here.
    if (m_ansprech.recordCount() == 0 || m_ansprech.bof() || m_ansprech.eof()) {
        m_anrede[1]->setCurrentText(QString());
        return;
    }
    const RecordSet& a = m_ansprech;
    m_anrede[1]->setCurrentText(FindeAnredeText(a.field(QStringLiteral("AnredeID")).toInt()));
    m_txt[13]->setText(a.text(QStringLiteral("Name")));
    m_txt[14]->setText(a.text(QStringLiteral("Vorname")));
    m_txt[15]->setText(a.text(QStringLiteral("Telefon")));
    m_txt[16]->setText(a.text(QStringLiteral("Mobil")));
}

void frmKunden::setCaption() {
    // Uses m_kunden on every sheet, so the title always counts customers.
    if (m_kunden.recordCount() == 0 || m_kunden.bof() || m_kunden.eof()) {
        setWindowTitle(kCaption);
        return;
    }
    // absolutePosition is zero-based; example: the fifth of 12 customers gives "Kunden - Akte  [
    // Datensatz 5 von 12 ]".
    setWindowTitle(kCaption + QStringLiteral("  [ Datensatz ") +
                   QString::number(m_kunden.absolutePosition() + 1) + QStringLiteral(" von ") +
                   QString::number(m_kunden.recordCount()) + QStringLiteral(" ]"));
}

void frmKunden::sperrRegel() {
    // Only browsing locks input; Neu and Bearbeiten both unlock.
    const bool writable = m_modus != Modus::Blaettern;
    // Controls belong to a sheet through their "Tag" property; example: the contact sheet's
    // controls carry "Tab2". Controls of other sheets are not touched.
    const QString tag = QStringLiteral("Tab%1").arg(blatt());
    const auto children = findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (w->property("Tag").toString() != tag)
            continue;
        // Text boxes become read-only, so their contents stay readable; other controls are
        // disabled instead.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(!writable);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->setReadOnly(!writable);
        else
            w->setEnabled(writable);
    }
}

void frmKunden::knopfRegel(bool enable, const QString& zweck) {
    // Enabling turns the edit button on always and, off the remarks sheet, all other buttons, with
    // search only on the address sheet; navEnden then disables the buttons at a list end.
    if (enable) {
        m_edit->setEnabled(true);
        if (blatt() != Bemerkungen) {
            for (QAbstractButton* b : m_nav)
                b->setEnabled(true);
            m_delete->setEnabled(true);
            m_new->setEnabled(true);
            m_suchen->setEnabled(blatt() == Adresse);
            navEnden();
        }
        return;
    }
    // Disabling leaves on only the buttons for zweck: "löschen" keeps delete, "neu" keeps new and
    // edit, any other value keeps edit alone.
    for (QAbstractButton* b : m_nav)
        b->setEnabled(false);
    m_suchen->setEnabled(false);
    m_delete->setEnabled(zweck == QStringLiteral("löschen"));
    m_new->setEnabled(zweck == QStringLiteral("neu"));
    m_edit->setEnabled(zweck != QStringLiteral("löschen"));
}

// The navigation buttons at an end of the shown list are of no use there.
void frmKunden::navEnden() {
    RecordSet* rs = shownList();
    // Outside browse mode the buttons keep the state knopfRegel gave them.
    if (!rs || m_modus != Modus::Blaettern)
        return;
    const int n = rs->recordCount();
    // Off a record the position counts as -1. Example: with 5 rows at position 4 only the first
    // two buttons are enabled; with 1 row none is.
    const int pos = (rs->bof() || rs->eof()) ? -1 : rs->absolutePosition();
    m_nav[0]->setEnabled(pos > 0);
    m_nav[1]->setEnabled(pos > 0);
    m_nav[2]->setEnabled(pos >= 0 && pos < n - 1);
    m_nav[3]->setEnabled(pos >= 0 && pos < n - 1);
}

void frmKunden::navigieren(int direction) {
    RecordSet* rs = shownList();
    if (!rs)
        return;
    try {
        // Errors from moving go to reportNavigationFailure and leave the boxes as they were.
        NavigateRecords(m_nav, *rs, direction);
        navEnden();
        zeigeDatensatz();
    } catch (const DbError& e) {
        reportNavigationFailure(e.number(), e.text());
    }
}

void frmKunden::blattGewechselt(int index) {
    if (index == Lieferadresse || index == Ansprechpartner) {
        // Off a customer row the key is an empty string instead of a field read with no current
        // row.
        const QVariant nr = (m_kunden.bof() || m_kunden.eof())
                                ? QVariant(QString())
                                : m_kunden.field(QStringLiteral("KundenNr"));
        const bool liefer = index == Lieferadresse;
        RecordSet& list = liefer ? m_liefer : m_ansprech;
        // The old set is replaced by an empty one before opening, so a failed open shows no rows
        // of the previous customer.
        list.close();
        list = RecordSet();
        try {
            // The rows of qryprmLieferadresse / qryprmAnsprechPartner, opened for editing.
            list = RecordSet::openTable(
                OpenDataFile(),
                liefer ? QStringLiteral("Lieferadressen") : QStringLiteral("Ansprechpartner"),
                QStringLiteral("KundenNr = ?"), {nr},
                liefer ? QStringLiteral("LieferadressenID") : QStringLiteral("AnsprechPartnerID"));
        } catch (const DbError&) {
            // the sheet then shows empty fields
        }
    }
    // Shown and locked after the list is in place, so both act on the new sheet.
    zeigeDatensatz();
    sperrRegel();
    if (index == Bemerkungen) {
        // On the remarks sheet only the edit button stays enabled.
        knopfRegel(false, QStringLiteral("bearbeiten"));
        m_suchen->setEnabled(false);
    } else {
        m_suchen->setEnabled(index == Adresse);
        knopfRegel(true);
    }
}

bool frmKunden::sucheDatensatz(const QString& KundenNr) {
    // Moving to another customer in the middle of a change would write the
    // input onto that customer.
    if (m_modus != Modus::Blaettern)
        return false;
    bool ok = false;
    // Leading and trailing blanks are ignored; example: " 1042 " finds customer 1042, while "10a"
    // is refused.
    const int nr = KundenNr.trimmed().toInt(&ok);
    if (!ok || m_kunden.recordCount() == 0)
        return false;
    // The position is remembered so that a miss leaves the customer shown before as the current
    // one.
    const int before = m_kunden.absolutePosition();
    m_kunden.moveFirst();
    if (!m_kunden.findFirst(QStringLiteral("KundenNr"), nr)) {
        m_kunden.moveTo(before);
        return false;
    }
    // Delivery addresses and contact persons always belong to the customer shown.
    if (blatt() != Adresse)
        m_tabs->setCurrentIndex(Adresse);
    else {
        // Only on the address sheet is the record shown here; from another sheet the tab is
        // switched to Adresse.
        zeigeDatensatz();
        navEnden();
    }
    return true;
}

bool frmKunden::eventFilter(QObject* watched, QEvent* event) {
    // The select-all is posted with a zero timer so it runs after the focus change has been
    // handled, and the click that gave focus does not undo it.
    if (event->type() == QEvent::FocusIn) {
        if (auto* e = qobject_cast<QLineEdit*>(watched); e && m_txt.contains(e))
            QTimer::singleShot(0, e, [e] { e->selectAll(); });
    }
    // A right mouse button held on the tab widget or anything in it highlights the required fields
    // of the current sheet, and releasing it removes the highlight.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        auto* target = qobject_cast<QWidget*>(watched);
        if (me->button() == Qt::RightButton && target &&
            (target == m_tabs || m_tabs->isAncestorOf(target))) {
            // Required boxes per sheet: name, street and telephone of the address; street and
            // telephone of the delivery address; name, first name and telephone of the contact
            // person; the remarks sheet adds the memo instead.
            static const QList<int> required[] = {{1, 3, 4}, {10, 11}, {13, 14, 15}, {}};
            QList<QWidget*> fields;
            for (int i : required[blatt()])
                fields << m_txt[i];
            if (blatt() == Bemerkungen)
                fields << m_memo;
            if (event->type() == QEvent::MouseButtonPress)
                HighlightFields(true, fields);
            else
                HighlightFields(false, fields);
        }
    }
    // The event is never consumed, so the watched widget still receives it.
    return QWidget::eventFilter(watched, event);
}

} // namespace zrv
