/*
 * Checks how drawing reaches a shown window. In the first test the window procedure answers
 * WM_PAINT with BeginPaint and EndPaint. The second draws through GetDC and ReleaseDC with no
 * paint message, and the third checks that a resize sends WM_SIZE and resizes surfaces already
 * handed out. Fill paints straight onto a context's surface with a QPainter and then reports the
 * painted rectangle through Touch. Two region tests check which pixels CreateRoundRectRgn keeps
 * and how SetWindowRgn turns a region into the widget's mask.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>

#include "Recorder.h"
#include "platform/Messages.h"
#include "platform/PlatformWindow.h"
#include "platform/Region.h"
#include "platform/Window.h"

namespace novel::platform {
namespace {

using testing::Message;
using testing::Recorder;

void Fill(HDC dc, const QRect& area, const QColor& colour) {
    QPainter painter(dc->surface);
    painter.fillRect(area, colour);
    dc->Touch(area.x(), area.y(), area.width(), area.height());
}

TEST(Paint, FirstPaintAsksTheProcedureAndShowsWhatItDrew) {
    Recorder recorder;
    PlatformWindow window;
    window.resize(120, 80);
    recorder.Install(&window);
    RECT asked;
    // The reaction answers WM_PAINT itself by returning 1, so the message is not passed on to the
    // replaced procedure; it also keeps the rectangle that BeginPaint reported.
    recorder.react = [&](const Message& m) -> std::optional<LRESULT> {
        if (m.message != WM_PAINT) return std::nullopt;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m.window, paint);
        asked = paint.rcPaint;
        Fill(dc, QRect(0, 0, 120, 80), Qt::blue);
        EndPaint(m.window, paint);
        return 1;
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    ASSERT_FALSE(recorder.Of(WM_PAINT).empty());
    // The first paint asks for the whole 120 x 80 client area, not just part of it.
    EXPECT_EQ(asked, (RECT{0, 0, 120, 80}));
    EXPECT_EQ(window.grab().toImage().pixelColor(60, 40), QColor(Qt::blue));
}

TEST(Paint, DrawingThroughGetDcReachesTheShownSurfaceWithoutAPaintMessage) {
    Recorder recorder;
    PlatformWindow window;
    window.resize(100, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    // The recorder is installed only after the window is shown and the queue is drained, so the
    // paints of the first showing are not recorded and the empty WM_PAINT list at the end reflects
    // the GetDC drawing alone.
    recorder.Install(&window);

    HDC dc = GetDC(&window);
    ASSERT_NE(dc, nullptr);
    ASSERT_EQ(dc->surface->size(), QSize(100, 60));
    // Two contexts at once, as a fade holds one while each frame takes another.
    HDC inner = GetDC(&window);
    Fill(inner, QRect(0, 0, 100, 60), Qt::white);
    EXPECT_EQ(ReleaseDC(&window, inner), 1);
    // The red square covers 10..29 on both axes and is drawn after the inner context has filled
    // everything white, so (15,15) must read red and (50,40) white.
    Fill(dc, QRect(10, 10, 20, 20), Qt::red);
    EXPECT_EQ(ReleaseDC(&window, dc), 1);
    // A second release of the same context is refused with 0.
    EXPECT_EQ(ReleaseDC(&window, dc), 0);  // released once only
    QApplication::processEvents();

    const QImage shown = window.grab().toImage();
    EXPECT_EQ(shown.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(50, 40), QColor(Qt::white));
    EXPECT_TRUE(recorder.Of(WM_PAINT).empty());
}

TEST(Paint, ResizeSendsSizeWithThePackedSizeAndGrowsTheSurface) {
    Recorder recorder;
    PlatformWindow window;
    window.resize(100, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    recorder.Install(&window);
    // This context is taken at 100 x 60 and kept across the resize.
    HDC held = GetDC(&window);

    window.resize(321, 123);
    QApplication::processEvents();
    const auto sizes = recorder.Of(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wParam, SIZE_RESTORED);
    // The width goes in the low word of lParam and the height in the high word, so 321 and 123
    // come back separately.
    EXPECT_EQ(LOWORD(sizes.back().lParam), 321u);
    EXPECT_EQ(HIWORD(sizes.back().lParam), 123u);
    // A context taken before the resize draws on the resized surface.
    EXPECT_EQ(held->surface->size(), QSize(321, 123));
    ReleaseDC(&window, held);
}

TEST(Region, RoundedRectangleCutsItsCornersOnly) {
    // A 10 x 10 rectangle with 4 x 4 corners loses one pixel per corner.
    const HRGN region = CreateRoundRectRgn(0, 0, 10, 10, 4, 4);
    struct Case {
        int x, y;
        bool inside;
    };
    // Right and bottom edges are exclusive, so x or y equal to 10 lies outside, as does -1; the
    // cases next to each corner stay inside.
    const Case cases[] = {
        {0, 0, false}, {9, 0, false}, {0, 9, false}, {9, 9, false},  {1, 0, true},   {0, 1, true},
        {8, 0, true},  {9, 1, true},  {5, 5, true},  {10, 5, false}, {5, 10, false}, {-1, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(region->area.contains(QPoint(c.x, c.y)), c.inside) << c.x << "," << c.y;

    // Larger corners take more: a 20 x 20 ellipse leaves the corner 3 x 3 block out.
    const HRGN round = CreateRoundRectRgn(0, 0, 100, 100, 20, 20);
    EXPECT_FALSE(round->area.contains(QPoint(2, 2)));
    EXPECT_TRUE(round->area.contains(QPoint(10, 0)));
    EXPECT_TRUE(round->area.contains(QPoint(0, 10)));
    EXPECT_FALSE(round->area.contains(QPoint(97, 97)));
}

TEST(Region, WindowRegionMasksTheWindow) {
    PlatformWindow window;
    window.resize(400, 100);
    // The region runs one pixel past the 400-pixel-wide window, yet only the corner pixels are
    // cut, so (399,50) stays in the mask.
    ASSERT_EQ(SetWindowRgn(&window, CreateRoundRectRgn(0, 0, 401, 100, 4, 4), true), 1);
    const QRegion mask = window.mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(0, 99)));
    EXPECT_TRUE(mask.contains(QPoint(1, 0)));
    EXPECT_TRUE(mask.contains(QPoint(200, 50)));
    EXPECT_TRUE(mask.contains(QPoint(399, 50)));

    // A null region removes the mask, and the call still reports 1.
    EXPECT_EQ(SetWindowRgn(&window, nullptr, true), 1);
    EXPECT_TRUE(window.mask().isEmpty());
    // With no window there is nothing to mask, and the call returns 0.
    EXPECT_EQ(SetWindowRgn(nullptr, CreateRoundRectRgn(0, 0, 4, 4, 2, 2), true), 0);
}

}  // namespace
}  // namespace novel::platform
