#include "runtime/gui/FirstFrame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace novel::gui {
namespace {

// How long work waits for a window's first frame at most.
constexpr int kFirstFrameWaitMs = 1000;

// Watches one window for its first expose and then runs the work once. It
// belongs to the widget, not to its native window, so that the time limit
// still holds if the native window is made anew meanwhile.
class FirstFrameWatcher : public QObject {
public:
    FirstFrameWatcher(QWidget& top, QWindow& window, QObject& context, std::function<void()> work)
        : QObject(&top), context_(&context), work_(std::move(work)) {
        window.installEventFilter(this);
        QTimer::singleShot(kFirstFrameWaitMs, this, [this] { Run(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // Queued: the window draws its frame while it handles this event.
            QMetaObject::invokeMethod(
                this, [this] { Run(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Run() {
        if (done_) return;
        done_ = true;
        if (context_) work_();
        deleteLater();
    }

    QPointer<QObject> context_;
    std::function<void()> work_;
    bool done_ = false;
};

}  // namespace

bool OnItsWayToTheScreen(const QWidget& widget) {
    const QWidget* top = widget.window();
    return top->isVisible() && top->windowHandle() != nullptr && !top->windowHandle()->isExposed();
}

void AfterFirstFrame(QWidget& widget, QObject& context, std::function<void()> work) {
    if (!OnItsWayToTheScreen(widget)) {
        work();
        return;
    }
    QWidget& top = *widget.window();
    new FirstFrameWatcher(top, *top.windowHandle(), context, std::move(work));
}

}  // namespace novel::gui
