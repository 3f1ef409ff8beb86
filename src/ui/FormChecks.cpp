/*
 * Checks form fields and marks them by colour. runCheck makes two passes. The first colours each
 * text-bearing control that fails the given test and resets the others. The second colours each
 * empty label. It then focuses the first failing text control and reports one count of all
 * failures. Colours are set only in the Active and Inactive palette groups. Every number is read
 * by parseGermanNumber, so a check accepts exactly what would be stored. ConfirmLargeValue keeps
 * the value the user confirmed in a dynamic property on the box and drops it when the text changes
 * to another value.
 */
#include "FormChecks.h"

#include "DialogService.h"
#include "GermanNumber.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <cmath>
#include <optional>

namespace zrv {

namespace {
// The text of a control that has one; nullopt for labels and for controls without text.
std::optional<QString> controlText(const QWidget* w)
{
    // Controls of any other type give nullopt. The checks skip them: they are neither coloured nor
    // counted.
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return p->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return t->toPlainText();
    return std::nullopt;
}

QPalette::ColorRole roleFor(const QWidget* w)
{
    // A label has no edit background, so its colour goes into the Window role. Input controls use
    // Base.
    return qobject_cast<const QLabel*>(w) ? QPalette::Window : QPalette::Base;
}

template <class Fails>
bool runCheck(const QList<QWidget*>& controls, const QColor& failColor, Fails fails,
              const QString& textBefore, const QString& textAfter)
{
    // n counts failing text controls plus empty labels. first is only ever a text control, because
    // a label never takes the focus.
    int n = 0;
    QWidget* first = nullptr;
    for (QWidget* w : controls) {
        if (!w || qobject_cast<QLabel*>(w))
            continue;
        const auto text = controlText(w);
        if (!text)
            continue;
        if (fails(*text)) {
            setFieldColor(w, failColor);
            if (!first)
                first = w;
            ++n;
        } else {
            resetFieldColor(w);
        }
    }
    for (QWidget* w : controls) {
        auto* l = qobject_cast<QLabel*>(w);
        if (!l)
            continue;
        // A label fails when its text is empty, whatever the test passed in; such a label stands
        // for a value chosen elsewhere.
        if (l->text().isEmpty()) {
            setFieldColor(l, failColor);
            ++n;
        } else {
            resetFieldColor(l);
        }
    }
    if (first)
        first->setFocus();
    // Example: two empty line edits and one empty label give n = 3 and "Sie haben 3 Feld(er) nicht
    // mit Daten gefüllt." The focus is set again after the message, so it ends on the first
    // failing field.
    if (n > 0) {
        msgError(textBefore + QString::number(n) + textAfter);
        if (first)
            first->setFocus();
    }
    return n > 0;
}
} // namespace

QColor fieldColor(const QWidget* w) { return w->palette().color(roleFor(w)); }

void setFieldColor(QWidget* w, const QColor& c)
{
    // Only the enabled look: a disabled field keeps its grey however it was checked.
    QPalette p = w->palette();
    p.setColor(QPalette::Active, roleFor(w), c);
    p.setColor(QPalette::Inactive, roleFor(w), c);
    w->setPalette(p);
    // A label only paints its Window background when it fills it automatically.
    if (qobject_cast<QLabel*>(w))
        w->setAutoFillBackground(true);
}

void resetFieldColor(QWidget* w)
{
    // Resets to the application's default colour for this widget's class and role, not to a colour
    // the field had before.
    setFieldColor(w, QApplication::palette(w).color(roleFor(w)));
}

bool isNumeric(const QString& text)
{
    return isGermanNumber(text);
}

double toNumber(const QString& text, bool* ok)
{
    const auto v = parseGermanNumber(text);
    if (ok)
        *ok = v.has_value();
    // Text that is not a number gives 0.0, so only ok tells "0" apart from invalid input.
    return v.value_or(0.0);
}

bool CheckRequiredFields(const QList<QWidget*>& controls)
{
    return runCheck(
        controls, kColorRequired, [](const QString& t) { return t.isEmpty(); },
        QStringLiteral("Sie haben "),
        QStringLiteral(" Feld(er) nicht mit Daten gefüllt.\r\nBitte tragen Sie dort Wert(e) ein, "
                       "damit die Verarbeitung fortgeführt werden kann."));
}

bool CheckNumericFields(const QList<QWidget*>& controls)
{
    return runCheck(
        controls, kColorHighlight, [](const QString& t) { return !isNumeric(t); },
        QStringLiteral("Sie haben "),
        QStringLiteral(" Feld(er) mit falschen Daten gefüllt.\r\nBitte tragen Sie dort numerische "
                       "Wert(e) ein, damit die Verarbeitung fortgeführt werden kann."));
}

bool CheckDiscount(QLineEdit* t)
{
    // The value checked is the value stored: read by the one number reader.
    const QString text = t->text();
    // An empty discount is accepted and clears any earlier mark.
    if (text.trimmed().isEmpty()) {
        resetFieldColor(t);
        return false;
    }
    const auto v = parseGermanNumber(text);
    if (!v) {
        msgWarning(QStringLiteral("Sie können als Rabattwert nur Ziffern eingeben!"));
        t->setFocus();
        setFieldColor(t, kColorHighlight);
        return true;
    }
    // Both bounds are inclusive: "0" and "100" pass, while "100,5" and "-0,5" fail.
    if (*v >= 0 && *v <= 100) {
        resetFieldColor(t);
        return false;
    }
    // Above 100 the user is only informed and the field is not coloured. A negative value is
    // warned about and coloured. Both cases return true and put the focus back.
    if (*v > 100) {
        msgInfo(QStringLiteral("Der Rabattwert kann nicht über 100% betragen!"));
    } else {
        msgWarning(QStringLiteral("Sie können keine negativen Rabattwerte eingeben!"));
        setFieldColor(t, kColorHighlight);
    }
    t->setFocus();
    return true;
}

bool ConfirmLargeValue(QLineEdit* box)
{
    static const char* const kConfirmed = "zrvConfirmedValue";
    const auto v = parseGermanNumber(box->text());
    // No question is asked for text that is not a number, for a magnitude up to kLargeValue
    // (9999999 itself passes), or for a box the user has not edited. Example: "10.000.000" parses
    // to 1e7, which is above the limit, so the user is asked.
    if (!v || std::abs(*v) <= kLargeValue || !box->isModified())
        return true;
    const QVariant confirmed = box->property(kConfirmed);
    // The comparison is exact, and the property stays on the box, so the same value passes again
    // without a question as long as it is still stored there.
    if (confirmed.isValid() && confirmed.toDouble() == *v)
        return true;
    if (!askYesNo(QStringLiteral("Ist der Wert %1 richtig?").arg(germanNumber(*v, 6)))) {
        box->setFocus();
        box->selectAll();
        return false;
    }
    box->setProperty(kConfirmed, *v);
    // The answer holds for this value only: typing another one asks again.
    if (!box->property("zrvConfirmWatch").toBool()) {
        box->setProperty("zrvConfirmWatch", true);
        QObject::connect(box, &QLineEdit::textChanged, box, [box] {
            const QVariant c = box->property(kConfirmed);
            const auto now = parseGermanNumber(box->text());
            // A new text that parses to the same value (for example "10000000" changed to
            // "10.000.000") keeps the confirmation.
            if (c.isValid() && (!now || *now != c.toDouble()))
                box->setProperty(kConfirmed, QVariant());
        });
    }
    return true;
}

bool ConfirmLargeValues(const QList<QLineEdit*>& boxes)
{
    // Stops at the first No, so the boxes after it are not asked. Null entries are skipped.
    for (QLineEdit* b : boxes)
        if (b && !ConfirmLargeValue(b))
            return false;
    return true;
}

void HighlightFields(bool on, const QList<QWidget*>& controls)
{
    for (QWidget* w : controls)
        if (w)
            setFieldColor(w, on ? kColorHighlight : QColor(Qt::white));
}

void SetNavButtonsVisible(QWidget* window, bool visible)
{
    // Buttons that do not exist under these names are simply skipped.
    for (int i = 0; i < 4; ++i)
        if (auto* b = window->findChild<QWidget*>(QStringLiteral("cmdNav_%1").arg(i)))
            b->setVisible(visible);
}

void SetOtherTabsEnabled(QTabWidget* tabs, const QString& mode, int count)
{
    // Any other mode text leaves every tab as it is.
    if (mode != QLatin1String("aktivieren") && mode != QLatin1String("deaktivieren"))
        return;
    const bool enable = mode == QLatin1String("aktivieren");
    // Only the first count tabs are touched, bounded by the real tab count. The current tab never
    // changes.
    for (int i = 0; i < count && i < tabs->count(); ++i)
        if (i != tabs->currentIndex())
            tabs->setTabEnabled(i, enable);
}

} // namespace zrv
