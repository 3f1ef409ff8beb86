/*
 * Invoice details of a customer, shown on the address sheet. buildRechnungsangaben makes the
 * frame, the type buttons, the VAT and Leitweg fields and the format list, and ties the type to
 * the salutation and to the default format. zeigeRechnungsangaben loads a record into these
 * controls, and leereRechnungsangaben presets them for a blank record from the salutation.
 * rechnungsangabenPruefen must pass before writeRechnungsangaben stores them. The format list
 * carries the stored value as item data and the visible text as item text, so both display and
 * saving go through findData and currentData.
 */
#include "frmKunden.h"

#include "data/PartyIds.h"
#include "ui/DialogService.h"
#include "ui/FormBuilder.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace zrv {

namespace {
// The formats a customer's invoices go out in, as stored in Kunden.RechnungsFormat.
// Private customers get no e-invoice; an empty field means the customer type's
// default (private: paper or PDF, business: ZUGFeRD).
struct FormatEntry {
    // Value written to and read from the database field.
    const char* stored;
    // Text shown in the list.
    const char* shown;
};
constexpr FormatEntry kFormate[] = {
    {"Papier", "Papier / PDF"},
    {"ZUGFeRD", "ZUGFeRD (PDF mit XML)"},
    {"XRechnung-CII", "XRechnung (CII)"},
    {"XRechnung-UBL", "XRechnung (UBL)"},
};

// Private customers default to "Papier", business customers to "ZUGFeRD". Both values must stay
// among the stored values in kFormate, or findData returns -1 and the list shows no selection.
QString defaultFormat(bool privat) {
    return QLatin1String(privat ? "Papier" : "ZUGFeRD");
}
} // namespace

// What an invoice needs to know about the customer beyond the address: private
// or business customer, VAT id, the Leitweg-ID of a public buyer, and the format
// the customer's invoices go out in.
QWidget* frmKunden::buildRechnungsangaben(QWidget* sheet, const QString& tab) {
    auto* frame = makeFrame(sheet, QStringLiteral("FrameRechnungsangaben"),
                            QStringLiteral("Rechnungsangaben"));
    m_privat = new QRadioButton(QStringLiteral("&Privatkunde"), frame);
    m_privat->setObjectName(QStringLiteral("optPrivatkunde"));
    m_privat->setToolTip(QStringLiteral("Verbraucher: Rechnungen nennen die Arbeitskosten "
                                        "(§ 35a EStG) und die Aufbewahrungspflicht"));
    m_geschaeft = new QRadioButton(QStringLiteral("Ge&schäftskunde"), frame);
    m_geschaeft->setObjectName(QStringLiteral("optGeschaeftskunde"));
    m_geschaeft->setToolTip(QStringLiteral("Unternehmen, Behörde oder Verein"));
    auto* group = new QButtonGroup(frame);
    group->addButton(m_privat);
    group->addButton(m_geschaeft);
    m_ustId = makeLineEdit(frame, QStringLiteral("txtUStIdNr"),
                           QStringLiteral("Umsatzsteuer-Identifikationsnummer des Kunden, mit "
                                          "Ländercode (z. B. DE123456789)"));
    m_leitweg = makeLineEdit(frame, QStringLiteral("txtLeitwegID"),
                             QStringLiteral("Leitweg-ID eines öffentlichen Auftraggebers für "
                                            "E-Rechnungen (z. B. 05315-12345-67)"));
    m_format = new QComboBox(frame);
    m_format->setObjectName(QStringLiteral("cboRechnungsFormat"));
    m_format->setToolTip(QStringLiteral("In welcher Form der Kunde seine Rechnungen erhält; "
                                        "Privatkunden erhalten keine E-Rechnung"));
    for (const FormatEntry& f : kFormate)
        m_format->addItem(QString::fromUtf8(f.shown), QString::fromLatin1(f.stored));
    // The property name is written out here as the same "Tag" that the customer sheets use for
    // their sheet index.
    for (QWidget* w : std::initializer_list<QWidget*>{m_privat, m_geschaeft, m_ustId, m_leitweg,
                                                      m_format})
        w->setProperty("Tag", tab);
    for (QLineEdit* e : {m_ustId, m_leitweg})
        e->installEventFilter(this);
    m_ustId->setMaxLength(20);
    // Input is capped at 20 characters for the VAT id and 46 for the Leitweg-ID.
    m_leitweg->setMaxLength(46);

    // A new customer addressed as a company is most likely a business customer.
    connect(m_anrede[0], &QComboBox::currentTextChanged, this, [this](const QString& anrede) {
        // This only acts while creating a record and only switches toward business customer.
        // Choosing another salutation afterwards does not switch back to private.
        if (m_modus == Modus::Neu && (anrede == QLatin1String("Firma") ||
                                      anrede == QLatin1String("Gesellschaft")))
            m_geschaeft->setChecked(true);
    });

    // A private customer gets paper or a PDF; a business customer starts with
    // the hybrid format, which any customer can read.
    connect(m_privat, &QRadioButton::toggled, this, [this](bool privat) {
        // While browsing, showing a record sets the type buttons. Skipping here keeps that from
        // overwriting the stored format.
        if (m_modus == Modus::Blaettern)
            return;
        // toggled fires for both buttons' changes, because in the group choosing business unchecks
        // private. Turning private always selects "Papier". Turning business moves "Papier" to
        // "ZUGFeRD" but keeps an XRechnung choice.
        const QString now = m_format->currentData().toString();
        if (privat || now == QLatin1String("Papier"))
            m_format->setCurrentIndex(m_format->findData(defaultFormat(privat)));
    });

    auto* g = new QGridLayout(frame);
    g->addWidget(m_privat, 0, 0);
    g->addWidget(m_geschaeft, 0, 1);
    auto* l1 = makeLabel(frame, QStringLiteral("lblUStIdNr"), QStringLiteral("&USt-IdNr."));
    l1->setBuddy(m_ustId);
    auto* l2 = makeLabel(frame, QStringLiteral("lblLeitwegID"), QStringLiteral("Le&itweg-ID"));
    l2->setBuddy(m_leitweg);
    g->addWidget(l1, 1, 0);
    g->addWidget(m_ustId, 1, 1);
    g->addWidget(l2, 2, 0);
    g->addWidget(m_leitweg, 2, 1);
    auto* l3 = makeLabel(frame, QStringLiteral("lblRechnungsFormat"),
                         QStringLiteral("Rechnungs&format"));
    l3->setBuddy(m_format);
    g->addWidget(l3, 3, 0);
    g->addWidget(m_format, 3, 1);
    g->setColumnStretch(1, 1);
    return frame;
}

