/*
 * Builds the program's main window: an MDI area with the main menu, a tool bar and a status bar,
 * reachable through instance() and WindowHost. Every menu entry and tool button runs runEntry by
 * name. runEntry refuses names outside kBeforeSignIn until sign-in, handles a few names itself and
 * hands the rest to WindowRegistry::open. setSignedIn enables the matching actions. An
 * application-wide event filter answers F1 with help for the active window and moves the focus in
 * a window's own order on Tab. The window's geometry is saved in twips. Closing goes ahead only
 * once Session::ExitConfirmed is 1; until then it opens frmBeenden instead.
 */
#include "frmMDI.h"

#include "AppSettings.h"
#include "AppWindows.h"
#include "ChildWindowFrame.h"
#include "MainMenu.h"
#include "SignIn.h"
#include "ToolIcons.h"
#include "Tools.h"
#include "frmBeenden.h"
#include "frmProgrammSperren.h"

#include "appointments/Reminders.h"
#include "einvoice/frmEingangsrechnung.h"
#include "einvoice/frmMandantEmail.h"
#include "data/Session.h"
#include "ui/DialogService.h"
#include "ui/FocusOrder.h"
#include "ui/LockQuestion.h"
#include "ui/PrinterChoice.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>

namespace zrv {

namespace {
// Set by the constructor and cleared by the destructor only while it still points to that window.
frmMDI* g_instance = nullptr;
// Run on each timeout of Timer1; the constructor installs CheckReminders only when no check was
// set beforehand.
std::function<void()> g_reminderCheck;

// One tool bar button. imageKey names its icon and its action, and a change of group from the
// previous button puts a separator before it.
struct ToolButton {
    const char* imageKey;
    const char* tooltip;
    const char* entry; // menu entry whose handler it runs
    int group;
};

// The buttons are added in this order. Each entry name goes through runEntry and the sign-in gate
// just like the menu entry of the same name.
const ToolButton kToolButtons[] = {
    {"KundenAnlegen", " Kunden Bearbeiten / Anlegen ... ", "mnuKunden", 1},
    {"KopfFusstexte", " Kopf,- und Fusstexte bearbeiten / ändern ... ",
     "mnuKopfFussZeileBearbeiten", 1},
    {"RechnungErstellen", " Rechnung erstellen ... ", "mnuRechnungErstellen", 2},
    {"RechnungBearbeiten", " Rechnung bearbeiten ... ", "mnuRechnungBearbeiten", 2},
    {"Mahnung", " Mahnstufen bearbeiten ... ", "mnuMahnstufen", 3},
    {"Termine", " Termine erstellen ... ", "mnuTermineErstellen", 3},
    {"Statistik", " Rechnung-Statistik ... ", "mnuGesamtumsatz", 4},
    {"Backup", " Datensicherung durchführen ...", "mnuDatensicherung", 5},
    {"Hilfe", "", "Hilfe", 6},
};

// What a user who has not signed in may use: nothing of the data. Inside
// "Optionen" only the entry that leads to the data link.
const QStringList kBeforeSignIn = {
    "mDatei",  "mnuBeenden",     "mAnsicht", "mnuSymbolleiste", "mnuStatuszeile",  "mFenster",
    "mHilfe",  "mnuInfo",        "Hilfe",    "mOptionen",       "mnuDatensicherung",
};

// The static flag limits the registration to once per process, even if a second main window is
// built.
void registerWindowsOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    registerMasterdataWindows();
    registerAdminWindows();
    registerInvoicingWindows();
    registerDunningWindows();
    registerJournalWindows();
    registerIncomingInvoiceWindows();
    registerMailSettingsWindow();
    registerAppointmentWindows();
    registerAppWindows();
}
} // namespace

