#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "gdiplus/GpTypes.h"
#include "platform/BindMethod.h"
#include "platform/Cursor.h"
#include "runtime/core/Text.h"
#include "skin/SkinCanvas.h"
#include "skin/controls/SkinControl.h"

namespace novel::skin {

// A button whose four faces (normal, hover, pressed, selected) come from four
// caller-supplied pictures, with an optional centred caption. A click calls
// the click routine with the control index; while selected it shows the
// fourth face and the mouse only sets the hand cursor.
class ImageButton : public SkinControl {
public:
    ImageButton();
    // A button released while still registered leaves a blank entry, so its
    // host never calls into a freed object.
    ~ImageButton() override;

    std::int32_t HandleEvent(std::int32_t event, std::int32_t x, std::int32_t y) override;  // 3
    // 4: the timer routine's slot; the image button starts no timers.
    void OnTimer(platform::HWND window, platform::MSGID message, std::uintptr_t timerId, std::uintptr_t time);
    void Render() override;  // 7

    // From 20 on, in table order.
    // The caption's measured rectangle centred in the control; all zero when
    // not alive.
    RectF GetTextRect() const;
    // Images: exactly four encoded pictures, in face order. stretch 1 draws
    // each stretched to the control, anything else at its own size at the
    // top left. Defaults: colour 0xB4000000, style 0, size 13; an empty font
    // name means "微软雅黑".
    Text Create(std::int32_t containerIndex, std::string_view caption, const RectF& rect,
                std::span<const gdiplus::Bytes> images, std::int32_t stretch,
                platform::CodeAddress clickRoutine, std::optional<gdiplus::Argb> textColour = std::nullopt,
                std::optional<std::int32_t> fontStyle = std::nullopt,
                std::optional<std::int32_t> fontSize = std::nullopt, std::string_view fontName = {});
    bool Destroy() override;
    // 1 shows face 4 and locks the face; any other value shows face 1 and
    // frees it again.
    bool SetSelected(std::int32_t selected = 1);
    bool SetCaption(std::string_view text);
    Text GetCaption() const { return caption_; }

    platform::CodeAddress TimerEntry() const { return timerEntry_; }

    static std::span<const platform::MethodSlot> Methods() {
        return ControlMethods<ImageButton, platform::MethodOf<ImageButton, &ImageButton::OnTimer>,
                              nullptr,  // GetTextRect
                              nullptr,  // Create
                              platform::MethodOf<ImageButton, &ImageButton::Destroy>,
                              platform::MethodOf<ImageButton, &ImageButton::SetSelected>,
                              nullptr,   // SetCaption
                              nullptr>;  // GetCaption
    }

protected:
    std::string_view AlreadyCreatedMessage() const override;

private:
    // Clears the entry's canvas, blends face `face` (1-based) onto it and asks
    // for a repaint.
    void ShowFace(int face);

    platform::CodeAddress timerEntry_ = 0;
    Text caption_;
    std::int32_t fontStyle_ = 0;
    gdiplus::Argb textColour_ = 0xB4000000u;
    std::int32_t fontSize_ = 13;
    Text fontName_;
    std::array<SkinCanvas, 4> faces_;
    platform::CodeAddress clickRoutine_ = 0;
    std::int32_t selected_ = 0;
    std::int32_t stretch_ = 0;
    std::array<gdiplus::Bytes, 4> images_;
    platform::HCURSOR cursor_ = nullptr;
};

}  // namespace novel::skin
