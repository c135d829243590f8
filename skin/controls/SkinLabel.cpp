#include "skin/controls/SkinLabel.h"

#include "runtime/core/Texts.h"
#include "skin/controls/LabelFace.h"

namespace novel::skin {

SkinLabel::SkinLabel() { mouseEntry_ = platform::BindMethod(this, 3, 3); }

// The entry must not outlive the label: its host would call a freed object.
SkinLabel::~SkinLabel() { SkinLabel::Destroy(); }

std::string_view SkinLabel::AlreadyCreatedMessage() const { return texts::kLabelAlreadyCreated; }

Text SkinLabel::Create(std::int32_t containerIndex, std::string_view text, const RectF& rect, std::int32_t effect,
                       std::optional<gdiplus::Argb> textColour, std::optional<std::int32_t> fontSize,
                       std::optional<std::int32_t> fontStyle, std::string_view fontName,
                       std::optional<gdiplus::Argb> glowColour, std::optional<float> glowWidth,
                       std::optional<std::int32_t> glowScale) {
    if (Text failure = CheckCreate(containerIndex, rect); !failure.empty()) return failure;
    text_ = Text(text);
    fontStyle_ = fontStyle.value_or(0);
    textColour_ = textColour.value_or(0xE6000000u);
    fontSize_ = fontSize.value_or(12);
    fontName_ = Text(fontName);
    effect_ = effect == 1 ? 1 : 0;
    glowColour_ = glowColour.value_or(0xC8FFFFFFu);
    glowWidth_ = glowWidth.value_or(1.5f);
    // The customary default is written 3.5 and stored in an integer: 3.
    glowScale_ = glowScale.value_or(3);
    Register(containerIndex, rect);
    RenderAndRedraw();
    return {};
}

void SkinLabel::Render() {
    if (!IsAlive()) return;
    DrawLabelFace(Entry()->Canvas, FaceWidth(), FaceHeight(),
                  {.text = text_, .colour = textColour_, .fontStyle = fontStyle_, .fontSize = fontSize_,
                   .fontName = fontName_, .effect = effect_, .glowColour = glowColour_, .glowWidth = glowWidth_,
                   .glowScale = glowScale_, .frame = frame_});
    HandleEvent(kEventRendered, 0, 0);
}

bool SkinLabel::SetFrame(std::int32_t frame) {
    return ChangeAndRender([&] { frame_ = frame; });
}

bool SkinLabel::SetText(std::string_view text) {
    return ChangeAndRender([&] { text_ = Text(text); });
}

}  // namespace novel::skin
