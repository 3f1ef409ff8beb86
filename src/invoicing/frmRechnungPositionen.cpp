/*
 * Builds the position tab: a row of six boxes and an activity memo that make up one invoice line,
 * buttons to save or delete it, and a service picker. Saving checks the header and the line first.
 * It then draws the invoice number, stores the header if it is new, and stores the position, all
 * in one transaction. Deleting removes the shown position and renumbers the rest. The record set
 * m_positions is refreshed after both. The picker lists main services by VorgangsNr or by name,
 * and opens frmAuswahl for the chosen service.
 */
#include "RechnungsReferenz.h"
#include "frmAuswahl.h"
#include "frmRechnung.h"

#include "data/ErrorLog.h"
#include "data/NumberRanges.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/FormChecks.h"
#include "ui/GermanNumber.h"
#include "ui/Navigation.h"
#include "ui/NumberRangeMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zrv {

namespace {
// The most characters the activity memo keeps. Longer text is cut back in the textChanged handler.
constexpr int kTaetigkeitMax = 8000;

// The boxes show two decimals, and a position stores what its boxes show, so
// that the printed lines multiply out.
constexpr int kStellen = 2;
QString betragText(double v) {
    return germanFixed(v, kStellen);
}
// An empty box counts as 0. Any other text is parsed as a German number and rounded half away from
// zero to two decimals, so "3,456" is stored as 3.46.
double zahlOderNull(const QLineEdit* box) {
    return box->text().isEmpty() ? 0.0 : roundHalfAway(toNumber(box->text()), kStellen);
}
} // namespace

