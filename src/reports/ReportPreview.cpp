#include "ReportPreview.h"

#include "ReportEngine.h"
#include "ReportError.h"
#include "data/ErrorLog.h"
#include "ui/PrinterChoice.h"
#include "ui/WindowHost.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace zrv {

int showReportPreview(std::shared_ptr<ReportEngine> engine) {
    WindowHost* host = WindowHost::instance();
    auto* dlg = new QPrintPreviewDialog(host ? host->mainWidget() : nullptr);
    dlg->setObjectName(QStringLiteral("frmBerichtVorschau"));
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowModality(Qt::NonModal);
    dlg->setWindowTitle(engine->layout().title);
    applyChosenPrinter(*dlg->printer());
    engine->prepareDevice(*dlg->printer());
    QObject::connect(dlg, &QPrintPreviewDialog::paintRequested, dlg, [engine](QPrinter* printer) {
        try {
            engine->prepareDevice(*printer);
            QPainter painter(printer);
            engine->paint(painter, *printer);
        } catch (const ReportError& e) {
            LogError(e.number(), e.text(), QStringLiteral("Fehler Bericht Drucken"),
                     QStringLiteral("BerichtVorschauDrucken;") + engine->layout().name,
                     QDateTime::currentDateTime(), Session::CurrentUser);
            handleReportEngineError(e);
        }
    });
    dlg->resize(900, 1000);
    dlg->show();
    return 0;
}

} // namespace zrv
