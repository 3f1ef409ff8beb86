/*
 * Checks the main window frmMDI on its own, with nobody signed in: its menu tree and tool bar, how
 * ApplyMenuRights enables entries by user right, settings kept across a restart, the window list,
 * and the entries for help, printer choice, calculator and the about window. init gives each test
 * a fresh Fixture and main window with ExitConfirmed at 0; restart() sets it to 1 so close
 * succeeds, then builds a new main window that reads the settings back. countOpener replaces a
 * window's opener in WindowRegistry with a counter kept in g_opened, which init clears.
 */
#include "Fixture.h"
#include "ShellTestHelpers.h"

#include "../reports/ReportTestData.h"
#include "app/ExternalOpen.h"
#include "app/SignIn.h"
#include "app/Tools.h"
#include "app/frmMDI.h"
#include "data/Session.h"
#include "reports/BerichtVorschauDrucken.h"
#include "reports/ReportError.h"
#include "ui/PrinterChoice.h"
#include "ui/WindowHost.h"
#include "ui/WindowRegistry.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>

using namespace zrv;
using namespace zrv::test;

namespace {
// Menu entries governed by a right, and what each right enables.
const QMap<QString, QStringList>& rightEntries() {
    // The map key is the right's name and each value lists the entries it enables; AdminRechte is
    // also looked up for users with the admin flag set.
    static const QMap<QString, QStringList> m = {
        {"ErstellenRechnungen", {"mnuRechnungErstellen", "mnuRechnungBearbeiten"}},
        {"ErstellenRechnungBuchen", {"mnuRechnungBuchen"}},
        {"ErstellenMahnungen", {"mnuMahnungErstellen"}},
        {"ErstellenEingangsrechnungen",
         {"mnuBuchungsjournalErstellen", "mnuBuchungsjournalBearbeiten"}},
        {"ErstellenTermine", {"mnuTermineErstellen", "mnuTermineBearbeiten"}},
        {"NachdruckRechnungen", {"mnuRechnungGesamtuebersicht"}},
        {"ErstellenNummernkreise", {"mnuNummerkreiseBearbeiten"}},
        {"StammdatenFirmenstamm", {"mnuFirmenstammErstellen", "mnuFirmenstammBearbeiten"}},
        {"StammdatenKunden", {"mnuKunden"}},
        {"StammdatenKopfFusstexte", {"mnuKopfFussZeileBearbeiten"}},
        {"StammdatenMahntexte", {"mnuMahnstufen"}},
        {"StammdatenZahlungskonditionen",
         {"mnuZahlungskonditionenAnlegen", "mnuZahlungskonditionenBearbeiten"}},
        {"StammdatenErloeskonten", {"mnuErloeskontenAnlegen", "mnuErloeskontenBearbeiten"}},
        {"StammdatenBanken", {"mnuBanken"}},
        {"StammdatenPostleitzahlen", {"mnuPostleitzahlen"}},
        {"StatistikRechnungen", {"mnuGesamtumsatz"}},
        {"AdminRechte", {"mOptionen", "mnuWiederherstellen"}},
    };
    return m;
}

// Flattens the map into every entry whose state depends on a right; entries outside this list are
// expected to stay enabled.
QStringList governedEntries() {
    QStringList all;
    for (const auto& l : rightEntries())
        all += l;
    return all;
}

// Openings per registered name; cleared in init, so counts cover one test only.
QHash<QString, int> g_opened;
void countOpener(const QString& name) {
    // The lambda copies name, so it stays valid after this call returns.
    WindowRegistry::add(name, [name] { ++g_opened[name]; });
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    std::unique_ptr<frmMDI> mdi;

    // Status bar labels are found by object name with a running number: 1 holds the fixed status
    // label, 2 the text set by SetStatusText.
    QLabel* panel(int i) const {
        return mdi->statusBar()->findChild<QLabel*>(QString("StatusBar_Panel_%1").arg(i));
    }
    // ExitConfirmed at 1 lets close succeed, so settings are written before the new window reads
    // them back.
    void restart() {
        Session::ExitConfirmed = 1;
        QVERIFY(mdi->close());
        mdi = std::make_unique<frmMDI>();
    }

  private slots:
    void init() {
        f = std::make_unique<Fixture>();
        clearSettings();
        Session::ExitConfirmed = 0;
        g_opened.clear();
        mdi = std::make_unique<frmMDI>();
    }
    void cleanup() {
        Session::ExitConfirmed = 1;
        mdi.reset();
        f.reset();
    }

    // Ensures QSettings writes into the temporary folder, so the settings tests never touch the
    // user's own settings.
    void settingsStayInTheTestFolder() {
        const QString file = QSettings("ZRV Tallmark", "Settings").fileName();
        QVERIFY2(file.startsWith(QDir::tempPath()), qPrintable(file));
    }

    void menuTree_data() {
        // Each row gives object name, parent menu (empty for the menu bar), caption with & before
        // the mnemonic letter, and shortcut text (empty for none).
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        QTest::newRow("Datei") << "mDatei"
                               << ""
                               << "&Datei"
                               << "";
        QTest::newRow("Drucker") << "mnuPrinterSetup"
                                 << "mDatei"
                                 << "&Druckereinrichtung"
                                 << "";
        QTest::newRow("Sperren") << "mnuProgrammSperren"
                                 << "mDatei"
                                 << "&Sperren"
                                 << "";
        QTest::newRow("Beenden") << "mnuBeenden"
                                 << "mDatei"
                                 << "&Beenden"
                                 << "";
        QTest::newRow("Banken") << "mnuBanken"
                                << "mStammdaten"
                                << "&Banken"
                                << "";
        QTest::newRow("Bank erstellen") << "mnuBankErstellen"
                                        << "mnuBanken"
                                        << "&Erstellen"
                                        << "";
        QTest::newRow("Mandanten") << "mFirmenstamm"
                                   << "mStammdaten"
                                   << "&Mandanten"
                                   << "";
        QTest::newRow("Kopf und Fuss") << "mnuKopfFussZeileBearbeiten"
                                       << "mStammdaten"
                                       << "Kopf und Fußzeile"
                                       << "";
        QTest::newRow("Zahlungen") << "mZahlungKonditionen"
                                   << "mStammdaten"
                                   << "&Zahlungen / Konditionen"
                                   << "";
        QTest::newRow("Zahlungsarten") << "mZahlungsarten"
                                       << "mZahlungKonditionen"
                                       << "Z&ahlungsarten"
                                       << "";
        QTest::newRow("MwSt") << "mMwSt"
                              << "mZahlungKonditionen"
                              << "Mehrwertsteuer"
                              << "";
        QTest::newRow("Erloes bearbeiten") << "mnuErloeskontenBearbeiten"
                                           << "mErloeskonten"
                                           << "Bearbeiten"
                                           << "";
        QTest::newRow("Stornieren") << "mnuRechnungStornieren"
                                    << "mnuRechnungAusgang"
                                    << "Stornieren"
                                    << "";
        QTest::newRow("Nachdruck") << "mnuRechnungGesamtuebersicht"
                                   << "mnuRechnungAusgang"
                                   << "&Gesamtübersicht / Nachdruck"
                                   << "";
        QTest::newRow("Buchungsjournal") << "mnuBuchungsjournalErstellen"
                                         << "mnuRechnungEingang"
                                         << "&Erstellen"
                                         << "";
        QTest::newRow("Mahnung") << "mnuMahnungErstellen"
                                 << "mMahnung"
                                 << "&Erstellen"
                                 << "";
        QTest::newRow("Termine") << "mnuTermineBearbeiten"
                                 << "mTermine"
                                 << "&Bearbeiten"
                                 << "";
        QTest::newRow("Fenster") << "mFenster"
                                 << ""
                                 << "Fenster"
                                 << "";
        QTest::newRow("Statistik") << "mnuGesamtumsatz"
                                   << "mStatstik"
                                   << "&Rechnungs-Statistik"
                                   << "";
        QTest::newRow("Ansicht") << "mAnsicht"
                                 << ""
                                 << "An&sicht"
                                 << "";
        QTest::newRow("Statuszeile") << "mnuStatuszeile"
                                     << "mAnsicht"
                                     << "Sta&tuszeile"
                                     << "";
        QTest::newRow("Anwender") << "mnuAnwender"
                                  << "mOptionen"
                                  << "&Anwender"
                                  << "";
        QTest::newRow("Datensicherung") << "mnuDatensicherung"
                                        << "mOptionen"
                                        << "&Datensicherung"
                                        << "F12";
        QTest::newRow("Nummernkreise") << "mnuNummerkreiseBearbeiten"
                                       << "mOptionen"
                                       << "&Nummernkreise"
                                       << "";
        QTest::newRow("Taschenrechner") << "mnuTaschenrechnerStarten"
                                        << "mOptionen"
                                        << "&Taschenrechner"
                                        << "F11";
        QTest::newRow("Hilfe") << "mHilfe"
                               << ""
                               << "&?"
                               << "";
        QTest::newRow("E-Mail") << "mnuEMailSenden"
                                << "mHilfe"
                                << "E-Mail senden..."
                                << "";
        QTest::newRow("Web") << "mnuZRVImWebBesuchen"
                             << "mHilfe"
                             << "ZRV im Web besuchen"
                             << "";
    }
    void menuTree() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QString, caption);
        QFETCH(QString, key);
        QAction* a = mdi->menuEntry(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        // An empty key gives an empty QKeySequence, so entries without a shortcut must have none.
        QCOMPARE(a->shortcut(), QKeySequence(key));
        const QList<QAction*> siblings =
            parent.isEmpty() ? mdi->menuBar()->actions() : mdi->menu(parent)->actions();
        QVERIFY(siblings.contains(a));
        QVERIFY(a->isVisible());
        QVERIFY(a->isEnabled());
    }

