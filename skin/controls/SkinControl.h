#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "gdiplus/GpTypes.h"
#include "platform/BindMethod.h"
#include "platform/Types.h"
#include "runtime/core/Text.h"
#include "skin/ControlProtocol.h"
#include "skin/Rects.h"
#include "skin/WindowRegistry.h"
#include "skin/controls/DrawSkinText.h"

// The common base of the windowless skin controls. A control draws its face
// into the canvas of its ControlEntry, which lives in the Controls list of a
// host (a skin window or a panel) in WindowRegistry, and asks the host for a
// repaint with RequestRedraw. The control never keeps a pointer to its entry:
// it looks the entry up by its two indices on every use, because later
// appends may move the list.
//
// What a deriving class supplies:
//   - Render(): draws the face into the entry's canvas (check IsAlive first,
//     end with HandleEvent(kEventRendered, 0, 0) so an event hook learns of
//     re-renders).
//   - HandleEvent(): call the base first when it only needs the common rule
//     (alive test, event hook, kEventHostGone destroys), or do the same steps
//     itself.
//   - AlreadyCreatedMessage(): the class's "already created" text.
//   - Create(...): CheckCreate, then the class step (its own checks and
//     fields), then Register, then (a panel registers its own host here)
//     RenderAndRedraw; return the empty text.
//   - Destroy() when it adds steps (timers, face canvases, children); it
//     builds on KillControlTimers, SetVisible(false) and ReleaseEntry.
//   - Its method table, built with ControlMethods in the order of Slot and
//     checked with CommonSlotsHold, its own slot names from kFirstOwnMethod
//     on, and in its constructor the bound entries: mouseEntry_ =
//     BindMethod(this, kHandleEvent, 3), plus its second bound method
//     (kSecondMethod) when it has one.
namespace novel::skin {

// containerIndex x 10000 + controlIndex x 10 + k; k is the event (leave,
// enter, click or press) that started the timer.
constexpr std::uintptr_t TimerId(std::int32_t containerIndex, std::int32_t controlIndex, std::int32_t k) {
    return static_cast<std::uintptr_t>(static_cast<std::intptr_t>(containerIndex) * 10000 +
                                       static_cast<std::intptr_t>(controlIndex) * 10 + k);
}

// Calls the host's procedure synchronously with (Hwnd, kRepaintControl,
// controlIndex, 0); the host recomposes the control before this returns.
// Nothing happens when the host does not exist, is no longer alive or has no
// procedure.
void RequestRedraw(std::int32_t containerIndex, std::int32_t controlIndex);

class SkinControl {
public:
    // Positions in the method table every control class shares (1-based, as
    // BindMethod counts); a class names its own from kFirstOwnMethod on.
    enum Slot : int {
        kRelease = 1,  // null
        kCopy,         // null
        kHandleEvent,
        kSecondMethod,  // OnTimer, ContainerProc, or null where it does nothing
        kGetContainerIndex,
        kGetControlIndex,
        kRender,
        kGetLeft,
        kGetTop,
        kGetWidth,
        kGetHeight,
        kSetPosition,
        kSetSize,
        kSetVisible,
        kIsVisible,
        kSetOpacity,
        kGetOpacity,
        kSetEventHook,
        kIsAlive,
        kFirstOwnMethod,
    };

    SkinControl() = default;
    virtual ~SkinControl() = default;
    SkinControl(const SkinControl&) = delete;
    SkinControl& operator=(const SkinControl&) = delete;

    // Reacts to a host event. The base applies the common rule: 0 when not
    // alive; the event hook's verdict; kEventHostGone destroys the control.
    virtual std::int32_t HandleEvent(ControlEvent event, std::int32_t x, std::int32_t y);

    std::int32_t GetContainerIndex() const { return containerIndex_; }
    std::int32_t GetControlIndex() const { return controlIndex_; }
    virtual void Render() = 0;

