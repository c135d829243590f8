/*
 * Checks the bitmap's rotation helpers and two path operations. RotatedSize gives the bounding
 * size of a turned picture, and RotateInto turns pixels into a second bitmap. AddRoundedRectangle
 * clamps its corner percentage, and WidenPath grows a text outline by the width of the pen. Paths
 * are compared through the QPainterPath held by the native handle.
 */
#include <gtest/gtest.h>

#include <QPainterPath>

#include "gdiplus/GpBitmap.h"
#include "gdiplus/GpFontFamily.h"
#include "gdiplus/GpGraphics.h"
#include "gdiplus/GpPath.h"
#include "gdiplus/GpPen.h"
#include "gdiplus/GpSolidBrush.h"
#include "gdiplus/Native.h"
#include "runtime/core/Texts.h"

namespace novel::gdiplus {
namespace {

TEST(GpBitmap, RotatedSizeTakesTheLargerDiagonalExtents) {
    struct Case {
        float width, height, angle, newWidth, newHeight;
    } cases[] = {
        {100, 50, 90, 49, 99},  // corners at +-49.5 and +-24.5
        {100, 50, 0, 99, 49},
        {100, 50, 180, 99, 49},
        {11, 11, 45, 14.1421f, 14.1421f},
    };
    // The expected sizes measure between pixel centres. For 11 x 11 at 45 degrees the corners lie
    // at +-5, so each side is 2 * 5 * (cos 45 + sin 45) = 14.1421.
    for (const Case& c : cases) {
        const SizeF s = GpBitmap::RotatedSize(c.width, c.height, c.angle);
        EXPECT_NEAR(s.width, c.newWidth, 1e-3) << c.width << "x" << c.height << " at " << c.angle;
        EXPECT_NEAR(s.height, c.newHeight, 1e-3) << c.width << "x" << c.height << " at " << c.angle;
    }
}

TEST(GpBitmap, RotateIntoTurnsThePicture) {
    // A 4 x 2 picture, left half red, right half blue, turned 90 degrees
    // clockwise: red ends on top.
    GpBitmap source;
    ASSERT_TRUE(source.CreateBitmapFromScan0(4, 2));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) source.BitmapSetPixel(x, y, x < 2 ? 0xFFFF0000 : 0xFF0000FF);
    }
    GpBitmap turned;
    // Nearest-neighbour sampling copies the colours exactly. The target size of 2 x 4 is the
    // turned 4 x 2 picture.
    ASSERT_TRUE(source.RotateInto(90, turned, std::nullopt, InterpolationModeNearestNeighbor, SizeF{2, 4}));
    ASSERT_EQ(turned.GetImageWidth(), 2u);
    ASSERT_EQ(turned.GetImageHeight(), 4u);
    Argb top = 0, bottom = 0;
    // The test samples column 1 at the first and last rows: red must end up above blue.
    turned.BitmapGetPixel(1, 0, top);
    turned.BitmapGetPixel(1, 3, bottom);
    EXPECT_EQ(top, 0xFFFF0000u);
    EXPECT_EQ(bottom, 0xFF0000FFu);
}

// Returns the path held inside the native handle, so that two percentages can be compared with
// QPainterPath equality.
QPainterPath RoundedPath(std::int32_t percent) {
    GpPath path;
    path.CreatePath();
    EXPECT_TRUE(path.AddRoundedRectangle(10, 20, 200, 100, percent));
    return path.Native()->path;
}

TEST(GpPath, RoundedRectangleClampsItsPercentage) {
    struct Case {
        std::int32_t given, clamped;
    } cases[] = {{0, 1}, {-20, 1}, {101, 100}, {500, 100}};
    // Percentages of 0 or below are treated as 1, and those above 100 as 100, so each pair builds
    // identical paths.
    for (const Case& c : cases) EXPECT_EQ(RoundedPath(c.given), RoundedPath(c.clamped)) << c.given;
    EXPECT_NE(RoundedPath(50), RoundedPath(1));

    // At 100 % the corner ellipse is the whole rectangle: an ellipse.
    const QRectF bounds = RoundedPath(100).boundingRect();
    EXPECT_NEAR(bounds.left(), 10, 1e-3);
    EXPECT_NEAR(bounds.width(), 200, 1e-3);
    // The point (12, 22) is 2 units inside the top-left corner. A full ellipse leaves it outside,
    // while the nearly square 1 % corner keeps it inside.
    EXPECT_FALSE(RoundedPath(100).contains(QPointF(12, 22)));
    EXPECT_TRUE(RoundedPath(1).contains(QPointF(12, 22)));
}

TEST(GpPath, WidenedTextOutlineGrowsWithThePen) {
    GpFontFamily family;
    ASSERT_TRUE(family.CreateFontFamilyFromName(texts::kFontYahei));
    RectF thin, wide;
    // The same text is widened by a 1-unit pen and a 6-unit pen, and each result's bounds are
    // written through the paired pointer.
    for (auto [width, bounds] : {std::pair{1.0f, &thin}, std::pair{6.0f, &wide}}) {
        GpPath path;
        path.CreatePath();
        ASSERT_TRUE(path.AddPathString("oo", family, 0, 30, RectF{0, 0, 0, 0}));
        GpPen pen;
        pen.CreatePen1(0xFF000000, width);
        ASSERT_TRUE(path.WidenPath(pen));
        path.GetPathWorldBounds(*bounds);
    }
    EXPECT_GT(thin.width, 10);
    // Widening adds half the pen on each side, so the widths should differ by 6 - 1 = 5, give or
    // take 1.
    EXPECT_NEAR(wide.width - thin.width, 5, 1.0);
}

}  // namespace
}  // namespace novel::gdiplus
