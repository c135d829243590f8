/*
 * Tests that AfterFirstFrame runs its callback at once for a hidden or already exposed window.
 * Otherwise it waits for the first expose, and a callback whose context object is destroyed first
 * never runs.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "runtime/gui/FirstFrame.h"

namespace novel::gui {
namespace {

TEST(AfterFirstFrame, RunsAtOnceForAWindowNotOnItsWayToTheScreen) {
    QWidget hidden;
    int runs = 0;
    AfterFirstFrame(hidden, hidden, [&] { ++runs; });
    EXPECT_EQ(runs, 1);

    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    AfterFirstFrame(hidden, hidden, [&] { ++runs; });
    EXPECT_EQ(runs, 2);
}

TEST(AfterFirstFrame, WaitsForTheFirstExposeAndIsDroppedWithItsContext) {
    QWidget window;
    window.resize(200, 100);
    int runs = 0;
    auto context = std::make_unique<QObject>();
    QObject keeper;
    window.show();
    // The waiting path can only be seen where a shown window is not yet exposed.
    if (window.windowHandle()->isExposed()) GTEST_SKIP() << "this platform draws a window as it is shown";

    AfterFirstFrame(window, keeper, [&] { ++runs; });
    AfterFirstFrame(window, *context, [&] { runs += 10; });
    EXPECT_EQ(runs, 0);
    // Destroying the context before the expose drops the +10 callback, so runs ends at 1 and not
    // 11.
    context.reset();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 5000));
    // The extra wait gives a dropped callback time to show up if it ran late.
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace novel::gui
