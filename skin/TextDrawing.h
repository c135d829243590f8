#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "gdiplus/GpFontFamily.h"
#include "gdiplus/GpGraphics.h"
#include "gdiplus/GpTypes.h"
#include "runtime/core/Text.h"
#include "skin/Colour.h"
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

// How DrawGlowText draws, each field at its default when not given.
struct GlowText {
    // Where the text goes. None: the text measured at (0, 0); a rectangle of
    // zero width or height is replaced by the text measured at its x and y.
    // The rectangle used is written back.
    RectF* rect = nullptr;
    // The font family asked for ("微软雅黑" when none or empty; a family that
    // does not exist becomes "宋体"); the name used is written back.
    Text* fontName = nullptr;
    gdiplus::Argb colour = ColourToArgb(0, 230);
    std::int32_t style = 0;  // FontStyle bits
    std::int32_t size = 12;  // em size in pixels
    gdiplus::Argb haloColour = ColourToArgb(0xFFFFFF, 200);
    float glowWidth = 1.5f;
    float glowScale = 3.5f;
};

// Text with a soft halo: the letters' outlines, widened by a pen of
// `haloColour` and `glowWidth`, are drawn into a picture of the text's size,
// softened by shrinking that picture by `glowScale` and enlarging it again,
// drawn at the rectangle's place, and the text is drawn over it.
void DrawGlowText(gdiplus::GraphicsHandle graphics, std::string_view text, const GlowText& look = {});

}  // namespace novel::skin
