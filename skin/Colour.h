#pragma once

#include <cstdint>

#include "gdiplus/GpTypes.h"

namespace novel::skin {

// A colour as stored: 0x00BBGGRR, red in the low byte.
using ColorRef = std::uint32_t;

// 0x00BBGGRR to 0xAARRGGBB: red and blue bytes exchanged, alpha on top.
constexpr gdiplus::Argb ColourToArgb(ColorRef colour, std::uint8_t alpha = 255) {
    return (static_cast<gdiplus::Argb>(alpha) << 24) | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) |
           ((colour >> 16) & 0xFFu);
}

// The inverse: the colour with red and blue exchanged and the top byte 0;
// the alpha goes to `alpha`.
constexpr ColorRef ArgbToColour(gdiplus::Argb argb, std::uint8_t& alpha) {
    alpha = static_cast<std::uint8_t>(argb >> 24);
    return ((argb & 0xFFu) << 16) | (argb & 0xFF00u) | ((argb >> 16) & 0xFFu);
}

}  // namespace novel::skin
