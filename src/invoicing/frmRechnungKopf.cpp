/*
 * Builds the invoice window's header tab: client, customer, the four invoice properties, remarks,
 * payment terms and the details frame. It also fills the choice lists and reacts to choices in
 * them. It gathers the header into RechnungsKopfDaten, checks it, changes a stored header, and
 * shows a header from the record set m_liste. While m_filling is set, the combo boxes' change
 * handlers do nothing. Code that sets a combo box itself raises m_filling around the change and
 * then calls the handler it wants, in the order it needs.
 */
#include "KundenSuche.h"
#include "frmRechnung.h"

#include "data/ErrorLog.h"
#include "data/Lookups.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/FormChecks.h"
#include "ui/ListFillers.h"
#include "ui/GermanNumber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zrv {

namespace {
// A null value gives empty text, so a payment term without discount shows blank boxes rather than
// "0".
QString zahl(const QVariant& v) {
    return v.isNull() ? QString() : germanNumber(v.toDouble());
}
} // namespace

// Builds the widgets and lays out the five frames. The change handlers are connected only at the
// end, after every widget they touch exists.
QWidget* frmRechnung::buildKopfTab() {
    auto* page = new QWidget;
    auto* mandantFrame =
        makeFrame(page, QStringLiteral("Frame6"), QStringLiteral("Mandant wählen ..."));
    auto* mandantRow = new QHBoxLayout(mandantFrame);
    m_mandant = new QComboBox(mandantFrame);
    m_mandant->setObjectName(QStringLiteral("cmbMandant"));
    m_mandant->setToolTip(QStringLiteral("Mandant auswählen"));
    // Shows the name that mandantGewaehlt looks up for the chosen client ID. The box is for
    // display only.
    m_mandantName = makeLineEdit(mandantFrame, QStringLiteral("txtMandant"), QString());
    m_mandantName->setReadOnly(true);
    m_mandantName->setEnabled(false);
    mandantRow->addWidget(m_mandant);
    mandantRow->addWidget(m_mandantName, 1);

    auto* kundeFrame =
        makeFrame(page, QStringLiteral("FrameRechnungskopf"), QStringLiteral("Kunde wählen..."));
    auto* kundeGrid = new QGridLayout(kundeFrame);
    m_kunde = new QComboBox(kundeFrame);
    m_kunde->setObjectName(QStringLiteral("cmbKunde"));
    m_kunde->setToolTip(QStringLiteral("Kunde auswählen"));
    m_suchen = makeButton(kundeFrame, QStringLiteral("cmdSuchen"), QStringLiteral("..."),
                          QStringLiteral("Kunden suchen"));
    m_suchen->setMaximumWidth(30);
    kundeGrid->addWidget(m_kunde, 0, 0);
    kundeGrid->addWidget(m_suchen, 0, 1);
    // The six boxes are filled by kundeGewaehlt in this order: Anrede, Name, Vorname, Strasse,
    // Plz, Ort. Boxes 0 and 3 span both columns, and the other boxes stand in pairs.
    for (int i = 0; i < 6; ++i) {
        auto* box = makeLineEdit(kundeFrame, QStringLiteral("txtKunde_%1").arg(i), QString());
        box->setReadOnly(true);
        box->setEnabled(false);
        m_kundeBoxes << box;
    }
    kundeGrid->addWidget(m_kundeBoxes[0], 1, 0, 1, 2);
    kundeGrid->addWidget(m_kundeBoxes[1], 2, 0);
    kundeGrid->addWidget(m_kundeBoxes[2], 2, 1);
    kundeGrid->addWidget(m_kundeBoxes[3], 3, 0, 1, 2);
    kundeGrid->addWidget(m_kundeBoxes[4], 4, 0);
    kundeGrid->addWidget(m_kundeBoxes[5], 4, 1);

    auto* eigFrame = makeFrame(page, QStringLiteral("FrameRechnungseigenschaften"),
                               QStringLiteral("Rechnungseigenschaften"));
    auto* eigRow = new QVBoxLayout(eigFrame);
    const QStringList eig{QStringLiteral("Fahrtkosten"), QStringLiteral("Tagespauschale"),
                          QStringLiteral("Gutschrift"), QStringLiteral("MwSt")};
    // The property indices are used throughout the form: 0 Fahrtkosten, 1 Tagespauschale, 2
    // Gutschrift, 3 MwSt. The signal clicked fires only on user clicks, so eigenschaftGeklickt
    // never runs when code sets a box.
    for (int i = 0; i < eig.size(); ++i) {
        auto* box = new QCheckBox(eig[i], eigFrame);
        box->setObjectName(QStringLiteral("chkEingenschaften_%1").arg(i));
        eigRow->addWidget(box);
        m_eigenschaften << box;
        connect(box, &QCheckBox::clicked, this, [this, i] { eigenschaftGeklickt(i); });
    }
    // MwSt starts checked. mandantGewaehlt may clear it for a new header.
    m_eigenschaften[3]->setChecked(true);
    // The toggled handlers also run when RechnungsKopfDatenAnzeigen sets stored values.
    // Fahrtkosten shows or hides tab 2, and Tagespauschale swaps the price and flat-rate boxes.
    connect(m_eigenschaften[0], &QCheckBox::toggled, this,
            [this](bool on) { m_tabs->setTabVisible(2, on); });
    connect(m_eigenschaften[1], &QCheckBox::toggled, this, &frmRechnung::tagespauschaleUmschalten);
    // A credit note only disables Fahrtkosten and Tagespauschale here. Clearing them happens in
    // eigenschaftGeklickt, on a user click only.
    connect(m_eigenschaften[2], &QCheckBox::toggled, this, [this](bool on) {
        m_eigenschaften[0]->setEnabled(!on);
        m_eigenschaften[1]->setEnabled(!on);
    });

    auto* bemFrame = makeFrame(page, QStringLiteral("Frame3"), QStringLiteral("Bemerkungen"));
    auto* bemRow = new QVBoxLayout(bemFrame);
    m_bemerkung = makeMemo(bemFrame, QStringLiteral("txtBemerkungen"),
                           QStringLiteral("Bemerkungen zur Rechnung"));
    // The memo is four text lines high, plus 12 pixels for the frame.
    m_bemerkung->setFixedHeight(m_bemerkung->fontMetrics().lineSpacing() * 4 + 12);
    bemRow->addWidget(m_bemerkung);
    bemRow->addStretch(1);

    auto* zbFrame =
        makeFrame(page, QStringLiteral("Frame4"), QStringLiteral("Zahlungskonditionen"));
    auto* zbGrid = new QGridLayout(zbFrame);
    m_zahlungsbedingung = new QComboBox(zbFrame);
    m_zahlungsbedingung->setObjectName(QStringLiteral("cmbZahlungsbedingung"));
    m_zahlungsbedingung->setToolTip(QStringLiteral("Zahlungsbedingung auswählen"));
    m_zahlungsart = new QComboBox(zbFrame);
    m_zahlungsart->setObjectName(QStringLiteral("cmbZahlunsart"));
    m_zahlungsart->setToolTip(QStringLiteral("Zahlungsart auswählen"));
    zbGrid->addWidget(m_zahlungsbedingung, 0, 0, 1, 3);
    zbGrid->addWidget(m_zahlungsart, 1, 0, 1, 3);
    // Each pair is an object name and a caption. The three boxes below receive Skontotage, Skonto1
    // and Skonto2 from zahlungsbedingungGewaehlt, in that order.
    const char* labels[][2] = {
        {"lblSkontoTage_0", "Skonto Tage"}, {"lblSkonto1", "Skonto 1"}, {"Label1", "Skonto 2"}};
    for (int i = 0; i < 3; ++i) {
        zbGrid->addWidget(
            makeLabel(zbFrame, QString::fromLatin1(labels[i][0]), QString::fromUtf8(labels[i][1])),
            2, i);
        auto* box =
            makeLineEdit(zbFrame, QStringLiteral("txtZahlungsbedingungen_%1").arg(i), QString());
        box->setReadOnly(true);
        box->setEnabled(false);
        box->setAlignment(Qt::AlignRight);
        zbGrid->addWidget(box, 3, i);
        m_skonto << box;
    }

    auto* grid = new QGridLayout(page);
    grid->addWidget(mandantFrame, 0, 0, 1, 2);
    grid->addWidget(kundeFrame, 1, 0);
    grid->addWidget(eigFrame, 1, 1);
    grid->addWidget(bemFrame, 2, 0);
    grid->addWidget(zbFrame, 2, 1);
    grid->addWidget(buildAngabenFrame(page), 3, 0, 1, 2);
    grid->setColumnStretch(0, 1);

    // The guard keeps fillLists and the display code from starting lookups while they set indices
    // themselves.
    connect(m_mandant, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            mandantGewaehlt();
    });
    connect(m_kunde, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            kundeGewaehlt();
    });
    connect(m_zahlungsbedingung, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            zahlungsbedingungGewaehlt();
    });
    connect(m_suchen, &QPushButton::clicked, this, [this] { KundenSucheOeffnen(this); });
    return page;
}

