/*
 * Opens non-modal print preview dialogs for a report engine or for finished PDF bytes. openPreview
 * builds the dialog, applies the chosen printer and the caller's prepare step, and connects
 * paintRequested to a handler. That handler prepares the printer again and paints the pages. For
 * report previews, applyPrinting then rewires or disables the dialog's print action, found by its
 * translated text. Both public functions return 0 straight after show, and the dialog deletes
 * itself when closed.
 */
#include "ReportPreview.h"

#include "PdfPages.h"
#include "ReportEngine.h"
#include "ReportError.h"
#include "data/ErrorLog.h"
#include "ui/PrinterChoice.h"
#include "ui/WindowHost.h"

#include <QAction>
#include <QCoreApplication>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace zrv {

namespace {

using PagePainter = std::function<void(QPrinter*)>;

QPrintPreviewDialog* openPreview(const QString& title, const QString& reportName,
                                 const std::function<void(QPrinter*)>& prepare,
                                 const PagePainter& paintPages) {
    WindowHost* host = WindowHost::instance();
    // The dialog gets the main widget as parent when a host exists, otherwise no parent.
    auto* dlg = new QPrintPreviewDialog(host ? host->mainWidget() : nullptr);
    dlg->setObjectName(QStringLiteral("frmBerichtVorschau"));
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowModality(Qt::NonModal);
    dlg->setWindowTitle(title);
    applyChosenPrinter(*dlg->printer());
    // prepare runs after the chosen printer is applied, so the report's own page setup overrides
    // the printer's.
    prepare(dlg->printer());
    QObject::connect(dlg, &QPrintPreviewDialog::paintRequested, dlg,
                     [paintPages, prepare, reportName](QPrinter* printer) {
                         try {
                             // prepare runs on every paint request, so the printer passed in is
                             // set up before painting even when it is not the one prepared above.
                             prepare(printer);
                             paintPages(printer);
                         } catch (const ReportError& e) {
                             LogError(e.number(), e.text(),
                                      QStringLiteral("Fehler Bericht Drucken"),
                                      QStringLiteral("BerichtVorschauDrucken;") + reportName,
                                      QDateTime::currentDateTime(), Session::CurrentUser);
                             handleReportEngineError(e);
                         }
                     });
    dlg->resize(900, 1000);
    return dlg;
}

// The dialog's own print action, found by the text the dialog gives it.
QAction* printAction(QPrintPreviewDialog* dlg) {
    // Comparing against Qt's translated text finds the action in a translated user interface too.
    const QString text = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* a : dlg->findChildren<QAction*>())
        if (a->text() == text)
            return a;
    return nullptr;
}

void applyPrinting(QPrintPreviewDialog* dlg, const PreviewPrinting& printing) {
    // By default (allowed and no instead) the dialog's own printing stays.
    if (printing.allowed && !printing.instead)
        return;
    QAction* print = printAction(dlg);
    if (!print)
        return;
    // This removes the dialog's own handlers, so triggering the action no longer prints.
    QObject::disconnect(print, nullptr, dlg, nullptr);
    // After the return above, this holds only when printing is not allowed.
    if (!printing.allowed || !printing.instead) {
        print->setEnabled(false);
        return;
    }
    const std::function<bool()> instead = printing.instead;
    // The preview closes only when instead reports true.
    QObject::connect(print, &QAction::triggered, dlg, [dlg, instead] {
        // What is shown is a draft: once the issued document is out, it has had its day.
        if (instead())
            dlg->close();
    });
}

} // namespace

int showReportPreview(std::shared_ptr<ReportEngine> engine, const PreviewPrinting& printing) {
    auto* dlg = openPreview(
        engine->layout().title, engine->layout().name,
        [engine](QPrinter* printer) { engine->prepareDevice(*printer); },
        [engine](QPrinter* printer) {
            QPainter painter(printer);
            engine->paint(painter, *printer);
        });
    applyPrinting(dlg, printing);
    dlg->show();
    return 0;
}

int showPdfPreview(const QByteArray& pdf, const QString& title) {
    // The PDF is loaded before any dialog exists, so a failure opens nothing.
    auto pages = std::make_shared<PdfPages>(pdf);
    auto* dlg = openPreview(
        title, title,
        [](QPrinter* printer) {
            // Full page, A4 portrait and zero margins map each PDF page onto the whole sheet.
            printer->setFullPage(true);
            printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                               QMarginsF(), QPageLayout::Millimeter));
        },
        [pages](QPrinter* printer) {
            QPainter painter(printer);
            pages->paint(painter, *printer);
        });
    // No applyPrinting here, so the print button keeps the dialog's default behaviour.
    dlg->show();
    return 0;
}

} // namespace zrv
