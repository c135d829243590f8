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
#include "skin/controls/ButtonControl.h"

namespace novel::skin {

// How an image button draws its faces and its caption. stretch 1 draws each
// face stretched to the control, anything else at its own size at the top
// left.
struct ImageButtonLook {
    std::int32_t stretch = 0;
    CaptionStyle caption{};
};

// A button whose four faces (normal, hover, pressed, selected) come from four
// caller-supplied pictures, with an optional centred caption. A click calls
// the click routine with the control index; while selected it shows the
// fourth face and the mouse only sets the hand cursor. Its method table has
// the layout ButtonControl::ButtonSlot names.
class ImageButton : public ButtonControl {
public:
    ImageButton();
    // A button released while still registered leaves a blank entry, so its
    // host never calls into a freed object.
    ~ImageButton() override;

    std::int32_t HandleEvent(ControlEvent event, std::int32_t x, std::int32_t y) override;
    // The timer routine's slot; the image button starts no timers.
    void OnTimer(platform::HWND window, platform::MSGID message, std::uintptr_t timerId, std::uintptr_t time);
    void Render() override;

    // Images: exactly four encoded pictures, in face order.
    Text Create(std::int32_t containerIndex, std::string_view caption, const RectF& rect,
                std::span<const gdiplus::Bytes> images, platform::CodeAddress clickRoutine,
                const ImageButtonLook& look = {});

    static std::span<const platform::MethodSlot> Methods();

protected:
    std::string_view AlreadyCreatedMessage() const override;

private:
    // Clears the entry's canvas, blends face `face` (1-based) onto it and asks
    // for a repaint.
    void ShowFace(int face);

    std::int32_t stretch_ = 0;
    std::array<gdiplus::Bytes, 4> images_;
    platform::HCURSOR cursor_ = nullptr;
};

}  // namespace novel::skin