// The lists are filled under m_filling, so filling starts no handler.
void frmRechnung::fillLists() {
    m_filling = true;
    runLoggedVoid(QStringLiteral("Form_Load;Formular=Rechnung"),
                  QStringLiteral("Fehler beim Füllen der Auswahllisten"), [&] {
                      MandantenIDsAnzeigen(m_mandant);
                      ZahlungsbedingungenAnzeigen(m_zahlungsbedingung);
                      ZahlungsartenAnzeigen(m_zahlungsart);
                      KundenAnzeigen(m_kunde);
                  });
    // Index -1 leaves all four boxes empty. A new invoice then has no choice until the user makes
    // one, and kopfPruefen reports the empty boxes.
    for (QComboBox* c : {m_mandant, m_zahlungsbedingung, m_zahlungsart, m_kunde})
        c->setCurrentIndex(-1);
    m_filling = false;
}

// Empty text means no selection, for example after fillLists resets the index to -1.
void frmRechnung::mandantGewaehlt() {
    if (m_mandant->currentText().isEmpty())
        return;
    runLoggedVoid(QStringLiteral("cmbMandant_Click;Formular=Rechnung"),
                  QStringLiteral("Fehler beim Ermitteln des Mandanten"), [&] {
                      // The client's name goes into m_mandantName. The small-business flag clears
                      // MwSt only while the header is not yet stored. A stored header keeps its
                      // own MwSt flag.
                      FindeMandantName(m_mandant->currentText().toInt(), m_mandantName);
                      // A small business under § 19 UStG charges no VAT.
                      if (!bolKopfAngelegt &&
                          OpenDataFile()
                                  ->scalar(QStringLiteral("SELECT KleinunternehmerJN FROM "
                                                          "Adressen WHERE AdressenID = ?"),
                                           {m_mandant->currentText().toInt()})
                                  .toInt() != 0)
                          m_eigenschaften[3]->setChecked(false);
                  });
}

