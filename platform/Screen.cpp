/*
 * Answers screen queries from the primary QScreen, giving zeroed values when there is none. The
 * task bar strip is derived by comparing the screen's full geometry with its available geometry.
 */
#include "platform/Screen.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include "runtime/core/Clock.h"

namespace novel::platform {
namespace {

// Makes right and bottom exclusive. A rect at 0,0 of width 1920 gives right 1920, where
// QRect::right() would give 1919.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

POINT GetScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QSize size = screen->geometry().size();
    return POINT{size.width(), size.height()};
}

RECT GetWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? ToRect(screen->availableGeometry()) : RECT{};
}

RECT GetTaskbarRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    return TaskbarRectFor(screen->geometry(), screen->availableGeometry());
}

RECT TaskbarRectFor(const QRect& screenRect, const QRect& workRect) {
    const RECT screen = ToRect(screenRect);
    const RECT work = ToRect(workRect);
    // The first edge where the work area stops short wins. For example, a screen 1080 high with a
    // work area ending at 1040 gives the strip from 1040 to 1080, full width.
    if (work.bottom < screen.bottom) return RECT{screen.left, work.bottom, screen.right, screen.bottom};
    if (work.top > screen.top) return RECT{screen.left, screen.top, screen.right, work.top};
    if (work.left > screen.left) return RECT{screen.left, screen.top, work.left, screen.bottom};
    if (work.right < screen.right) return RECT{work.right, screen.top, screen.right, screen.bottom};
    // The work area covers the whole screen here, so the strip has zero height and sits at the
    // bottom edge.
    return RECT{screen.left, screen.bottom, screen.right, screen.bottom};
}

std::uint32_t GetTickCount() { return TickCount(); }

}  // namespace novel::platform
