#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace zrv {

class ReportEngine;

// What the preview's print button does: print what is shown (the default), run
// `instead` (a draft is issued first; true closes the preview), or nothing at all
// (disabled).
struct PreviewPrinting {
    bool allowed = true;
    std::function<bool()> instead;
};

// Shows the report in a print preview window that is not modal and deletes itself
// when closed. Answers 0: the pages are painted when the window asks for them.
int showReportPreview(std::shared_ptr<ReportEngine> engine, const PreviewPrinting& printing = {});
// The same for a finished PDF (an issued document). Throws ReportError when the
// bytes are no readable PDF.
int showPdfPreview(const QByteArray& pdf, const QString& title);

} // namespace zrv
