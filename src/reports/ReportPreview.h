#pragma once
#include <memory>

namespace zrv {

class ReportEngine;

// Shows the report in a print preview window that is not modal and deletes itself
// when closed. Answers 0: the pages are painted when the window asks for them.
int showReportPreview(std::shared_ptr<ReportEngine> engine);

} // namespace zrv