    void menuBarOrderAndHiddenEntry() {
        QStringList top;
        for (QAction* a : mdi->menuBar()->actions())
            top << a->text();
        QCOMPARE(top, QStringList({"&Datei", "&Stammdaten", "&Rechnung", "&Mahnung", "&Termine",
                                   "Fenster", "&Statistik", "An&sicht", "&Optionen", "&?"}));
        // The splash entry keeps its caption but is hidden from the menu.
        QVERIFY(!mdi->menuEntry("mStartbildAnzeigen")->isVisible());
        QCOMPARE(mdi->menuEntry("mStartbildAnzeigen")->text(), QString("&Startbild anzeigen"));
    }

    void toolBar() {
        QToolBar* bar = mdi->toolBar();
        QCOMPARE(bar->objectName(), QString("ToolBar"));
        QStringList layout;
        for (QAction* a : bar->actions())
            layout << (a->isSeparator() ? QString("|") : a->objectName() + "=" + a->toolTip());
        QCOMPARE(
            layout,
            QStringList({"KundenAnlegen= Kunden Bearbeiten / Anlegen ... ",
                         "KopfFusstexte= Kopf,- und Fusstexte bearbeiten / ändern ... ", "|",
                         "RechnungErstellen= Rechnung erstellen ... ",
                         "RechnungBearbeiten= Rechnung bearbeiten ... ", "|",
                         "Mahnung= Mahnstufen bearbeiten ... ", "Termine= Termine erstellen ... ",
                         "|", "Statistik= Rechnung-Statistik ... ", "|",
                         "Backup= Datensicherung durchführen ...", "|", "Hilfe="}));
        // Every non-separator action needs an icon that renders at 24 by 24.
        for (QAction* a : bar->actions())
            if (!a->isSeparator())
                QVERIFY2(!a->icon().pixmap(24, 24).isNull(), qPrintable(a->objectName()));
    }

