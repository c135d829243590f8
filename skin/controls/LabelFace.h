#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "gdiplus/GpTypes.h"
#include "runtime/core/Text.h"
#include "skin/SkinCanvas.h"
#include "skin/controls/SkinControl.h"

namespace novel::skin {

// How a label's letters are drawn: `effect` of a label's Create (any value
// but kGlowingText draws plainly).
enum TextEffect : std::int32_t {
    kPlainText = 0,
    kGlowingText = 1,  // a glow around the letters
};

// What the face of a label-like control shows (SkinLabel, LinkLabel),
// with the labels' defaults.
struct LabelFace {
    Text text;
    gdiplus::Argb colour = 0xE6000000u;
    std::int32_t fontStyle = 0;
    std::int32_t fontSize = 12;
    Text fontName;
    std::int32_t effect = kPlainText;  // a TextEffect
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

// What the two label classes (SkinLabel, LinkLabel) share: the face, drawn
// whole on the entry's canvas at every render, and its setters.
class LabelControl : public SkinControl {
public:
    // Draws the face, then raises kEventRendered.
    void Render() override;
    bool SetFrame(std::int32_t frame);
    bool SetText(std::string_view text);
    Text GetText() const { return face_.text; }

protected:
    LabelFace face_;
};

// FrameImage as a nine-grid over (0, 0, width, height): borders of 5 pixels
// left and top, 9 right and 12 at the bottom (the picture without its outer
// shadow row).
void DrawControlFrame(gdiplus::GraphicsHandle graphics, std::int32_t width, std::int32_t height);

}  // namespace novel::skin
