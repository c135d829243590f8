/*
 * Checks the screen queries against the primary screen that Qt reports, and checks TaskbarRectFor
 * against a fixed 1920 x 1080 screen, one work area per case.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include "platform/Screen.h"

namespace novel::platform {
namespace {

TEST(Screen, SizeAndWorkAreaComeFromThePrimaryScreen) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const POINT size = GetScreenSize();
    EXPECT_EQ(size.x, screen->geometry().width());
    EXPECT_EQ(size.y, screen->geometry().height());
    const RECT work = GetWorkArea();
    // Only the work area's width is compared with the available geometry.
    EXPECT_EQ(work.right - work.left, screen->availableGeometry().width());
}

TEST(Screen, TaskbarIsTheStripOutsideTheWorkArea) {
    // A fixed screen keeps the cases independent of the display the tests run on.
    const QRect screen(0, 0, 1920, 1080);
    struct Case {
        const char* name;
        QRect work;
        RECT bar;
    };
    const Case cases[] = {
        {"bottom", QRect(0, 0, 1920, 1040), RECT{0, 1040, 1920, 1080}},
        {"top", QRect(0, 30, 1920, 1050), RECT{0, 0, 1920, 30}},
        {"left", QRect(60, 0, 1860, 1080), RECT{0, 0, 60, 1080}},
        {"right", QRect(0, 0, 1860, 1080), RECT{1860, 0, 1920, 1080}},
        {"none", QRect(0, 0, 1920, 1080), RECT{0, 1080, 1920, 1080}},
    };
    // When the work area fills the screen, the strip is empty and lies on the bottom edge: top and
    // bottom are both 1080.
    for (const Case& c : cases) EXPECT_EQ(TaskbarRectFor(screen, c.work), c.bar) << c.name;
}

}  // namespace
}  // namespace novel::platform
