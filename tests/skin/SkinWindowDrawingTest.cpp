/*
 * Tests the drawing helpers behind skin backgrounds, BlendColours, AverageImageColour and
 * FillWithFadedImage, and then how an attached SkinWindow uses them to fill its screen-sized
 * background layer. HalfAndHalf builds a 702 by 301 PNG, red on the left and blue on the right, so
 * the average colour and the fade bands can be worked out in advance. Mix gives the colour a given
 * share of the way from one colour to another, and Near compares all four channels within a
 * tolerance, because scaling and blending can be off by a few levels.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "gdiplus/GpBitmap.h"
#include "platform/PlatformWindow.h"
#include "platform/Screen.h"
#include "skin/FadedBackground.h"
#include "skin/SkinWindow.h"
#include "skin/WindowRegistry.h"
#include "tests/support/TestPictures.h"

namespace novel::skin {
namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);

// 702 x 301 like the sky picture: red on the left half, blue on the right.
std::string HalfAndHalf() {
    QImage picture(702, 301, QImage::Format_ARGB32);
    picture.fill(kRed);
    // Columns 351 and up are blue, exactly half of the 702.
    for (int y = 0; y < 301; ++y)
        for (int x = 351; x < 702; ++x) picture.setPixel(x, y, kBlue);
    return PngBytes(picture);
}

// The test fails if the pixel cannot be read; argb starts at 0 for that case.
QRgb PixelOf(const gdiplus::GpBitmap& bitmap, int x, int y) {
    gdiplus::Argb argb = 0;
    EXPECT_TRUE(bitmap.BitmapGetPixel(x, y, argb));
    return argb;
}

QRgb Mix(QRgb a, QRgb b, double bShare) {
    // Each channel is weighted linearly and rounded half up; for example, 255 and 127 at a share
    // of 0.5 give 191.
    auto channel = [&](int ca, int cb) { return static_cast<int>(ca * (1 - bShare) + cb * bShare + 0.5); };
    return qRgb(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)));
}

::testing::AssertionResult Near(QRgb actual, QRgb expected, int tolerance) {
    // The largest difference over red, green, blue and alpha decides the result; a failure prints
    // both values in hex.
    const int worst =
        std::max({std::abs(qRed(actual) - qRed(expected)), std::abs(qGreen(actual) - qGreen(expected)),
                  std::abs(qBlue(actual) - qBlue(expected)), std::abs(qAlpha(actual) - qAlpha(expected))});
    if (worst <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
}

TEST(SkinWindowDrawing, BlendColoursTakesTheTruncatedMeanOfEachByte) {
    // 0xFF and 0x00 give 0x7F because the halved sum is truncated, not rounded.
    EXPECT_EQ(BlendColours(0xFFFFFF, 0), 0x7F7F7Fu);
    EXPECT_EQ(BlendColours(0xFFFFFF, 0x0000FF), 0x7F7FFFu);
    // Each byte is averaged on its own: 0x01 and 0x03 give 0x02 with no carry into the next byte.
    EXPECT_EQ(BlendColours(0x010203, 0x030201), 0x020202u);
    EXPECT_EQ(BlendColours(0xFF000000, 0xFF000000), 0u);  // the top byte is not a colour
}

TEST(SkinWindowDrawing, AverageImageColourIsThePictureInOnePixel) {
    // As a COLORREF: red in the low byte.
    EXPECT_EQ(AverageImageColour(SolidPng(8, 8, qRgb(0x12, 0x34, 0x56))), 0x563412u);
    const ColorRef mixed = AverageImageColour(HalfAndHalf());
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 127, 8);          // red (a scaled pixel, not an exact mean)
    EXPECT_EQ((mixed >> 8) & 0xFF, 0u);                           // green
    EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 127, 8);  // blue
    // Bytes that do not decode average to 0.
    EXPECT_EQ(AverageImageColour("not a picture"), 0u);
}

TEST(SkinWindowDrawing, FadedPictureMeltsIntoItsAverageColourOnlyWhereTheTargetIsBigger) {
    const std::string picture = HalfAndHalf();
    const ColorRef average = AverageImageColour(picture);
    // Unpacked from the COLORREF layout, red in the low byte, into a QRgb.
    const QRgb c = qRgb(average & 0xFF, (average >> 8) & 0xFF, (average >> 16) & 0xFF);

    // A right band appears only when the target is wider than the picture, and a bottom band only
    // when it is taller; at exactly 702 or 301 that edge of the picture is left as it is.
    struct Case {
        int width, height;
        bool horizontalBand, verticalBand;
    } cases[] = {
        {900, 400, true, true}, {702, 400, false, true}, {900, 301, true, false}, {702, 301, false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.width << "x" << k.height);
        gdiplus::GpBitmap target;
        ASSERT_TRUE(target.CreateBitmapFromScan0(k.width, k.height));
        // The default fade width, which the checks below show to be 100 pixels.
        FillWithFadedImage(target, picture);

        // The picture untouched away from its last 100 columns and rows.
        EXPECT_EQ(PixelOf(target, 10, 10), kRed);
        EXPECT_EQ(PixelOf(target, 500, 150), kBlue);
        // The right band: from the picture at column 602 to the colour at 702.
        EXPECT_TRUE(Near(PixelOf(target, 652, 100), k.horizontalBand ? Mix(kBlue, c, 0.5) : kBlue, 4));
        EXPECT_TRUE(Near(PixelOf(target, 701, 100), k.horizontalBand ? c : kBlue, 4));
        // Column 601 is just before the band, so it is still plain blue.
        EXPECT_TRUE(Near(PixelOf(target, 601, 100), kBlue, 4));
        // The bottom band likewise over rows 201 to 301.
        EXPECT_TRUE(Near(PixelOf(target, 10, 251), k.verticalBand ? Mix(kRed, c, 0.5) : kRed, 4));
        EXPECT_TRUE(Near(PixelOf(target, 10, 300), k.verticalBand ? c : kRed, 4));
        // Everything beyond the picture is the colour.
        if (k.width > 702) {
            // Outside the picture, the fill is the average colour made fully opaque.
            EXPECT_EQ(PixelOf(target, 800, 100), c | 0xFF000000u);
        }
        if (k.height > 301) {
            EXPECT_EQ(PixelOf(target, 100, 350), c | 0xFF000000u);
        }
        if (k.width > 702 && k.height > 301) {
            EXPECT_EQ(PixelOf(target, k.width - 1, k.height - 1), c | 0xFF000000u);
        }
    }
}

TEST(SkinWindowDrawing, FadeWidthIsAnArgument) {
    gdiplus::GpBitmap target;
    ASSERT_TRUE(target.CreateBitmapFromScan0(800, 400));
    // With a fade of 10 the band covers columns 692..702, so column 690 is still exactly blue and
    // column 700 is far from it.
    FillWithFadedImage(target, HalfAndHalf(), 10);
    EXPECT_TRUE(Near(PixelOf(target, 690, 100), kBlue, 0));
    EXPECT_FALSE(Near(PixelOf(target, 700, 100), kBlue, 20));
}

TEST(SkinWindowDrawing, AnUndecodablePictureLeavesAPlainTarget) {
    gdiplus::GpBitmap target;
    ASSERT_TRUE(target.CreateBitmapFromScan0(50, 50));
    FillWithFadedImage(target, "not a picture");
    // The target stays as created: opaque black.
    EXPECT_EQ(PixelOf(target, 25, 25), 0xFF000000u);
}

TEST(SkinWindowDrawing, TheMainBackgroundOnAWindowFillsTheScreenSizedLayer) {
    WindowRegistry::Instance().Clear();
    platform::PlatformWindow window;
    window.resize(714, 527);
    SkinWindow skin;
    const std::string picture = HalfAndHalf();
    // The window is smaller than the screen but the background layer is screen-sized, so both the
    // fade bands and the plain colour beyond the picture can be seen.
    ASSERT_EQ(skin.AttachWindow(&window, {.background = picture, .showMaximize = false}), "");
    const platform::POINT screen = platform::GetScreenSize();
    ASSERT_GT(screen.x, 702);
    ASSERT_GT(screen.y, 301);
    EXPECT_EQ(skin.BackgroundLayer().CanvasWidth(), screen.x);
    EXPECT_EQ(skin.BackgroundLayer().CanvasHeight(), screen.y);
    const ColorRef average = AverageImageColour(picture);
    const QRgb c = qRgb(average & 0xFF, (average >> 8) & 0xFF, (average >> 16) & 0xFF);
    const QImage& layer = *skin.BackgroundLayer().MemDC()->surface;
    EXPECT_EQ(layer.pixel(100, 100), kRed);
    EXPECT_TRUE(Near(layer.pixel(652, 100), Mix(kBlue, c, 0.5), 4));
    // The far corner lies beyond the picture in both directions, so it holds the plain average
    // colour.
    EXPECT_EQ(layer.pixel(screen.x - 1, screen.y - 1), c);
    // The frame layer is the window-sized corner of it.
    EXPECT_EQ(skin.FrameLayer().MemDC()->surface->pixel(100, 100), kRed);
    EXPECT_EQ(skin.FrameLayer().MemDC()->surface->pixel(600, 400), layer.pixel(600, 400));
}

}  // namespace
}  // namespace novel::skin
