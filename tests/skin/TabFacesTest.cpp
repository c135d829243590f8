#include <gtest/gtest.h>

#include <QImage>

#include "skin/TabFaces.h"
#include "tests/support/TestPictures.h"

namespace novel::skin {
namespace {

// A tab strip of the program's layout: three 16-pixel shapes at x = 0, 17
// and 34, each with distinct left, middle and right columns.
QImage Strip() {
    QImage image(50, 39, QImage::Format_ARGB32);
    image.fill(0);
    for (int shape = 0; shape < 3; ++shape) {
        for (int x = 0; x < 16; ++x) {
            const int part = x < 5 ? 0 : x == 5 ? 1 : 2;
            for (int y = 0; y < 39; ++y)
                image.setPixel(17 * shape + x, y, qRgba(50 * shape, 60 + 60 * part, y, 255));
        }
    }
    return image;
}

QImage Decode(const std::string& png) { return QImage::fromData(png).convertToFormat(QImage::Format_ARGB32); }

TEST(BuildTabFaces, StretchesEachShapeToEightyByThirtyNine) {
    const QImage strip = Strip();
    const TabFaces faces = BuildTabFaces(PngBytes(strip));
    EXPECT_EQ(faces[2], faces[3]);  // pressed and selected look the same
    for (int i = 0; i < 3; ++i) {
        const QImage face = Decode(faces[i]);
        ASSERT_EQ(face.size(), QSize(80, 39)) << i;
        const int sx = 17 * i;
        // Left 5 and right 10 columns kept, the one between stretched to 65.
        for (int y : {0, 20, 38}) {
            EXPECT_EQ(face.pixel(2, y), strip.pixel(sx + 2, y)) << i << " y " << y;
            EXPECT_EQ(face.pixel(40, y), strip.pixel(sx + 5, y)) << i << " y " << y;
            EXPECT_EQ(face.pixel(72, y), strip.pixel(sx + 8, y)) << i << " y " << y;
        }
        // The rule along row 32 runs under the normal and hover shapes only.
        const QRgb rule = 0xFFC6D4E0;
        EXPECT_EQ(face.pixel(40, 32) == rule, i < 2) << i;
        EXPECT_EQ(face.pixel(2, 32) == rule, i < 2) << i;
    }
}

TEST(BuildTabFaces, AnUndecodableStripGivesEmptyFaces) {
    const TabFaces faces = BuildTabFaces("not a picture");
    for (const auto& face : faces) EXPECT_TRUE(face.empty());
}

}  // namespace
}  // namespace novel::skin
