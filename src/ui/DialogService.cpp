/*
 * Implements the default dialog service with Qt's widget dialogs and keeps the current service in
 * a function-local static slot, filled on first use. The message shorthands all go through
 * instance, so an installed replacement receives them as well.
 */
#include "DialogService.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace zrv {

namespace {
class WidgetDialogs : public DialogService {
public:
    QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon,
                                        const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override
    {
        // With no parent, the box is owned by the active window so that it stays above it.
        QMessageBox box(icon, title, text, buttons, parent ? parent : QApplication::activeWindow());
        // NoButton leaves the default choice to QMessageBox.
        if (defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(defaultButton);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }
    QString existingDirectory(QWidget* parent, const QString& caption,
                              const QString& dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }
    bool printerSetup(QWidget* parent, QPrinter* printer) override
    {
        QPrintDialog dlg(printer, parent);
        // A cancelled printer dialog gives false.
        return dlg.exec() == QDialog::Accepted;
    }
};

std::unique_ptr<DialogService>& slot()
{
    static std::unique_ptr<DialogService> s;
    return s;
}
} // namespace

DialogService& DialogService::instance()
{
    // The default is created on first use, and again after install with null.
    if (!slot())
        slot() = std::make_unique<WidgetDialogs>();
    return *slot();
}

int DialogService::chooseItem(QWidget* parent, const QString& title, const QString& label,
                              const QStringList& items, int current)
{
    bool ok = false;
    // The index is found by text, so with duplicate items it is that of the first one.
    const QString chosen = QInputDialog::getItem(parent, title, label, items, current, false, &ok);
    return ok ? int(items.indexOf(chosen)) : -1;
}

// The previous service is destroyed here.
void DialogService::install(std::unique_ptr<DialogService> service) { slot() = std::move(service); }

void msgInfo(const QString& text, const QString& title, QWidget* parent)
{
    DialogService::instance().message(parent, QMessageBox::Information, title, text);
}
void msgWarning(const QString& text, const QString& title, QWidget* parent)
{
    DialogService::instance().message(parent, QMessageBox::Warning, title, text);
}
void msgError(const QString& text, const QString& title, QWidget* parent)
{
    DialogService::instance().message(parent, QMessageBox::Critical, title, text);
}
bool askYesNo(const QString& text, const QString& title, QWidget* parent)
{
    // No is the default button, so Enter answers no.
    return DialogService::instance().message(parent, QMessageBox::Question, title, text,
                                             QMessageBox::Yes | QMessageBox::No,
                                             QMessageBox::No) == QMessageBox::Yes;
}

} // namespace zrv
