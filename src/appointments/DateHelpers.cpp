/*
 * Gathers the German date helpers: name lists and the combo boxes filled from them, a typing aid
 * for date boxes, reading and writing dd.MM.yyyy, and checking boxes with a warning. DatumPruefen
 * is the single parser that DatumAusText, DatumOderLeer and the box checks all go through.
 * DatumText reuses DatumHeute, so every written date has the same form with the user's separator.
 */
#include "DateHelpers.h"

#include "ui/DialogService.h"
#include "ui/FormChecks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QKeyEvent>
#include <QRegularExpression>

namespace zrv {

const QStringList& Wochentage()
{
    static const QStringList names = {QStringLiteral("Sonntag"),    QStringLiteral("Montag"),
                                      QStringLiteral("Dienstag"),   QStringLiteral("Mittwoch"),
                                      QStringLiteral("Donnerstag"), QStringLiteral("Freitag"),
                                      QStringLiteral("Samstag")};
    return names;
}

const QStringList& Monatsnamen()
{
    static const QStringList names = {
        QStringLiteral("Januar"),  QStringLiteral("Februar"),  QStringLiteral("März"),
        QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
        QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
    return names;
}

QChar dateSeparator()
{
    // Takes the first character of the short format that is neither letter nor space: "dd.MM.yy"
    // gives '.', "M/d/yy" gives '/'.
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace())
            return c;
    return QLatin1Char('.');
}

void DatumHeute(QLineEdit* box, const QDate& today)
{
    if (!box)
        return;
    const QChar sep = dateSeparator();
    // Both %2 take the separator, so 5 March 2026 becomes "05.03.2026" with German settings.
    box->setText(QStringLiteral("%1%2%3%2%4")
                     .arg(today.day(), 2, 10, QLatin1Char('0'))
                     .arg(sep)
                     .arg(today.month(), 2, 10, QLatin1Char('0'))
                     .arg(today.year(), 4, 10, QLatin1Char('0')));
}

void DatumEingabehilfe(int keyCode, QLineEdit* box, const QDate& today)
{
    if (!box || keyCode == 8 || keyCode == Qt::Key_Backspace)
        return;
    const QString text = box->text();
    const bool point = keyCode == Qt::Key_Period || keyCode == dateSeparator().unicode();
    if (point) {
        // A doubled point shows as text ending in "..", and the last one is cut off: "31.."
        // becomes "31.".
        if (text.endsWith(QStringLiteral(".."))) {
            box->setText(text.chopped(1));
            box->end(false);
        }
        return;
    }
    // Runs after the key is already in the text, and only for a digit at the end with nothing
    // selected, so edits inside the date are left alone.
    if (keyCode < Qt::Key_0 || keyCode > Qt::Key_9 || box->hasSelectedText() ||
        box->cursorPosition() != text.size())
        return;
    static const QRegularExpression day(QStringLiteral("^\\d{2}$"));
    static const QRegularExpression dayMonth(QStringLiteral("^\\d{1,2}\\.\\d{2}$"));
    // "31" gets its point at once, but a one-digit day such as "1" gets none until a second digit
    // or the user's own point follows.
    if (day.match(text).hasMatch()) {
        box->setText(text + QLatin1Char('.'));
        box->end(false);
    } else if (dayMonth.match(text).hasMatch()) {
        const QString year = QString::number(today.year());
        box->setText(text + QLatin1Char('.') + year);
        box->setSelection(text.size() + 1, year.size());
    }
}

void WochentageAnzeigen(QComboBox* list, const QDate& today)
{
    if (!list)
        return;
    const int first = list->count();
    list->addItems(Wochentage());
    // A Wednesday has dayOfWeek 3 and selects Mittwoch, the fourth name after any items already in
    // the list.
    list->setCurrentIndex(first + today.dayOfWeek() % 7); // Qt counts Sunday as 7
}

void MonateAnzeigen(QComboBox* list, const QDate& today)
{
    if (!list)
        return;
    const int first = list->count();
    list->addItems(Monatsnamen());
    list->setCurrentIndex(first + today.month() - 1);
}

void JahreAnzeigen(QComboBox* list, const QDate& today)
{
    if (!list)
        return;
    // A list that takes no typing could never show a later year, so it runs on
    // to the current one; an editable list just shows the year.
    const int last = list->isEditable() ? kLetztesJahr : qMax(kLetztesJahr, today.year());
    // In 2026 a drop-down list gets 2003 to 2026, while an editable one gets 2003 to 2020 with
    // 2026 typed in.
    for (int y = kErstesJahr; y <= last; ++y)
        list->addItem(QString::number(y));
    list->setCurrentText(QString::number(today.year()));
}

int MonatsNummer(const QString& name)
{
    const int i = Monatsnamen().indexOf(name); // exact: case and umlaut as listed
    return i < 0 ? 0 : i + 1;
}

QString MonatsName(int nummer)
{
    if (nummer == 0)
        return kNochOffen;
    if (nummer >= 1 && nummer <= 12)
        return Monatsnamen().at(nummer - 1);
    return {};
}

} // namespace zrv