// Builds the entry row, the unit row, the memo and the buttons. Each box has this form as an event
// filter, for focus tracking and key handling.
QWidget* frmRechnung::buildPositionTab() {
    auto* page = new QWidget;
    auto* frame = makeFrame(page, QStringLiteral("FrameRechnungspositionen"),
                            QStringLiteral("Einzelpositionen..."));
    auto* grid = new QGridLayout(frame);

    m_lblKunde = makeLabel(frame, QStringLiteral("lblKunde"), QStringLiteral("Kunde"));
    m_lblKunde->setFrameShape(QFrame::Panel);
    m_lblKunde->setFrameShadow(QFrame::Sunken);
    m_lblKunde->setMinimumWidth(420);
    grid->addWidget(m_lblKunde, 0, 0, 1, 6);

    m_lblLeistungen =
        makeLabel(frame, QStringLiteral("lblLeistungen"), QStringLiteral("VorgangsNr"));
    m_auswahl = new QComboBox(frame);
    m_auswahl->setObjectName(QStringLiteral("cmbAuswahl"));
    m_auswahl->setToolTip(QStringLiteral("Leistung auswählen"));
    m_auswahl->installEventFilter(this);
    m_wechseln = makeButton(frame, QStringLiteral("cmdWechseln"), QStringLiteral("H"),
                            QStringLiteral("Zwischen VorgangsNr und Hauptleistung wechseln"));
    m_wechseln->setMaximumWidth(30);
    grid->addWidget(m_lblLeistungen, 1, 0);
    grid->addWidget(m_auswahl, 1, 1, 1, 4);
    grid->addWidget(m_wechseln, 1, 5);

    struct Box {
        const char* label;
        const char* labelText;
        const char* tip;
    };
    // The box indices are used throughout: 0 Position, 1 Menge, 2 Preis, 3 Tagespauschale, 4
    // Rabatt, 5 Währung.
    static const Box boxes[] = {
        {"lblRechnungsposition", "Position", "Positionsnummer"},
        {"lblAnzahlStunden_0", "Menge", "Menge eingeben"},
        {"lblStundenlohn", "Preis", "Preis eingeben"},
        {"lblTagespauschale_0", "Tagespauschale", "Tagespauschale eingeben"},
        {"lblRabatt", "Rabatt", "Rabatt in % eingeben"},
        {"lblWaehrung", "Währung", "Währung eingeben"},
    };
    for (int i = 0; i < 6; ++i) {
        auto* box = makeLineEdit(frame, QStringLiteral("txtRechnungsposition_%1").arg(i),
                                 QString::fromUtf8(boxes[i].tip));
        box->setAlignment(Qt::AlignRight);
        box->setMaximumWidth(110);
        box->installEventFilter(this);
        m_pos << box;
        // There are three boxes per row, each after its label. Box 4, for example, goes to grid
        // row 3, with its label in column 2 and the box in column 3.
        const int row = 2 + i / 3, col = (i % 3) * 2;
        grid->addWidget(makeLabel(frame, QString::fromLatin1(boxes[i].label),
                                  QString::fromUtf8(boxes[i].labelText)),
                        row, col);
        grid->addWidget(box, row, col + 1);
        // The numeric boxes 1 to 4 refuse any edit that no longer starts a German number. The last
        // character is dropped, the cursor moves to the end, and the form beeps.
        if (i >= 1 && i <= 4)
            connect(box, &QLineEdit::textEdited, this, [box] {
                if (!box->text().isEmpty() && !isGermanNumberPrefix(box->text())) {
                    box->setText(box->text().chopped(1));
                    box->end(false);
                    QApplication::beep();
                }
            });
        // Leaving a box formats it. The currency box is not a number, so formatBox leaves it as it
        // is.
        if (i >= 1)
            onFieldLeft(box, [this, box] { formatBox(box); });
    }
    // The position number is shown but not editable. The flat-rate box starts disabled, because
    // tagespauschaleUmschalten enables it only while the Tagespauschale property is checked.
    m_pos[0]->setReadOnly(true);
    m_pos[0]->setEnabled(false);
    setFieldColor(m_pos[0], kColorRequired);
    m_pos[0]->setText(QStringLiteral("1"));
    m_pos[3]->setText(QStringLiteral("0"));
    m_pos[3]->setEnabled(false);
    m_pos[4]->setText(QStringLiteral("0"));
    m_pos[5]->setText(QStringLiteral("€"));

    m_taetigkeit = makeMemo(frame, QStringLiteral("txtRechnungsposition_6"),
                            QStringLiteral("Tätigkeit eingeben"));
    m_taetigkeit->setFixedHeight(m_taetigkeit->fontMetrics().lineSpacing() * 6 + 12);
    m_taetigkeit->installEventFilter(this);
    // Text that grows past the limit, from typing or pasting, is cut back to the first
    // kTaetigkeitMax characters, with the cursor placed at the end.
    connect(m_taetigkeit, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_taetigkeit->toPlainText();
        if (t.size() > kTaetigkeitMax) {
            m_taetigkeit->setPlainText(t.left(kTaetigkeitMax));
            m_taetigkeit->moveCursor(QTextCursor::End);
        }
    });
    grid->addWidget(buildEinheitZeile(frame), 4, 1, 1, 5);
    grid->addWidget(makeLabel(frame, QStringLiteral("lblTaetigkeit"), QStringLiteral("Tätigkeit")),
                    5, 0, Qt::AlignTop);
    grid->addWidget(m_taetigkeit, 5, 1, 1, 5);

    auto* buttons = new QHBoxLayout;
    m_new = makeButton(frame, QStringLiteral("cmdNew"), QStringLiteral("&Neu / Bearbeiten"),
                       QStringLiteral("Position speichern und nächste vorbereiten"));
    m_delete = makeButton(frame, QStringLiteral("cmdDelete"), QStringLiteral("&Löschen"),
                          QStringLiteral("Angezeigte Position löschen"));
    buttons->addStretch();
    buttons->addWidget(m_new);
    buttons->addWidget(m_delete);
    grid->addLayout(buttons, 6, 0, 1, 6);

    connect(m_new, &QPushButton::clicked, this, &frmRechnung::PositionSpeichernUndWeiter);
    connect(m_delete, &QPushButton::clicked, this, &frmRechnung::positionLoeschen);
    connect(m_wechseln, &QPushButton::clicked, this, &frmRechnung::wechseln);
    connect(m_auswahl, &QComboBox::activated, this, &frmRechnung::auswahlGewaehlt);

    auto* v = new QVBoxLayout(page);
    v->addWidget(frame);
    v->addStretch();
    return page;
}