    void rightsAppliedToMenu_data() {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("admin");
        // Rows: all rights with admin, no rights, each right alone, and admin without other
        // rights.
        QTest::newRow("administrator") << userRightFields() << true;
        QTest::newRow("no rights") << QStringList() << false;
        for (const QString& r : userRightFields())
            QTest::newRow(qPrintable(r)) << QStringList{r} << false;
        QTest::newRow("admin without other rights") << QStringList() << true;
    }
    void rightsAppliedToMenu() {
        QFETCH(QStringList, rights);
        QFETCH(bool, admin);
        // Counting openers let the tool buttons be shown reaching their windows even when the
        // matching menu entries are disabled.
        for (const QString& name : {"mnuKunden", "mnuRechnungErstellen", "mnuDatensicherung"})
            countOpener(name);
        addUser(*f, "Probe", "x", rights, admin);
        // The user is added as Probe but looked up as probe, so the lookup has to ignore letter
        // case.
        ApplyMenuRights(mdi.get(), "probe");

        QStringList expectedOn;
        for (const QString& r : rights)
            expectedOn += rightEntries().value(r);
        if (admin)
            expectedOn += rightEntries().value("AdminRechte");
        for (const QString& name : governedEntries())
            QVERIFY2(mdi->menuEntry(name)->isEnabled() == expectedOn.contains(name),
                     qPrintable(name));
        // Entries outside every right stay enabled whatever the user holds.
        for (const QString& free : {"mDatei", "mnuBeenden", "mAnreden", "mBranchen", "mLeistungen",
                                    "mMwSt", "mZahlungsarten", "mnuRechnungStornieren", "mFenster",
                                    "mAnsicht", "mHilfe", "mnuInfo"})
            QVERIFY2(mdi->menuEntry(free)->isEnabled(), qPrintable(QString(free)));

        // The tool bar is not governed by rights.
        for (QAction* a : mdi->toolBar()->actions())
            QVERIFY(a->isEnabled());
        // For a user without rights, these buttons still open the customer and invoice windows.
        mdi->toolButton("KundenAnlegen")->trigger();
        mdi->toolButton("RechnungErstellen")->trigger();
        QCOMPARE(g_opened.value("mnuKunden"), 1);
        QCOMPARE(g_opened.value("mnuRechnungErstellen"), 1);
    }

