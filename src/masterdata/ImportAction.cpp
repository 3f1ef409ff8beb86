/*
 * Drives the interactive import of a postal-code or bank-code list. runImport picks a file,
 * refuses one larger than kMaxImportFileSize, parses it completely with parseImportFile, and shows
 * the parsed row counts for confirmation. Only after a yes does it hand the rows to writeImport,
 * with a callback that moves the progress bar. The window is disabled and a wait cursor shown
 * while writing, and both are restored before the final message whether the write returned or a
 * DbError was logged. The helpers in the anonymous namespace build the German texts shown in the
 * dialogs.
 */
#include "ImportAction.h"

#include "data/ErrorLog.h"
#include "ui/DialogService.h"
#include "ui/FormBuilder.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

namespace zrv {

namespace {
// Names the list in messages; any kind other than Plz is treated as the bank-code list.
QString what(ImportKind kind) {
    return kind == ImportKind::Plz ? QStringLiteral("Postleitzahlen")
                                   : QStringLiteral("Bankleitzahlen");
}

// Formats counts with the default locale's digit grouping, so every number in the dialogs reads
// the way the user's locale writes numbers.
QString number(int n) {
    return QLocale().toString(n);
}

// Builds the final report. The skipped line appears only when at least one row was skipped, and at
// most the first five refusal reasons are listed: with 12 reasons only reasons 0 to 4 are shown.
QString summary(const ImportResult& r) {
    QString text =
        QStringLiteral("Der Import ist abgeschlossen.\r\n\r\n"
                       "Hinzugefügt: %1\r\nGeändert: %2\r\nUnverändert: %3\r\n"
                       "Abgewiesen: %4")
            .arg(number(r.added), number(r.changed), number(r.unchanged), number(r.refused));
    if (r.skipped > 0)
        text += QStringLiteral("\r\nÜbersprungen (Filialen, gelöschte Bankleitzahlen): %1")
                    .arg(number(r.skipped));
    if (!r.reasons.isEmpty())
        text +=
            QStringLiteral("\r\n\r\nAbgewiesene Zeilen:\r\n") + r.reasons.mid(0, 5).join("\r\n");
    return text;
}
} // namespace

// The tooltip differs by kind, while the object name cmdImportieren is the same on both windows
// and reappears in the procedure name logged on a write error.
QPushButton* makeImportButton(QWidget* window, ImportKind kind) {
    return makeButton(window, QStringLiteral("cmdImportieren"), QStringLiteral("&Importieren ..."),
                      kind == ImportKind::Plz
                          ? QStringLiteral("Übernimmt eine vollständige Postleitzahlenliste "
                                           "(CSV plz;ort;vorwahl) aus einer Datei")
                          : QStringLiteral("Übernimmt die Bankleitzahlendatei der Bundesbank "
                                           "(Text oder CSV) aus einer Datei"));
}

bool runImport(QWidget* window, ImportKind kind, QProgressBar* bar) {
    const QString file = DialogService::instance().openFileName(
        window, what(kind) + QStringLiteral(" importieren"), QString(),
        kind == ImportKind::Plz
            ? QStringLiteral("Postleitzahlenliste (*.csv *.txt);;Alle Dateien (*)")
            : QStringLiteral("Bankleitzahlendatei (*.txt *.csv);;Alle Dateien (*)"));
    if (file.isEmpty())
        return false;
    QFile in(file);
    // The size is checked before opening, so an oversized file is refused without reading it; an
    // accepted file is later read into memory in one readAll.
    if (QFileInfo(file).size() > kMaxImportFileSize) {
        msgWarning(QStringLiteral("Die Datei ist zu groß für eine Liste der %1.\r\n"
                                  "Es wurde nichts übernommen.")
                       .arg(what(kind)),
                   kMsgTitle, window);
        return false;
    }
    if (!in.open(QIODevice::ReadOnly)) {
        msgError(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(file), kMsgTitle,
                 window);
        return false;
    }
    // Parsing runs synchronously on the GUI thread, hence the wait cursor, which is restored
    // before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ParsedImport parsed = parseImportFile(kind, in.readAll());
    QApplication::restoreOverrideCursor();
    // A parse error ends the import before the user is asked anything and before the data file is
    // opened.
    if (!parsed.error.isEmpty()) {
        msgWarning(QStringLiteral("Die Datei %1 kann nicht übernommen werden.\r\n%2\r\n"
                                  "Es wurde nichts übernommen.")
                       .arg(QFileInfo(file).fileName(), parsed.error),
                   kMsgTitle, window);
        return false;
    }
    // With format "CSV", 1200 rows and 3 refused, this reads "CSV erkannt: 1200 Postleitzahlen, 3
    // fehlerhafte Zeilen." before the question, with the numbers in locale grouping.
    QString question = QStringLiteral("%1 erkannt: %2 %3")
                           .arg(parsed.format, number(parsed.rows.size()), what(kind));
    if (parsed.refused > 0)
        question += QStringLiteral(", %1 fehlerhafte Zeilen").arg(number(parsed.refused));
    question += QStringLiteral(".\r\nVorhandene Einträge werden aktualisiert.\r\n"
                               "Sollen die %1 jetzt übernommen werden?")
                    .arg(what(kind));
    if (!askYesNo(question, kMsgTitle, window))
        return false;

    // Disabling the window keeps the user from starting a second import or editing while
    // processEvents runs inside the progress callback; it is enabled again on both outcomes below.
    window->setEnabled(false);
    bar->setRange(0, parsed.rows.size());
    bar->setValue(0);
    bar->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool written = false;
    ImportResult result;
    try {
        auto db = OpenDataFile();
        // The callback ignores the total because the bar's range was already set to the row count;
        // excluding user input lets the bar repaint without passing on clicks or keys.
        result = writeImport(*db, kind, parsed, [bar](int done, int) {
            bar->setValue(done);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        written = true;
    } catch (const DbError& e) {
        // The log entry names the kind as PLZ or BLZ in the procedure string, so both windows
        // share one logging path.
        LogError(e, QStringLiteral("Fehler beim Import der ") + what(kind), QStringLiteral("cmdImportieren_Click;Formular=") +
                     (kind == ImportKind::Plz ? QStringLiteral("PLZ") : QStringLiteral("BLZ")));
    }
    QApplication::restoreOverrideCursor();
    bar->hide();
    window->setEnabled(true);
    if (written)
        msgInfo(summary(result), kMsgTitle, window);
    else
        msgError(QStringLiteral("Beim Import der %1 ist ein Fehler aufgetreten.\r\n"
                                "Es wurde nichts übernommen.")
                     .arg(what(kind)),
                 kMsgTitle, window);
    // True whenever writeImport returned without throwing, even if every row came back unchanged.
    return written;
}

} // namespace zrv