    // Bounds truncated toward zero; -1 when not alive.
    std::int32_t GetLeft() const;
    std::int32_t GetTop() const;
    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;

    // Hides, moves (each given coordinate), shows; no re-render. A hidden
    // control is visible afterwards. False when not alive.
    bool SetPosition(std::optional<std::int32_t> x, std::optional<std::int32_t> y);
    // Hides, resizes, renders, shows. False when not alive.
    bool SetSize(std::optional<std::int32_t> width, std::optional<std::int32_t> height);
    // A redraw only when the state changes. False when not alive.
    bool SetVisible(bool visible);
    bool IsVisible() const;                            // false when not alive
    bool SetOpacity(std::uint8_t opacity);             // redraws
    std::uint8_t GetOpacity() const;                   // 255 when not alive
    bool SetEventHook(platform::CodeAddress routine);  // no redraw
    bool IsAlive() const;

    // The common destroy: hide, give back the entry's canvas, leave a blank
    // entry in the control's place, forget the indices. False when not alive.
    virtual bool Destroy();

    // The entry of a created control; null when there is none. Valid only
    // until the host's list changes.
    ControlEntry* Entry() const;

protected:
    // The class's "already created" text for Create.
    virtual std::string_view AlreadyCreatedMessage() const = 0;

    // Create, steps 1-4: already created, container index, container alive,
    // rectangle. The failure text, or empty when Create may go on.
    Text CheckCreate(std::int32_t containerIndex, const RectF& rect) const;
    // Create, steps 6-7: appends the fresh entry and takes the indices.
    void Register(std::int32_t containerIndex, const RectF& rect);
    // Create, step 8.
    void RenderAndRedraw();

    // Calls the entry's event hook, when there is one, with the three words;
    // true when it answered 1 (the control then does nothing more).
    bool HookConsumes(ControlEvent event, std::intptr_t a, std::intptr_t b) const;
    // Kills the four timers (k = 1, 0, 2, 3) on the host's window.
    void KillControlTimers() const;
    // Destroy, steps 3-5: the entry's canvas goes, a blank entry keeps the
    // place, both indices become -1.
    void ReleaseEntry();
    // Redraw request for this control.
    void Redraw() const { RequestRedraw(containerIndex_, controlIndex_); }
    // Redraw request unless the entry is hidden (after a content change).
    void RedrawIfShown() const;
    // A setter that changes what the face shows: false when not alive;
    // otherwise applies `change`, renders the face again and asks for a
    // redraw when the control is shown.
    template <class Change>
    bool ChangeAndRender(Change&& change) {
        if (!IsAlive()) return false;
        change();
        Render();
        RedrawIfShown();
        return true;
    }
    // The host's window handle (a panel's is the window below it).
    platform::HWND HostWindow() const;
    // Bounds width and height truncated toward zero; 0 when not alive.
    std::int32_t FaceWidth() const;
    std::int32_t FaceHeight() const;
    // GetTextRect of the button classes: the caption measured in the given
    // font on `graphics`, centred in the control; all zero when not alive.
    RectF CentredTextRect(gdiplus::GraphicsHandle graphics, std::string_view caption, std::int32_t fontSize,
                          std::int32_t fontStyle, std::string_view fontName) const;