    // An unknown user leaves the menu as it was: a disabled entry stays disabled, and mOptionen,
    // governed by a right, stays enabled.
    void rightsForUnknownUserChangeNothing() {
        mdi->menuEntry("mnuKunden")->setEnabled(false);
        ApplyMenuRights(mdi.get(), "Niemand");
        QVERIFY(!mdi->menuEntry("mnuKunden")->isEnabled());
        QVERIFY(mdi->menuEntry("mOptionen")->isEnabled());
    }

    // With settings cleared the window starts at the origin with tool bar and status bar on, the
    // timer stopped and the plain caption.
    void firstStartDefaults() {
        QCOMPARE(mdi->pos(), QPoint(0, 0));
        QVERIFY(!mdi->toolBar()->isHidden());
        QVERIFY(!mdi->statusBar()->isHidden());
        QVERIFY(mdi->menuEntry("mnuSymbolleiste")->isChecked());
        QVERIFY(mdi->menuEntry("mnuStatuszeile")->isChecked());
        QCOMPARE(mdi->windowTitle(), QString("ZRV Tallmark"));
        QVERIFY(!mdi->timer1()->isActive());
        QCOMPARE(panel(1)->text(), QString("Status:"));
    }

    void settingsRoundTrip() {
        mdi->move(60, 30);
        mdi->resize(640, 400);
        mdi->runEntry("mnuSymbolleiste");
        QVERIFY(mdi->toolBar()->isHidden());
        QVERIFY(!mdi->menuEntry("mnuSymbolleiste")->isChecked());
        restart();
        QCOMPARE(setting("Toolbar").toString(), QString("false"));
        QCOMPARE(setting("Statusbar").toString(), QString("true"));
        // Positions and sizes are stored in twips, 1440 per inch: at 96 dpi one pixel is 15 twips,
        // so a left edge of 60 pixels is stored as 900.
        const double twipsPerPixel = 1440.0 / mdi->logicalDpiX();
        QCOMPARE(setting("MainLeft").toDouble(), 60 * twipsPerPixel);
        QCOMPARE(setting("MainWidth").toDouble(), 640 * twipsPerPixel);
        QVERIFY(mdi->toolBar()->isHidden());
        QVERIFY(!mdi->menuEntry("mnuSymbolleiste")->isChecked());
        QVERIFY(!mdi->statusBar()->isHidden());
        QCOMPARE(mdi->pos(), QPoint(60, 30));
        QCOMPARE(mdi->size(), QSize(640, 400));
        // and back again
        mdi->runEntry("mnuSymbolleiste");
        mdi->runEntry("mnuStatuszeile");
        restart();
        QVERIFY(!mdi->toolBar()->isHidden());
        QVERIFY(mdi->statusBar()->isHidden());
        QVERIFY(!mdi->menuEntry("mnuStatuszeile")->isChecked());
    }

