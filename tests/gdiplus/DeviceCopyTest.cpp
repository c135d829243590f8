/*
 * Tests BitBlt and AlphaBlend, which copy and blend pixels between surfaces reached through
 * platform::DeviceContext. Each test builds Surfaces whose context points at a premultiplied ARGB
 * QImage, calls the copy, then reads pixels back from the image to check clipping, overlap,
 * blending and refused arguments.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "gdiplus/DeviceCopy.h"

namespace novel::gdiplus {
namespace {

// A premultiplied surface with its device context.
struct Surface {
    QImage image;
    platform::DeviceContext dc;
    // The context reaches its pixels only through the surface pointer set below, so the image must
    // be filled and in place before any copy uses dc.
    Surface(int w, int h, QRgb fill) : image(w, h, QImage::Format_ARGB32_Premultiplied) {
        image.fill(fill);
        dc.surface = &image;
    }
};

TEST(DeviceCopy, BitBltCopiesAlphaAndClipsAtTheEdges) {
    Surface src(4, 4, 0x40102030);  // premultiplied, alpha 0x40
    Surface dst(6, 6, 0xFFFFFFFF);
    // Only a 2 x 2 corner of the 4 x 4 copy lands inside the 6 x 6 destination, so the rest is
    // clipped and touchedRight stops at the width, 6.
    ASSERT_TRUE(BitBlt(&dst.dc, 4, 4, 4, 4, &src.dc, 0, 0));
    EXPECT_EQ(dst.image.pixel(4, 4), 0x40102030u);
    EXPECT_EQ(dst.image.pixel(5, 5), 0x40102030u);
    EXPECT_EQ(dst.image.pixel(3, 3), 0xFFFFFFFFu);
    EXPECT_TRUE(dst.dc.Touched());
    EXPECT_EQ(dst.dc.touchedRight, 6);

    // A null destination, a negative width and a context with no surface each make the copy fail.
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, &src.dc, 0, 0));
    EXPECT_FALSE(BitBlt(&dst.dc, 0, 0, -1, 1, &src.dc, 0, 0));
    platform::DeviceContext none;
    EXPECT_FALSE(BitBlt(&dst.dc, 0, 0, 1, 1, &none, 0, 0));
}

TEST(DeviceCopy, BitBltWithinOneSurfaceHandlesOverlap) {
    Surface s(4, 1, 0);
    for (int x = 0; x < 4; ++x) s.image.setPixel(x, 0, qRgba(x * 10, 0, 0, 255));
    // Source and destination overlap in one row; a plain left-to-right copy would smear pixel 0
    // across, so reds of 0, 10 and 20 at x = 1..3 show the overlap is handled.
    ASSERT_TRUE(BitBlt(&s.dc, 1, 0, 3, 1, &s.dc, 0, 0));
    for (int x = 1; x < 4; ++x) EXPECT_EQ(qRed(s.image.pixel(x, 0)), (x - 1) * 10) << x;
}

// For premultiplied 0x80800000 over white, red is 0x80 + 255 × (1 − 128/255) ≈ 255 and green is 0
// + 127, which gives 0xFFFF7F7F.
TEST(DeviceCopy, AlphaBlendUsesPixelAndConstantAlpha) {
    struct Case {
        QRgb source;
        std::uint8_t constant;
        QRgb expected;  // over opaque white
    } cases[] = {
        {0xFFFF0000, 255, 0xFFFF0000}, {0xFFFF0000, 0, 0xFFFFFFFF},
        {0xFFFF0000, 128, 0xFFFF7F7F}, {0x80800000, 255, 0xFFFF7F7F},  // half-transparent premultiplied red
        {0x00000000, 255, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        Surface src(2, 2, c.source);
        Surface dst(2, 2, 0xFFFFFFFF);
        ASSERT_TRUE(AlphaBlend(&dst.dc, 0, 0, 2, 2, &src.dc, 0, 0, 2, 2, c.constant));
        const QRgb got = dst.image.pixel(1, 1);
        // A tolerance of 2 absorbs rounding in the blend arithmetic.
        EXPECT_NEAR(qRed(got), qRed(c.expected), 2) << std::hex << c.source << " " << int(c.constant);
        EXPECT_NEAR(qGreen(got), qGreen(c.expected), 2) << std::hex << c.source << " " << int(c.constant);
        EXPECT_EQ(qAlpha(got), 255);
    }
}

TEST(DeviceCopy, AlphaBlendRefusesASourceOutsideItsSurface) {
    Surface src(2, 2, 0xFFFF0000);
    Surface dst(4, 4, 0);
    // A 2-wide source read from x = 1 would reach x = 3 outside its 2 x 2 surface, and x = −1 lies
    // before it; both are refused and nothing is drawn.
    EXPECT_FALSE(AlphaBlend(&dst.dc, 0, 0, 4, 4, &src.dc, 1, 0, 2, 2, 255));
    EXPECT_FALSE(AlphaBlend(&dst.dc, 0, 0, 4, 4, &src.dc, -1, 0, 2, 2, 255));
    EXPECT_EQ(dst.image.pixel(0, 0), 0u);
    // Stretched: 2 x 2 over 4 x 4.
    ASSERT_TRUE(AlphaBlend(&dst.dc, 0, 0, 4, 4, &src.dc, 0, 0, 2, 2, 255));
    EXPECT_EQ(dst.image.pixel(3, 3), 0xFFFF0000u);
}

}  // namespace
}  // namespace novel::gdiplus