// Text that is empty or unparsable is left untouched. For example, "1,5" becomes "1,50".
void frmRechnung::formatBox(QLineEdit* box) {
    bool ok = false;
    const double v = toNumber(box->text(), &ok);
    if (box->text().isEmpty() || !ok)
        return;
    // Formatting is no change of the user's: a typed value stays typed.
    const bool typed = box->isModified();
    box->setText(betragText(v));
    box->setModified(typed);
}

// Price and flat rate are exclusive: only one of the two boxes is enabled.
void frmRechnung::tagespauschaleUmschalten() {
    const bool on = m_eigenschaften[1]->isChecked();
    m_pos[2]->setEnabled(!on);
    m_pos[3]->setEnabled(on);
}

// Focus arriving at the picker sets bolAuswahlAktiv, which auswahlGewaehlt requires. Every key
// press goes to positionKeyFilter, and keys it does not handle go on to QWidget.
bool frmRechnung::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_auswahl && e->type() == QEvent::FocusIn)
        bolAuswahlAktiv = true;
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, e);
    bool handled = false;
    positionKeyFilter(watched, e, &handled);
    return handled || QWidget::eventFilter(watched, e);
}

// Escape clears the memo or the row box it was pressed in. Return and Enter in the memo are not
// handled, so they still insert new lines.
void frmRechnung::positionKeyFilter(QObject* watched, QEvent* e, bool* handled) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (watched == m_taetigkeit) {
        if (key == Qt::Key_Escape) {
            m_taetigkeit->clear();
            *handled = true;
        }
        return;
    }
    const int i = m_pos.indexOf(qobject_cast<QLineEdit*>(watched));
    if (i < 0)
        return;
    if (key == Qt::Key_Escape) {
        m_pos[i]->clear();
        *handled = true;
        return;
    }
    // Enter in the read-only position box, index 0, is left unhandled.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || i < 1)
        return;
    *handled = true;
    // Enter on an empty box beeps and keeps the focus there.
    if (m_pos[i]->text().isEmpty()) {
        QApplication::beep();
        return;
    }
    // Enter leaves the box as Tab and the mouse do.
    formatBox(m_pos[i]);
    // Focus follows the entry order. Menge goes to the flat rate or the price, depending on
    // Tagespauschale. Price goes to Rabatt, flat rate to Rabatt, Rabatt to Währung, and Währung to
    // the memo.
    QWidget* next = nullptr;
    switch (i) {
    case 1:
        next = m_eigenschaften[1]->isChecked() ? m_pos[3] : m_pos[2];
        break;
    case 2:
        next = m_pos[4];
        break;
    case 3:
    case 4:
        next = m_pos[i + 1];
        break;
    default:
        next = m_taetigkeit;
    }
    next->setFocus();
}

// Clears boxes 1 to 5, the memo and the unit. The currency returns to "€", and focus goes to
// Menge. The position number is left to the caller.
void frmRechnung::leereEingabezeile() {
    for (int i = 1; i <= 5; ++i)
        m_pos[i]->clear();
    m_taetigkeit->clear();
    m_pos[5]->setText(QStringLiteral("€"));
    einheitLeeren();
    m_pos[1]->setFocus();
}

