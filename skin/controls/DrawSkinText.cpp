/*
 * Draws one text. It fills in the omitted colour, style and size, resolves the font family (whose
 * name may differ from the one asked for) and settles the layout rectangle. It then draws with a
 * solid brush, setting the graphics' text modes before and resetting them after.
 */
#include "skin/controls/DrawSkinText.h"

#include "gdiplus/GpFont.h"
#include "gdiplus/GpFontFamily.h"
#include "gdiplus/GpGraphics.h"
#include "gdiplus/GpSolidBrush.h"
#include "runtime/core/Texts.h"
#include "skin/TextDrawing.h"

namespace novel::skin {

using namespace gdiplus;

void DrawSkinText(GraphicsHandle graphics, std::string_view text, RectF* rect, std::optional<Argb> colour,
                  std::optional<std::int32_t> style, std::optional<std::int32_t> size,
                  std::string_view fontName) {
    const Argb textColour = colour.value_or(0xB4000000u);
    const std::int32_t fontStyle = style.value_or(0);
    const std::int32_t emSize = size.value_or(12);
    GpFontFamily family;
    // The returned name is the family actually used, and the quality-mode choice below compares
    // against it.
    const Text name = CreateTextFamily(fontName, family);
    const RectF layout = ResolveTextRect(graphics, rect, emSize, fontStyle, name, text);

    AttachedGraphics g(graphics);
    // The bitmap-style 宋体 keeps its crisp default rendering.
    SetTextQualityModes(g, name != texts::kFontSong);

    GpFont font;
    font.CreateFont(family, static_cast<float>(emSize), fontStyle, UnitWorld);
    GpSolidBrush brush;
    brush.CreateSolidFill(textColour);
    g.DrawString(text, font, layout, nullptr, brush);

    ResetTextQualityModes(g);
}

}  // namespace novel::skin
