/*
 * Builds and manages the "Bank und Recht" sheet of frmFirmenInfo. It holds eight line edits, kept
 * in m_recht under their object name without "txt", an editable combo for the legal form and the
 * Kleinunternehmer check box. showRecht loads these fields from the Adressen row of one address
 * id, and clearRecht empties them. rechtPruefen checks the IBAN, the BIC and the USt-IdNr. before
 * saving, and writeRecht copies the fields into an open record set with these three ids compacted.
 * ibanVorschlagen offers an IBAN built from the bank code and the account on the master sheet.
 */
#include "frmFirmenInfo.h"

#include "data/ErrorLog.h"
#include "data/PartyIds.h"
#include "ui/DialogService.h"
#include "ui/FormBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace zrv {

namespace {
// The order is used three ways. It matches the first nine columns of the SELECT in showRecht, so
// index i reads column i. Each entry is also an Adressen column name and the m_recht key, except
// Rechtsform, which lives in the combo.
const char* const kRechtFields[] = {"IBAN",       "BIC",  "UStIdNr",         "Kontaktperson",
                                    "Rechtsform", "Sitz", "Geschaeftsfuehrer", "Registergericht",
                                    "Registernummer"};
} // namespace

// Bank account, VAT id and what a company letter must name about the company.
QWidget* frmFirmenInfo::buildRechtSheet() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    struct Box {
        const char* name;
        const char* label;
        const char* tip;
    };
    // This order sets the grid rows. After the three-letter prefix is cut, the names match
    // kRechtFields.
    static const Box boxes[] = {
        {"txtIBAN", "&IBAN", "Ihre IBAN, wie sie auf dem Kontoauszug steht"},
        {"txtBIC", "BI&C", "Der BIC Ihrer Bank (8 oder 11 Zeichen)"},
        {"txtUStIdNr", "&USt-IdNr.", "Ihre Umsatzsteuer-Identifikationsnummer (DE und 9 Ziffern)"},
        {"txtKontaktperson", "&Ansprechpartner", "Wer Fragen zur Rechnung beantwortet"},
        {"cmbRechtsform", "&Rechtsform", "GmbH, e.K., Einzelunternehmen ..."},
        {"txtSitz", "&Sitz", "Sitz der Gesellschaft (Ort)"},
        {"txtGeschaeftsfuehrer", "&Geschäftsführer / Inhaber",
         "Geschäftsführer (GmbH) oder Inhaber (e.K., Einzelunternehmen)"},
        {"txtRegistergericht", "Register&gericht", "z. B. Amtsgericht Köln"},
        {"txtRegisternummer", "Register&nummer", "z. B. HRB 12345 oder HRA 6789"},
    };
    int row = 0;
    for (const Box& b : boxes) {
        QWidget* field = nullptr;
        // Only Rechtsform becomes a combo. Its first item is empty, so "no legal form" can be
        // chosen.
        if (QLatin1String(b.name) == QLatin1String("cmbRechtsform")) {
            m_rechtsform = makeComboBox(page, QString::fromLatin1(b.name), QString::fromUtf8(b.tip),
                                        true);
            m_rechtsform->addItems({QString(), QStringLiteral("Einzelunternehmen"),
                                    QStringLiteral("e.K."), QStringLiteral("GbR"),
                                    QStringLiteral("GmbH"), QStringLiteral("UG (haftungsbeschränkt)"),
                                    QStringLiteral("GmbH & Co. KG"), QStringLiteral("OHG"),
                                    QStringLiteral("KG")});
            field = m_rechtsform;
        } else {
            auto* e = makeLineEdit(page, QString::fromLatin1(b.name), QString::fromUtf8(b.tip));
            // The window's own eventFilter sees the events of every line edit on this sheet.
            e->installEventFilter(this);
            // Cutting three characters turns "txtIBAN" into the key "IBAN".
            m_recht.insert(QString::fromLatin1(b.name).mid(3), e);
            field = e;
        }
        // The label is named after the field, so "cmbRechtsform" gets "lblRechtsform".
        auto* l = makeLabel(page, QStringLiteral("lbl") + QString::fromLatin1(b.name).mid(3),
                            QString::fromUtf8(b.label));
        l->setBuddy(field);
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    m_recht[QStringLiteral("IBAN")]->setMinimumWidth(260);
    m_recht[QStringLiteral("IBAN")]->setMaxLength(42);
    m_recht[QStringLiteral("BIC")]->setMaxLength(11);
    auto* vorschlag = makeButton(page, QStringLiteral("cmdIBANVorschlag"),
                                 QStringLiteral("IBAN aus BLZ und &Konto vorschlagen"),
                                 QStringLiteral("Schlägt die IBAN vor, die sich gewöhnlich aus "
                                                "Bankleitzahl und Kontonummer ergibt"));
    connect(vorschlag, &QPushButton::clicked, this, &frmFirmenInfo::ibanVorschlagen);
    // The proposal button sits in column 2 of row 0, beside the IBAN box.
    grid->addWidget(vorschlag, 0, 2);
    m_kleinunternehmer = new QCheckBox(QStringLiteral("Klein&unternehmer nach § 19 UStG"), page);
    m_kleinunternehmer->setObjectName(QStringLiteral("chkKleinunternehmer"));
    m_kleinunternehmer->setToolTip(
        QStringLiteral("Rechnungen weisen keine Umsatzsteuer aus und nennen § 19 UStG"));
    // The check box goes below the last field. The stretch on the next row keeps all rows at the
    // top.
    grid->addWidget(m_kleinunternehmer, row++, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    return page;
}

void frmFirmenInfo::showRecht(int AdressenID) {
    // A failed query is swallowed and r stays as it was constructed. value() then yields an empty
    // QVariant when r is empty, so the sheet ends up blank, like after clearRecht.
    QueryResult r;
    try {
        r = OpenDataFile()->query(
            QStringLiteral("SELECT IBAN, BIC, UStIdNr, Kontaktperson, Rechtsform, Sitz, "
                           "Geschaeftsfuehrer, Registergericht, Registernummer, "
                           "KleinunternehmerJN FROM Adressen WHERE AdressenID = ?"),
            {AdressenID});
    } catch (const DbError&) {
    }
    // Only the first row is used. An unknown AdressenID gives no rows, so every value is empty.
    const auto value = [&](int i) { return r.isEmpty() ? QVariant() : r.rows[0][i]; };
    for (int i = 0; i < 9; ++i) {
        const QString field = QString::fromLatin1(kRechtFields[i]);
        const QString v = value(i).toString();
        if (field == QLatin1String("Rechtsform"))
            m_rechtsform->setEditText(v);
        else
            m_recht[field]->setText(field == QLatin1String("IBAN") ? ibanFormatted(v) : v);
    }
    // A null KleinunternehmerJN converts to 0, so the box stays unchecked.
    m_kleinunternehmer->setChecked(value(9).toInt() != 0);
}

void frmFirmenInfo::clearRecht() {
    for (QLineEdit* e : std::as_const(m_recht))
        e->clear();
    m_rechtsform->setEditText(QString());
    m_kleinunternehmer->setChecked(false);
}

bool frmFirmenInfo::rechtPruefen() {
    // The box's parent is the sheet page it was created on, so indexOf finds that tab. The lambda
    // returns false so that rechtPruefen can return its result directly.
    const auto refuse = [this](QLineEdit* box, const QString& text) {
        msgWarning(text, kMsgTitle, this);
        m_tabs->setCurrentIndex(m_tabs->indexOf(box->parentWidget()));
        box->setFocus();
        return false;
    };
    QLineEdit* iban = m_recht[QStringLiteral("IBAN")];
    // Empty fields pass. The checks run in the order IBAN, BIC, USt-IdNr., and only the first
    // failure is reported.
    if (!iban->text().trimmed().isEmpty() && !ibanIsValid(iban->text()))
        return refuse(iban, QStringLiteral("Die IBAN ist nicht gültig: Länge oder Prüfziffern "
                                           "stimmen nicht. Bitte vergleichen Sie sie mit Ihrem "
                                           "Kontoauszug."));
    QLineEdit* bic = m_recht[QStringLiteral("BIC")];
    if (!bic->text().trimmed().isEmpty() && !bicIsValid(bic->text()))
        return refuse(bic, QStringLiteral("Der BIC ist nicht gültig. Er hat 8 oder 11 Zeichen, "
                                          "zum Beispiel COBADEFFXXX."));
    QLineEdit* id = m_recht[QStringLiteral("UStIdNr")];
    if (!id->text().trimmed().isEmpty() && !ustIdNrIsValid(id->text()))
        return refuse(id, QStringLiteral("Die USt-IdNr. ist nicht gültig. Eine deutsche "
                                         "USt-IdNr. besteht aus DE und 9 Ziffern."));
    return true;
}

void frmFirmenInfo::writeRecht(RecordSet& rs) {
    for (const char* f : kRechtFields) {
        const QString field = QString::fromLatin1(f);
        // Every field is trimmed before it is stored, including the text of the combo.
        QString v = field == QLatin1String("Rechtsform") ? m_rechtsform->currentText().trimmed()
                                                         : m_recht[field]->text().trimmed();
        if (field == QLatin1String("IBAN") || field == QLatin1String("BIC") ||
            field == QLatin1String("UStIdNr"))
            v = compactId(v);
        rs.setField(field, v);
    }
    // The check box is stored as 1 or 0.
    rs.setField(QStringLiteral("KleinunternehmerJN"), m_kleinunternehmer->isChecked() ? 1 : 0);
}

bool frmFirmenInfo::hatIban() const {
    // Text that is only spaces counts as no IBAN. speichern uses this to decide whether bank and
    // account are required.
    return !m_recht[QStringLiteral("IBAN")]->text().trimmed().isEmpty();
}

// Offered, never written on its own: the user takes it over and saves.
void frmFirmenInfo::ibanVorschlagen() {
    // m_txt[14] is the Konto box of the master sheet. An empty result means no IBAN could be
    // formed, and then the user is told what is needed.
    const QString iban = ibanAusBlzKonto(m_blz->currentText(), m_txt[14]->text());
    if (iban.isEmpty()) {
        msgWarning(QStringLiteral("Für einen Vorschlag werden die Bankleitzahl (8 Ziffern) und "
                                  "die Kontonummer (bis zu 10 Ziffern) gebraucht."),
                   kMsgTitle, this);
        return;
    }
    // The proposal is only taken over when the user says yes. Nothing is saved until speichern
    // runs.
    if (!askYesNo(QStringLiteral("Aus Bankleitzahl %1 und Konto %2 ergibt sich gewöhnlich die "
                                 "IBAN\n\n%3\n\nManche Banken rechnen Konten anders um. Bitte "
                                 "vergleichen Sie die IBAN mit Ihrem Kontoauszug.\n\nDiese IBAN "
                                 "übernehmen?")
                      .arg(m_blz->currentText(), m_txt[14]->text().trimmed(), ibanFormatted(iban)),
                  kMsgTitle, this))
        return;
    // The IBAN is shown formatted; writeRecht compacts it when saving.
    m_recht[QStringLiteral("IBAN")]->setText(ibanFormatted(iban));
}

} // namespace zrv
