#pragma once

#include <cstdint>
#include <string_view>

#include "gdiplus/GpBitmap.h"
#include "gdiplus/GpGraphics.h"
#include "skin/Colour.h"

// The pieces of a skin window's background when its picture is smaller than
// the screen: the picture laid on its own average colour, with its right and
// bottom edges melting into that colour.
namespace novel::skin {

// For each of red, green and blue, the mean of the two bytes, truncated.
constexpr ColorRef BlendColours(ColorRef c1, ColorRef c2) {
    ColorRef blended = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const ColorRef a = (c1 >> shift) & 0xFFu;
        const ColorRef b = (c2 >> shift) & 0xFFu;
        blended |= ((a + b) / 2) << shift;
    }
    return blended;
}

// The picture drawn into one pixel (alpha dropped); 0 when it cannot be decoded.
ColorRef AverageImageColour(std::string_view picture);
// The same for a picture decoded already.
ColorRef AverageImageColour(gdiplus::GpBitmap& image);

// Fills `target` with the picture's average colour, draws the picture at its
// own size in the top-left corner and, where the target reaches beyond it,
// fades the picture's last `fadeWidth` columns (and rows) from transparent to
// that colour.
void FillWithFadedImage(gdiplus::GpBitmap& target, std::string_view picture, std::int32_t fadeWidth = 100);
// The same through `graphics`, onto a surface of `width` x `height`.
void FillWithFadedImage(gdiplus::GpGraphics& graphics, std::int32_t width, std::int32_t height,
                        std::string_view picture, std::int32_t fadeWidth = 100);

}  // namespace novel::skin
