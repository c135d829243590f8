/*
 * Checks that ColourToArgb reverses the three colour bytes under an alpha byte, that ArgbToColour
 * undoes this and hands back the alpha, and that the rectangle makers fill their fields with the
 * size defaulting to zero.
 */
#include <gtest/gtest.h>

#include "skin/Colour.h"
#include "skin/Rects.h"

namespace novel::skin {
namespace {

TEST(Colour, ColourToArgbSwapsRedAndBlueAndSetsAlpha) {
    // For 0x123456 with no alpha, the bytes 12 34 56 come back reversed as 56 34 12 under alpha
    // FF, giving 0xFF563412; ArgbToColour then returns 0x123456 and sets alpha to 255.
    struct Case {
        ColorRef colour;
        int alpha;  // -1: omitted
        gdiplus::Argb argb;
    } cases[] = {
        {0x123456, -1, 0xFF563412}, {0x123456, 0, 0x00563412},   {0xE0D4C6, -1, 0xFFC6D4E0},
        {0, 200, 0xC8000000},       {0xFFFFFF, 200, 0xC8FFFFFF}, {0x0000FF, -1, 0xFFFF0000},
    };
    for (const Case& c : cases) {
        const gdiplus::Argb got =
            c.alpha < 0 ? ColourToArgb(c.colour) : ColourToArgb(c.colour, static_cast<std::uint8_t>(c.alpha));
        EXPECT_EQ(got, c.argb) << std::hex << c.colour;
        std::uint8_t alpha = 0;
        EXPECT_EQ(ArgbToColour(got, alpha), c.colour & 0xFFFFFF);
        EXPECT_EQ(alpha, c.alpha < 0 ? 255 : c.alpha);
    }
    // A stray top byte in the colour is dropped.
    EXPECT_EQ(ColourToArgb(0xAA123456), 0xFF563412u);
}

TEST(Rects, MakersStoreTheirValuesAndDefaultTheSizeToZero) {
    EXPECT_EQ(MakeRect(1, -2), (Rect{1, -2, 0, 0}));
    EXPECT_EQ(MakeRect(1, 2, 3, 4), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(MakeRectF(25, 5), (RectF{25, 5, 0, 0}));
    EXPECT_EQ(MakeRectF(0.5f, 1, 2.5f, 3), (RectF{0.5f, 1, 2.5f, 3}));
}

}  // namespace
}  // namespace novel::skin
