#include "DateHelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QKeyEvent>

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
    if (text.size() == 2) {
        box->setText(text + QLatin1Char('.'));
        box->setCursorPosition(3);
    } else if (text.size() == 5) {
        box->setText(text + QLatin1Char('.') + QString::number(today.year()));
        box->setCursorPosition(10);
    }
}

void WochentageAnzeigen(QComboBox* list, const QDate& today)
{
    if (!list)
        return;
    const int first = list->count();
    list->addItems(Wochentage());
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

QDate DatumAusText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    QString normal = t;
    normal.replace(dateSeparator(), QLatin1Char('.'));
    for (const char* f : {"d.M.yyyy", "dd.MM.yyyy"}) {
        const QDate d = QDate::fromString(normal, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    const QDate shortYear = QDate::fromString(normal, QStringLiteral("d.M.yy"));
    if (shortYear.isValid())
        return shortYear.addYears(100); // Qt reads "24" as 1924
    return {};
}

QString DatumText(const QDate& d)
{
    if (!d.isValid())
        return {};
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

} // namespace zrv
