/*
 * Thin helpers over the Qt application object: thread checks, queued posting of closures, event
 * pumping and the primary screen's size. The thread check and posting return false when there is
 * no application object.
 */
#include "runtime/gui/UiThread.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

namespace novel::gui {

bool IsUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

bool PostToUiThread(std::function<void()> work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || !work) return false;
    // A queued invocation on the application object runs the closure on the thread that owns it,
    // even when posted from that thread.
    return QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void HandlePendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void PumpEventsIfUiThread() {
    if (IsUiThread()) HandlePendingEvents();
}

QSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(0, 0);
}

}  // namespace novel::gui
