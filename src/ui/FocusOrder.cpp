#include "FocusOrder.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>

namespace zrv {

namespace {
struct Item {
    QRect rect;                // in the window's coordinates
    QWidget* control = nullptr; // a control, or
    QList<Item> content;        // the content of a frame
};

bool isReadOnly(const QWidget* w) {
    const QVariant v = w->property("readOnly");
    return v.isValid() && v.toBool();
}

// A visible frame of its own: what it holds is visited before what follows it.
bool isFrame(const QWidget* w) {
    if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabWidget*>(w))
        return true;
    const auto* f = qobject_cast<const QFrame*>(w);
    return f && f->frameShape() != QFrame::NoFrame &&
           !qobject_cast<const QAbstractScrollArea*>(w) &&
           w->metaObject() == &QFrame::staticMetaObject;
}

// Controls whose inner widgets are no stops of their own.
bool isCompound(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w);
}

void collect(QWidget* window, QWidget* container, QWidget* keep, QList<Item>& out);

void add(QWidget* window, QWidget* c, QWidget* keep, QList<Item>& out) {
    if (!c->isVisibleTo(window) || c->isWindow())
        return;
    // A scroll area that holds a window's content is looked through.
    if (auto* sa = qobject_cast<QScrollArea*>(c)) {
        if (sa->widget())
            collect(window, sa->widget(), keep, out);
        return;
    }
    const QRect r(c->mapTo(window, QPoint(0, 0)), c->size());
    const bool stop = c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) &&
                      (!isReadOnly(c) || c == keep);
    if (isFrame(c)) {
        Item frame{r, nullptr, {}};
        if (stop) // a checkable group box
            frame.content.append({r, c, {}});
        collect(window, c, keep, frame.content);
        if (!frame.content.isEmpty())
            out.append(frame);
    } else if (stop) {
        out.append({r, c, {}});
    } else if (!isCompound(c)) {
        collect(window, c, keep, out); // a plain container: its controls belong here
    }
}

void collect(QWidget* window, QWidget* container, QWidget* keep, QList<Item>& out) {
    for (QObject* o : container->children())
        if (o->isWidgetType())
            add(window, static_cast<QWidget*>(o), keep, out);
}

// Rows from top to bottom: an item joins the row while it starts above the
// bottom of the row's shortest item (it overlaps every item of the row); within
// a row left to right.
void sortReading(QList<Item>& items) {
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top()
                                             : a.rect.height() < b.rect.height();
    });
    QList<Item> sorted;
    int i = 0;
    while (i < items.size()) {
        int rowBottom = items.at(i).rect.bottom();
        int j = i + 1;
        while (j < items.size() && items.at(j).rect.top() < rowBottom) {
            rowBottom = qMin(rowBottom, items.at(j).rect.bottom());
            ++j;
        }
        QList<Item> row = items.mid(i, j - i);
        std::stable_sort(row.begin(), row.end(), [](const Item& a, const Item& b) {
            return a.rect.left() != b.rect.left() ? a.rect.left() < b.rect.left()
                                                  : a.rect.top() < b.rect.top();
        });
        sorted += row;
        i = j;
    }
    items = sorted;
    for (Item& it : items)
        if (!it.control)
            sortReading(it.content);
}

void flatten(const QList<Item>& items, QList<QWidget*>& out) {
    for (const Item& it : items) {
        if (it.control)
            out.append(it.control);
        else
            flatten(it.content, out);
    }
}
} // namespace

QList<QWidget*> focusOrder(QWidget* window, QWidget* alsoInclude) {
    QList<Item> items;
    collect(window, window, alsoInclude, items);
    sortReading(items);
    QList<QWidget*> out;
    flatten(items, out);
    return out;
}

bool moveFocusInOrder(QWidget* window, bool next) {
    QWidget* focus = window->focusWidget();
    if (focus && !window->isAncestorOf(focus))
        focus = nullptr;
    // The stop that holds the focus: the control itself or the compound around it.
    QWidget* current = focus;
    QList<QWidget*> order = focusOrder(window, focus);
    while (current && !order.contains(current)) {
        current = current->parentWidget();
        if (current == window)
            current = nullptr;
    }
    if (focus && !current) {
        for (QWidget* p = focus->parentWidget(); p && p != window; p = p->parentWidget())
            if (isCompound(p)) {
                order = focusOrder(window, p);
                current = order.contains(p) ? p : nullptr;
                break;
            }
    }
    if (!current) {
        order.removeAll(focus);
        if (order.isEmpty())
            return false;
        order.value(next ? 0 : order.size() - 1)->setFocus(next ? Qt::TabFocusReason
                                                                : Qt::BacktabFocusReason);
        return true;
    }
    const int at = order.indexOf(current);
    QList<QWidget*> stops = order;
    // A read-only control that has the focus is left, never come back to.
    if (isReadOnly(current)) {
        stops.removeAt(at);
        if (stops.isEmpty())
            return false;
        const int n = stops.size();
        stops.at(next ? at % n : (at - 1 + n) % n)
            ->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    const int n = stops.size();
    stops.at(next ? (at + 1) % n : (at - 1 + n) % n)
        ->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool keepsTabKey(const QWidget* w) {
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return !t->tabChangesFocus() && !t->isReadOnly();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return !t->tabChangesFocus() && !t->isReadOnly();
    if (const auto* v = qobject_cast<const QAbstractItemView*>(w))
        return v->tabKeyNavigation();
    return false;
}

QWidget* focusOrderWindow(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p->parentWidget()); sub && sub->widget() == p)
            return p;
        if (p->isWindow())
            return p;
    }
    return nullptr;
}

} // namespace zrv