// Draws the next number from the "ReAus" range only when the window has no number yet. The header
// and details are stored only if bolKopfAngelegt is false. The caller's positions callback then
// runs in the same transaction. kopfSchritt is true only while kopfAnlegen runs, so a duplicate
// key there means the number was already taken. It returns true only after commit.
bool frmRechnung::nummerZiehenUndAnlegen(const QString& funktionsname, bool meldeFehler,
                                         const std::function<void(Database&, int)>& positions) {
    const bool neu = !hatNummer();
    bool kopfSchritt = false;
    int nr = 0;
    try {
        // The lookups open their own connection: read them before writing.
        RechnungsKopfDaten kopf = kopfAusControls();
        const KopfAngaben angaben = angabenAusControls();
        auto db = OpenDataFile();
        // Number, header and positions are stored together or not at all: a failure
        // leaves no gap in the numbers and no number in this window.
        Transaction t(*db, true);
        nr = neu ? NextNumber(*db, QStringLiteral("ReAus"), 1) : nummer();
        if (!bolKopfAngelegt) {
            kopf.RechnungsNr = nr;
            kopfSchritt = true;
            RechnungsDaten::kopfAnlegen(*db, kopf);
            kopfSchritt = false;
            RechnungsDaten::angabenSchreiben(*db, nr, kopf.RechnungsJahr, angaben);
        }
        positions(*db, nr);
        t.commit();
    } catch (const DbError& e) {
        const bool vergeben = kopfSchritt && e.number() == Err::DuplicateKey;
        LogError(e,
                 kopfSchritt ? QStringLiteral("Fehler beim Anlegen der Rechnung")
                             : QStringLiteral("Fehler beim Speichern der Rechnungsposition"),
                 kopfSchritt ? QStringLiteral("RechnungsKopfAnlegen") : funktionsname);
        // An exhausted number range gets its own message. No other message is shown after it.
        if (msgNumberRangeUsedUp(e, this))
            return false;
        if (vergeben) {
            msgError(QStringLiteral("Die Rechnungsnummer %1 ist bereits vergeben. Es wurde nichts "
                                    "gespeichert.\r\nBitte prüfen Sie den Nummernkreis „ReAus“ "
                                    "unter „Nummerkreise“.")
                         .arg(RechnungsReferenz::text(jahr(), nr)),
                     kMsgTitle, this);
        } else if (dynamic_cast<const RechnungGesperrt*>(&e)) {
            msgInfo(e.text(), kMsgTitle, this);
            setEditingEnabled(false);
        } else if (meldeFehler) {
            msgError(QStringLiteral("Fehler beim Speichern der Rechnungsposition"), kMsgTitle,
                     this);
        }
        return false;
    }
    // The number, header flag and tabs 4 and 5 change only after a successful commit. A failure
    // leaves the window as it was.
    m_nr->setText(QString::number(nr));
    bolKopfAngelegt = true;
    m_tabs->setTabEnabled(4, true);
    m_tabs->setTabEnabled(5, true);
    return true;
}

// The header is checked first, then the required boxes, then the numbers. Only then is anything
// stored.
void frmRechnung::PositionSpeichernUndWeiter() {
    if (!kopfPruefen())
        return;
    // The position is checked before a number is drawn, so an incomplete line
    // leaves neither a number gap nor an invoice without positions.
    const bool pauschale = m_eigenschaften[1]->isChecked();
    // With a flat rate, the price box is not required.
    if (CheckRequiredFields(pauschale ? QList<QWidget*>{m_pos[1], m_taetigkeit}
                                      : QList<QWidget*>{m_pos[1], m_pos[2], m_taetigkeit}))
        return;
    if (!positionsZahlenPruefen())
        return;
    PositionDaten p;
    p.Position = m_pos[0]->text().toInt();
    // The amounts are stored rounded to two decimals, the same way the boxes show them.
    p.AnzahlStunden = zahlOderNull(m_pos[1]);
    p.Stundenlohn = zahlOderNull(m_pos[2]);
    p.Tagespauschale = zahlOderNull(m_pos[3]);
    p.Rabatt = zahlOderNull(m_pos[4]);
    p.Waehrung = m_pos[5]->text();
    p.Taetigkeit = m_taetigkeit->toPlainText();
    p.Einheit = m_einheit->currentText();
    p.LohnJN = m_lohn->isChecked();
    const bool ok = nummerZiehenUndAnlegen(
        QStringLiteral("RechnungsPositionSpeichern"), true,
        [&](Database& db, int nr) { RechnungsDaten::positionSpeichern(db, nr, jahr(), p); });
    if (!ok)
        return;
    // After saving, the next number is the saved one plus 1, so saving position 3 prepares
    // position 4.
    if (m_positions.isOpen())
        runLoggedVoid(QStringLiteral("RechnungsPositionSpeichern"), QString(),
                      [&] { m_positions.requery(); });
    m_pos[0]->setText(QString::number(p.Position + 1));
    leereEingabezeile();
}

// The numbers of the entry row as they will be stored: numbers, a discount
// within 0 to 100, large values confirmed; then shown as stored.
bool frmRechnung::positionsZahlenPruefen() {
    // Only enabled boxes with text are checked for numbers, so the disabled price box is skipped
    // while a flat rate is in use.
    QList<QWidget*> numbers;
    for (int i = 1; i <= 4; ++i)
        if (m_pos[i]->isEnabled() && !m_pos[i]->text().trimmed().isEmpty())
            numbers << m_pos[i];
    if (CheckNumericFields(numbers) || CheckDiscount(m_pos[4]) ||
        !ConfirmLargeValues({m_pos[1], m_pos[2], m_pos[3]}))
        return false;
    for (int i = 1; i <= 4; ++i)
        formatBox(m_pos[i]);
    return true;
}

