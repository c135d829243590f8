/*
 * Tests GpGraphics drawing onto a GpBitmap: clearing under a clip, solid and gradient fills,
 * pictures drawn through a colour matrix, downscaling, and GBK text drawn and measured with GpFont
 * and GpStringFormat. A Board pairs a bitmap with a graphics attached to it, and checks read
 * pixels back as Argb values. The last tests check that a graphics with no target refuses every
 * call, and that an attached wrapper leaves its owner usable.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "gdiplus/GpBitmap.h"
#include "gdiplus/GpFont.h"
#include "gdiplus/GpGraphics.h"
#include "gdiplus/GpImageAttributes.h"
#include "gdiplus/GpLinearGradientBrush.h"
#include "gdiplus/GpSolidBrush.h"
#include "gdiplus/GpStringFormat.h"
#include "runtime/core/Texts.h"
#include "tests/support/TestPictures.h"

namespace novel::gdiplus {
namespace {

// A bitmap and a graphics drawing on it.
struct Board {
    GpBitmap bitmap;
    GpGraphics g;
    // The bitmap must exist before the graphics attaches to it, so it is created first in the
    // body.
    Board(int w, int h) {
        EXPECT_TRUE(bitmap.CreateBitmapFromScan0(w, h));
        EXPECT_TRUE(g.GetImageGraphicsContext(bitmap));
    }
    Argb At(int x, int y) const {
        // If the read fails, c stays 0, which the tests treat as an untouched transparent pixel.
        Argb c = 0;
        bitmap.BitmapGetPixel(x, y, c);
        return c;
    }
    // Counts pixels whose alpha byte is nonzero.
    int Inked() const {
        int n = 0;
        for (int y = 0; y < static_cast<int>(bitmap.GetImageHeight()); ++y) {
            for (int x = 0; x < static_cast<int>(bitmap.GetImageWidth()); ++x) n += (At(x, y) >> 24) != 0;
        }
        return n;
    }
};

TEST(GpGraphics, ClearReplacesPixelsInsideTheClipOnly) {
    Board b(10, 10);
    ASSERT_TRUE(b.g.GraphicsClear(0xFF0000FF));
    ASSERT_TRUE(b.g.SetClipRectI(2, 2, 3, 3));
    // Clearing writes the colour rather than blending it, so transparent black inside the 3 x 3
    // clip at (2, 2) yields 0, while pixels outside keep blue.
    ASSERT_TRUE(b.g.GraphicsClear(0x00000000));  // transparent replaces, it does not blend
    EXPECT_EQ(b.At(3, 3), 0u);
    EXPECT_EQ(b.At(1, 1), 0xFF0000FFu);
    EXPECT_EQ(b.At(5, 5), 0xFF0000FFu);
    ASSERT_TRUE(b.g.ResetClip());
    b.g.GraphicsClear(0xFF00FF00);
    EXPECT_EQ(b.At(3, 3), 0xFF00FF00u);
}

TEST(GpGraphics, FillsWithSolidAndGradientBrushes) {
    Board b(100, 4);
    GpSolidBrush solid;
    ASSERT_TRUE(solid.CreateSolidFill(0xFFFF0000));
    ASSERT_TRUE(b.g.FillRectangleI(solid, 0, 0, 10, 4));
    EXPECT_EQ(b.At(5, 1), 0xFFFF0000u);
    // A width of 10 covers x = 0..9, so x = 10 stays transparent.
    EXPECT_EQ(b.At(10, 1), 0u);

    Board g(100, 4);
    GpLinearGradientBrush gradient;
    // Alpha runs from 0 at x = 0 to 255 at x = 100 over one colour, so x = 50 has alpha near 128
    // while the green byte stays 0x66.
    ASSERT_TRUE(gradient.CreateLineBrush({0, 0}, {100, 0}, 0x00336699, 0xFF336699, WrapModeTile));
    ASSERT_TRUE(g.g.FillRectangle(gradient, 0, 0, 100, 4));
    EXPECT_LT(g.At(1, 1) >> 24, 8u);
    EXPECT_GT(g.At(98, 1) >> 24, 245u);
    EXPECT_NEAR(static_cast<int>(g.At(50, 1) >> 24), 128, 6);
    EXPECT_NEAR(static_cast<int>((g.At(50, 1) >> 8) & 0xFF), 0x66, 3);
}

TEST(GpGraphics, DrawsPicturesThroughAColourMatrix) {
    GpBitmap picture;
    ASSERT_TRUE(picture.CreateBitmapFromStream(SolidPng(4, 4, 0xFF204080)));
    struct Case {
        const char* name;
        ColorMatrix matrix;
        Argb expected;
    };
    ColorMatrix half = IdentityColorMatrix();
    // Scaling the alpha row halves opacity, so 0xFF becomes 0x80 and the colour bytes stay the
    // same.
    half[3][3] = 0.5f;
    ColorMatrix swap{};  // red and blue exchanged
    // Red input feeds the blue output and blue feeds red, so 0xFF204080 draws as 0xFF804020;
    // [4][4] keeps the translation row neutral.
    swap[0][2] = swap[1][1] = swap[2][0] = swap[3][3] = swap[4][4] = 1;
    const Case cases[] = {{"opacity", half, 0x80204080}, {"swap", swap, 0xFF804020}};
    for (const Case& c : cases) {
        Board b(4, 4);
        GpImageAttributes attributes;
        attributes.CreateImageAttributes();
        attributes.SetImageAttributesColorMatrix(c.matrix);
        ASSERT_TRUE(b.g.DrawImageRectRectI(picture, 0, 0, 4, 4, 0, 0, 4, 4, UnitPixel, &attributes));
        const Argb got = b.At(1, 1);
        for (int shift : {24, 16, 8, 0}) {
            EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF),
                        static_cast<int>((c.expected >> shift) & 0xFF), 2)
                << c.name << " byte " << shift;
        }
    }
}

TEST(GpGraphics, HighQualityDownscalingAveragesThePicture) {
    // Half black, half white: a one-pixel copy is their average grey, not
    // whichever pixels happen to lie in the middle.
    QImage stripes(64, 64, QImage::Format_ARGB32);
    stripes.fill(0xFF000000);
    // Every other column is white, so an averaging downscale gives about 127.5 in each channel.
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; x += 2) stripes.setPixel(x, y, 0xFFFFFFFF);
    }
    GpBitmap picture;
    ASSERT_TRUE(picture.CreateBitmapFromStream(PngBytes(stripes)));
    Board b(1, 1);
    b.g.SetInterpolationMode(InterpolationModeBicubic);
    ASSERT_TRUE(b.g.DrawImageRect(picture, 0, 0, 1, 1));
    EXPECT_NEAR(static_cast<int>(b.At(0, 0) & 0xFF), 128, 10);
}

TEST(GpGraphics, DrawsAndMeasuresGbkText) {
    GpFont font;
    ASSERT_TRUE(font.CreateFontByName(texts::kFontYahei, 20, FontStyleRegular, UnitWorld));
    Board b(200, 100);
    const std::string_view text = texts::kSearchTitle;  // 小说搜索

    RectF one, two;
    // A layout rectangle of zero size leaves the text unbounded, so this gives its natural
    // one-line size.
    ASSERT_TRUE(b.g.MeasureString(text, font, RectF{0, 0, 0, 0}, nullptr, one));
    std::int32_t fitted = 0, lines = 0;
    ASSERT_TRUE(
        b.g.MeasureString(text, font, RectF{0, 0, one.width * 0.6f, 0}, nullptr, two, &fitted, &lines));
    EXPECT_GT(one.width, 4 * 18);  // four CJK characters, each about an em wide
    EXPECT_LT(one.width, 4 * 20 + 20);
    EXPECT_GE(one.height, 20);
    EXPECT_EQ(lines, 2);  // narrower than the text: it wraps
    EXPECT_NEAR(two.height, 2 * one.height, 1e-3);
    EXPECT_EQ(fitted, 4);

    GpSolidBrush black;
    black.CreateSolidFill(0xFF000000);
    ASSERT_TRUE(b.g.DrawString(text, font, RectF{10, 10, 0, 0}, nullptr, black));
    const int inked = b.Inked();
    EXPECT_GT(inked, 50);
    // Everything lies inside the measured box at (10, 10).
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            if ((b.At(x, y) >> 24) == 0) continue;
            // The extra pixel allows for antialiased edges that spill just past the fractional
            // measured box.
            EXPECT_TRUE(x >= 10 && x < 10 + one.width + 1 && y >= 10 && y < 10 + one.height + 1)
                << x << "," << y;
        }
    }

    // A layout rectangle with a size cuts the text at its edges.
    Board cut(200, 100);
    // A layout 8 units high clips the glyphs, so row 9 must stay blank across the board.
    ASSERT_TRUE(cut.g.DrawString(text, font, RectF{0, 0, one.width, 8}, nullptr, black));
    for (int x = 0; x < 200; ++x) EXPECT_EQ(cut.At(x, 9), 0u);
}

TEST(GpGraphics, FormatsAlignTextInTheLayout) {
    GpFont font;
    ASSERT_TRUE(font.CreateFontByName(texts::kFontYahei, 16, FontStyleRegular, UnitWorld));
    GpStringFormat centred;
    centred.CreateStringFormat();
    centred.SetStringFormatAlign(StringAlignmentCenter);
    Board b(300, 30);
    RectF natural, placed;
    b.g.MeasureString("x", font, RectF{0, 0, 0, 0}, nullptr, natural);
    b.g.MeasureString("x", font, RectF{0, 0, 300, 30}, &centred, placed);
    // Centring places the text at (300 − width) / 2 inside the 300-wide layout.
    EXPECT_NEAR(placed.x, (300 - natural.width) / 2, 1.0);
}

TEST(GpGraphics, ATextFitsTheRectangleMeasuredForIt) {
    // Laid out again in its own measured box, a text keeps all its
    // characters on the same lines (the caption once lost its last one).
    for (const std::string_view text : {texts::kProgramCaption, texts::kSearchHint, texts::kFooterNotice}) {
        for (const float em : {11.0f, 13.0f, 15.0f}) {
            GpFont font;
            ASSERT_TRUE(font.CreateFontByName(texts::kFontYahei, em, FontStyleBold, UnitWorld));
            Board b(2, 2);
            RectF box, again;
            ASSERT_TRUE(b.g.MeasureString(text, font, RectF{0, 0, 0, 0}, nullptr, box));
            std::int32_t fitted = 0, lines = 0;
            // Measured again in its own box, the text must still fit on one line at the same
            // width; rounding that made the box too narrow would push the last character onto a
            // second line.
            ASSERT_TRUE(b.g.MeasureString(text, font, box, nullptr, again, &fitted, &lines));
            EXPECT_EQ(lines, 1) << em;
            EXPECT_NEAR(again.width, box.width, 1e-3) << em;
        }
    }
}

TEST(GpGraphics, WithoutATargetEveryCallFails) {
    GpGraphics g;
    GpSolidBrush brush;
    brush.CreateSolidFill(0xFF000000);
    EXPECT_FALSE(g.GraphicsClear(0));
    EXPECT_FALSE(g.FillRectangle(brush, 0, 0, 1, 1));
    // A graphics with no target has no DC and records InvalidParameter.
    EXPECT_EQ(g.GetDC(), nullptr);
    EXPECT_EQ(LastStatus, InvalidParameter);
    EXPECT_FALSE(g.CreateFromHDC(nullptr));
    platform::DeviceContext empty;
    EXPECT_FALSE(g.CreateFromHDC(&empty));
}

TEST(GpGraphics, AnAttachedWrapperLeavesTheOwnersGraphicsAlive) {
    Board b(2, 2);
    {
        // The wrapper draws through the board's native graphics without owning it; once the
        // wrapper is destroyed, b.g must still draw.
        AttachedGraphics borrowed(b.g.Native());
        EXPECT_TRUE(borrowed.GraphicsClear(0xFF123456));
    }
    EXPECT_TRUE(b.g.GraphicsClear(0xFF654321));
    EXPECT_EQ(b.At(0, 0), 0xFF654321u);
}

}  // namespace
}  // namespace novel::gdiplus
