/*
 * Searches customers by name or by customer number and hands the number found to whichever window
 * opened the search. Aufruf records the caller text and the receiver; the receiver is also kept as
 * a QPointer so a closed window is noticed. Every change to the criterion, the checkbox or the
 * text goes through searchChanged, which resets the stepping state. cmdSearchClick asks hits for
 * the numbers again on each click. For an invoice it passes on the first hit. For the customer
 * window it steps through the hits one click at a time.
 */
#include "frmSuchen.h"

#include "data/ErrorLog.h"
#include "data/Lookups.h"
#include "ui/DialogService.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"
#include "ui/WindowHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zrv {

namespace {
const QString kKundenname = QStringLiteral("Kundenname");
const QString kKundenNr = QStringLiteral("Kunden Nr.");
const QString kSuchen = QStringLiteral("&Suchen");
const QString kWeitersuchen = QStringLiteral("Weitersuchen");

} // namespace

frmSuchen::frmSuchen(QWidget* parent) : QWidget(parent) {
    auto* frame = makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Option"));
    m_criterion = new QComboBox(frame);
    m_criterion->setObjectName(QStringLiteral("cmbSearch"));
    m_criterion->setToolTip(QStringLiteral("Suchkriterium auswählen"));
    m_criterion->addItems({kKundenname, kKundenNr});
    // Greys the base and button colours of the criterion box only.
    QPalette grey = m_criterion->palette();
    grey.setColor(QPalette::Base, QColor(224, 224, 224));
    grey.setColor(QPalette::Button, QColor(224, 224, 224));
    m_criterion->setPalette(grey);
    m_similar = new QCheckBox(QStringLiteral("ähnliche Namen"), frame);
    m_similar->setObjectName(QStringLiteral("chkSeach"));
    m_similar->setToolTip(QStringLiteral("Findet gleich oder ähnliche Namen"));
    auto* options = new QHBoxLayout(frame);
    options->addWidget(m_criterion, 1);
    options->addWidget(m_similar);

    m_text =
        makeLineEdit(this, QStringLiteral("txtSearch"), QStringLiteral("Benötigte Eingabe hier"));
    m_text->setMinimumWidth(220);
    m_search = makeButton(this, QStringLiteral("cmdSearch"), kSuchen,
                          QStringLiteral("Suchen nach....durchführen"));
    // The button stays disabled until there is text; searchChanged switches it on and off from
    // then on.
    m_search->setEnabled(false);
    m_search->setDefault(true);

    auto* row = new QHBoxLayout;
    row->addWidget(m_text, 1);
    row->addWidget(m_search);
    auto* main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addLayout(row);

    connect(m_criterion, &QComboBox::currentIndexChanged, this, &frmSuchen::criterionChanged);
    connect(m_similar, &QCheckBox::toggled, this, &frmSuchen::searchChanged);
    connect(m_text, &QLineEdit::textChanged, this, &frmSuchen::searchChanged);
    // Enter with empty text does nothing, because the button is disabled then.
    connect(m_text, &QLineEdit::returnPressed, this, [this] {
        if (m_search->isEnabled())
            cmdSearchClick();
    });
    connect(m_search, &QPushButton::clicked, this, &frmSuchen::cmdSearchClick);

    setupChildWindow(this, QStringLiteral("frmSuchen"), QStringLiteral("Suchen...."));
    installStatusHints(this);
}

void frmSuchen::Aufruf(const QString& caller, KundenSuchAufrufer* aufrufer) {
    // Any other caller text leaves the caller and receiver unchanged. The window is still shown.
    if (caller == kKunden || caller == kRechnung) {
        // The stepping position resets only when the caller or receiver changes. Reopening the
        // window for the same caller continues where "Weitersuchen" stopped.
        if (caller != m_caller || aufrufer != m_aufrufer)
            searchChanged();
        m_caller = caller;
        m_aufrufer = aufrufer;
        // If the receiver is not a QObject the pointer stays null, and cmdSearchClick never hands
        // a number to it.
        m_aufruferObjekt = dynamic_cast<QObject*>(aufrufer);
    }
    zeigen();
}

void frmSuchen::zeigen() {
    showFixedChildWindow(this);
    m_text->setFocus();
}

void frmSuchen::criterionChanged() {
    // The similar-names option applies only to the name search, so it is disabled for the number
    // search.
    m_similar->setEnabled(m_criterion->currentText() == kKundenname);
    searchChanged();
}

// A different search starts again from its first hit.
void frmSuchen::searchChanged() {
    m_search->setEnabled(!m_text->text().isEmpty());
    m_search->setText(kSuchen);
    m_next = 0;
}

bool frmSuchen::hits(QList<int>& out) const {
    const QString t = m_text->text();
    try {
        if (m_criterion->currentText() == kKundenNr) {
            bool ok = false;
            // The number search accepts only an integer after trimming. " 42 " searches 42. "4a"
            // returns false, which the caller reports as no hit.
            const int nr = t.trimmed().toInt(&ok);
            if (!ok)
                return false;
            const QueryResult r = OpenDataFile()->query(
                QStringLiteral("SELECT KundenNr FROM Kunden WHERE KundenNr = ?"), {nr});
            for (const auto& row : r.rows)
                out << row.value(0).toInt();
            return true;
        }
        // The name search appends every number returned for the text, with or without similar
        // names.
        out << kundenNachName(t, m_similar->isChecked());
    } catch (const DbError&) {
        return false;
    }
    return true;
}

void frmSuchen::keinTreffer() {
    msgInfo(QStringLiteral("Kein Datensatz gefunden. Bitte versuchen Sie es erneut!"), kMsgTitle,
            this);
}

void frmSuchen::cmdSearchClick() {
    QList<int> found;
    if (!hits(found) || found.isEmpty()) {
        keinTreffer();
        return;
    }
    // Without a caller, or once the caller is closed, there is no one to hand to.
    KundenSuchAufrufer* target = m_aufruferObjekt ? m_aufrufer : nullptr;
    // The invoice caller always gets the first hit. m_next is left alone, so the button keeps the
    // "Suchen" text.
    if (m_caller == kRechnung) {
        if (target)
            target->kundeGefunden(QString::number(found.first()));
        return;
    }
    // Before the first Aufruf m_caller is empty, and a hit goes nowhere.
    if (m_caller != kKunden)
        return;
    // "Weitersuchen" steps on through the hits; past the last one the search
    // starts again from its first hit.
    if (m_next >= found.size()) {
        searchChanged();
        keinTreffer();
        return;
    }
    const int nr = found.at(m_next++);
    m_search->setText(kWeitersuchen);
    if (target)
        target->kundeGefunden(QString::number(nr));
}

} // namespace zrv