// Deletes the position whose number is shown, after the user confirms. The remaining positions are
// renumbered, and the box then shows the count plus 1. With five positions, deleting number 2
// leaves 1 to 4 and shows 5.
void frmRechnung::positionLoeschen() {
    const QString pos = m_pos[0]->text();
    if (!askYesNo(
            QStringLiteral("Möchten Sie die Rechnungsposition: %1 wirklich löschen?").arg(pos)))
        return;
    const QString funktion = QStringLiteral("RechnngsPositionenLoeschen");
    const QString beschreibung = QStringLiteral("Fehler beim löschen der Rechnungsposition");
    bool deleted = false;
    int count = 0;
    try {
        // Without an invoice number nothing is stored yet, so deleted stays false.
        if (hatNummer()) {
            auto db = OpenDataFile();
            Transaction t(*db, true);
            deleted = RechnungsDaten::positionLoeschen(*db, nummer(), jahr(), pos.toInt());
            if (deleted) {
                RechnungsDaten::positionenNummerieren(*db, nummer(), jahr());
                count = RechnungsDaten::positionenAnzahl(*db, nummer(), jahr());
            }
            t.commit();
        }
    } catch (const DbError& e) {
        LogError(e, beschreibung, funktion);
        // A locked invoice freezes the form, as it does when saving.
        if (dynamic_cast<const RechnungGesperrt*>(&e)) {
            msgInfo(e.text(), kMsgTitle, this);
            setEditingEnabled(false);
        } else {
            msgError(
                QStringLiteral("Die Rechnungsposition %1 konnte nicht gelöscht werden.").arg(pos),
                kMsgTitle, this);
        }
        return;
    }
    if (!deleted) {
        // The shown number is the next new position: there is nothing to delete.
        LogError(Err::NoCurrentRecord, QStringLiteral("Keine Rechnungsposition %1").arg(pos),
                 beschreibung, funktion, QDateTime::currentDateTime(), Session::CurrentUser);
        return;
    }
    leereEingabezeile();
    // The record set is requeried to drop the deleted row, then moved to its last record.
    if (m_positions.isOpen()) {
        runLoggedVoid(funktion, QString(), [&] { m_positions.requery(); });
        m_positions.moveLast();
    }
    m_pos[0]->setText(QString::number(count + 1));
}

// A false result from positionenNummerieren returns false without commit. A DbError is logged and
// also gives false.
bool frmRechnung::RechnungspositionenNummerieren(int nr, int year) {
    return runLogged(QStringLiteral("RechnungspositionenNummerieren"),
                     QStringLiteral("Fehler beim nummerieren der Rechnungspositionen"), false, [&] {
                         auto db = OpenDataFile();
                         Transaction t(*db);
                         if (!RechnungsDaten::positionenNummerieren(*db, nr, year))
                             return false;
                         t.commit();
                         return true;
                     });
}

// Reopens the positions of the shown invoice, ordered by Position. If opening fails, it returns
// and leaves the record set closed. Only a locked table gets a message.
void frmRechnung::positionenOeffnen() {
    m_positions.close();
    try {
        m_positions = RecordSet::open(
            OpenDataFile(),
            QStringLiteral("SELECT * FROM RechnungsPositionen WHERE RechnungsNr = ? AND "
                           "RechnungsJahr = ? ORDER BY Position"),
            {nummer(), jahr()});
    } catch (const DbError& e) {
        if (e.number() == Err::TableLocked)
            msgError(QStringLiteral("Die Tabelle ist bereits geöffnet"));
        return;
    }
    const auto nav = navButtons(this);
    // The record set starts at the first record, so when exactly four navigation buttons are
    // found, the two backward ones are disabled.
    if (nav.size() == 4) {
        nav[0]->setEnabled(false);
        nav[1]->setEnabled(false);
        nav[2]->setEnabled(true);
        nav[3]->setEnabled(true);
    }
    if (m_positions.recordCount() > 0) {
        m_positions.moveFirst();
        RechnungspositionAnzeigen();
    }
}