    // Keys written in another letter case are still read, and on the next save the key is written
    // back in its own spelling with the odd one gone.
    void settingKeysIgnoreLetterCase() {
        Session::ExitConfirmed = 1;
        mdi.reset();
        QSettings s("ZRV Tallmark", "Settings");
        // At 96 dpi, 40 and 20 pixels become 600 and 300 twips.
        const double twipsPerPixel = 1440.0 / 96.0;
        s.setValue("Mainleft", QString::number(40 * twipsPerPixel));
        s.setValue("MAINTOP", QString::number(20 * twipsPerPixel));
        s.setValue("toolbar", "false");
        s.sync();
        mdi = std::make_unique<frmMDI>();
        // The stored twips assume 96 dpi, so on another screen the window would land elsewhere.
        if (mdi->logicalDpiX() != 96)
            QSKIP("needs a 96 dpi screen");
        QCOMPARE(mdi->pos(), QPoint(40, 20));
        QVERIFY(mdi->toolBar()->isHidden());
        restart();
        QSettings after("ZRV Tallmark", "Settings");
        QVERIFY(!after.childKeys().contains("Mainleft"));
        QVERIFY(after.childKeys().contains("MainLeft"));
    }

    void splashSettingKept() {
        QVERIFY(mdi->menuEntry("mStartbildAnzeigen")->isChecked());
        mdi->menuEntry("mStartbildAnzeigen")->trigger();
        restart();
        // The splash choice is written on close and read again by the new window.
        QCOMPARE(setting("Splash").toString(), QString("false"));
        QVERIFY(!mdi->menuEntry("mStartbildAnzeigen")->isChecked());
    }

    void statusText() {
        SetStatusText("Kunden-Akte geladen...");
        QCOMPARE(panel(2)->text(), QString("Kunden-Akte geladen..."));
        // A single space is kept as it is, not trimmed to empty.
        SetStatusText(" ");
        QCOMPARE(panel(2)->text(), QString(" "));
    }

    // Windows are listed in opening order numbered &1, &2; an & in a title is doubled so it shows
    // as text rather than as a mnemonic.
    void windowList() {
        mdi->show();
        auto* a = new QWidget;
        a->setWindowTitle("Erstes");
        auto* b = new QWidget;
        b->setWindowTitle("Anwender hinzufügen & ändern");
        showChildWindow(a);
        showChildWindow(b);
        QMenu* list = mdi->menu("mFenster");
        // The list is rebuilt when the menu is about to show, so the signal is sent by hand.
        emit list->aboutToShow();
        QCOMPARE(list->actions().size(), 2);
        QCOMPARE(list->actions().at(0)->text(), QString("&1 Erstes"));
        QCOMPARE(list->actions().at(1)->text(), QString("&2 Anwender hinzufügen && ändern"));
        list->actions().at(0)->trigger();
        QCOMPARE(mdi->mdiArea()->activeSubWindow()->widget(), a);
        // After the first window is activated, the rebuilt list marks it checked.
        emit list->aboutToShow();
        QVERIFY(list->actions().at(0)->isChecked());
        QVERIFY(!list->actions().at(1)->isChecked());
    }

