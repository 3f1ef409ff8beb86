/*
 * Reads and writes the chosen printer name in QSettings, and applies it to a QPrinter only while
 * the desktop still lists it.
 */
#include "PrinterChoice.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>

namespace zrv {

namespace {
const QString kKey = QStringLiteral("Drucker");
} // namespace

QString chosenPrinter()
{
    const QSettings s(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings"));
    // The key is matched case-insensitively, so a differently cased stored key is still found,
    // while setChosenPrinter writes the exact key.
    for (const QString& k : s.childKeys())
        if (k.compare(kKey, Qt::CaseInsensitive) == 0)
            return s.value(k).toString();
    return {};
}

void setChosenPrinter(const QString& name)
{
    QSettings s(QStringLiteral("ZRV Tallmark"), QStringLiteral("Settings"));
    s.setValue(kKey, name);
}

bool printerAvailable(const QString& name)
{
    return QPrinterInfo::availablePrinterNames().contains(name);
}

bool applyChosenPrinter(QPrinter& printer)
{
    const QString name = chosenPrinter();
    // An empty name means no choice, so the printer keeps the desktop default and the call counts
    // as success.
    if (name.isEmpty())
        return true;
    if (!printerAvailable(name))
        return false;
    printer.setPrinterName(name);
    return true;
}

} // namespace zrv
