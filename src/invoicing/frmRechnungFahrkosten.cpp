/*
 * Builds the travel-cost tab of the invoice editor and moves its values between the widgets,
 * FahrkostenDaten and the database. Three number boxes (trips, amount per kilometre, kilometres),
 * a weekday, a month and a text of up to 200 characters make up the travel costs stored under the
 * invoice's number and year. fahrkostenGeaendert enables both buttons only when the three boxes
 * and the invoice number are filled and the invoice is not frozen. Saving and deleting first
 * rewrite the header from kopfAusControls through RechnungsDaten::kopfAendern in the same
 * transaction; when that write is refused nothing is committed and the user is told the invoice is
 * already printed.
 */
#include "frmRechnung.h"

#include "data/ErrorLog.h"
#include "ui/DialogService.h"
#include "ui/FormBuilder.h"
#include "ui/FormChecks.h"
#include "ui/GermanNumber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace zrv {

namespace {
// Upper limit of the travel-cost text; longer input is cut on each change.
constexpr int kPositionstextMax = 200;

double zweiStellen(double v) {
    return roundHalfAway(v, 2);
}
// Null and zero both give an empty box, while other values are formatted by germanNumber. A stored
// 0 kilometres thus shows as empty, which keeps both buttons disabled until a value is typed.
QString leerBeiNull(const QVariant& v) {
    return v.isNull() || v.toDouble() == 0 ? QString() : germanNumber(v.toDouble());
}
} // namespace