// Shows the chosen customer, refreshes the payment terms and proposes header details. It then
// opens the tabs that need a customer.
void frmRechnung::kundeGewaehlt() {
    if (m_kunde->currentText().isEmpty())
        return;
    const bool ok =
        runLoggedVoid(QStringLiteral("cmbKunde_Click;Formular=Rechnung"),
                      QStringLiteral("Fehler beim Anzeigen des Kunden"), [&] {
                          int nr = m_kunde->currentText().toInt();
                          // KundeAnzeigen also sets the payment-term and payment-method boxes.
                          // m_filling stops that change from running zahlungsbedingungGewaehlt in
                          // the middle of the lookup. The call is made explicitly once the lookup
                          // has succeeded.
                          m_filling = true;
                          KundeAnzeigen(nr, m_lblKunde, m_zahlungsbedingung, m_zahlungsart);
                          m_filling = false;
                          const QString texts[] = {Session::KundeAnrede,  Session::KundeName,
                                                   Session::KundeVorname, Session::KundeStrasse,
                                                   Session::KundePlz,     Session::KundeOrt};
                          for (int i = 0; i < 6; ++i)
                              m_kundeBoxes[i]->setText(texts[i]);
                      });
    // Resets the flag again in case the lookup threw between its set and reset.
    m_filling = false;
    if (!ok)
        return;
    zahlungsbedingungGewaehlt();
    // A failure here is logged with no message. The header details are proposed differently for
    // private customers.
    runLoggedVoid(QStringLiteral("cmbKunde_Click;Formular=Rechnung"), QString(), [&] {
        const QVariant privat = OpenDataFile()->scalar(
            QStringLiteral("SELECT PrivatkundeJN FROM Kunden WHERE KundenNr = ?"),
            {m_kunde->currentText().toInt()});
        angabenVorschlagen(privat.toInt() != 0);
    });
    // Tabs 1 to 3 open as soon as a customer is shown. Tabs 4 and 5 open only while editing or
    // once the header has been stored.
    for (int i = 1; i <= 3; ++i)
        m_tabs->setTabEnabled(i, true);
    if (m_mode == kBearbeiten || bolKopfAngelegt)
        for (int i = 4; i <= 5; ++i)
            m_tabs->setTabEnabled(i, true);
}