frmMDI::frmMDI(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(QStringLiteral("ZRV Tallmark"));
    setWindowIcon(toolIcon(QStringLiteral("RechnungErstellen")));
    setContextMenuPolicy(Qt::NoContextMenu);

    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("MDIArea"));
    m_area->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_area);

    // Every menu entry calls runEntry with its own name, so menus and tool buttons share one
    // dispatcher.
    const MainMenu menu = buildMainMenu(menuBar(), [this](const QString& name) { runEntry(name); });
    m_entries = menu.entries;
    m_menus = menu.menus;
    for (const char* n : {"mnuSymbolleiste", "mnuStatuszeile", "mStartbildAnzeigen"})
        m_entries.value(QString::fromLatin1(n))->setCheckable(true);
    // The entry stays hidden but keeps its checked state, which is loaded and saved as the Splash
    // setting.
    m_entries.value(QStringLiteral("mStartbildAnzeigen"))->setVisible(false);
    // The window list is rebuilt each time the menu is about to open, so it always matches the
    // open frames.
    connect(m_menus.value(QStringLiteral("mFenster")), &QMenu::aboutToShow, this,
            &frmMDI::fillWindowList);

    buildToolBar();
    buildStatusBar();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // The function is read at each timeout, so a check installed later through setReminderCheck
    // takes effect without reconnecting.
    connect(m_timer, &QTimer::timeout, this, [] {
        if (g_reminderCheck)
            g_reminderCheck();
    });

    // The instance and WindowHost are set before the windows are registered. setSignedIn comes
    // last so that all entries and buttons exist when it enables them.
    g_instance = this;
    WindowHost::setInstance(this);
    registerWindowsOnce();
    if (!g_reminderCheck)
        g_reminderCheck = &CheckReminders;
    installLockQuestion();
    // Tab order and F1 are the same in every window of the program.
    qApp->installEventFilter(this);
    loadSettings();
    setSignedIn(Session::LoginSucceeded);
}

// Each global is cleared only if it still points to this window, so a newer main window stays
// registered.
frmMDI::~frmMDI() {
    if (g_instance == this)
        g_instance = nullptr;
    if (WindowHost::instance() == this)
        WindowHost::setInstance(nullptr);
}

frmMDI* frmMDI::instance() {
    return g_instance;
}

// Replaces the check for all later timeouts; an empty function makes the timer do nothing.
void frmMDI::setReminderCheck(std::function<void()> check) {
    g_reminderCheck = std::move(check);
}

QAction* frmMDI::menuEntry(const QString& name) const {
    return m_entries.value(name);
}
QMenu* frmMDI::menu(const QString& name) const {
    return m_menus.value(name);
}
QAction* frmMDI::toolButton(const QString& imageKey) const {
    return m_tools.value(imageKey);
}

void frmMDI::buildToolBar() {
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setWindowTitle(QStringLiteral("Symbolleiste"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // Starting at group 1 avoids a separator before the first button. Example: moving from group 1
    // to 2 puts one before RechnungErstellen.
    int group = 1;
    for (const ToolButton& b : kToolButtons) {
        if (b.group != group) {
            m_toolBar->addSeparator();
            group = b.group;
        }
        const QString key = QString::fromLatin1(b.imageKey);
        const QString entry = QString::fromLatin1(b.entry);
        // Icon only; the data holds the entry name, which setSignedIn checks against the sign-in
        // list.
        QAction* a = m_toolBar->addAction(toolIcon(key), QString());
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(b.tooltip));
        a->setData(entry);
        connect(a, &QAction::triggered, this, [this, entry] { runEntry(entry); });
        m_tools.insert(key, a);
    }
}

void frmMDI::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    auto* first = new QLabel(QStringLiteral("Status:"), bar);
    first->setObjectName(QStringLiteral("StatusBar_Panel_1"));
    first->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Twice the width of its own text, so "Status:" keeps some space around it.
    first->setMinimumWidth(first->fontMetrics().horizontalAdvance(first->text()) * 2);
    m_statusText = new QLabel(bar);
    m_statusText->setObjectName(QStringLiteral("StatusBar_Panel_2"));
    m_statusText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(first);
    bar->addWidget(m_statusText, 1);
}

// Exact name match against kBeforeSignIn.
bool frmMDI::usableBeforeSignIn(const QString& entry) {
    return kBeforeSignIn.contains(entry);
}

// Entries are tested by their names and buttons by the entry name in their data. Example: the
// Backup button carries mnuDatensicherung, which is listed, so it stays enabled before sign-in.
void frmMDI::setSignedIn(bool signedIn) {
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it)
        it.value()->setEnabled(signedIn || usableBeforeSignIn(it.key()));
    for (QAction* a : std::as_const(m_tools))
        a->setEnabled(signedIn || usableBeforeSignIn(a->data().toString()));
}

