#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "gdiplus/GpTypes.h"
#include "platform/BindMethod.h"
#include "runtime/core/Text.h"
#include "skin/Rects.h"
#include "skin/SkinCanvas.h"
#include "skin/controls/SkinControl.h"

namespace novel::skin {

// How a button's caption is drawn; what is left out takes the default
// (colour 0xB4000000, size 13, style 0; an empty font name means DrawSkinText's).
struct CaptionStyle {
    std::optional<gdiplus::Argb> colour{};
    std::optional<std::int32_t> fontSize{};
    std::optional<std::int32_t> fontStyle{};
    std::string_view fontName{};
};

// What the two button classes (ImageButton, SkinButton) share: four face
// canvases (normal, hover, pressed, selected) with the caption centred on
// each, the click routine, the selected lock and the bound timer entry. Each
// class draws its own faces and keeps its own method table; both tables have
// the layout ButtonSlot names.
class ButtonControl : public SkinControl {
public:
    // The positions both button tables share (1-based, as BindMethod counts).
    enum ButtonSlot : int {
        kOnTimer = kSecondMethod,
        kGetTextRect = kFirstOwnMethod,  // null: called directly
        kCreate,                         // null: called directly
        kDestroy,
        kSetSelected,
        kSetCaption,  // null: called directly
        kGetCaption,  // null: called directly
    };

    // The caption's measured rectangle centred in the control; all zero when
    // not alive.
    RectF GetTextRect() const;
    // Hides the button, stops its timers and gives back its entry and face
    // canvases. False when not alive.
    bool Destroy() override;
    // 1 shows the selected face and locks the face; any other value shows
    // the normal face and frees it again.
    bool SetSelected(std::int32_t selected = 1);
    bool SetCaption(std::string_view caption);
    Text GetCaption() const { return caption_; }

    platform::CodeAddress TimerEntry() const { return timerEntry_; }

protected:
    static constexpr gdiplus::Argb kDefaultTextColour = 0xB4000000u;
    static constexpr std::int32_t kDefaultFontSize = 13;

    // Create's class step shared by both: the caption, its font (omitted
    // values take the defaults; an empty font name means DrawSkinText's) and
    // the click routine.
    void TakeCaption(std::string_view caption, platform::CodeAddress clickRoutine, const CaptionStyle& style);
    // Render, for both: every face made afresh at the control's size, its
    // picture drawn by `drawPicture` (the face, its 0-based number, the
    // size) and the caption over it; then the face of the pointer's state
    // onto the entry's canvas, and kEventRendered raised.
    void RenderFaces(const std::function<void(SkinCanvas& face, std::size_t number, std::int32_t width,
                                              std::int32_t height)>& drawPicture);
    // Draws the caption centred onto `face`, when there is one.
    void DrawCaption(SkinCanvas& face) const;
    // The click routine's answer, called with the control index; 0 without one.
    std::int32_t CallClickRoutine() const {
        if (clickRoutine_ == 0) return 0;
        return static_cast<std::int32_t>(platform::CallEntry(clickRoutine_, std::intptr_t{controlIndex_}));
    }
    // The face (1-based) that shows a MouseState at rest: the pointer away,
    // holding the left button, or anywhere else over the button (entered,
    // released, after a double click or a right button).
    static int FaceForState(std::int32_t state);

    platform::CodeAddress timerEntry_ = 0;  // bound OnTimer, four arguments
    Text caption_;
    std::int32_t fontStyle_ = 0;
    gdiplus::Argb textColour_ = kDefaultTextColour;
    std::int32_t fontSize_ = kDefaultFontSize;
    Text fontName_;
    std::array<SkinCanvas, 4> faces_;  // normal, hover, pressed, selected
    platform::CodeAddress clickRoutine_ = 0;
    std::int32_t selected_ = 0;
};

// True when `table` holds T's common and button methods at their named
// positions; both button classes check their table with it.
template <class T, std::size_t N>
constexpr bool ButtonSlotsHold(const platform::MethodSlot (&table)[N]) {
    using platform::MethodOf;
    using platform::SlotHolds;
    using B = ButtonControl;
    return N == B::kGetCaption && CommonSlotsHold<T>(table) &&
           SlotHolds(table, B::kOnTimer, MethodOf<T, &T::OnTimer>) &&
           SlotHolds(table, B::kGetTextRect, nullptr) && SlotHolds(table, B::kCreate, nullptr) &&
           SlotHolds(table, B::kDestroy, MethodOf<T, &T::Destroy>) &&
           SlotHolds(table, B::kSetSelected, MethodOf<T, &T::SetSelected>) &&
           SlotHolds(table, B::kSetCaption, nullptr) && SlotHolds(table, B::kGetCaption, nullptr);
}

}  // namespace novel::skin
