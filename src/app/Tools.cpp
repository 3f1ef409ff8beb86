#include "Tools.h"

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
    return s && qRound(s->logicalDotsPerInchX()) == 96;
}

QString helpFile() {
    return QDir(ProgramFolder::helpDir()).filePath(QStringLiteral("index.html"));
}

void ShowHelp() {
    const QString file = helpFile();
    if (!QFileInfo::exists(file)) {
        msgError(QStringLiteral("Die Hilfe wurde nicht im Verzeichnis ") +
                 QDir::toNativeSeparators(ProgramFolder::path()) +
                 QStringLiteral("/Hilfe gefunden!"));
        return;
    }
    // Other failures are left alone, as with any document the desktop cannot open.
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

QString calculatorProgram() {
    const QString env = qEnvironmentVariable("ZRV_TASCHENRECHNER");
    if (!env.isEmpty())
        return QStandardPaths::findExecutable(env).isEmpty() && !QFileInfo(env).isExecutable()
                   ? QString()
                   : env;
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
    if (program.isEmpty() || !QProcess::startDetached(program, {})) {
        msgInfo(QStringLiteral("Es wurde kein Taschenrechner gefunden.\r\n"
                               "Bitte installieren Sie einen Taschenrechner des Desktops "
                               "(zum Beispiel gnome-calculator, kcalc oder galculator)."));
    }
}

} // namespace zrv
