#include "RecordEditing.h"

#include "EditWindow.h"
#include "FormBuilder.h"
#include "Navigation.h"
#include "data/Session.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace zrv {

FunctionRow addFunctionRow(QWidget* parent, QHBoxLayout* row) {
    FunctionRow r;
    r.list = makeFunctionList(parent);
    r.execute = makeButton(parent, QStringLiteral("cmdAusfuehren"), QStringLiteral("&Ausführen"));
    row->addWidget(r.list, 1);
    row->addWidget(r.execute);
    return r;
}

void runChosenFunction(const QComboBox* list, const FunctionHandlers& handlers) {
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

bool ShownRecord::require(QWidget* window) const {
    if (isShown())
        return true;
    msgStammdatenPflegen(window);
    return false;
}

void ShownRecord::navigate(QWidget* window, int direction, const std::function<void()>& show) {
    NavigateRecords(navButtons(window), rs, direction);
    shown = rs.recordCount() > 0;
    try {
        show();
    } catch (const DbError& e) {
        reportNavigationFailure(e.number(), e.text());
    }
}

void ShownRecord::add(const QString& idField, int id, const QVariant& createdAt,
                      const std::function<void()>& write) {
    try {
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
    shown = true;
}

void ShownRecord::change(const QVariant& changedAt, const std::function<void()>& write) {
    try {
        rs.edit();
        write();
        rs.setField(QStringLiteral("DatumAenderung"), changedAt);
        rs.update();
    } catch (const DbError&) {
        rs.cancelUpdate();
        throw;
    }
}

} // namespace zrv
