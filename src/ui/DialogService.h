#pragma once
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;

namespace zrv {

// The title of the program's message boxes.
inline const QString kMsgTitle = QStringLiteral("ZRV Tallmark...");

// Every message box, question, file or folder choice and printer set-up goes
// through here, so that tests can record and answer them.
class DialogService {
public:
    virtual ~DialogService() = default;
    virtual QMessageBox::StandardButton
    message(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString existingDirectory(QWidget* parent, const QString& caption,
                                      const QString& dir) = 0;
    // Printer set-up; false when the user cancelled.
    virtual bool printerSetup(QWidget* parent, QPrinter* printer) = 0;
    // One of `items`, as its index; -1 when the user cancelled.
    virtual int chooseItem(QWidget* parent, const QString& title, const QString& label,
                           const QStringList& items, int current);

    static DialogService& instance();
    // Replaces the service (tests install a recorder); passing null restores the default.
    static void install(std::unique_ptr<DialogService> service);
};

// Shorthands with the program's title.
void msgInfo(const QString& text, const QString& title = kMsgTitle, QWidget* parent = nullptr);
void msgWarning(const QString& text, const QString& title = kMsgTitle, QWidget* parent = nullptr);
void msgError(const QString& text, const QString& title = kMsgTitle, QWidget* parent = nullptr);
// Question with Yes and No, No preselected; true for Yes.
bool askYesNo(const QString& text, const QString& title = kMsgTitle, QWidget* parent = nullptr);

} // namespace zrv