// On this non-editable combo box, the text selects the item that matches it. A change of index
// then runs kundeGewaehlt. If no item matches, the selection stays as it was.
void frmRechnung::KundeUebernehmen(int KundenNr) {
    m_kunde->setCurrentText(QString::number(KundenNr));
}

// Looks up the discount days and the two discount rates by the term's text. If no row is found,
// all three boxes are emptied.
void frmRechnung::zahlungsbedingungGewaehlt() {
    if (m_zahlungsbedingung->currentText().isEmpty())
        return;
    const bool ok = runLoggedVoid(
        QStringLiteral("cmbZahlungsbedingung_Click;Formular=Rechnung"),
        QStringLiteral("Fehler beim Ermitteln der Zahlungsbedingungen"), [&] {
            const QueryResult r = OpenDataFile()->query(
                QStringLiteral("SELECT Skontotage, Skonto1, Skonto2 FROM Zahlungsbedingungen "
                               "WHERE Zahlungsbedingung = ?"),
                {m_zahlungsbedingung->currentText()});
            for (int i = 0; i < 3; ++i)
                m_skonto[i]->setText(r.isEmpty() ? QString() : zahl(r.rows[0][i]));
        });
    if (!ok)
        msgError(QStringLiteral("Fehler beim Anzeigen der Rechnung"));
}

// Checking Gutschrift by hand unchecks Fahrtkosten and Tagespauschale. Their toggled handlers then
// hide tab 2 and re-enable the price box.
void frmRechnung::eigenschaftGeklickt(int index) {
    if (index == 2 && m_eigenschaften[2]->isChecked()) {
        m_eigenschaften[0]->setChecked(false);
        m_eigenschaften[1]->setChecked(false);
    }
}

// The IDs come from the combo texts. An empty text gives 0 through toInt, and an empty payment
// method skips the lookup and gives 0.
RechnungsKopfDaten frmRechnung::kopfAusControls() const {
    RechnungsKopfDaten k;
    k.RechnungsNr = nummer();
    k.RechnungsJahr = jahr();
    k.AdressenID = m_mandant->currentText().toInt();
    k.KundenNr = m_kunde->currentText().toInt();
    k.ZahlungsbedingungID = ZahlungsbedingungIDAusText(m_zahlungsbedingung->currentText());
    k.ZahlungsartID = m_zahlungsart->currentText().isEmpty()
                          ? 0
                          : FindeZahlungsArtID(m_zahlungsart->currentText());
    k.Bemerkung = m_bemerkung->toPlainText();
    k.FahrtkostenJN = m_eigenschaften[0]->isChecked();
    k.TagespauschaleJN = m_eigenschaften[1]->isChecked();
    k.GutschriftJN = m_eigenschaften[2]->isChecked();
    k.MwStJN = m_eigenschaften[3]->isChecked();
    return k;
}

// CheckRequiredFields returns true when a field is missing. The form then switches to the header
// tab so the user sees the field before the details are checked.
bool frmRechnung::kopfPruefen() {
    if (CheckRequiredFields({m_mandant, m_kunde, m_zahlungsbedingung})) {
        m_tabs->setCurrentIndex(0);
        return false;
    }
    return angabenPruefen();
}

// result stays -1 if the block throws before it finishes. kopfAendern returning false gives 0,
// which is reported as an already printed invoice. Success gives 1, and the message appears only
// if bolMeldung is set. Only 1 counts as success.
bool frmRechnung::RechnungsKopfAendern(int RechnungsNr, bool bolMeldung) {
    if (!angabenPruefen())
        return false;
    int result = -1;
    runLoggedVoid(QStringLiteral("RechnungsKopfAendern"),
                  QStringLiteral("Fehler beim Ändern des Rechnungskopfes"), [&] {
                      RechnungsKopfDaten k = kopfAusControls();
                      // The number passed in overrides the one shown in the window.
                      k.RechnungsNr = RechnungsNr;
                      const KopfAngaben angaben = angabenAusControls();
                      auto db = OpenDataFile();
                      // The state is read in the write that depends on it.
                      Transaction t(*db, true);
                      result = RechnungsDaten::kopfAendern(*db, k) ? 1 : 0;
                      // The details are written only when the header change succeeded, inside the
                      // same transaction.
                      if (result == 1)
                          RechnungsDaten::angabenSchreiben(*db, RechnungsNr, k.RechnungsJahr,
                                                           angaben);
                      t.commit();
                  });
    if (result < 0)
        msgError(QStringLiteral("Die Rechnung konnte nicht geändert werden."), kMsgTitle, this);
    else if (result == 0)
        msgInfo(QStringLiteral(
            "Sie dürfen die Rechnung nicht verändern, da sie bereits gedruckt wurde!"));
    else if (result == 1 && bolMeldung)
        msgWarning(QStringLiteral("Rechnung erfolgreich geändert!"));
    return result == 1;
}