    // Centring is measured against the MDI viewport within 30 pixels, leaving room for frame and
    // title bar.
    void childWindowsAreCentred() {
        mdi->resize(700, 500);
        mdi->show();
        auto* w = new QWidget;
        w->setFixedSize(200, 100);
        showChildWindow(w);
        CenterInMainWindow(w);
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(sub);
        const QRect area = mdi->mdiArea()->viewport()->rect();
        QVERIFY(qAbs(sub->geometry().center().x() - area.center().x()) < 30);
        QVERIFY(qAbs(sub->geometry().center().y() - area.center().y()) < 30);
    }

    // The caption decides what the backup entry does: the server caption opens backup, the client
    // caption opens the data link window, and the plain caption opens nothing.
    void backupEntryFollowsCaption_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("backups");
        QTest::addColumn<int>("dataLinks");
        QTest::newRow("server") << "ZRV Tallmark [Server-Version]  - Anwender: ADMINISTRATOR" << 1
                                << 0;
        QTest::newRow("client") << "ZRV Tallmark [Client-Version]  - Anwender: ADMINISTRATOR" << 0
                                << 1;
        QTest::newRow("before sign-in") << "ZRV Tallmark" << 0 << 0;
    }
    void backupEntryFollowsCaption() {
        QFETCH(QString, caption);
        QFETCH(int, backups);
        QFETCH(int, dataLinks);
        countOpener("mnuDatensicherung");
        countOpener("frmDatenverknuepfung");
        mdi->setWindowTitle(caption);
        mdi->menuEntry("mnuDatensicherung")->trigger();
        mdi->toolButton("Backup")->trigger();
        // Menu entry and tool button are both triggered, so each opening counts twice.
        QCOMPARE(g_opened.value("mnuDatensicherung"), 2 * backups);
        QCOMPARE(g_opened.value("frmDatenverknuepfung"), 2 * dataLinks);
    }

    // Triggers every leaf entry named mnu… that has no registered window, skipping those with
    // actions of their own, and expects no message and the window still shown.
    void entriesWithoutWindowDoNoHarm() {
        mdi->show();
        int tried = 0;
        for (QAction* a : mdi->findChildren<QAction*>()) {
            const QString n = a->objectName();
            if (!n.startsWith("mnu") || a->menu() || WindowRegistry::has(n))
                continue;
            if (QStringList{"mnuBeenden", "mnuProgrammSperren", "mnuTaschenrechnerStarten",
                            "mnuPrinterSetup", "mnuSymbolleiste", "mnuStatuszeile",
                            "mnuDatensicherung"}
                    .contains(n))
                continue;
            a->trigger();
            ++tried;
        }
        if (tried == 0)
            QSKIP("Every menu entry opens a window.");
        QVERIFY(mdi->isVisible());
        QCOMPARE(f->dialogs()->entries.size(), 0);
    }

    void help() {
        QStringList opened;
        // The URL opener is replaced so nothing external is started; it records the local path
        // asked for.
        setExternalUrlOpener([&](const QUrl& u) {
            opened.append(u.toLocalFile());
            return true;
        });

        mdi->toolButton("Hilfe")->trigger();
        // Without a Hilfe folder under the program folder, an error names the folder with native
        // separators and nothing is opened.
        QCOMPARE(f->dialogs()->texts(),
                 QStringList{"Die Hilfe wurde nicht im Verzeichnis " +
                             QDir::toNativeSeparators(f->folder()) + "/Hilfe gefunden!"});
        QCOMPARE(f->dialogs()->last()->icon, QMessageBox::Critical);
        QVERIFY(opened.isEmpty());

        QDir(f->folder()).mkpath("Hilfe");
        QFile page(f->folder() + "/Hilfe/index.html");
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html></html>");
        page.close();
        f->dialogs()->clear();
        // ShowHelp hands index.html to the external opener; no help window is built inside the
        // main window.
        ShowHelp();
        // Reset at once, so later tests open URLs normally.
        setExternalUrlOpener(nullptr);
        QCOMPARE(f->dialogs()->entries.size(), 0);
        QCOMPARE(opened, QStringList{page.fileName()});
        QVERIFY(!mdi->findChild<QWidget*>("frmHilfe"));
    }

    // "Druckereinrichtung" chooses the printer the reports print to; a chosen
    // printer that has gone is told, not replaced by another one.
    void chosenPrinterIsUsed() {
        QStringList asked;
        // The factory prints to PDF in the fixture folder and records the printer name chosen at
        // each print.
        setPrinterFactory([&] {
            auto p = std::make_unique<QPrinter>();
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(f->folder() + "/druck.pdf");
            asked << chosenPrinter();
            return p;
        });
        addOffice(f->db());
        addInvoice(f->db(), InvoiceRow());
        addPosition(f->db(), 17, 2026, 1, 3, 42, 0, QStringLiteral("Regal gebaut"));
        ReportRequest req;
        req.strBericht = "rptRechnung";
        req.bytKopien = 1;
        req.intJahr = 2026;
        req.intRechnungsNr = 17;
        req.intMandant = 1;

        mdi->menuEntry("mnuPrinterSetup")->trigger();
        // An empty setting means the desktop's default printer, and printing to it succeeds.
        QCOMPARE(setting("Drucker").toString(), QString()); // the desktop's default
        QCOMPARE(runReport(req, ReportDestination::Printer).outcome, ReportRunResult::Done);

        // A chosen printer that is not there must fail with PrinterInit and name it in the text;
        // asked shows the factory still ran with that name.
        setChosenPrinter("Werkstatt-Laser");
        const ReportRunResult r = runReport(req, ReportDestination::Printer);
        setPrinterFactory(nullptr);
        QCOMPARE(r.outcome, ReportRunResult::EngineError);
        QCOMPARE(r.errorNumber, int(RptErr::PrinterInit));
        QVERIFY(r.errorText.contains("Werkstatt-Laser"));
        QCOMPARE(asked, (QStringList{"", "Werkstatt-Laser"}));
    }

    void calculator_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("found");
        // One row names a program that exists, so no message appears; the other names a missing
        // path and expects the not-found message.
        QTest::newRow("installed") << "true" << true;
        QTest::newRow("missing") << "/gibt/es/nicht/rechner" << false;
    }
    void calculator() {
        QFETCH(QString, program);
        QFETCH(bool, found);
        // ZRV_TASCHENRECHNER names the program to start; it is unset again right after.
        qputenv("ZRV_TASCHENRECHNER", program.toUtf8());
        mdi->menuEntry("mnuTaschenrechnerStarten")->trigger();
        qunsetenv("ZRV_TASCHENRECHNER");
        QCOMPARE(f->dialogs()->entries.size(), found ? 0 : 1);
        if (!found)
            QVERIFY(
                f->dialogs()->last()->text.startsWith("Es wurde kein Taschenrechner gefunden."));
    }

    void informationWindow() {
        mdi->show();
        mdi->menuEntry("mnuInfo")->trigger();
        // Triggering the entry twice still leaves a single about window.
        mdi->menuEntry("mnuInfo")->trigger();
        QCOMPARE(mdi->mdiArea()->subWindowList().size(), 1);
        QWidget* about = mdi->mdiArea()->subWindowList().first()->widget();
        QCOMPARE(about->objectName(), QString("frmAbout"));
        QCOMPARE(about->windowTitle(), QString("ZRV Tallmark..."));
        QCOMPARE(about->findChild<QLabel*>("www")->text(), Config::makerWebAddress());
        QCOMPARE(panel(2)->text(), QString("Information über das Programm"));
        mdi->mdiArea()->subWindowList().first()->close();
        // Closing the window clears the status text it set.
        QCOMPARE(panel(2)->text(), QString());
    }
};

int main(int argc, char** argv) {
    // A QApplication is built, since these tests create widgets.
    QApplication app(argc, argv);
    zrv::test::initTestEnvironment();
    TestMainWindow t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_mainwindow.moc"
