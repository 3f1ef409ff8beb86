/*
 * Shows the rows of the Nummernkreise table one at a time and, in edit mode, stores a new value
 * for the row shown. The constructor opens the table ordered by rowid and shows the first row.
 * Aufruf then decides whether the navigation buttons and the Bearbeiten function appear. The value
 * field is checked loosely when it loses focus and strictly on Ausführen, which writes the value
 * together with today's date. The record set stays open until closeEvent closes it, and the window
 * deletes itself on close.
 */
#include "frmNummerkreise.h"

#include "data/ErrorLog.h"
#include "ui/DialogService.h"
#include "ui/FormChecks.h"
#include "ui/Navigation.h"
#include "ui/WindowHost.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace zrv {

namespace {
const QString kFormular = QStringLiteral(";Formular=Nummerkreise");
}

frmNummerkreise::frmNummerkreise(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmNummerkreise"));
    setWindowTitle(QStringLiteral("Nummerkreise"));
    setProperty("zrvFixedFrame", true);
    // The window is destroyed when it closes, so the record set opened in the constructor never
    // outlives it.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* form = new QFormLayout;
    const QString labels[] = {QStringLiteral("Schlüssel:"), QStringLiteral("Bezeichnung:"),
                              QStringLiteral("Wert:")};
    for (int i = 0; i < 3; ++i) {
        m_txt[i] = new QLineEdit(this);
        m_txt[i]->setObjectName(QStringLiteral("txtNummerkreise_%1").arg(i));
        form->addRow(labels[i], m_txt[i]);
    }
    // Key and name are read-only. Only the value can be edited.
    m_txt[0]->setEnabled(false);
    m_txt[0]->setAlignment(Qt::AlignCenter);
    m_txt[1]->setEnabled(false);
    m_txt[1]->setMinimumWidth(m_txt[1]->fontMetrics().averageCharWidth() * 36);
    m_txt[2]->setAlignment(Qt::AlignCenter);
    // The filter catches the value field's focus loss for the numeric check.
    m_txt[2]->installEventFilter(this);

    auto* frame = new QGroupBox(QStringLiteral("Funktion"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    m_function = new QComboBox(frame);
    m_function->setObjectName(QStringLiteral("cmbFunktion"));
    m_function->setToolTip(QStringLiteral("Bitte wählen Sie eine Funktion aus"));
    m_execute = new QPushButton(QStringLiteral("&Ausführen"), frame);
    m_execute->setObjectName(QStringLiteral("cmdAusfuehren"));
    auto* row = new QHBoxLayout(frame);
    row->addWidget(m_function, 1);
    row->addWidget(m_execute);
    row->addSpacing(12);
    const auto nav = createNavButtons(frame, row);
    for (int i = 0; i < nav.size(); ++i)
        connect(nav[i], &QPushButton::clicked, this, [this, i] { cmdNav_Click(i); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(frame);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Starts with an empty function list. Aufruf fills it according to the mode.
    fillFunctionList(m_function, {});
    bindFunctionList(m_function, m_execute);
    connect(m_execute, &QPushButton::clicked, this, &frmNummerkreise::cmdAusfuehren_Click);
    installStatusHints(this);

    // If opening fails, the error is logged and reported and the record set stays closed.
    // cmdNav_Click then does nothing.
    runLoggedVoid(QStringLiteral("Form_Load") + kFormular,
                  QStringLiteral("Nummernkreise konnten nicht geöffnet werden"), [this] {
                      m_rs = RecordSet::openTable(OpenDataFile(), QStringLiteral("Nummernkreise"),
                                                  {}, {}, QStringLiteral("rowid"));
                      m_rs.moveFirst();
                  });
    showCurrent();
}

void frmNummerkreise::Aufruf(const QString& mode) {
    const bool edit = mode == QLatin1String("Bearbeiten");
    SetNavButtonsVisible(this, edit);
    // Only the mode Bearbeiten offers a function. With any other mode the list stays empty and
    // Ausführen returns at once.
    fillFunctionList(m_function, edit ? QStringList{QStringLiteral("Bearbeiten")} : QStringList{});
    showChildWindow(this);
    CenterInMainWindow(this);
}

void frmNummerkreise::showCurrent() {
    try {
        m_txt[0]->setText(m_rs.text(QStringLiteral("Schluessel")));
        m_txt[1]->setText(m_rs.text(QStringLiteral("Bezeichnung")));
        m_txt[2]->setText(m_rs.text(QStringLiteral("Wert")));
    } catch (const DbError& e) {
        // A read error is reported, and the fields keep whatever was set before the error.
        reportNavigationFailure(e.number(), e.text());
    }
}

void frmNummerkreise::cmdNav_Click(int direction) {
    // Guards against a table that failed to open in the constructor.
    if (!m_rs.isOpen())
        return;
    NavigateRecords(navButtons(this), m_rs, direction);
    showCurrent();
}

bool frmNummerkreise::eventFilter(QObject* o, QEvent* e) {
    if (o == m_txt[2] && e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Focus lost to another application window or to a popup does not count, so switching away
        // or opening a menu does not trigger the check.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtWert_LostFocus();
    }
    return QWidget::eventFilter(o, e);
}

void frmNummerkreise::txtWert_LostFocus() {
    const QString t = m_txt[2]->text().trimmed();
    // An empty value passes here. The required-field check catches it on Ausführen.
    if (!t.isEmpty() && !isNumeric(t)) {
        m_txt[2]->clear();
        msgError(QStringLiteral("Es sind nur nummerische Werte erlaubt!"), kMsgTitle, this);
        m_txt[2]->setFocus();
    }
    SetStatusText(QStringLiteral(" "));
}

void frmNummerkreise::cmdAusfuehren_Click() {
    if (m_function->currentText() != QLatin1String("Bearbeiten"))
        return;
    // A true result stops the save. The name field is checked too, although it cannot be edited.
    if (CheckRequiredFields({m_txt[1], m_txt[2]}))
        return;
    // Ranges hold 32-bit whole numbers; anything else would break the next draw.
    bool ok = false;
    const double v = toNumber(m_txt[2]->text(), &ok);
    // For example, 12.5 fails the whole-number test, -1 fails the lower bound and 2147483648 is
    // one above the largest 32-bit signed value. Each is refused before the int conversion below.
    if (!ok || v != std::floor(v) || v < 0 || v > 2147483647.0) {
        msgError(QStringLiteral("Es sind nur nummerische Werte erlaubt!\r\n"
                                "Der Wert muss eine ganze Zahl von 0 bis 2147483647 sein."),
                 kMsgTitle, this);
        m_txt[2]->setFocus();
        return;
    }
    const bool saved =
        runLoggedVoid(QStringLiteral("cmdAusfuehren_Click") + kFormular,
                      QStringLiteral("Nummernkreis konnte nicht geändert werden"), [&] {
                          m_rs.edit();
                          m_rs.setField(QStringLiteral("Wert"), int(v));
                          // The change date is stored with each new value.
                          m_rs.setField(QStringLiteral("DatumAenderung"), QDate::currentDate());
                          m_rs.update();
                      });
    if (!saved) {
        // A failed write drops the pending edit so that the record set leaves edit mode.
        m_rs.cancelUpdate();
        msgError(QStringLiteral("Die Daten konnten nicht geändert werden."), kMsgTitle, this);
        return;
    }
    msgInfo(QStringLiteral("Daten erfolgreich geändert!"), kMsgTitle, this);
}

void frmNummerkreise::closeEvent(QCloseEvent* e) {
    // Releases the table before the window is destroyed.
    m_rs.close();
    SetStatusText(QStringLiteral(" "));
    e->accept();
}

} // namespace zrv
