// Every window of the main window as a user meets it: no frame left behind,
// the usual MDI keys, Tab in reading order, a help page of its own, and a
// place on small and scaled screens.
#include "Fixture.h"
#include "ShellTestHelpers.h"

#include "app/ChildWindowFrame.h"
#include "app/ExternalOpen.h"
#include "app/SignIn.h"
#include "app/Tools.h"
#include "app/frmHilfe.h"
#include "app/frmLogin.h"
#include "app/frmMDI.h"
#include "app/frmProgrammSperren.h"
#include "data/Session.h"
#include "invoicing/frmAuswahl.h"
#include "invoicing/frmEdit.h"
#include "ui/FocusOrder.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QStyleOptionTitleBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTextStream>
#include <QRegularExpression>
#include <QSet>

using namespace zrv;
using namespace zrv::test;

namespace {

// The menu entries that open a window, in menu order.
QStringList windowEntries(frmMDI* mdi) {
    // Submenus, nameless actions and actions with no registered window are skipped. An entry that
    // stands in more than one menu is listed once, at its first place.
    QStringList out;
    for (QMenu* m : mdi->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (!a->menu() && !a->objectName().isEmpty() && WindowRegistry::has(a->objectName()) &&
                !out.contains(a->objectName()))
                out << a->objectName();
    return out;
}

// processEvents does not delete objects scheduled with deleteLater, so those are flushed
// explicitly. The second pass handles events the deletions posted.
void settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Opens the window of a menu entry; the window in front afterwards.
QWidget* openEntry(frmMDI* mdi, const QString& entry) {
    mdi->runEntry(entry);
    settle();
    // A modal dialog is a top-level window, not an MDI child, so it is checked first.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // If no child is active, for example when the main window lost activation, the last child
    // opened is taken. The result is null when the entry opened nothing.
    QMdiSubWindow* sub = mdi->mdiArea()->activeSubWindow();
    if (!sub) {
        const auto subs = mdi->mdiArea()->subWindowList();
        sub = subs.isEmpty() ? nullptr : subs.last();
    }
    return sub ? sub->widget() : nullptr;
}

void closeAll(frmMDI* mdi) {
    mdi->mdiArea()->closeAllSubWindows();
    settle();
}

bool isInput(const QWidget* w) {
    // Item views count as inputs so that lists and tables are checked for placement too.
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w);
}

// Inside something that scrolls (the scroll area a window gets, or a list's own).
const QWidget* scrollingAncestor(const QWidget* w, const QWidget* window) {
    // The walk stops at the window itself, so a window that is a scroll area is never returned as
    // its own scroller. The nearest scrolling parent wins.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return p;
    return nullptr;
}

QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Every visible input and button of the window lies where the user can reach it.
QStringList placeProblems(QWidget* window, const QRect& room) {
    QStringList problems;
    const auto check = [&] {
        for (QWidget* c : window->findChildren<QWidget*>()) {
            if (!c->isVisible() || !isInput(c))
                continue;
            // A widget inside a scroll area may lie outside the room when it is only scrolled
            // away, so the scroll area's own rectangle is checked instead.
            const QWidget* scroller = scrollingAncestor(c, window);
            const QWidget* placed = scroller ? scroller : c;
            if (!room.contains(globalRect(placed)))
                problems << QString("%1: %2 (%3) liegt bei %4,%5 %6x%7 außerhalb von %8x%9")
                                .arg(window->objectName(), c->objectName(),
                                     c->metaObject()->className())
                                .arg(globalRect(placed).x())
                                .arg(globalRect(placed).y())
                                .arg(placed->width())
                                .arg(placed->height())
                                .arg(room.width())
                                .arg(room.height());
        }
    };
    check();
    // Pages of a tab widget that are not current have no visible children, so every enabled page
    // is shown in turn and checked. The page that was current is restored afterwards. A tab widget
    // with 3 pages and page 0 current runs the check 3 times in all.
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == was || !tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            check();
        }
        tabs->setCurrentIndex(was);
    }
    // Widgets outside the tab widgets are reported on every pass, so repeats are dropped.
    problems.removeDuplicates();
    return problems;
}

