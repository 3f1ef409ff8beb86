#include "LockQuestion.h"

#include "DialogService.h"

#include "data/Database.h"

#include <QCoreApplication>
#include <QTimer>

namespace zrv {

void installLockQuestion()
{
    setLockQuestion([] {
        const bool again =
            DialogService::instance().message(nullptr, QMessageBox::Warning, kMsgTitle,
                                              kDateiInBenutzung,
                                              QMessageBox::Retry | QMessageBox::Cancel,
                                              QMessageBox::Retry) == QMessageBox::Retry;
        // The cancelled action's further statements fail at once; the next one
        // the user starts waits and asks again.
        if (!again)
            QTimer::singleShot(0, QCoreApplication::instance(), [] { endLockGiveUp(); });
        return again;
    });
}

} // namespace zrv