    std::int32_t containerIndex_ = -1;
    std::int32_t controlIndex_ = -1;
    platform::CodeAddress mouseEntry_ = 0;  // bound HandleEvent, three arguments

public:
    // Table slots for the two methods whose optional arguments travel as
    // (value, given) word pairs: (x, xGiven, y, yGiven).
    template <class T>
    static std::intptr_t SetPositionSlot(void* self, std::span<const std::intptr_t> args) {
        return static_cast<T*>(self)->SetPosition(OptionalWord(args, 0), OptionalWord(args, 2)) ? 1 : 0;
    }
    template <class T>
    static std::intptr_t SetSizeSlot(void* self, std::span<const std::intptr_t> args) {
        return static_cast<T*>(self)->SetSize(OptionalWord(args, 0), OptionalWord(args, 2)) ? 1 : 0;
    }

private:
    static std::optional<std::int32_t> OptionalWord(std::span<const std::intptr_t> args, std::size_t at) {
        if (at + 1 >= args.size() || args[at + 1] == 0) return std::nullopt;
        return static_cast<std::int32_t>(args[at]);
    }
};

// A class's method table: release and copy (null), HandleEvent, `Second`
// (the class's second bound method or null), the common methods, then
// `Own...` (the class's own methods; a method whose arguments are not
// machine words, such as texts, rectangles or picture lists, is called
// directly and holds its position with a null slot).
template <class T, platform::MethodSlot Second, platform::MethodSlot... Own>
inline constexpr platform::MethodSlot ControlMethods[] = {
    nullptr,
    nullptr,
    platform::MethodOf<T, &T::HandleEvent>,
    Second,
    platform::MethodOf<T, &T::GetContainerIndex>,
    platform::MethodOf<T, &T::GetControlIndex>,
    platform::MethodOf<T, &T::Render>,
    platform::MethodOf<T, &T::GetLeft>,
    platform::MethodOf<T, &T::GetTop>,
    platform::MethodOf<T, &T::GetWidth>,
    platform::MethodOf<T, &T::GetHeight>,
    &SkinControl::SetPositionSlot<T>,
    &SkinControl::SetSizeSlot<T>,
    platform::MethodOf<T, &T::SetVisible>,
    platform::MethodOf<T, &T::IsVisible>,
    platform::MethodOf<T, &T::SetOpacity>,
    platform::MethodOf<T, &T::GetOpacity>,
    platform::MethodOf<T, &T::SetEventHook>,
    platform::MethodOf<T, &T::IsAlive>,
    Own...,
};

// True when `table` holds T's common methods at the positions
// SkinControl::Slot names; each class checks its table with it.
template <class T, std::size_t N>
constexpr bool CommonSlotsHold(const platform::MethodSlot (&table)[N]) {
    using platform::MethodOf;
    using platform::SlotHolds;
    using S = SkinControl;
    return SlotHolds(table, S::kRelease, nullptr) && SlotHolds(table, S::kCopy, nullptr) &&
           SlotHolds(table, S::kHandleEvent, MethodOf<T, &T::HandleEvent>) &&
           SlotHolds(table, S::kGetContainerIndex, MethodOf<T, &T::GetContainerIndex>) &&
           SlotHolds(table, S::kGetControlIndex, MethodOf<T, &T::GetControlIndex>) &&
           SlotHolds(table, S::kRender, MethodOf<T, &T::Render>) &&
           SlotHolds(table, S::kGetLeft, MethodOf<T, &T::GetLeft>) &&
           SlotHolds(table, S::kGetTop, MethodOf<T, &T::GetTop>) &&
           SlotHolds(table, S::kGetWidth, MethodOf<T, &T::GetWidth>) &&
           SlotHolds(table, S::kGetHeight, MethodOf<T, &T::GetHeight>) &&
           SlotHolds(table, S::kSetPosition, &SkinControl::SetPositionSlot<T>) &&
           SlotHolds(table, S::kSetSize, &SkinControl::SetSizeSlot<T>) &&
           SlotHolds(table, S::kSetVisible, MethodOf<T, &T::SetVisible>) &&
           SlotHolds(table, S::kIsVisible, MethodOf<T, &T::IsVisible>) &&
           SlotHolds(table, S::kSetOpacity, MethodOf<T, &T::SetOpacity>) &&
           SlotHolds(table, S::kGetOpacity, MethodOf<T, &T::GetOpacity>) &&
           SlotHolds(table, S::kSetEventHook, MethodOf<T, &T::SetEventHook>) &&
           SlotHolds(table, S::kIsAlive, MethodOf<T, &T::IsAlive>);
}

}  // namespace novel::skin
