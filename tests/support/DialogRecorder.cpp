/*
 * Implements the recording dialog service for tests. Every message is stored in entries and handed
 * to onMessage before it is answered. Questions, file choices and item choices take their answers
 * from scripted queues. install gives a new recorder to DialogService and returns a pointer that
 * stays valid until the service is replaced.
 */
#include "DialogRecorder.h"

namespace zrv::test {

QMessageBox::StandardButton DialogRecorder::message(QWidget*, QMessageBox::Icon icon,
                                                    const QString& title, const QString& text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    entries.append({icon, title, text, buttons, defaultButton});
    if (onMessage)
        onMessage(entries.last());
    // The answer is the next queued one, else the default button, else Ok if offered, else
    // NoButton. For example, Yes|No with default No and nothing queued returns No.
    if (!answers.isEmpty())
        return answers.dequeue();
    if (defaultButton != QMessageBox::NoButton)
        return defaultButton;
    return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::NoButton;
}

// All three file dialogs share one queue, taken in call order whichever kind asks. An empty string
// stands for a cancelled dialog.
QString DialogRecorder::openFileName(QWidget*, const QString&, const QString&, const QString&)
{
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}
QString DialogRecorder::saveFileName(QWidget*, const QString&, const QString&, const QString&)
{
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}
QString DialogRecorder::existingDirectory(QWidget*, const QString&, const QString&)
{
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}
bool DialogRecorder::printerSetup(QWidget*, QPrinter*) { return printerSetupAnswer; }
int DialogRecorder::chooseItem(QWidget*, const QString&, const QString&,
                               const QStringList& items, int)
{
    lastChoices = items;
    return choiceAnswers.isEmpty() ? -1 : choiceAnswers.dequeue();
}

QStringList DialogRecorder::texts() const
{
    QStringList out;
    for (const auto& e : entries)
        out.append(e.text);
    return out;
}

DialogRecorder* DialogRecorder::install()
{
    auto r = std::make_unique<DialogRecorder>();
    DialogRecorder* raw = r.get();
    DialogService::install(std::move(r));
    return raw;
}

} // namespace zrv::test
