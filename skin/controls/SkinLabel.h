#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "gdiplus/GpTypes.h"
#include "platform/BindMethod.h"
#include "runtime/core/Text.h"
#include "skin/controls/LabelFace.h"
#include "skin/controls/SkinControl.h"

namespace novel::skin {

// A label's colours and letters. Defaults: colour 0xE6000000, size 12,
// style 0, font "微软雅黑" (empty name), glow colour 0xC8FFFFFF, glow width
// 1.5, glow scale 3.
struct LabelStyle {
    std::optional<gdiplus::Argb> colour{};
    LabelLetters letters{};
};

// One text in a rectangle, drawn plainly or with a soft glow around the
// letters, optionally under the nine-grid frame picture. It has no states
// and sets no cursor; the mouse reaches it only through its event hook.
class SkinLabel : public LabelControl {
public:
    // Its own positions in the method table (1-based, as BindMethod counts).
    enum LabelSlot : int {
        kCreate = kFirstOwnMethod,  // null: called directly
        kDestroy,
        kSetFrame,
        kSetText,  // null: called directly
        kGetText,  // null: called directly
    };

    SkinLabel();
    ~SkinLabel() override;

    // `effect` a TextEffect: kGlowingText turns the glow on, any other value
    // draws plainly.
    Text Create(std::int32_t containerIndex, std::string_view text, const RectF& rect, std::int32_t effect,
                const LabelStyle& style = {});
    // Destroy: the common one; Render, SetFrame, SetText: LabelControl's.

    static std::span<const platform::MethodSlot> Methods();

protected:
    std::string_view AlreadyCreatedMessage() const override;
};

}  // namespace novel::skin