namespace zrv {

int JahrAusZweiStellen(int yy, const QDate& today)
{
    // In 2026 the window starts at 1946: "46" stays 1946, while "45" gives 1945, below the start,
    // and so becomes 2045.
    const int first = today.year() - 80;
    int year = first / 100 * 100 + yy;
    if (year < first)
        year += 100;
    return year;
}

DatumsPruefung DatumPruefen(const QString& text, const QDate& today)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Text in the user's separator is read as if it used points; text with no separator must be
    // six or eight digits, as in "311226" or "31122026".
    t.replace(dateSeparator(), QLatin1Char('.'));
    static const QRegularExpression withPoints(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})$"));
    static const QRegularExpression digitsOnly(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4}|\\d{2})$"));
    auto m = withPoints.match(t);
    if (!m.hasMatch())
        m = digitsOnly.match(t);
    if (!m.hasMatch())
        return {DatumsEingabe::KeinDatum, {}};
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year = JahrAusZweiStellen(year, today);
    // Years outside 1900 to 2199 count as no date at all, not as a day that does not exist.
    if (year < 1900 || year > 2199)
        return {DatumsEingabe::KeinDatum, {}};
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    // The patterns allow day and month up to 99, so "31.04.2026" or "01.13.2026" reach this point
    // and are reported as days that do not exist.
    if (!d.isValid())
        return {DatumsEingabe::GibtEsNicht, {}};
    return {DatumsEingabe::Datum, d};
}

QDate DatumAusText(const QString& text)
{
    return DatumPruefen(text).datum;
}

QString DatumText(const QDate& d)
{
    if (!d.isValid())
        return {};
    // Formats through a temporary line edit so the text matches DatumHeute exactly; as a widget it
    // needs a running QApplication.
    QLineEdit box;
    DatumHeute(&box, d);
    return box.text();
}

QVariant DatumOderLeer(const QString& text)
{
    const QDate d = DatumAusText(text);
    return d.isValid() ? QVariant(d) : QVariant();
}

namespace {
class TypingAid : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // A KeyRelease arrives after the press has changed the text, so the aid sees the typed
        // character. Keys without text, such as arrows, are skipped unless they are Backspace.
        // Returning false lets the box handle every event as usual.
        if (e->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (!k->text().isEmpty() || k->key() == Qt::Key_Backspace)
                DatumEingabehilfe(k->key(), static_cast<QLineEdit*>(o));
        }
        return false;
    }
};
} // namespace

void bindDatumEingabehilfe(QLineEdit* box)
{
    if (box)
        box->installEventFilter(new TypingAid(box));
}

namespace {
// The German message for a box that holds no date; empty when it is fine.
QString datumsFehler(const QString& text, DatumsEingabe art)
{
    const QString typed = text.trimmed();
    if (art == DatumsEingabe::GibtEsNicht)
        return QStringLiteral("Das Datum %1 gibt es nicht.\r\nBitte geben Sie ein gültiges "
                              "Datum ein.")
            .arg(typed);
    if (art == DatumsEingabe::KeinDatum)
        return QStringLiteral("„%1“ ist kein gültiges Datum.\r\nBitte geben Sie das "
                              "Datum in der Form TT.MM.JJJJ ein.")
            .arg(typed);
    return {};
}

// Shows a date as dd.MM.yyyy; true when the box is empty or held a date.
bool pruefeUndZeige(QLineEdit* box, bool withFocus)
{
    const DatumsPruefung p = DatumPruefen(box->text());
    // An empty box passes with no message and keeps whatever colour it had.
    if (p.art == DatumsEingabe::Leer)
        return true;
    if (p.art == DatumsEingabe::Datum) {
        resetFieldColor(box);
        // Rewrites only when the text differs, so "1.2.26" becomes "01.02.2026".
        if (box->text() != DatumText(p.datum))
            box->setText(DatumText(p.datum));
        return true;
    }
    setFieldColor(box, kColorHighlight);
    msgWarning(datumsFehler(box->text(), p.art), kMsgTitle, box->window());
    if (withFocus) {
        box->setFocus();
        box->selectAll();
    }
    return false;
}
} // namespace

bool DatumsfeldVerlassen(QLineEdit* box)
{
    // A null box counts as fine; focus is not pulled back, so the user can still move on.
    return !box || pruefeUndZeige(box, false);
}

bool DatumsfelderPruefen(const QList<QLineEdit*>& boxes)
{
    // Stops at the first wrong box, so only one message appears; the boxes before it have already
    // been rewritten, and null entries are skipped.
    for (QLineEdit* box : boxes)
        if (box && !pruefeUndZeige(box, true))
            return false;
    return true;
}

} // namespace zrv
