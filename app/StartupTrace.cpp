/*
 * Prints the milliseconds since the first mark for each start-up stage, only when
 * NOVEL_STARTUP_TRACE is set. A one-shot event filter marks the window's first paint.
 */
#include "app/StartupTrace.h"

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace novel::app {
namespace {

bool Tracing() {
    // Read once; setting the variable later in the run has no effect.
    static const bool tracing = std::getenv("NOVEL_STARTUP_TRACE") != nullptr;
    return tracing;
}

// Marks the first paint event of the window it watches, then goes.
class FirstPaintMark : public QObject {
public:
    explicit FirstPaintMark(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            MarkStartupStage("first frame drawn");
            watched->removeEventFilter(this);
            // Deferred, since the object is still inside its own eventFilter call.
            deleteLater();
        }
        // Never consumes the event, so the paint still happens.
        return false;
    }
};

}  // namespace

void MarkStartupStage(const char* stage) {
    using Clock = std::chrono::steady_clock;
    // Set on the first call even when not tracing, so every time is counted from the first mark.
    static const Clock::time_point start = Clock::now();
    if (!Tracing()) return;
    const std::chrono::duration<double, std::milli> since = Clock::now() - start;
    std::fprintf(stderr, "startup %7.1f ms %s\n", since.count(), stage);
}

void MarkFirstPaint(QWidget& window) {
    if (Tracing()) new FirstPaintMark(window);
}

}  // namespace novel::app
