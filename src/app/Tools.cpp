/*
 * Small helpers for the main window: a screen resolution test, finding and showing the help pages,
 * and finding and starting a desktop calculator. ShowHelp picks the page through helpPage. It
 * opens the page in the desktop browser when desktopBrowserAvailable says one exists, and in the
 * program's own help window otherwise. StartCalculator uses the program that calculatorProgram
 * finds.
 */
#include "Tools.h"

#include "ExternalOpen.h"
#include "frmHilfe.h"

#include "data/Session.h"
#include "ui/DialogService.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

namespace zrv {

bool FontSizeIsSmall() {
    const QScreen* s = QGuiApplication::primaryScreen();
    // With no primary screen the answer is false. The resolution is rounded, so 96.4 counts as 96
    // while 120 does not.
    return s && qRound(s->logicalDotsPerInchX()) == 96;
}

QString helpFile() {
    return QDir(ProgramFolder::helpDir()).filePath(QStringLiteral("index.html"));
}

QString helpPage(const QString& window) {
    // An empty name, or a page that does not exist, falls back to the start page. For example,
    // "frmEmail" gives <help>/frmEmail.html if that file is there.
    if (!window.isEmpty()) {
        const QString page =
            QDir(ProgramFolder::helpDir()).filePath(window + QStringLiteral(".html"));
        if (QFileInfo::exists(page))
            return page;
    }
    return helpFile();
}

bool desktopBrowserAvailable() {
    // Tests decide through the opener they install.
    if (externalUrlOpenerReplaced())
        return true;
    // Worked out once per process, on the first call. Changes to the desktop made later are not
    // seen.
    static const bool available = [] {
        if (!qEnvironmentVariableIsEmpty("BROWSER"))
            return true;
        const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (mime.isEmpty())
            return false;
        QProcess p;
        p.start(mime, {QStringLiteral("query"), QStringLiteral("default"),
                       QStringLiteral("text/html")});
        // Counts as a browser only if the query ends within 2000 ms, exits with 0 and names a
        // handler. A program that fails to start or times out gives false.
        return p.waitForFinished(2000) && p.exitCode() == 0 &&
               !p.readAllStandardOutput().trimmed().isEmpty();
    }();
    return available;
}

void ShowHelp(const QString& window) {
    const QString file = helpPage(window);
    // helpPage already falls back to the start page, so this message appears only when the start
    // page is missing as well.
    if (!QFileInfo::exists(file)) {
        msgError(QStringLiteral("Die Hilfe wurde nicht im Verzeichnis ") +
                 QDir::toNativeSeparators(ProgramFolder::path()) +
                 QStringLiteral("/Hilfe gefunden!"));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(file);
    // If the browser cannot be opened, the program's own help window is used as well.
    if (desktopBrowserAvailable() && openExternalUrl(url))
        return;
    frmHilfe::zeigen(url);
}

QString calculatorProgram() {
    const QString env = qEnvironmentVariable("ZRV_TASCHENRECHNER");
    // A set variable is final. It must name a program found on the PATH or an executable file,
    // otherwise the result is empty and the list below is not tried. The value is returned exactly
    // as it was given.
    if (!env.isEmpty())
        return QStandardPaths::findExecutable(env).isEmpty() && !QFileInfo(env).isExecutable()
                   ? QString()
                   : env;
    // The first of these found on the PATH wins, and its full path is returned.
    for (const char* name :
         {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

void StartCalculator() {
    const QString program = calculatorProgram();
    // Started detached, so the calculator runs on its own. A failed start gets the same message as
    // a missing program.
    if (program.isEmpty() || !QProcess::startDetached(program, {})) {
        msgInfo(QStringLiteral("Es wurde kein Taschenrechner gefunden.\r\n"
                               "Bitte installieren Sie einen Taschenrechner des Desktops "
                               "(zum Beispiel gnome-calculator, kcalc oder galculator)."));
    }
}

} // namespace zrv
