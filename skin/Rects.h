#pragma once

#include <cmath>
#include <cstdint>

#include "gdiplus/GpTypes.h"

namespace novel::skin {

// The skin turns floats into integers by truncation toward zero; a value no
// 32-bit integer can hold (or not a number) becomes 0.
inline std::int32_t Truncate(double value) {
    if (!std::isfinite(value) || value <= -2147483648.0 || value >= 2147483647.0) return 0;
    return static_cast<std::int32_t>(value);
}

using Rect = gdiplus::Rect;
using RectF = gdiplus::RectF;

// The four values stored as given; an omitted width or height is 0.
constexpr Rect MakeRect(std::int32_t x, std::int32_t y, std::int32_t width = 0, std::int32_t height = 0) {
    return Rect{x, y, width, height};
}

constexpr RectF MakeRectF(float x, float y, float width = 0, float height = 0) {
    return RectF{x, y, width, height};
}

}  // namespace novel::skin
