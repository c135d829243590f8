/*
 * Checks two picture-drawing helpers by reading back every pixel of a small canvas after a draw.
 * DrawImageBytes places encoded picture bytes in a destination rectangle and applies an opacity
 * percentage; bytes it cannot decode draw nothing and leave a non-Ok LastStatus. DrawNineGrid cuts
 * a source picture around a centre rectangle, keeps the corners at their own size and stretches
 * the edges and middle over the destination.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "skin/PictureDrawing.h"
#include "skin/SkinCanvas.h"
#include "tests/support/TestPictures.h"

namespace novel::skin {
namespace {

// Wraps a SkinCanvas so a test can read pixels straight from the memory surface that the drawing
// calls write to; creating the surface is itself expected to succeed.
struct Canvas {
    SkinCanvas canvas;
    Canvas(int w, int h) { EXPECT_TRUE(canvas.CreateSurface(w, h)); }
    const QImage& Image() const { return *canvas.MemDC()->surface; }
    QRgb At(int x, int y) const { return Image().pixel(x, y); }
};

// A -1 in either dimension draws both at the picture's own 5 x 4 size, so the 77 in the first case
// is ignored; a 0 in either dimension leaves every pixel transparent.
TEST(DrawImageBytes, MinusOneDrawsAtNaturalSizeAndZeroDrawsNothing) {
    const std::string red = SolidPng(5, 4, 0xFFFF0000);
    struct Case {
        Rect dest;
        QRect inked;  // empty: nothing drawn
    } cases[] = {
        {{2, 3, -1, 77}, {2, 3, 5, 4}},
        {{2, 3, 9, -1}, {2, 3, 5, 4}},
        {{1, 1, 10, 6}, {1, 1, 10, 6}},  // stretched
        {{2, 3, 0, 4}, {}},
        {{2, 3, 5, 0}, {}},
    };
    for (const Case& c : cases) {
        Canvas target(16, 12);
        DrawImageBytes(target.canvas.GraphicsHandle(), c.dest, red);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool inked = c.inked.contains(x, y);
                // Each of the 192 pixels must be exactly opaque red inside the inked rectangle and
                // exactly 0 outside it, so a spill of even one pixel fails.
                ASSERT_EQ(target.At(x, y), inked ? 0xFFFF0000u : 0u)
                    << "dest " << c.dest.x << "," << c.dest.y << "," << c.dest.width << "," << c.dest.height
                    << " at " << x << "," << y;
            }
        }
    }
}

TEST(DrawImageBytes, OpacityScalesAlphaAndBadBytesDrawNothing) {
    Canvas target(4, 4);
    // At opacity 50 the alpha is 255 x 50 / 100 = 127.5, hence a tolerance of one around 128.
    DrawImageBytes(target.canvas.GraphicsHandle(), Rect{0, 0, -1, -1}, SolidPng(4, 4, 0xFF0000FF), 50);
    EXPECT_NEAR(qAlpha(target.At(1, 1)), 128, 1);

    Canvas untouched(4, 4);
    DrawImageBytes(untouched.canvas.GraphicsHandle(), Rect{0, 0, 4, 4}, "garbage");
    EXPECT_NE(gdiplus::LastStatus, gdiplus::Ok);
    EXPECT_EQ(untouched.At(1, 1), 0u);
}

// A 9 x 9 picture of nine 3 x 3 blocks of distinct colours; with the centre
// rectangle (3, 3, 3, 3) each block is one piece of the grid.
std::string NineBlocks() {
    // Block (bx, by) gets red 40 + 80 x bx and green 40 + 80 x by; for example block (2, 1) is
    // (200, 120, 200), so every block has a distinct colour.
    QImage image(9, 9, QImage::Format_ARGB32);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x)
            image.setPixel(x, y, qRgba(40 + 80 * (x / 3), 40 + 80 * (y / 3), 200, 255));
    }
    return PngBytes(image);
}

TEST(DrawNineGrid, CornersKeepTheirSizeAndEdgesStretch) {
    Canvas target(40, 30);
    // A 9 x 9 source into 40 x 30: the 3-pixel corners stay 3 wide, so the right column covers x
    // 37 to 39 and the bottom row y 27 to 29, which the probes at 37 and 27 check.
    DrawNineGrid(target.canvas.GraphicsHandle(), NineBlocks(), Rect{0, 0, 40, 30}, Rect{3, 3, 3, 3},
                 Rect{0, 0, 9, 9});
    auto block = [](int bx, int by) { return qRgba(40 + 80 * bx, 40 + 80 * by, 200, 255); };
    struct Probe {
        int x, y, bx, by;
    } probes[] = {
        {1, 1, 0, 0},   {2, 2, 0, 0},   {20, 1, 1, 0}, {38, 1, 2, 0},  {37, 2, 2, 0},  {1, 15, 0, 1},
        {20, 15, 1, 1}, {38, 15, 2, 1}, {1, 28, 0, 2}, {20, 28, 1, 2}, {38, 28, 2, 2}, {37, 27, 2, 2},
    };
    for (const Probe& p : probes) EXPECT_EQ(target.At(p.x, p.y), block(p.bx, p.by)) << p.x << "," << p.y;
}

TEST(DrawNineGrid, DestinationXShiftsEveryPieceAndOpacityHalvesAlpha) {
    const std::string picture = NineBlocks();
    const Rect centre{3, 3, 3, 3}, source{0, 0, 9, 9};
    Canvas at0(60, 30), at20(60, 30), half(60, 30);
    DrawNineGrid(at0.canvas.GraphicsHandle(), picture, Rect{0, 0, 40, 30}, centre, source);
    DrawNineGrid(at20.canvas.GraphicsHandle(), picture, Rect{20, 0, 40, 30}, centre, source);
    DrawNineGrid(half.canvas.GraphicsHandle(), picture, Rect{0, 0, 40, 30}, centre, source, 50);
    // The picture drawn at x 20 must equal, pixel for pixel, the one drawn at x 0.
    EXPECT_EQ(at20.Image().copy(20, 0, 40, 30), at0.Image().copy(0, 0, 40, 30));
    // Column 19 lies just left of the shifted picture and must stay empty.
    for (int y = 0; y < 20; ++y) EXPECT_EQ(at20.At(19, y), 0u);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            ASSERT_NEAR(qAlpha(half.At(x, y)), 128, 1) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace novel::skin
