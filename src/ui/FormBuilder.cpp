/*
 * Builds the controls of the editing windows. Each factory creates a Qt widget owned by the given
 * parent, names it and sets its caption or tooltip, so the caller only has to place the result.
 * addRow puts a label and its field side by side in a grid and links them. onFieldLeft attaches a
 * LeaveFilter, owned by the field, that watches the field's focus-out events and runs a handler
 * when the user moves on to another control.
 */
#include "FormBuilder.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zrv {

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QLineEdit* makeLineEdit(QWidget* parent, const QString& name, const QString& toolTip) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setToolTip(toolTip);
    return e;
}

// The memo always shows its vertical scroll bar, and Tab moves on to the next control instead of
// inserting a tab character.
QPlainTextEdit* makeMemo(QWidget* parent, const QString& name, const QString& toolTip) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setToolTip(toolTip);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setTabChangesFocus(true);
    return m;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QString& toolTip) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(toolTip);
    // Without this the button would become the dialog's default button whenever it gets the focus,
    // and Enter would press it.
    b->setAutoDefault(false);
    return b;
}

QGroupBox* makeFrame(QWidget* parent, const QString& name, const QString& title) {
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(name);
    return g;
}

QComboBox* makeComboBox(QWidget* parent, const QString& name, const QString& toolTip,
                        bool editable) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setToolTip(toolTip);
    c->setEditable(editable);
    return c;
}

QPushButton* makeEllipsisButton(QWidget* parent, const QString& name) {
    auto* b = makeButton(parent, name, QStringLiteral("..."));
    // The width is the advance of four dots plus 16 pixels, so the three-dot caption fits with
    // some room for the button's frame.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    return b;
}

QComboBox* makeFunctionList(QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("cmbFunktion"));
    c->setToolTip(QStringLiteral("Bitte wählen Sie eine Funktion aus"));
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}

void addRow(QGridLayout* grid, int row, QLabel* label, QWidget* field) {
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    // The buddy lets the label's mnemonic (an & in its text) move the focus to the field.
    label->setBuddy(field);
}

void styleIdentifierBox(QLineEdit* box) {
    box->setAlignment(Qt::AlignCenter);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QColor(224, 224, 224));
    box->setPalette(p);
}

namespace {
// Parented to the field, so it is deleted with it. It never consumes an event: every path returns
// false, so the field still handles its own focus-out.
class LeaveFilter : public QObject {
  public:
    LeaveFilter(QWidget* field, std::function<void()> handler)
        : QObject(field), m_handler(std::move(handler)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::FocusOut || m_busy)
            return false;
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Only the user leaves a field; focus the window moves itself (opening,
        // showing a record) is no leaving.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
            reason == Qt::OtherFocusReason)
            return false;
        auto* w = static_cast<QWidget*>(o);
        // A field that loses the focus because it is being hidden or disabled has not been left by
        // the user.
        if (!w->isVisible() || !w->isEnabled())
            return false;
        // m_busy stays set while the handler runs, so a focus-out raised during the handler (for
        // example when it moves the focus) does not call it a second time.
        m_busy = true;
        m_handler();
        m_busy = false;
        return false;
    }

  private:
    std::function<void()> m_handler;
    bool m_busy = false;
};
} // namespace

void onFieldLeft(QWidget* field, std::function<void()> handler) {
    field->installEventFilter(new LeaveFilter(field, std::move(handler)));
}

} // namespace zrv
