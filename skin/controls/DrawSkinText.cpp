#include "skin/controls/DrawSkinText.h"

#include <cmath>

#include "gdiplus/GpFont.h"
#include "gdiplus/GpFontFamily.h"
#include "gdiplus/GpGraphics.h"
#include "gdiplus/GpSolidBrush.h"
#include "runtime/core/Texts.h"
#include "skin/TextDrawing.h"

namespace novel::skin {
namespace {

using namespace gdiplus;

std::int32_t Truncate(float value) {
    if (!std::isfinite(value) || value <= -2147483648.0f || value >= 2147483647.0f) return 0;
    return static_cast<std::int32_t>(value);
}

}  // namespace

void DrawSkinText(GraphicsHandle graphics, std::string_view text, RectF* rect, std::optional<Argb> colour,
                  std::optional<std::int32_t> style, std::optional<std::int32_t> size, std::string_view fontName) {
    const Argb textColour = colour.value_or(0xB4000000u);
    const std::int32_t fontStyle = style.value_or(0);
    const std::int32_t emSize = size.value_or(12);
    std::string_view name = fontName.empty() ? texts::kFontYahei : fontName;

    GpFontFamily family;
    if (!family.CreateFontFamilyFromName(name)) {
        name = texts::kFontSong;
        family.CreateFontFamilyFromName(name);
    }

    RectF layout;
    if (rect == nullptr) {
        layout = MeasureText(graphics, 0, 0, emSize, fontStyle, name, text);
    } else {
        layout = *rect;
        if (std::abs(layout.width) < 1e-7f || std::abs(layout.height) < 1e-7f) {
            layout = MeasureText(graphics, Truncate(layout.x), Truncate(layout.y), emSize, fontStyle, name, text);
        }
        *rect = layout;
    }

    AttachedGraphics g(graphics);
    g.SetSmoothingMode(SmoothingModeHighQuality);
    g.SetInterpolationMode(InterpolationModeHighQuality);
    // The bitmap-style 宋体 keeps its crisp default rendering.
    if (name != texts::kFontSong) {
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        g.SetCompositingQuality(CompositingQualityAssumeLinear);
    }

    GpFont font;
    font.CreateFont(family, static_cast<float>(emSize), fontStyle, UnitWorld);
    GpSolidBrush brush;
    brush.CreateSolidFill(textColour);
    g.DrawString(text, font, layout, nullptr, brush);

    g.SetSmoothingMode(SmoothingModeDefault);
    g.SetInterpolationMode(InterpolationModeDefault);
    g.SetTextRenderingHint(TextRenderingHintSystemDefault);
    g.SetCompositingQuality(CompositingQualityDefault);
}

}  // namespace novel::skin
