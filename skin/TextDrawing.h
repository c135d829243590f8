#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "gdiplus/GpFontFamily.h"
#include "gdiplus/GpGraphics.h"
#include "gdiplus/GpTypes.h"
#include "runtime/core/Text.h"
#include "skin/Rects.h"

namespace novel::skin {

// The size of a GBK text in a font (family `fontName`, em size in pixels,
// FontStyle bits), placed at (x, y): the result keeps x and y as given. A
// family that does not exist falls back to "微软雅黑", then "宋体".
RectF MeasureText(gdiplus::GraphicsHandle graphics, std::int32_t x, std::int32_t y, std::int32_t size,
                  std::int32_t style, std::string_view fontName, std::string_view text);

// `text` (GBK) as it fits on one line `width` pixels wide in the font
// (family `fontName`, em size in pixels, FontStyle bits): whole when its
// first line fits, else cut at a character and ended with "…". Whatever
// follows a line break counts as not fitting.
Text FitOnOneLine(std::string_view text, float width, std::int32_t size, std::int32_t style,
                  std::string_view fontName);

// The steps the skin's text routines share.
//
// The family of `name` ("微软雅黑" when empty) in `family`, or of "宋体" when
// no installed family has that name; returns the name finally used.
Text CreateTextFamily(std::string_view name, gdiplus::GpFontFamily& family);
// The rectangle a text is drawn in: measured at (0, 0) when none is given,
// measured at the given x and y when its width or height is 0, the given
// one otherwise; written back through `rect` when that is given.
RectF ResolveTextRect(gdiplus::GraphicsHandle graphics, RectF* rect, std::int32_t size, std::int32_t style,
                      std::string_view fontName, std::string_view text);
// High-quality smoothing and interpolation, and antialiased text with linear
// compositing unless `antialiasText` is false; Reset puts all four back to 0.
void SetTextQualityModes(gdiplus::GpGraphics& g, bool antialiasText = true);
void ResetTextQualityModes(gdiplus::GpGraphics& g);

// Text with a soft halo: the letters' outlines, widened by a pen of
// `haloColour` and `glowWidth`, are drawn into a picture of the text's size,
// softened by shrinking that picture by `glowScale` and enlarging it again,
// drawn at the rectangle's place, and the text is drawn over it.
//
// Omitted values: colour black at alpha 230, style 0, size 12, font "微软雅黑"
// (also for an empty name; a family that does not exist becomes "宋体"), halo
// white at alpha 200, glowWidth 1.5, glowScale 3.5. Without a rectangle the
// text is measured at (0, 0); a rectangle of zero width or height is replaced
// by the text measured at its x and y. The rectangle and the font name used
// are written back through `rect` and `fontName` when those are given.
void DrawGlowText(gdiplus::GraphicsHandle graphics, std::string_view text, RectF* rect = nullptr,
                  std::optional<gdiplus::Argb> colour = std::nullopt,
                  std::optional<std::int32_t> style = std::nullopt,
                  std::optional<std::int32_t> size = std::nullopt, Text* fontName = nullptr,
                  std::optional<gdiplus::Argb> haloColour = std::nullopt,
                  std::optional<float> glowWidth = std::nullopt,
                  std::optional<float> glowScale = std::nullopt);

}  // namespace novel::skin