void frmMDI::runEntry(const QString& name) {
    // Shortcuts and tool-bar buttons end here too: the gate is this one place.
    if (!Session::LoginSucceeded && !usableBeforeSignIn(name))
        return;
    if (name == QLatin1String("mnuPrinterSetup")) {
        printerSetup();
    } else if (name == QLatin1String("mnuProgrammSperren")) {
        frmProgrammSperren::lock(this);
    } else if (name == QLatin1String("mnuBeenden")) {
        close();
    } else if (name == QLatin1String("mnuSymbolleiste")) {
        // Toggles on whether the bar is now hidden, and keeps the check mark in step with it.
        const bool show = m_toolBar->isHidden();
        m_toolBar->setVisible(show);
        menuEntry(name)->setChecked(show);
    } else if (name == QLatin1String("mnuStatuszeile")) {
        const bool show = statusBar()->isHidden();
        statusBar()->setVisible(show);
        menuEntry(name)->setChecked(show);
    } else if (name == QLatin1String("mStartbildAnzeigen")) {
        // the entry is checkable and toggles itself
    } else if (name == QLatin1String("mnuDatensicherung")) {
        backupOrDataLink();
    } else if (name == QLatin1String("mnuTaschenrechnerStarten")) {
        StartCalculator();
    } else if (name == QLatin1String("Hilfe")) {
        ShowHelp();
    } else {
        // Every other name is a window name that WindowRegistry opens.
        WindowRegistry::open(name);
    }
}

// After sign-in, the kind comes from the bracketed part of the title. Example: "ZRV Tallmark
// [Server-Version]" opens mnuDatensicherung, and "[Client-Version]" opens the data link. No
// bracket pair or any other text does nothing.
void frmMDI::backupOrDataLink() {
    // Without a sign-in the data link is all there is to reach.
    if (!Session::LoginSucceeded) {
        WindowRegistry::open(QStringLiteral("frmDatenverknuepfung"));
        return;
    }
    const QString caption = windowTitle();
    const int open = caption.indexOf(QLatin1Char('['));
    const int close = open < 0 ? -1 : caption.indexOf(QLatin1Char(']'), open + 1);
    if (close < 0)
        return;
    const QString kind = caption.mid(open + 1, close - open - 1);
    if (kind == QLatin1String("Server-Version"))
        WindowRegistry::open(QStringLiteral("mnuDatensicherung"));
    else if (kind == QLatin1String("Client-Version"))
        WindowRegistry::open(QStringLiteral("frmDatenverknuepfung"));
}

// The saved printer is preselected only if it is still available. A new choice is stored only when
// the dialog is confirmed.
void frmMDI::printerSetup() {
    // The printer chosen here is the one the reports print to from now on.
    QPrinter printer;
    const QString chosen = chosenPrinter();
    if (!chosen.isEmpty() && printerAvailable(chosen))
        printer.setPrinterName(chosen);
    if (DialogService::instance().printerSetup(this, &printer))
        setChosenPrinter(printer.printerName());
}

void frmMDI::fillWindowList() {
    QMenu* m = menu(QStringLiteral("mFenster"));
    m->clear();
    const auto subs = m_area->subWindowList();
    int n = 0;
    // Frames that are hidden or have no widget are skipped, and the numbering counts only the
    // frames listed.
    for (QMdiSubWindow* sub : subs) {
        if (!sub->widget() || sub->isHidden())
            continue;
        ++n;
        QString title = sub->windowTitle().isEmpty() && sub->widget() ? sub->widget()->windowTitle()
                                                                      : sub->windowTitle();
        // Doubled ampersands show literally instead of marking a shortcut key.
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Only the first nine windows get an &1 to &9 accelerator; the tenth and later show the
        // title alone.
        QAction* a = m->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title) : title);
        a->setCheckable(true);
        a->setChecked(sub == m_area->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] {
            // A minimized frame is restored before it is activated, so choosing it brings the
            // window into view.
            if (sub->isMinimized())
                sub->showNormal();
            m_area->setActiveSubWindow(sub);
        });
    }
}

QMdiSubWindow* frmMDI::addChildWindow(QWidget* w) {
    // A widget that already has a frame gets that frame back, so no widget is framed twice.
    for (QMdiSubWindow* sub : m_area->subWindowList())
        if (sub->widget() == w)
            return sub;
    auto* sub = new ChildWindowFrame(w, w->property("zrvFixedFrame").toBool());
    m_area->addSubWindow(sub);
    // Widgets with no icon of their own, or with the main window's icon, show the main window's
    // icon on their frame.
    if (w->windowIcon().isNull() || w->windowIcon().cacheKey() == windowIcon().cacheKey())
        sub->setWindowIcon(windowIcon());
    return sub;
}

void frmMDI::showStatusText(const QString& text) {
    if (m_statusText)
        m_statusText->setText(text);
}