// Copies the current position into the row. The amounts are shown with two decimals. A field that
// fails to read is skipped, and its box keeps its earlier text.
void frmRechnung::RechnungspositionAnzeigen() {
    auto set = [this](QWidget* box, const char* field, bool format) {
        try {
            const QVariant v = m_positions.field(QString::fromLatin1(field));
            const QString t = format ? betragText(v.toDouble()) : v.toString();
            if (auto* line = qobject_cast<QLineEdit*>(box))
                line->setText(t);
            else
                static_cast<QPlainTextEdit*>(box)->setPlainText(t);
        } catch (const DbError&) {
        }
    };
    set(m_pos[0], "Position", false);
    set(m_pos[1], "AnzahlStunden", true);
    set(m_pos[2], "Stundenlohn", true);
    set(m_pos[3], "Tagespauschale", true);
    set(m_pos[4], "Rabatt", true);
    set(m_pos[5], "Waehrung", false);
    set(m_taetigkeit, "Taetigkeit", false);
    einheitAnzeigen();
}

// Refills the picker from the main services that are not blocked. They are sorted numerically by
// VorgangsNr, then as text. The mode "Hauptleistung" lists names, and any other mode lists
// numbers. If there are no rows, the picker and the switch button are disabled. lngHLMenge goes
// back to 0 on each refill.
void frmRechnung::FuelleCombobox(const QString& mode) {
    m_filling = true;
    m_auswahl->clear();
    lngHLMenge = 0;
    try {
        const QueryResult r = OpenDataFile()->query(QStringLiteral(
            "SELECT VorgangsNr, Hauptleistung FROM Hauptleistungen WHERE SperreJN = 0 "
            "ORDER BY CAST(VorgangsNr AS INTEGER), VorgangsNr"));
        const bool none = r.isEmpty();
        m_auswahl->setEnabled(!none);
        m_wechseln->setEnabled(!none);
        const int col = mode == QLatin1String("Hauptleistung") ? 1 : 0;
        for (const auto& row : r.rows)
            m_auswahl->addItem(row[col].toString());
        if (!none)
            m_auswahl->setCurrentIndex(0);
    } catch (const DbError& e) {
        // No current record and an invalid null leave the picker as it is and mark it active.
        // Other errors get a general message.
        if (e.number() == Err::NoCurrentRecord || e.number() == Err::InvalidNull)
            bolAuswahlAktiv = true;
        else
            msgError(QStringLiteral("Es trat ein Fehler auf!"), QStringLiteral("ZRV Tallmark"));
    }
    m_filling = false;
}

// Switches the label and button between "VorgangsNr"/"H" and "Hauptleistung"/"V", and refills the
// list. bolAuswahlAktiv is cleared, so no service counts as chosen until the picker gets focus
// again.
void frmRechnung::wechseln() {
    bolAuswahlAktiv = false;
    if (m_lblLeistungen->text() == QLatin1String("VorgangsNr")) {
        m_lblLeistungen->setText(QStringLiteral("Hauptleistung"));
        m_wechseln->setText(QStringLiteral("V"));
        FuelleCombobox(QStringLiteral("Hauptleistung"));
    } else {
        m_lblLeistungen->setText(QStringLiteral("VorgangsNr"));
        m_wechseln->setText(QStringLiteral("H"));
        FuelleCombobox(QStringLiteral("VorgangsNr"));
    }
}

// Acts only on a user choice in an active, filled picker. frmAuswahl gets mode 1 with the name, or
// mode 2 with the VorgangsNr, and opens only if the service has partial services.
void frmRechnung::auswahlGewaehlt() {
    if (!bolAuswahlAktiv || m_filling || m_auswahl->count() == 0)
        return;
    const bool byName = m_lblLeistungen->text() == QLatin1String("Hauptleistung");
    const QString text = m_auswahl->currentText();
    frmAuswahl auswahl(this, this);
    auswahl.FuelleListe(byName ? 1 : 2, lngHLMenge, byName ? text : QString(),
                        byName ? QString() : text);
    if (auswahl.hatTeilleistungen())
        auswahl.exec();
}

} // namespace zrv
