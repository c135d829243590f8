#pragma once

#include <cstdint>

#include "gdiplus/GpTypes.h"
#include "runtime/core/Text.h"
#include "skin/SkinCanvas.h"

namespace novel::skin {

// What the face of a label-like control shows (SkinLabel, LinkLabel).
struct LabelFace {
    const Text& text;
    gdiplus::Argb colour;
    std::int32_t fontStyle;
    std::int32_t fontSize;
    const Text& fontName;
    std::int32_t effect;  // 1: a glow around the letters; otherwise plain
    gdiplus::Argb glowColour;
    float glowWidth;
    std::int32_t glowScale;
    std::int32_t frame;   // nonzero: FrameImage over the text
};

// Makes `canvas` a fresh width x height surface and draws the face on it.
void DrawLabelFace(SkinCanvas& canvas, std::int32_t width, std::int32_t height, const LabelFace& face);

// FrameImage as a nine-grid over (0, 0, width, height): borders of 5 pixels
// left and top, 9 right and 12 at the bottom (the picture without its outer
// shadow row).
void DrawControlFrame(gdiplus::GraphicsHandle graphics, std::int32_t width, std::int32_t height);

}  // namespace novel::skin
