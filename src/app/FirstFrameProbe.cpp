#include "FirstFrameProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace zrv {

namespace {
class FirstFrameProbe : public QObject {
  public:
    explicit FirstFrameProbe(QString window) : m_window(std::move(window)) {}

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !m_seen && o->isWidgetType() &&
            static_cast<QWidget*>(o)->isWindow() && o->objectName() == m_window) {
            m_seen = true;
            // The window's paint events are delivered before its contents are
            // flushed to the screen; the zero timer runs after the flush.
            QTimer::singleShot(0, [] {
                std::fputs("ERSTES_BILD\n", stderr);
                std::fflush(stderr);
                std::_Exit(0);
            });
        }
        return false;
    }

  private:
    QString m_window;
    bool m_seen = false;
};
} // namespace

void installFirstFrameProbe() {
    const QString window = qEnvironmentVariable("ZRV_ERSTES_BILD");
    if (window.isEmpty() || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(new FirstFrameProbe(window));
}

} // namespace zrv