// Any nonzero PrivatkundeJN means private. An empty stored format, or one not in the list, shows
// the type's default. For example, a business customer with an empty field shows "ZUGFeRD (PDF mit
// XML)".
void frmKunden::zeigeRechnungsangaben(const RecordSet& k) {
    const bool privat = k.field(QStringLiteral("PrivatkundeJN")).toInt() != 0;
    m_privat->setChecked(privat);
    m_geschaeft->setChecked(!privat);
    m_ustId->setText(k.text(QStringLiteral("UStIdNr")));
    m_leitweg->setText(k.text(QStringLiteral("LeitwegID")));
    const QString stored = k.text(QStringLiteral("RechnungsFormat"));
    const int index = m_format->findData(stored.isEmpty() ? defaultFormat(privat) : stored);
    m_format->setCurrentIndex(index >= 0 ? index : m_format->findData(defaultFormat(privat)));
}

// A blank record starts as business only when the first salutation reads "Firma" or
// "Gesellschaft". The format follows that type.
void frmKunden::leereRechnungsangaben() {
    const QString anrede = m_anrede[0]->currentText();
    const bool firma =
        anrede == QLatin1String("Firma") || anrede == QLatin1String("Gesellschaft");
    m_privat->setChecked(!firma);
    m_geschaeft->setChecked(firma);
    m_ustId->clear();
    m_leitweg->clear();
    m_format->setCurrentIndex(m_format->findData(defaultFormat(!firma)));
}

// The checks run in order, and the first failure warns, puts focus on the offending control and
// returns false. Empty VAT and Leitweg fields pass.
bool frmKunden::rechnungsangabenPruefen() {
    const QString id = m_ustId->text().trimmed();
    if (!id.isEmpty() && !ustIdNrIsValid(id)) {
        msgWarning(QStringLiteral("Die USt-IdNr. ist nicht gültig. Sie beginnt mit dem "
                                  "Ländercode (DE, AT, FR ...) und folgt dem Aufbau dieses "
                                  "Landes, in Deutschland DE und 9 Ziffern."),
                   kMsgTitle, this);
        m_ustId->setFocus();
        return false;
    }
    const QString leitweg = m_leitweg->text().trimmed();
    if (!leitweg.isEmpty() && !leitwegIdIsValid(leitweg)) {
        msgWarning(QStringLiteral("Die Leitweg-ID ist nicht gültig. Sie besteht aus der "
                                  "Grobadressierung (Ziffern), einer Feinadressierung und "
                                  "zwei Prüfziffern, getrennt durch Bindestriche."),
                   kMsgTitle, this);
        m_leitweg->setFocus();
        return false;
    }
    // This repeats the rule the toggle handler keeps, for a format changed by hand after the type
    // was chosen.
    if (m_privat->isChecked() && m_format->currentData().toString() != QLatin1String("Papier")) {
        msgWarning(QStringLiteral("Privatkunden erhalten ihre Rechnungen auf Papier oder als "
                                  "PDF, nicht als E-Rechnung. Bitte wählen Sie das "
                                  "Rechnungsformat „Papier / PDF“."),
                   kMsgTitle, this);
        m_format->setFocus();
        return false;
    }
    return true;
}

// The Leitweg-ID is stored trimmed and upper-cased. The format is stored as the item data, for
// example "XRechnung-UBL", not as the shown text.
void frmKunden::writeRechnungsangaben(RecordSet& rs) {
    rs.setField(QStringLiteral("PrivatkundeJN"), m_privat->isChecked() ? 1 : 0);
    rs.setField(QStringLiteral("UStIdNr"), compactId(m_ustId->text()));
    rs.setField(QStringLiteral("LeitwegID"), m_leitweg->text().trimmed().toUpper());
    rs.setField(QStringLiteral("RechnungsFormat"), m_format->currentData().toString());
}

} // namespace zrv
