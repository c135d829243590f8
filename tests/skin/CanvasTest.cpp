/*
 * Tests SkinCanvas, an off-screen drawing surface in 32-bit premultiplied ARGB that reports each
 * result through gdiplus::LastStatus. The tests fill canvases through Filled, copy or blend from
 * one canvas to another, and read pixels back through MemDC()->surface. A call may leave a status
 * in LastStatus, so tests set it beforehand to see what the next call writes.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "gdiplus/GpBitmap.h"
#include "skin/SkinCanvas.h"

namespace novel::skin {
namespace {

using gdiplus::LastStatus;

// Reads straight from the canvas's memory surface, so the canvas must hold one.
QRgb PixelOf(const SkinCanvas& canvas, int x, int y) { return canvas.MemDC()->surface->pixel(x, y); }

// Makes a w×h surface cleared to colour; a failure is recorded in the calling test.
SkinCanvas Filled(int w, int h, gdiplus::Argb colour) {
    SkinCanvas canvas;
    EXPECT_TRUE(canvas.CreateSurface(w, h));
    EXPECT_TRUE(canvas.GraphicsClear(colour));
    return canvas;
}

TEST(SkinCanvas, CreateAndReleaseASurface) {
    SkinCanvas canvas;
    // A value set beforehand; if it is still there afterwards, ReleaseSurface did not write a
    // status.
    LastStatus = gdiplus::ObjectBusy;
    EXPECT_FALSE(canvas.ReleaseSurface());  // nothing held: nothing touched
    EXPECT_EQ(LastStatus, gdiplus::ObjectBusy);

    struct Case {
        int w, h;
        bool made;
    } cases[] = {{3, 2, true}, {0, 5, false}, {5, 0, false}, {-1, 4, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(canvas.CreateSurface(c.w, c.h), c.made) << c.w << "x" << c.h;
        EXPECT_EQ(canvas.GetNative() != nullptr, c.made);
        // Both handles are the same pointer, and both are null when nothing was made.
        EXPECT_EQ(canvas.GraphicsHandle(), canvas.GetNative());
        EXPECT_EQ(canvas.MemDC() != nullptr, c.made);
        if (!c.made) continue;
        EXPECT_EQ(canvas.CanvasWidth(), c.w);
        EXPECT_EQ(canvas.CanvasHeight(), c.h);
        // A new surface is transparent black, premultiplied 32-bit.
        EXPECT_EQ(canvas.MemDC()->surface->format(), QImage::Format_ARGB32_Premultiplied);
        // The bottom-right pixel is 0, so every channel, alpha included, is zero.
        EXPECT_EQ(PixelOf(canvas, c.w - 1, c.h - 1), 0u);
        EXPECT_TRUE(canvas.ReleaseSurface());
        EXPECT_EQ(LastStatus, gdiplus::Ok);
        EXPECT_EQ(canvas.GetNative(), nullptr);
        EXPECT_EQ(canvas.GraphicsHandle(), nullptr);
    }
    // Deleting the graphics of a canvas releases its surface.
    ASSERT_TRUE(canvas.CreateSurface(2, 2));
    EXPECT_TRUE(canvas.DeleteGraphics());
    EXPECT_EQ(canvas.MemDC(), nullptr);
}

TEST(SkinCanvas, DrawingWithoutASurfaceFailsQuietly) {
    SkinCanvas canvas;
    EXPECT_FALSE(canvas.GraphicsClear(0xFFFFFFFF));
    EXPECT_EQ(LastStatus, gdiplus::InvalidParameter);
}

TEST(SkinCanvas, CreatingAgainReplacesTheSurface) {
    SkinCanvas canvas = Filled(2, 2, 0xFFFF0000);
    ASSERT_TRUE(canvas.CreateSurface(4, 3));
    EXPECT_EQ(canvas.CanvasWidth(), 4);
    // The new 4×3 surface starts cleared to 0 instead of keeping the red of the old one.
    EXPECT_EQ(PixelOf(canvas, 0, 0), 0u);
}

TEST(SkinCanvas, BltCopiesPixelsAlphaIncluded) {
    SkinCanvas source = Filled(4, 4, 0x80402010);  // half-transparent
    source.FillRectangle(0xFF00FF00, 2, 2, 2, 2);
    SkinCanvas target = Filled(6, 6, 0xFFFFFFFF);

    // Copies a 3×3 area from source (0,0) to target (1,1). Target (3,3) therefore gets the green
    // source pixel at (2,2), while target (4,4) lies outside the copy and stays white.
    ASSERT_TRUE(source.BltTo(target.MemDC(), 1, 1, 3, 3));
    EXPECT_EQ(qAlpha(PixelOf(target, 1, 1)), 0x80);  // copied, not blended
    EXPECT_EQ(PixelOf(target, 3, 3), 0xFF00FF00u);
    EXPECT_EQ(PixelOf(target, 4, 4), 0xFFFFFFFFu);

    // Source x and y pick the part that is copied; through the target graphics.
    ASSERT_TRUE(source.BltToGraphics(target, 0, 0, 2, 2, 2, 2));
    EXPECT_EQ(PixelOf(target, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(PixelOf(target, 1, 1), 0xFF00FF00u);
}

TEST(SkinCanvas, FailedCopiesAndBlendsLeaveGenericError) {
    SkinCanvas source = Filled(2, 2, 0xFF000000);
    SkinCanvas empty;
    SkinCanvas target = Filled(2, 2, 0);
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"blt to no context", [&] { return source.BltTo(nullptr, 0, 0, 1, 1); }},
        {"blt from no surface", [&] { return empty.BltTo(target.MemDC(), 0, 0, 1, 1); }},
        {"blt to graphics without surface", [&] { return source.BltToGraphics(empty, 0, 0, 1, 1); }},
        {"blend to no context", [&] { return source.BlendTo(nullptr, {.width = 1, .height = 1}); }},
        {"blend beyond the source",
         [&] {
             // sx 1 plus sw 2 reaches column 3 of a source only 2 pixels wide.
             return source.BlendTo(target.MemDC(),
                                   {.width = 2, .height = 2, .sx = 1, .sy = 1, .sw = 2, .sh = 2});
         }},
        {"blend from no surface", [&] { return empty.BlendToGraphics(target, {.width = 1, .height = 1}); }},
    };
    for (const auto& [name, call] : cases) {
        LastStatus = gdiplus::Ok;
        EXPECT_FALSE(call()) << name;
        EXPECT_EQ(LastStatus, gdiplus::GenericError) << name;
    }
}

TEST(SkinCanvas, BlendStretchesTheWholeCanvasByDefault) {
    SkinCanvas source = Filled(2, 2, 0xFFFF0000);
    source.FillRectangle(0xFF0000FF, 1, 1, 1, 1);
    SkinCanvas target = Filled(8, 8, 0xFFFFFFFF);
    // The 2×2 source is stretched to 4×4, so each source pixel covers 2×2. The blue pixel at (1,1)
    // fills target (2,2) to (3,3).
    ASSERT_TRUE(source.BlendTo(target.MemDC(), {.width = 4, .height = 4}));
    EXPECT_EQ(PixelOf(target, 0, 0), 0xFFFF0000u);  // alpha 255 when omitted
    EXPECT_EQ(PixelOf(target, 3, 3), 0xFF0000FFu);  // the source's blue corner, stretched
    EXPECT_EQ(PixelOf(target, 2, 2), 0xFF0000FFu);
    EXPECT_EQ(PixelOf(target, 4, 4), 0xFFFFFFFFu);
}

TEST(SkinCanvas, BlendCombinesPixelAndConstantAlpha) {
    struct Case {
        gdiplus::Argb source;
        std::uint8_t constant;
        int red, green;  // over opaque white
    } cases[] = {{0xFFFF0000, 210, 255, 45}, {0x80FF0000, 255, 255, 127}, {0x80FF0000, 128, 255, 191}};
    for (const Case& c : cases) {
        SkinCanvas source = Filled(2, 2, c.source);
        SkinCanvas target = Filled(2, 2, 0xFFFFFFFF);
        ASSERT_TRUE(
            source.BlendToGraphics(target, {.width = 2, .height = 2, .sw = 2, .sh = 2, .alpha = c.constant}));
        EXPECT_NEAR(qRed(PixelOf(target, 1, 1)), c.red, 2);
        EXPECT_NEAR(qGreen(PixelOf(target, 1, 1)), c.green, 2);
    }
}

TEST(SkinCanvas, MovingKeepsTheSurfaceUsable) {
    SkinCanvas first = Filled(3, 3, 0xFF112233);
    SkinCanvas second(std::move(first));
    // The moved-from canvas holds no surface, so releasing it reports false.
    EXPECT_EQ(first.GetNative(), nullptr);
    EXPECT_FALSE(first.ReleaseSurface());
    EXPECT_EQ(second.GraphicsHandle(), second.GetNative());
    EXPECT_TRUE(second.GraphicsClear(0xFF445566));
    EXPECT_EQ(PixelOf(second, 2, 2), 0xFF445566u);
}

}  // namespace
}  // namespace novel::skin
