#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "gdiplus/GpTypes.h"
#include "skin/Rects.h"

namespace novel::skin {

// One GBK text drawn on a graphics the caller owns, left and top aligned,
// wrapping at the rectangle's width.
//
// Omitted values: colour black at alpha 180, style 0, size 12 (pixels), font
// "微软雅黑" (also for an empty name); a family that does not exist becomes
// "宋体". Without a rectangle the text is measured at (0, 0); a rectangle of
// zero width or height is replaced by the text measured at its x and y. The
// rectangle used is written back through `rect` when it is given. The
// graphics' modes are set for the drawing and put back to 0 afterwards.
void DrawSkinText(gdiplus::GraphicsHandle graphics, std::string_view text, RectF* rect = nullptr,
                  std::optional<gdiplus::Argb> colour = std::nullopt,
                  std::optional<std::int32_t> style = std::nullopt,
                  std::optional<std::int32_t> size = std::nullopt, std::string_view fontName = {});

}  // namespace novel::skin
