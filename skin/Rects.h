#pragma once

#include <cstdint>

#include "gdiplus/GpTypes.h"

namespace novel::skin {

using Rect = gdiplus::Rect;
using RectF = gdiplus::RectF;

// The four values stored as given; an omitted width or height is 0.
constexpr Rect MakeRect(std::int32_t x, std::int32_t y, std::int32_t width = 0, std::int32_t height = 0) {
    return Rect{x, y, width, height};
}

constexpr RectF MakeRectF(float x, float y, float width = 0, float height = 0) { return RectF{x, y, width, height}; }

}  // namespace novel::skin
