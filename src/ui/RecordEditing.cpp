/*
 * Builds the "Funktion" frame of record windows and wires its controls to callbacks the caller
 * supplies. The function list and its button go first, then the navigation buttons, whose clicks
 * call step with their index. ShownRecord tracks whether a record is displayed and wraps adding
 * and changing records. When a write fails, it cancels the pending edit before passing the error
 * on. Windows call start after opening the set, navigate for each button click, and require before
 * acting on the shown record.
 */
#include "RecordEditing.h"

#include "EditWindow.h"
#include "FormBuilder.h"
#include "Navigation.h"
#include "data/Session.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

namespace zrv {

FunctionRow addFunctionRow(QWidget* parent, QHBoxLayout* row) {
    FunctionRow r;
    r.list = makeFunctionList(parent);
    r.execute = makeButton(parent, QStringLiteral("cmdAusfuehren"), QStringLiteral("&Ausführen"));
    // Stretch 1 lets the list take the spare width while the button keeps its natural size.
    row->addWidget(r.list, 1);
    row->addWidget(r.execute);
    return r;
}

void runChosenFunction(const QComboBox* list, const FunctionHandlers& handlers) {
    // Dispatch is by text, so the placeholder and any unknown entry match no handler and nothing
    // runs.
    const QString f = list->currentText();
    if (f == kHinzufuegen)
        handlers.add();
    else if (f == kBearbeiten)
        handlers.change();
    else if (f == kLoeschen)
        handlers.remove();
}

void connectNavButtons(const QList<QPushButton*>& nav, QObject* context,
                       const std::function<void(int)>& step) {
    for (int i = 0; i < nav.size(); ++i)
        QObject::connect(nav[i], &QPushButton::clicked, context, [step, i] { step(i); });
}

FunctionFrame addFunctionFrame(QWidget* window, const QString& frameName, bool pictures,
                               const std::function<void(int)>& step) {
    FunctionFrame f;
    f.frame = makeFrame(window, frameName, QStringLiteral("Funktion"));
    auto* row = new QHBoxLayout(f.frame);
    const FunctionRow functions = addFunctionRow(f.frame, row);
    f.list = functions.list;
    f.execute = functions.execute;
    // Leaves a 12-pixel gap between the function controls and the navigation buttons.
    row->addSpacing(12);
    const auto nav = createNavButtons(f.frame, row);
    if (pictures) {
        // The icons follow the button order: first, previous, next, last.
        static const QStyle::StandardPixmap icons[] = {
            QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward, QStyle::SP_MediaSeekForward,
            QStyle::SP_MediaSkipForward};
        for (int i = 0; i < nav.size(); ++i)
            nav[i]->setIcon(window->style()->standardIcon(icons[i]));
    }
    connectNavButtons(nav, window, step);
    return f;
}

void ShownRecord::start(QWidget* window) {
    // Shown is true as soon as the set holds at least one record.
    shown = rs.recordCount() > 0;
    const auto nav = navButtons(window);
    // Indexes 0 to 3 directly, so the window must contain all four cmdNav buttons.
    nav[0]->setEnabled(false);
    nav[1]->setEnabled(false);
    nav[2]->setEnabled(shown);
    nav[3]->setEnabled(shown);
}

bool ShownRecord::require(QWidget* window) const {
    if (isShown())
        return true;
    msgStammdatenPflegen(window);
    return false;
}

void ShownRecord::navigate(QWidget* window, int direction, const std::function<void()>& show) {
    // The flag is recomputed from the record count after every step, so navigating an emptied set
    // leaves nothing shown.
    NavigateRecords(navButtons(window), rs, direction);
    shown = rs.recordCount() > 0;
    try {
        show();
    } catch (const DbError& e) {
        // Its return value is ignored, because the skipped error numbers simply produce no
        // message.
        reportNavigationFailure(e.number(), e.text());
    }
}

void ShownRecord::add(const QString& idField, int id, const QVariant& createdAt,
                      const std::function<void()>& write) {
    try {
        // Order: new row, key, caller's fields, creation date, user, then update. A DbError at any
        // step cancels the pending row and rethrows, and shown stays unchanged.
        rs.addNew();
        rs.setField(idField, id);
        write();
        rs.setField(QStringLiteral("DatumAnlage"), createdAt);
        rs.setField(QStringLiteral("Anwender"), Session::CurrentUser);
        rs.update();
    } catch (const DbError&) {
        rs.cancelUpdate();
        throw;
    }
    // Reached only after update succeeded.
    shown = true;
}

void ShownRecord::change(const QVariant& changedAt, const std::function<void()>& write) {
    try {
        rs.edit();
        write();
        // The change date is set after write, so it wins even if write set the same field.
        rs.setField(QStringLiteral("DatumAenderung"), changedAt);
        rs.update();
    } catch (const DbError&) {
        rs.cancelUpdate();
        throw;
    }
}

} // namespace zrv