// m_frozen records the state for code outside this method. fahrkostenGeaendert runs again so the
// travel-cost controls follow the new state.
void frmRechnung::setEditingEnabled(bool enabled) {
    m_frozen = !enabled;
    m_new->setEnabled(enabled);
    m_delete->setEnabled(enabled);
    fahrkostenGeaendert();
    m_kopftext->setReadOnly(!enabled);
    m_fusstext->setReadOnly(!enabled);
}

// Fills the header from m_liste's current record. It does nothing at BOF or EOF, and it refuses
// records with a blocked customer. Each step runs through guard. After a DbError, LogError's
// result decides whether the later steps still run. A false result stops them.
void frmRechnung::RechnungsKopfDatenAnzeigen() {
    if (m_liste.bof() || m_liste.eof())
        return;
    auto field = [this](const char* name) { return m_liste.field(QString::fromLatin1(name)); };
    if (field("SperreJN").toInt() != 0) {
        msgInfo(QStringLiteral("Hinweis - In den Stammdaten wurde mindestens ein Kunde "
                               "gesperrt!\r\nGesperrte Kunden bzw. Rechnungen mit gesperrten "
                               "Kunden können \r\nnicht ausgewählt werden!"));
        return;
    }
    bool stop = false;
    auto guard = [&](const std::function<void()>& step) {
        if (stop)
            return;
        try {
            step();
        } catch (const DbError& e) {
            stop = !LogError(e, QStringLiteral("Rechnungskopf konnte nicht angezeigt werden"), QStringLiteral("RechnungsKopfDatenAnzeigen"));
        }
    };
    const auto text = [&](const char* name) { return field(name).toString(); };
    // The customer is set first, because kundeGewaehlt rewrites the payment term. The stored term
    // is put back in a later step.
    guard([&] {
        m_filling = true;
        m_kunde->setCurrentText(text("KundenNr"));
        m_filling = false;
        kundeGewaehlt();
    });
    guard([&] {
        m_filling = true;
        // The client follows the customer. bolKopfAngelegt may still be false here, so
        // mandantGewaehlt can clear MwSt. The properties step below then restores the stored flag.
        m_mandant->setCurrentText(text("AdressenID"));
        m_filling = false;
        mandantGewaehlt();
    });
    guard([&] {
        m_nr->setText(text("RechnungsNr"));
        m_jahr->setText(text("RechnungsJahr"));
        bolKopfAngelegt = true;
    });
    guard([&] {
        const int id = field("ZahlungsbedingungID").toInt();
        m_filling = true;
        // A stored ID of 0 falls back to payment term 1.
        m_zahlungsbedingung->setCurrentText(FindeZahlungsbedingungID(id == 0 ? 1 : id));
        m_filling = false;
        zahlungsbedingungGewaehlt();
    });
    guard([&] {
        // Gutschrift is set first, because its handler disables the other two boxes. setChecked
        // still sets their stored values while they are disabled.
        m_eigenschaften[2]->setChecked(field("GutschriftJN").toInt() != 0);
        m_eigenschaften[0]->setChecked(field("FahrtkostenJN").toInt() != 0);
        m_eigenschaften[1]->setChecked(field("TagespauschaleJN").toInt() != 0);
        m_eigenschaften[3]->setChecked(field("MwStJN").toInt() != 0);
    });
    guard([&] {
        auto db = OpenDataFile();
        // nummer() and jahr() read the boxes set in the number step above.
        angabenAnzeigen(RechnungsDaten::angabenLesen(*db, nummer(), jahr()));
    });
    guard([&] { m_bemerkung->setPlainText(text("Bemerkung")); });
    guard([&] { m_kopftext->setPlainText(text("Kopftext")); });
    guard([&] { m_fusstext->setPlainText(text("Fusstext")); });
    guard([&] { fahrkostenAnzeigen(m_liste); });
    // Editing stays on only below the printed status.
    guard([&] { setEditingEnabled(field("Verarbeitungsstatus").toInt() < kStatusGedruckt); });
    // Clears the flag in case a failed step left it set.
    m_filling = false;
    // Browsing from the overview tab shows the new invoice's positions and totals.
    if (m_tabs->currentIndex() == 3)
        PositionenUebersichtAnzeigen();
}

} // namespace zrv
