/*
 * Checks SetTimer and KillTimer. RunUntil drives the Qt event loop in slices of at most 20 ms
 * until a condition holds, and gives up after 10 seconds. The recorders' timer entries stand in
 * for timer procedures, so each tick is written down with its window, message, id and tick value.
 * A slower timer on a separate recorder serves as a sentinel: once it has ticked, faster timers
 * have had time to fire if they were still alive.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <functional>

#include "Recorder.h"
#include "platform/Messages.h"
#include "platform/PlatformWindow.h"
#include "platform/Screen.h"
#include "platform/Window.h"

namespace novel::platform {
namespace {

using testing::Recorder;

// Runs the event loop until `done` holds; the deadline only guards against
// a hang and is far beyond any interval used here.
bool RunUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 10000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

TEST(Timer, ProcedureIsCalledWithWindowMessageIdAndTick) {
    Recorder recorder;
    PlatformWindow window;
    // Every tick value is compared with this starting count; the upper bound of 10000 matches
    // RunUntil's deadline.
    const std::uint32_t before = GetTickCount();
    // SetTimer returns nonzero on success.
    ASSERT_NE(SetTimer(&window, 10017, 30, recorder.TimerEntry()), 0u);
    ASSERT_TRUE(RunUntil([&] { return recorder.ticks.size() >= 2; }));
    EXPECT_TRUE(KillTimer(&window, 10017));
    for (const auto& tick : recorder.ticks) {
        EXPECT_EQ(tick.window, &window);
        EXPECT_EQ(tick.message, WM_TIMER);
        EXPECT_EQ(tick.wParam, 10017u);
        EXPECT_GE(static_cast<std::uint32_t>(tick.lParam) - before, 0u);
        EXPECT_LE(static_cast<std::uint32_t>(tick.lParam) - before, 10000u);
    }
    // Killing an id that is already gone returns false.
    EXPECT_FALSE(KillTimer(&window, 10017));  // already gone
}

TEST(Timer, KilledTimerStopsAndResetIdReplacesTheTimer) {
    Recorder first;
    Recorder second;
    Recorder sentinel;
    PlatformWindow window;
    // Killed by its own first tick.
    first.ticks.reserve(4);
    ASSERT_NE(SetTimer(&window, 1, 10, first.TimerEntry()), 0u);
    ASSERT_TRUE(RunUntil([&] { return !first.ticks.empty(); }));
    // After this kill, first records no more ticks, and the check at the end depends on that.
    KillTimer(&window, 1);

    // Id 2 is set twice: only the second procedure and interval count.
    ASSERT_NE(SetTimer(&window, 2, 10, first.TimerEntry()), 0u);
    // Setting id 2 again with second's entry replaces the timer. Although first's entry was given
    // first for id 2, first stays at its single tick.
    ASSERT_NE(SetTimer(&window, 2, 10, second.TimerEntry()), 0u);
    // At 120 ms, the sentinel gives the 10 ms timer several chances to fire before the checks run.
    ASSERT_NE(SetTimer(&window, 3, 120, sentinel.TimerEntry()), 0u);
    ASSERT_TRUE(RunUntil([&] { return !sentinel.ticks.empty(); }));
    EXPECT_EQ(first.ticks.size(), 1u);
    EXPECT_FALSE(second.ticks.empty());
}

TEST(Timer, WithoutProcedureTheWindowGetsTimerMessagesUntilDestroyed) {
    Recorder recorder;
    Recorder sentinel;
    PlatformWindow window;
    recorder.Install(&window);
    // With no procedure, ticks arrive at the window procedure as WM_TIMER, with the id in wParam.
    ASSERT_NE(SetTimer(&window, 5, 10, nullptr), 0u);
    ASSERT_TRUE(RunUntil([&] { return !recorder.Of(WM_TIMER).empty(); }));
    EXPECT_EQ(recorder.Of(WM_TIMER)[0].wParam, 5u);

    // Destroying the window ends its timers.
    DestroyWindow(&window);
    PlatformWindow other;
    // Taken after DestroyWindow: any later message to the recorder would mean a timer survived the
    // destruction.
    const std::size_t seen = recorder.messages.size();
    // The sentinel sits on a different window and is only there to run the loop for about 60 ms,
    // long enough for a surviving 10 ms timer to fire.
    ASSERT_NE(SetTimer(&other, 1, 60, sentinel.TimerEntry()), 0u);
    ASSERT_TRUE(RunUntil([&] { return !sentinel.ticks.empty(); }));
    EXPECT_EQ(recorder.messages.size(), seen);
    // A destroyed window takes no new timers.
    EXPECT_EQ(SetTimer(&window, 5, 10, nullptr), 0u);
}

}  // namespace
}  // namespace novel::platform