QWidget* frmRechnung::buildFahrkostenTab() {
    auto* page = new QWidget;
    auto* frame = makeFrame(page, QStringLiteral("Frame5"), QStringLiteral("Fahrtkosten"));
    auto* grid = new QGridLayout(frame);
    // Labels 0 to 2 go beside the three boxes, 3 and 4 beside the weekday and month lists, 5 and 6
    // are the unit signs after boxes 1 and 2, and 7 labels the text.
    const char* labels[] = {"Anzahl der Fahrten zur Betriebs-Stätte",
                            "Kilometer-Betrag",
                            "Gefahrene Kilometer",
                            "Tag",
                            "Monat",
                            "€",
                            "Km",
                            "Positionstext"};
    QList<QLabel*> lbl;
    for (int i = 0; i < 8; ++i)
        lbl << makeLabel(frame, QStringLiteral("lblFahrkosten_%1").arg(i),
                         QString::fromUtf8(labels[i]));
    const char* tips[] = {"Anzahl der Fahrten eingeben", "Betrag je Kilometer eingeben",
                          "Gefahrene Kilometer eingeben"};
    for (int i = 0; i < 3; ++i) {
        auto* box = makeLineEdit(frame, QStringLiteral("txtFahrkosten_%1").arg(i),
                                 QString::fromUtf8(tips[i]));
        box->setAlignment(Qt::AlignRight);
        box->setMaximumWidth(110);
        m_fahrt << box;
        grid->addWidget(lbl[i], i, 0);
        grid->addWidget(box, i, 1);
        // Every edit in a box re-evaluates whether the buttons may be used.
        connect(box, &QLineEdit::textChanged, this, &frmRechnung::fahrkostenGeaendert);
    }
    grid->addWidget(lbl[5], 1, 2);
    grid->addWidget(lbl[6], 2, 2);

    m_tag = new QComboBox(frame);
    m_tag->setObjectName(QStringLiteral("cmbTag"));
    m_tag->setToolTip(QStringLiteral("Wochentag auswählen"));
    m_monat = new QComboBox(frame);
    m_monat->setObjectName(QStringLiteral("cmbMonat"));
    m_monat->setToolTip(QStringLiteral("Monat auswählen"));
    const QLocale de(QLocale::German, QLocale::Germany);
    const QDate today = QDate::currentDate();
    // The weekdays are listed from Sunday on, Qt's day 7, followed by Monday 1 to Saturday 6.
    for (int d : {7, 1, 2, 3, 4, 5, 6})
        m_tag->addItem(de.standaloneDayName(d, QLocale::LongFormat));
    for (int m = 1; m <= 12; ++m)
        m_monat->addItem(de.standaloneMonthName(m, QLocale::LongFormat));
    // With Sunday first, dayOfWeek % 7 is the list index: Sunday 7 gives 0, Monday 1 gives 1,
    // Saturday 6 gives 6.
    m_tag->setCurrentIndex(today.dayOfWeek() % 7);
    m_monat->setCurrentIndex(today.month() - 1);
    grid->addWidget(lbl[3], 3, 0);
    grid->addWidget(m_tag, 3, 1);
    grid->addWidget(lbl[4], 4, 0);
    grid->addWidget(m_monat, 4, 1);

    m_fahrtText = makeMemo(frame, QStringLiteral("txtFahrkosten_3"),
                           QStringLiteral("Text der Fahrtkosten-Position eingeben"));
    // Room for three lines of text plus 12 pixels of frame.
    m_fahrtText->setFixedHeight(m_fahrtText->fontMetrics().lineSpacing() * 3 + 12);
    connect(m_fahrtText, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_fahrtText->toPlainText();
        // Typing or pasting beyond 200 characters keeps the first 200 and puts the cursor at the
        // end. setPlainText emits textChanged again, but the text is then short enough, so this
        // happens only once.
        if (t.size() > kPositionstextMax) {
            m_fahrtText->setPlainText(t.left(kPositionstextMax));
            m_fahrtText->moveCursor(QTextCursor::End);
        }
        fahrkostenGeaendert();
    });
    grid->addWidget(lbl[7], 5, 0, Qt::AlignTop);
    grid->addWidget(m_fahrtText, 5, 1, 1, 2);

    m_fahrtAdd = makeButton(frame, QStringLiteral("cmdHinzufuegen"), QStringLiteral("Hinzufügen"),
                            QStringLiteral("Fahrtkosten speichern"));
    m_fahrtDelete = makeButton(frame, QStringLiteral("cmdFahrtkostenDelete"),
                               QStringLiteral("Löschen"), QStringLiteral("Fahrtkosten löschen"));
    // Both buttons stay disabled until fahrkostenGeaendert finds everything filled.
    m_fahrtAdd->setEnabled(false);
    m_fahrtDelete->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_fahrtAdd);
    buttons->addWidget(m_fahrtDelete);
    grid->addLayout(buttons, 6, 0, 1, 3);
    connect(m_fahrtAdd, &QPushButton::clicked, this, [this] {
        // The three boxes must be filled and numeric; only the amount and the kilometres go
        // through ConfirmLargeValues, and a declined confirmation stops the save.
        if (CheckRequiredFields({m_fahrt[0], m_fahrt[1], m_fahrt[2]}) ||
            CheckNumericFields({m_fahrt[0], m_fahrt[1], m_fahrt[2]}) ||
            !ConfirmLargeValues({m_fahrt[1], m_fahrt[2]}))
            return;
        FahrkostenSpeichern(false);
    });
    // Deleting needs none of the checks, since the values in the boxes are not stored.
    connect(m_fahrtDelete, &QPushButton::clicked, this, [this] { FahrkostenSpeichern(true); });

    auto* v = new QVBoxLayout(page);
    v->addWidget(frame);
    v->addStretch();
    return page;
}

void frmRechnung::fahrkostenGeaendert() {
    // The invoice number must be filled too, as the travel costs are stored under it.
    const bool filled = !m_fahrt[0]->text().isEmpty() && !m_fahrt[1]->text().isEmpty() &&
                        !m_fahrt[2]->text().isEmpty() && !m_nr->text().isEmpty();
    m_fahrtAdd->setEnabled(filled && !m_frozen);
    m_fahrtDelete->setEnabled(filled && !m_frozen);
}

