#pragma once
#include <QMessageBox>
#include <QString>
#include <stdexcept>

namespace zrv {

// The report engine's error numbers; Qt's printing failures are mapped onto them.
namespace RptErr {
constexpr int Unexpected = 1;
constexpr int OutOfMemory = 7;
constexpr int ExportFileExists = 8512;
constexpr int AccessDenied = 8513;
constexpr int FileInUse = 8515;
constexpr int InvalidTemplate = 8516;
constexpr int PrinterError = 8555;
constexpr int MissingFont = 8556;
constexpr int PrinterInit = 8557;
constexpr int PrintFailed = 8558;
} // namespace RptErr

class ReportError : public std::runtime_error {
  public:
    ReportError(int number, const QString& text)
        : std::runtime_error(text.toStdString()), m_number(number), m_text(text) {}
    int number() const { return m_number; }
    const QString& text() const { return m_text; }

  private:
    int m_number;
    QString m_text;
};

// What the layouts' error event shows for an engine error number.
struct ReportErrorMessage {
    QString text; // empty: no message of the program's own
    QMessageBox::Icon icon = QMessageBox::Critical;
    bool showEngineMessage = true; // the engine's own text is shown as well
};
ReportErrorMessage reportErrorMessage(int number);

// The error event of every layout: shows the messages through the dialog service.
void handleReportEngineError(const ReportError& error);

} // namespace zrv