void frmMDI::loadSettings() {
    const double dpi = logicalDpiX();
    const int left = twipsToPixels(readSetting(QStringLiteral("MainLeft"), 0).toDouble(), dpi);
    const int top = twipsToPixels(readSetting(QStringLiteral("MainTop"), 0).toDouble(), dpi);
    // Sizes are stored in twips and converted with the horizontal dpi. They are then bounded
    // between 400 by 300 and the screen's available area, so the default of 65000 fills the
    // screen; the position is not bounded.
    int width = twipsToPixels(readSetting(QStringLiteral("MainWidth"), 65000).toDouble(), dpi);
    int height = twipsToPixels(readSetting(QStringLiteral("MainHeight"), 65000).toDouble(), dpi);
    // The first-start size of 65000 twips is meant as "as large as the screen".
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect avail = s->availableGeometry();
        width = qBound(400, width, avail.width());
        height = qBound(300, height, avail.height());
    }
    move(left, top);
    resize(width, height);

    const bool tb = readBoolSetting(QStringLiteral("Toolbar"), true);
    const bool sb = readBoolSetting(QStringLiteral("Statusbar"), true);
    m_toolBar->setVisible(tb);
    statusBar()->setVisible(sb);
    menuEntry(QStringLiteral("mnuSymbolleiste"))->setChecked(tb);
    menuEntry(QStringLiteral("mnuStatuszeile"))->setChecked(sb);
    menuEntry(QStringLiteral("mStartbildAnzeigen"))
        ->setChecked(readBoolSetting(QStringLiteral("Splash"), true));
}

void frmMDI::saveSettings() {
    const double dpi = logicalDpiX();
    // Twips are written as float text and flags as "true" or "false".
    const auto twips = [dpi](int px) { return QString::number(float(pixelsToTwips(px, dpi))); };
    const auto yesNo = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    writeSetting(QStringLiteral("MainLeft"), twips(x()));
    writeSetting(QStringLiteral("MainTop"), twips(y()));
    writeSetting(QStringLiteral("MainWidth"), twips(width()));
    writeSetting(QStringLiteral("MainHeight"), twips(height()));
    writeSetting(QStringLiteral("Toolbar"),
                 yesNo(menuEntry(QStringLiteral("mnuSymbolleiste"))->isChecked()));
    writeSetting(QStringLiteral("Statusbar"),
                 yesNo(menuEntry(QStringLiteral("mnuStatuszeile"))->isChecked()));
    writeSetting(QStringLiteral("Splash"),
                 yesNo(menuEntry(QStringLiteral("mStartbildAnzeigen"))->isChecked()));
}

void frmMDI::showHelpForActiveWindow() {
    // A modal dialog takes precedence over the active MDI child. Its object name picks the help
    // page, and it is empty when neither exists.
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        if (QMdiSubWindow* sub = m_area->activeSubWindow())
            w = sub->widget();
    ShowHelp(w ? w->objectName() : QString());
}

bool frmMDI::event(QEvent* e) {
    // The "?" in a window's title bar asks for help on that window, not for the
    // pointer that explains single controls.
    if (e->type() == QEvent::EnterWhatsThisMode) {
        // Leaving the mode is deferred to the event loop so that it happens after Qt has finished
        // entering it.
        QTimer::singleShot(0, this, [this] {
            QWhatsThis::leaveWhatsThisMode();
            showHelpForActiveWindow();
        });
        return true;
    }
    return QMainWindow::event(e);
}

bool frmMDI::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(o, e);
    const auto* k = static_cast<QKeyEvent*>(e);
    // F1 without a modifier is consumed anywhere in the program and opens the help for the active
    // window.
    if (k->key() == Qt::Key_F1 && k->modifiers() == Qt::NoModifier) {
        showHelpForActiveWindow();
        return true;
    }
    const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
    if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QWidget* focus = QApplication::focusWidget();
        // The event is handled only when its receiver is the focus widget, so a key passed on to
        // parent widgets is not handled twice.
        if (focus && o == focus && !keepsTabKey(focus)) {
            QWidget* window = focusOrderWindow(focus);
            const bool forward =
                k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
            // Only windows whose names start with "frm", other than the main window, use the own
            // order. When moveFocusInOrder does not take the key, Qt's normal tab handling runs.
            if (window && window != this &&
                window->objectName().startsWith(QLatin1String("frm")) &&
                moveFocusInOrder(window, forward))
                return true;
        }
    }
    return QMainWindow::eventFilter(o, e);
}

void frmMDI::closeEvent(QCloseEvent* e) {
    // Until the exit is confirmed, closing is refused and the confirmation window opens instead.
    if (Session::ExitConfirmed != 1) {
        e->ignore();
        frmBeenden::open();
        return;
    }
    // The timer stops first so that no reminder check runs while the child windows close; the
    // settings and the sign-out log follow.
    m_timer->stop();
    m_area->closeAllSubWindows();
    saveSettings();
    LogSignOut(Session::CurrentUser);
    e->accept();
}

} // namespace zrv
