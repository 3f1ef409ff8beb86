/*
 * Steps a record set with four navigation buttons and keeps their enabled state in line with the
 * position reached. It also builds and finds those buttons, fills and binds the function list, and
 * checks arguments and error numbers before showing a message. createNavButtons names the buttons
 * cmdNav_0 to cmdNav_3, and navButtons finds them again by the same names, so both must keep that
 * scheme. NavigateRecords expects the buttons in the order first, previous, next, last.
 */
#include "Navigation.h"

#include "DialogService.h"
#include "data/DbError.h"
#include "data/RecordSet.h"
#include "data/SharedOps.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace zrv {

void NavigateRecords(const QList<QAbstractButton*>& b, RecordSet& rs, int direction)
{
    // The cases below index buttons 0 to 3, so a shorter list moves nothing at all.
    if (b.size() < 4)
        return;
    auto enable = [&](int i, bool on) { b[i]->setEnabled(on); };
    // A move that throws does so before its case touches any button, so the buttons keep their
    // earlier state.
    try {
        switch (direction) {
        case 0:
            rs.moveFirst();
            enable(0, false), enable(1, false), enable(2, true), enable(3, true);
            break;
        case 1:
            // Stepping back from the first record leaves the set before its start. The step is
            // then undone and the backward buttons go off. Example: on record 1 of 5, "<" hits
            // bof, returns to record 1, and disables "<<" and "<".
            rs.movePrevious();
            enable(2, true), enable(3, true);
            if (rs.bof()) {
                rs.moveFirst();
                enable(0, false), enable(1, false);
            }
            break;
        case 2:
            // This mirrors the previous case: stepping past the last record hits eof, steps back,
            // and switches off ">" and ">>".
            rs.moveNext();
            enable(0, true), enable(1, true);
            if (rs.eof()) {
                rs.movePrevious();
                enable(2, false), enable(3, false);
            }
            break;
        case 3:
            rs.moveLast();
            enable(0, true), enable(1, true), enable(2, false), enable(3, false);
            break;
        default:
            break;
        }
    } catch (const DbError&) {
        // navigation failures are ignored
    }
}

QList<QPushButton*> createNavButtons(QWidget* parent, QHBoxLayout* into)
{
    // The captions and tips follow the same index order that NavigateRecords uses for its
    // directions.
    static const char* captions[] = {"<<", "<", ">", ">>"};
    static const QString tips[] = {QStringLiteral("Erster Datensatz"),
                                   QStringLiteral("Vorheriger Datensatz"),
                                   QStringLiteral("nächster Datensatz"),
                                   QStringLiteral("letzter Datensatz")};
    QList<QPushButton*> out;
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(captions[i]), parent);
        b->setObjectName(QStringLiteral("cmdNav_%1").arg(i));
        b->setToolTip(tips[i]);
        // Only next and last start enabled, which is the state NavigateRecords leaves after moving
        // to the first record.
        b->setEnabled(i >= 2);
        // Without autoDefault, a focused navigation button does not become the dialog's default
        // button, so Enter does not trigger it.
        b->setAutoDefault(false);
        // With no layout, the buttons are only parented and the caller places them.
        if (into)
            into->addWidget(b);
        out.append(b);
    }
    return out;
}

QList<QAbstractButton*> navButtons(QWidget* window)
{
    QList<QAbstractButton*> out;
    for (int i = 0; i < 4; ++i)
        out.append(window->findChild<QAbstractButton*>(QStringLiteral("cmdNav_%1").arg(i)));
    return out;
}

void fillFunctionList(QComboBox* list, const QStringList& entries)
{
    list->clear();
    // The placeholder sits at index 0 and is selected, which bindFunctionList treats as nothing
    // chosen.
    list->addItem(kBitteWaehlen);
    list->addItems(entries);
    list->setCurrentIndex(0);
}

void bindFunctionList(QComboBox* list, QAbstractButton* execute)
{
    // The test compares the text, not the index, so any entry whose text equals the placeholder
    // also disables the button.
    auto update = [list, execute] { execute->setEnabled(list->currentText() != kBitteWaehlen); };
    // With execute as the context, the connection ends when the button is destroyed.
    QObject::connect(list, &QComboBox::currentIndexChanged, execute, update);
    // Runs once at once, so the button matches the current entry before any change signal arrives.
    update();
}

bool ValueExists(const QString& table, const QString& selectField, const QString& whereField,
                 const QString& value, bool numeric)
{
    // If any argument is empty, the user gets a message, no query runs and the answer is false.
    if (table.isEmpty() || selectField.isEmpty() || whereField.isEmpty() || value.isEmpty()) {
        msgError(QStringLiteral("Die Abfrage wird u.U eine falsche Rückgabe liefern, da mindestens "
                                "ein Parameter ungültig war!"));
        return false;
    }
    return valueExistsQuery(table, selectField, whereField, value, numeric);
}

bool reportNavigationFailure(int number, const QString& text)
{
    // No current record, invalid null and a zero number pass silently, so callers can hand every
    // navigation error here.
    if (number == Err::NoCurrentRecord || number == Err::InvalidNull || number == 0)
        return false;
    msgError(QStringLiteral("Fehler ist aufgetreten: \r\n") + text, QStringLiteral("FEHLER"));
    return true;
}

} // namespace zrv
