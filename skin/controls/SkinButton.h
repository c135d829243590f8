#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "gdiplus/GpTypes.h"
#include "platform/BindMethod.h"
#include "platform/Types.h"
#include "runtime/core/Text.h"
#include "skin/Rects.h"
#include "skin/SkinCanvas.h"
#include "skin/controls/ButtonControl.h"

namespace novel::skin {

// A push button with the program's own look: the three embedded button faces
// stretched to its size as nine-grids, a centred caption, and a ten-step
// cross-fade from the old face to the new one on every change of mouse
// state. A click calls a routine with the button's control index. Its method
// table has the layout ButtonControl::ButtonSlot names.
class SkinButton : public ButtonControl {
public:
    // Interval between two frames of a cross-fade, in milliseconds.
    static constexpr unsigned kFadeInterval = 30;
    static constexpr std::int32_t kFadeSteps = 10;

    SkinButton();
    // Gives its registration and its timers back when it is still created,
    // so that no host or timer calls into a released object.
    ~SkinButton() override;

    std::int32_t HandleEvent(ControlEvent event, std::int32_t x, std::int32_t y) override;
    // One frame of the running cross-fade; the timer procedure.
    void OnTimer(platform::HWND window, platform::MSGID message, std::uintptr_t timerId, std::uintptr_t time);
    void Render() override;

    // "" or the failure text.
    Text Create(std::int32_t containerIndex, std::string_view caption, const RectF& rect,
                platform::CodeAddress clickRoutine, const CaptionStyle& style = {});
    // The button's Destroy, and the cross-fade stops.
    bool Destroy() override;

    // The running cross-fade: its step (1 to 10) and timer; 0 when idle.
    std::int32_t AnimationStep() const { return animStep_; }
    std::uintptr_t AnimationTimerId() const { return animTimerId_; }

    static std::span<const platform::MethodSlot> Methods();

protected:
    std::string_view AlreadyCreatedMessage() const override;

private:
    std::int32_t animStep_ = 0;
    std::uintptr_t animTimerId_ = 0;
};

}  // namespace novel::skin