// The child process of the screen test: opens every window on the screen it
// was given and prints what does not fit.
int fitCheck() {
    // LoginSucceeded is set so the menu entries lead to their windows, as for a signed-in user.
    Fixture f(true);
    Session::LoginSucceeded = true;
    frmMDI mdi;
    mdi.setWindowTitle(signedInCaption("Administrator"));
    mdi.showMaximized();
    settle();
    QStringList problems;
    const QRect screen = mdi.screen()->availableGeometry();
    // MDI children are measured against the part of the workspace that is on screen. Top-level
    // windows are measured against the whole available screen.
    const QRect area = globalRect(mdi.mdiArea()->viewport()).intersected(screen);
    for (const QString& entry : windowEntries(&mdi)) {
        QWidget* w = openEntry(&mdi, entry);
        if (!w) {
            problems << entry + ": kein Fenster";
            continue;
        }
        problems += placeProblems(w, w->isWindow() ? screen : area);
        closeAll(&mdi);
    }
    // The windows that are not opened from the menu.
    QList<QWidget*> others = {new frmLogin(&mdi), new frmProgrammSperren(&mdi),
                              new frmAuswahl(nullptr, &mdi), new frmEdit(nullptr, nullptr, &mdi)};
    // Each of these windows is shown, checked and deleted before the next one.
    for (QWidget* w : others) {
        w->show();
        settle();
        problems += placeProblems(w, screen);
        w->hide();
        delete w;
    }
    // Every problem goes to stdout for the parent test to print. The exit code is the number of
    // problems, so 0 means every window fits.
    QTextStream(stdout) << problems.join('\n') << '\n';
    Session::ExitConfirmed = 1;
    return problems.size();
}

// The source folder is fixed at build time, so the help pages are read from the sources, not from
// an installed copy.
QString helpSource() { return QStringLiteral(ZRV_SOURCE_DIR "/resources/hilfe"); }

} // namespace

class TestWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    std::unique_ptr<frmMDI> mdi;
    // Local file URLs that the program handed to the external opener, in the order they came.
    QList<QUrl> opened;

    QList<QMdiSubWindow*> frames() const { return mdi->mdiArea()->subWindowList(); }

  private slots:
    // The main window must be active before the tests send keys to it, so the test waits for that.
    void init() {
        f = std::make_unique<Fixture>(true);
        clearSettings();
        Session::ExitConfirmed = 0;
        mdi = std::make_unique<frmMDI>();
        mdi->setWindowTitle(signedInCaption("Administrator"));
        mdi->resize(1280, 900);
        mdi->show();
        mdi->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mdi.get()));
        opened.clear();
        // Returning false tells the program that no desktop browser took the URL. Help then has to
        // appear in the program's own help window.
        setExternalUrlOpener([this](const QUrl& u) {
            if (u.isLocalFile())
                opened << u;
            return false; // no desktop browser
        });
        // Copies the shipped help pages into a help folder inside the fixture's program folder, so
        // the page a window's F1 leads to exists there.
        QDir(f->folder()).mkpath("Hilfe");
        for (const QString& page : QDir(helpSource()).entryList(QDir::Files))
            QFile::copy(helpSource() + "/" + page, f->folder() + "/Hilfe/" + page);
    }
    // The opener is removed first so it cannot capture this test object after the test ends. The
    // closed windows are flushed before the fixture goes away.
    void cleanup() {
        setExternalUrlOpener(nullptr);
        Session::ExitConfirmed = 1;
        closeAll(mdi.get());
        mdi.reset();
        settle();
        f.reset();
    }

    // A window that replaces itself or closes itself takes its frame along.
    void noEmptyFrameLeft() {
        // The three calls replace one another in a single frame, so one frame stays; opening and
        // closing a second window must leave one again.
        mdi->runEntry("mnuRechnungErstellen");
        mdi->runEntry("mnuRechnungBearbeiten");
        mdi->runEntry("mnuRechnungErstellen");
        settle();
        QCOMPARE(frames().size(), 1);
        mdi->runEntry("mnuAnwender");
        settle();
        QCOMPARE(frames().size(), 2);
        mdi->findChild<QWidget*>("frmAnwender")->close();
        settle();
        QCOMPARE(frames().size(), 1);
        for (QMdiSubWindow* sub : frames())
            QVERIFY(sub->widget() && sub->isVisible());
        QMenu* list = mdi->menu("mFenster");
        // The window menu is filled when it is about to be shown, so the signal is emitted by
        // hand. One entry means one open window.
        emit list->aboutToShow();
        QCOMPARE(list->actions().size(), 1);
    }

    void mdiKeys() {
        mdi->runEntry("mnuAnredeBearbeiten");
        mdi->runEntry("mnuBranchenBearbeiten");
        settle();
        QCOMPARE(frames().size(), 2);
        QMdiSubWindow* front = mdi->mdiArea()->activeSubWindow();
        QVERIFY(front);
        // Ctrl+Tab goes to the other window.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : front,
                        Qt::Key_Tab, Qt::ControlModifier);
        // QMdiArea finishes its Ctrl+Tab switch when Control is released, so the release is sent
        // explicitly.
        QTest::keyRelease(mdi->mdiArea(), Qt::Key_Control);
        settle();
        QVERIFY(mdi->mdiArea()->activeSubWindow() != front);
        // Ctrl+F4 closes the window in front.
        QMdiSubWindow* second = mdi->mdiArea()->activeSubWindow();
        // Ctrl+F4 must close the window now in front, leaving only the other one.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : second,
                        Qt::Key_F4, Qt::ControlModifier);
        settle();
        QCOMPARE(frames().size(), 1);
        QVERIFY(frames().first() != second);
    }

    void escapeCancels() {
        QWidget* w = openEntry(mdi.get(), "mnuMahnstufen");
        QVERIFY(w);
        QAbstractButton* cancel = ChildWindowFrame::cancelButton(w);
        QVERIFY(cancel);
        int clicked = 0;
        connect(cancel, &QAbstractButton::clicked, this, [&] { ++clicked; });
        // Escape must click the window's cancel button exactly once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
        QCOMPARE(clicked, 1);
        // A window without a cancel action stays.
        QWidget* info = openEntry(mdi.get(), "mnuAnredeBearbeiten");
        QVERIFY(!ChildWindowFrame::cancelButton(info));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
        // A window with no cancel button must still exist after Escape.
        QVERIFY(mdi->findChild<QWidget*>(info->objectName()));
    }

    // The order Tab follows, in every window: every input once, never a
    // read-only field, frame by frame, what stands higher first.
    void tabOrder_data() {
        // Data functions run before init(), so a fixture and main window of their own are built
        // here just to list the entries.
        QTest::addColumn<QString>("entry");
        Fixture probe(true);
        frmMDI m;
        for (const QString& e : windowEntries(&m))
            QTest::newRow(qPrintable(e)) << e;
        Session::ExitConfirmed = 1;
    }
    void tabOrder() {
        QFETCH(QString, entry);
        QWidget* w = openEntry(mdi.get(), entry);
        QVERIFY(w);
        const QList<QWidget*> order = focusOrder(w);
        // A set of the same widgets as the list is smaller when a widget appears twice in the
        // order.
        QCOMPARE(QSet<QWidget*>(order.begin(), order.end()).size(), order.size());
        for (QWidget* c : w->findChildren<QWidget*>()) {
            // The readOnly property is read generically, so any widget class that has one is
            // covered, not only line edits.
            const QVariant ro = c->property("readOnly");
            const bool readOnly = ro.isValid() && ro.toBool();
            const bool input = qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractButton*>(c) ||
                               qobject_cast<QTextEdit*>(c) || qobject_cast<QPlainTextEdit*>(c);
            // Line edits inside a combo box or spin box belong to that control and need no place
            // of their own.
            if (readOnly)
                QVERIFY2(!order.contains(c), qPrintable(entry + ": " + c->objectName()));
            else if (input && c->isVisible() && c->isEnabled() &&
                     (c->focusPolicy() & Qt::TabFocus) && !qobject_cast<QComboBox*>(c->parent()) &&
                     !qobject_cast<QAbstractSpinBox*>(c->parent()))
                QVERIFY2(order.contains(c), qPrintable(entry + ": " + c->objectName()));
        }
        // The positions of one group box's widgets in the order must be consecutive: for positions
        // {3,4,5}, 5−3 equals 3−1. A gap means Tab leaves the frame and comes back.
        for (QGroupBox* frame : w->findChildren<QGroupBox*>()) {
            QList<int> at;
            for (int i = 0; i < order.size(); ++i)
                if (frame->isAncestorOf(order[i]))
                    at << i;
            if (!at.isEmpty())
                QVERIFY2(at.last() - at.first() == at.size() - 1,
                         qPrintable(entry + ": " + frame->objectName()));
        }
        // Among widgets with the same parent, a later one may not lie entirely above an earlier
        // one. Its bottom must reach at least to the earlier one's top.
        for (int i = 0; i < order.size(); ++i)
            for (int j = i + 1; j < order.size(); ++j) {
                QWidget* a = order[i];
                QWidget* b = order[j];
                if (a->parentWidget() == b->parentWidget())
                    QVERIFY2(b->geometry().bottom() >= a->geometry().top(),
                             qPrintable(entry + ": " + a->objectName() + " before " +
                                        b->objectName()));
            }
    }

    // The Tab key follows that order and leaves the read-only number out.
    void tabKey() {
        QWidget* w = openEntry(mdi.get(), "mnuAnredeBearbeiten");
        auto* number = w->findChild<QLineEdit*>("txtAnrede_0");
        QVERIFY(number && number->isReadOnly());
        // Enabling the read-only field shows that it is left out because it is read-only, not
        // because it is disabled.
        number->setEnabled(true); // even where it could take the focus
        const QList<QWidget*> order = focusOrder(w);
        QVERIFY(order.size() >= 4);
        QVERIFY(!order.contains(number));
        QCOMPARE(order.first()->objectName(), QString("txtAnrede_1"));
        QVERIFY(order.last()->objectName().startsWith("cmdNav_"));
        order.first()->setFocus(Qt::OtherFocusReason);
        QList<QWidget*> visited;
        // One press more than the order's length records the wrap back to the first widget. Focus
        // may land on an inner child, so the walk goes up to the widget that is listed.
        for (int i = 0; i <= order.size(); ++i) {
            QWidget* now = QApplication::focusWidget();
            while (now && !order.contains(now))
                now = now->parentWidget();
            visited << now;
            if (i < order.size())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited.mid(0, order.size()), order);
        QCOMPARE(visited.last(), order.first()); // round again
        // From the first widget, Backtab must go back to the last one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), order.last());
    }

    // Every window a menu entry opens has its page in the help, and F1 opens it.
    void helpPerWindow_data() { tabOrder_data(); }
    // The expected page is named after the window's object name plus .html. F1 must hand exactly
    // that one file to the opener, and the program's help window must then show it with text.
    void helpPerWindow() {
        QFETCH(QString, entry);
        QWidget* w = openEntry(mdi.get(), entry);
        QVERIFY(w);
        const QString page = w->objectName() + ".html";
        QVERIFY2(QFile::exists(helpSource() + "/" + page), qPrintable(page));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_F1);
        settle();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().fileName(), page);
        // No desktop browser: the help window of the program shows the page.
        auto* help = mdi->findChild<frmHilfe*>("frmHilfe");
        QVERIFY(help);
        QCOMPARE(help->page().fileName(), page);
        QVERIFY(!help->findChild<QTextBrowser*>("brwHilfe")->toPlainText().isEmpty());
    }

    void questionMarkOpensTheWindowsPage() {
        QWidget* w = openEntry(mdi.get(), "mnuKunden");
        // Style metrics are used to compute where the title bar's help button is, and a real mouse
        // click is sent there. The URL that reaches the opener must be the window's page.
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(sub->windowFlags() & Qt::WindowContextHelpButtonHint);
        QStyleOptionTitleBar opt;
        opt.initFrom(sub);
        opt.titleBarFlags = sub->windowFlags();
        opt.subControls = QStyle::SC_All;
        opt.rect = QRect(0, 0, sub->width(),
                         sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
        const QRect button = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt,
                                                          QStyle::SC_TitleBarContextHelpButton, sub);
        QVERIFY(button.isValid());
        QTest::mouseMove(sub, button.center());
        QTest::mouseClick(sub, Qt::LeftButton, {}, button.center());
        settle();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().fileName(), QString("frmKunden.html"));
    }

    // The pages link to each other; no link leads nowhere.
    void helpLinksLeadSomewhere() {
        // Only relative targets are checked: anything with a colon (a scheme) or only a fragment
        // is left out. The fragment is captured apart so the file name is checked alone.
        const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+)(#[^\"]*)?\""));
        const QStringList pages = QDir(helpSource()).entryList({"*.html"});
        // The lower bound proves the help folder was found and read.
        QVERIFY(pages.size() > 30);
        for (const QString& page : pages) {
            QFile file(helpSource() + "/" + page);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            QVERIFY2(html.contains("<h1>"), qPrintable(page));
            for (auto it = href.globalMatch(html); it.hasNext();) {
                const auto m = it.next();
                const QString target = m.captured(1);
                QVERIFY2(QFile::exists(helpSource() + "/" + target),
                         qPrintable(page + " -> " + target));
            }
        }
        // An empty page name must still lead to a help page with content.
        frmHilfe* help = frmHilfe::zeigen(QUrl::fromLocalFile(helpPage(QString())));
        QVERIFY(help->findChild<QTextBrowser*>("brwHilfe")->toPlainText().contains("Hilfe"));
    }

    void everyWindowFits_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("scale");
        // At a scale factor of 1.5, the 1920x1080 screen gives 1280x720 logical pixels to lay out
        // in.
        QTest::newRow("150 % on 1920x1080") << 1920 << 1080 << "1.5";
        QTest::newRow("100 % on 1366x768") << 1366 << 768 << "1";
    }
    void everyWindowFits() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, scale);
        QTemporaryDir dir;
        QFile config(dir.filePath("screen.json"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QString("{\"screens\": [{\"name\": \"Bildschirm\", \"x\": 0, \"y\": 0, "
                             "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, \"dpr\": 1}]}")
                         .arg(width)
                         .arg(height)
                         .toUtf8());
        config.close();
        // Runs this same test binary again on an offscreen screen of the given size and scale.
        // ZRV_FIT_CHECK sends the child straight to fitCheck, whose printed problems become the
        // failure message and whose exit code must be 0. The timeout is five minutes.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName());
        env.insert("QT_SCALE_FACTOR", scale);
        env.insert("ZRV_FIT_CHECK", "1");
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(p.waitForFinished(300000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(out));
    }
};

int main(int argc, char** argv) {
    // The runtime folder is set before QApplication is built, as in the other test program.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QApplication app(argc, argv);
    zrv::test::initTestEnvironment();
    // The child process for the screen test runs fitCheck instead of the tests; the test
    // environment is already set up at that point.
    if (qEnvironmentVariableIsSet("ZRV_FIT_CHECK"))
        return fitCheck();
    TestWindows t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_windows.moc"
