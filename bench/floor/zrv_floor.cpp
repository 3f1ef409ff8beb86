// zrv-floor: the plain Qt 6 programs the start-up and memory benchmarks measure
// the program against. Nothing of the program is linked in.
//   zrv-floor fenster   one empty window; with ZRV_ERSTES_BILD set it writes
//                       "ERSTES_BILD" to standard error once the window was first
//                       painted and ends at once (as the program does)
//   zrv-floor text      the same window showing one line of text (the first
//                       text of a process loads the fonts)
//   zrv-floor mdi30     a main window with 30 plain child windows; writes
//                       "SPEICHER <peak kB>" once they are all on screen
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {
class FirstFrame : public QObject {
  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !m_seen && o->isWidgetType() &&
            static_cast<QWidget*>(o)->isWindow()) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                std::fputs("ERSTES_BILD\n", stderr);
                std::fflush(stderr);
                std::_Exit(0);
            });
        }
        return false;
    }

  private:
    bool m_seen = false;
};

long peakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray("fenster");
    if (mode == "mdi30") {
        QMainWindow main;
        auto* area = new QMdiArea(&main);
        main.setCentralWidget(area);
        for (int i = 0; i < 30; ++i) {
            auto* child = new QWidget;
            child->setWindowTitle(QStringLiteral("Fenster %1").arg(i + 1));
            auto* label = new QLabel(QStringLiteral("Fenster %1").arg(i + 1), child);
            label->move(10, 10);
            area->addSubWindow(child)->show();
        }
        main.resize(1200, 800);
        main.show();
        QTimer::singleShot(500, [] {
            std::printf("SPEICHER %ld\n", peakKb());
            std::fflush(stdout);
            QApplication::quit();
        });
        return QApplication::exec();
    }
    if (!qEnvironmentVariableIsEmpty("ZRV_ERSTES_BILD"))
        app.installEventFilter(new FirstFrame);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Fenster"));
    if (mode == "text")
        (new QLabel(QStringLiteral("Benutzername:"), &window))->move(10, 10);
    window.show();
    return QApplication::exec();
}
