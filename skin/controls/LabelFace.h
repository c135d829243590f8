#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "gdiplus/GpTypes.h"
#include "runtime/core/Text.h"
#include "skin/SkinCanvas.h"

namespace novel::skin {

// What the face of a label-like control shows (SkinLabel, LinkLabel),
// with the labels' defaults.
struct LabelFace {
    Text text;
    gdiplus::Argb colour = 0xE6000000u;
    std::int32_t fontStyle = 0;
    std::int32_t fontSize = 12;
    Text fontName;
    std::int32_t effect = 0;  // 1: a glow around the letters; otherwise plain
    gdiplus::Argb glowColour = 0xC8FFFFFFu;
    float glowWidth = 1.5f;
    // The customary default is written 3.5 and stored in an integer: 3.
    std::int32_t glowScale = 3;
    std::int32_t frame = 0;  // nonzero: FrameImage over the text
};

// The letters of a label's Create: what is left out takes LabelFace's
// default (an empty font name: "微软雅黑").
struct LabelLetters {
    std::optional<std::int32_t> fontSize{};
    std::optional<std::int32_t> fontStyle{};
    std::string_view fontName{};
    std::optional<gdiplus::Argb> glowColour{};
    std::optional<float> glowWidth{};
    std::optional<std::int32_t> glowScale{};
};

// Sets what a label's Create gives (everything but the colour, which each
// label chooses, and the frame).
void SetLabelFace(LabelFace& face, std::string_view text, std::int32_t effect, const LabelLetters& letters);

// Makes `canvas` a fresh width x height surface and draws the face on it.
void DrawLabelFace(SkinCanvas& canvas, std::int32_t width, std::int32_t height, const LabelFace& face);

// FrameImage as a nine-grid over (0, 0, width, height): borders of 5 pixels
// left and top, 9 right and 12 at the bottom (the picture without its outer
// shadow row).
void DrawControlFrame(gdiplus::GraphicsHandle graphics, std::int32_t width, std::int32_t height);

}  // namespace novel::skin