void frmRechnung::FahrkostenSpeichern(bool loeschen) {
    // Number and year are read once here; both branches write under them.
    const int nr = nummer(), year = jahr();
    if (loeschen) {
        // Property box 0 is cleared before kopfAusControls reads the header, so the rewritten
        // header already has it off; any failure checks it again.
        m_eigenschaften[0]->setChecked(false);
        RechnungsKopfDaten kopf = kopfAusControls();
        // The lambda's result codes the outcome: 0 header write refused, 1 header written with
        // nothing to delete, 2 travel costs deleted; -1 is the fallback given to runLogged. The
        // commit follows both writes, so on 0 it is never reached.
        const int deleted =
            runLogged(QStringLiteral("FahrkostenSpeichern"),
                      QStringLiteral("Fehler beim Löschen der Fahrtkosten"), -1, [&] {
                          auto db = OpenDataFile();
                          Transaction t(*db, true);
                          if (!RechnungsDaten::kopfAendern(*db, kopf))
                              return 0;
                          const bool was = RechnungsDaten::fahrkostenLoeschen(*db, nr, year);
                          t.commit();
                          return was ? 2 : 1;
                      });
        // On 0 and -1 the box is checked again; only 0 gets a message here.
        if (deleted <= 0) {
            m_eigenschaften[0]->setChecked(true);
            if (deleted == 0)
                msgInfo(QStringLiteral(
                    "Sie dürfen die Rechnung nicht verändern, da sie bereits gedruckt wurde!"));
            return;
        }
        // Clearing the boxes also fires fahrkostenGeaendert, which disables both buttons again.
        for (QLineEdit* b : m_fahrt)
            b->clear();
        m_fahrtText->clear();
        // A result of 1 is not announced, as there were no stored travel costs.
        if (deleted == 2)
            msgInfo(QStringLiteral("Fahrtkosten gelöscht..."));
        return;
    }
    FahrkostenDaten f;
    // An empty box counts as one trip; a typed number is rounded to whole trips, e.g. 2.5 gives 3.
    f.AnzahlFahrten =
        m_fahrt[0]->text().isEmpty() ? 1 : int(std::lround(toNumber(m_fahrt[0]->text())));
    f.Kilometerbetrag =
        m_fahrt[1]->text().isEmpty() ? 0 : zweiStellen(toNumber(m_fahrt[1]->text()));
    f.GefahreneKilometer =
        m_fahrt[2]->text().isEmpty() ? 0 : zweiStellen(toNumber(m_fahrt[2]->text()));
    f.Positionstext = m_fahrtText->toPlainText();
    // Day and month are stored by their German names, which fahrkostenAnzeigen looks up by text.
    f.Tag = m_tag->currentText();
    f.Monat = m_monat->currentText();
    const RechnungsKopfDaten kopf = kopfAusControls();
    const int result = runLogged(QStringLiteral("FahrkostenSpeichern"),
                                 QStringLiteral("Fehler beim Speichern der Fahrtkosten"), -1, [&] {
                                     auto db = OpenDataFile();
                                     Transaction t(*db, true);
                                     if (!RechnungsDaten::kopfAendern(*db, kopf))
                                         return 0;
                                     RechnungsDaten::fahrkostenSpeichern(*db, nr, year, f);
                                     t.commit();
                                     return 1;
                                 });
    // 0 means the header write was refused; -1 gets no message here.
    if (result == 0)
        msgInfo(QStringLiteral(
            "Sie dürfen die Rechnung nicht verändern, da sie bereits gedruckt wurde!"));
    else if (result == 1)
        msgInfo(QStringLiteral("Fahrtkosten hinzugefügt / geändert!"));
}

void frmRechnung::fahrkostenAnzeigen(const RecordSet& row) {
    // Without stored travel costs the boxes and the text are emptied while day and month keep
    // their current choice.
    if (row.field(QStringLiteral("FahrtkostenJN")).toInt() == 0) {
        for (QLineEdit* b : m_fahrt)
            b->clear();
        m_fahrtText->clear();
        return;
    }
    m_fahrt[0]->setText(leerBeiNull(row.field(QStringLiteral("AnzahlFahrten"))));
    m_fahrt[1]->setText(leerBeiNull(row.field(QStringLiteral("Kilometerbetrag"))));
    m_fahrt[2]->setText(leerBeiNull(row.field(QStringLiteral("GefahreneKilometer"))));
    const QString tag = row.field(QStringLiteral("Tag")).toString();
    const QString monat = row.field(QStringLiteral("Monat")).toString();
    // A stored name not in the lists leaves the selection as it is instead of clearing it.
    if (m_tag->findText(tag) >= 0)
        m_tag->setCurrentText(tag);
    if (m_monat->findText(monat) >= 0)
        m_monat->setCurrentText(monat);
    m_fahrtText->setPlainText(row.field(QStringLiteral("Positionstext")).toString());
}

} // namespace zrv
