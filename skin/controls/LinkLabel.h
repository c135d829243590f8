#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "gdiplus/GpTypes.h"
#include "platform/BindMethod.h"
#include "platform/Cursor.h"
#include "runtime/core/Text.h"
#include "skin/Rects.h"
#include "skin/controls/LabelFace.h"
#include "skin/controls/SkinControl.h"

namespace novel::skin {

inline constexpr std::string_view kNoAddress{};

// A link's three colours (ARGB; the link's defaults when left out) and its
// letters (an empty font name means "微软雅黑").
struct LinkStyle {
    std::optional<gdiplus::Argb> normalColour{};
    std::optional<gdiplus::Argb> hoverColour{};
    std::optional<gdiplus::Argb> visitedColour{};
    LabelLetters letters{};
};

// A text that behaves like a hyperlink: the hand cursor over it, a hover
// colour while the pointer is on it, a visited colour once it was used, and
// a web address opened in the default browser when it is pressed. Its text
// is drawn as a SkinLabel's, plain or with a glow.
class LinkLabel : public LabelControl {
public:
    static constexpr gdiplus::Argb kDefaultNormalColour = 0xE60000FFu;   // blue
    static constexpr gdiplus::Argb kDefaultHoverColour = 0xE6FF0000u;    // red
    static constexpr gdiplus::Argb kDefaultVisitedColour = 0xE6800000u;  // dark red

    // Its own positions in the method table (1-based, as BindMethod counts).
    enum LinkSlot : int {
        kCreate = kFirstOwnMethod,  // null: called directly
        kDestroy,
        kSetFrame,
        kSetText,  // null: called directly
        kSetUrl,   // null: called directly
    };

    LinkLabel();
    ~LinkLabel() override;

    std::int32_t HandleEvent(ControlEvent event, std::int32_t x, std::int32_t y) override;

    // "" or the failure text. `effect` a TextEffect; `url` the address the
    // label opens when clicked, or kNoAddress for a label whose event hook
    // acts on the click.
    Text Create(std::int32_t containerIndex, std::string_view text, const RectF& rect, std::int32_t effect,
                std::string_view url, const LinkStyle& style = {});
    bool Destroy() override;
    bool SetUrl(std::string_view url);  // no redraw

    const Text& Url() const { return url_; }
    bool Visited() const { return visited_ != 0; }
    // The colour the text shows in now (normal, hover or visited).
    gdiplus::Argb CurrentColour() const { return face_.colour; }

    static std::span<const platform::MethodSlot> Methods();

protected:
    std::string_view AlreadyCreatedMessage() const override;

private:
    void ShowColour(gdiplus::Argb colour);

    Text url_;
    gdiplus::Argb normalColour_ = kDefaultNormalColour;
    gdiplus::Argb hoverColour_ = kDefaultHoverColour;
    gdiplus::Argb visitedColour_ = kDefaultVisitedColour;
    std::int32_t visited_ = 0;
    platform::HCURSOR cursor_ = nullptr;
};

}  // namespace novel::skin
