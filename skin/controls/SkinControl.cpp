/*
 * Implements what every windowless skin control shares: finding its entry in WindowRegistry from
 * its two indices, the common getters and setters, the checks and registration of Create, and the
 * blanking of the entry on Destroy. Each public method first asks IsAlive, which looks up the host
 * and the entry again. A setter that changes what is shown ends in RequestRedraw, which calls the
 * host's procedure synchronously. Because that call can change the host's list, methods read
 * Entry() again after it instead of keeping a pointer.
 */
#include "skin/controls/SkinControl.h"

#include <cmath>

#include "platform/Window.h"
#include "runtime/core/Texts.h"
#include "skin/TextDrawing.h"

namespace novel::skin {
namespace {

// True for -1 within 1e-7, so Create rejects a width or height of -1 but not one of, say, -0.5.
bool IsMinusOne(float value) { return std::abs(static_cast<double>(value) + 1.0) <= 1e-7; }

}  // namespace

void RequestRedraw(std::int32_t containerIndex, std::int32_t controlIndex) {
    const WindowEntry* host = WindowRegistry::Instance().Entry(containerIndex);
    if (host == nullptr || host->Alive == 0 || host->WndProc == 0) return;
    // The host's procedure may append to the registry: copy what the call needs.
    const platform::CodeAddress procedure = host->WndProc;
    const platform::HWND window = host->Hwnd;
    platform::CallEntry(procedure, window, kRepaintControl, static_cast<platform::WPARAM>(controlIndex),
                        platform::LPARAM{0});
}

// The hook is asked before the host-gone rule, so a hook that answers 1 to kEventHostGone keeps
// the control alive.
std::int32_t SkinControl::HandleEvent(ControlEvent event, std::int32_t x, std::int32_t y) {
    if (!IsAlive()) return 0;
    if (HookConsumes(event, x, y)) return 1;
    if (event == kEventHostGone) return Destroy() ? 1 : 0;
    return 0;
}

bool SkinControl::IsAlive() const {
    // -1 in either index marks a control that was never created or was already released. A host
    // that is no longer alive makes the control dead too, even while both indices are still set.
    if (controlIndex_ == -1 || containerIndex_ == -1) return false;
    const WindowEntry* host = WindowRegistry::Instance().Entry(containerIndex_);
    return host != nullptr && host->Alive != 0 && Entry() != nullptr;
}

ControlEntry* SkinControl::Entry() const {
    if (controlIndex_ == -1 || containerIndex_ == -1) return nullptr;
    return WindowRegistry::Instance().Control(containerIndex_, controlIndex_);
}

// Bounds are floats that the getters truncate, so 12.9 reads 12 and -0.5 reads 0.
std::int32_t SkinControl::GetLeft() const { return IsAlive() ? Truncate(Entry()->Bounds.x) : -1; }
std::int32_t SkinControl::GetTop() const { return IsAlive() ? Truncate(Entry()->Bounds.y) : -1; }
std::int32_t SkinControl::GetWidth() const { return IsAlive() ? Truncate(Entry()->Bounds.width) : -1; }
std::int32_t SkinControl::GetHeight() const { return IsAlive() ? Truncate(Entry()->Bounds.height) : -1; }

// Unlike the getters these answer 0 when the control is not alive, so a dead control yields an
// empty face size rather than -1.
std::int32_t SkinControl::FaceWidth() const { return IsAlive() ? Truncate(Entry()->Bounds.width) : 0; }
std::int32_t SkinControl::FaceHeight() const { return IsAlive() ? Truncate(Entry()->Bounds.height) : 0; }

bool SkinControl::SetPosition(std::optional<std::int32_t> x, std::optional<std::int32_t> y) {
    if (!IsAlive()) return false;
    // The host redraws once with the control hidden and again after it is shown at the new place.
    // A control that was hidden before the call skips the first redraw and ends up shown.
    SetVisible(false);
    // The host's procedure ran in between: look the entry up again.
    if (ControlEntry* entry = Entry()) {
        if (x) entry->Bounds.x = static_cast<float>(*x);
        if (y) entry->Bounds.y = static_cast<float>(*y);
    }
    SetVisible(true);
    return true;
}

bool SkinControl::SetSize(std::optional<std::int32_t> width, std::optional<std::int32_t> height) {
    if (!IsAlive()) return false;
    SetVisible(false);
    if (ControlEntry* entry = Entry()) {
        if (width) entry->Bounds.width = static_cast<float>(*width);
        if (height) entry->Bounds.height = static_cast<float>(*height);
    }
    // Render runs while the control is hidden and before SetVisible(true), so the redraw that
    // shows it already uses the face at the new size.
    Render();
    SetVisible(true);
    return true;
}

bool SkinControl::SetVisible(bool visible) {
    if (!IsAlive()) return false;
    ControlEntry* entry = Entry();
    const std::int32_t hidden = visible ? 0 : 1;
    // Both sides are reduced to true or false, so any nonzero Hidden counts as hidden, and an
    // unchanged state costs no redraw.
    if ((entry->Hidden != 0) == (hidden != 0)) return true;
    entry->Hidden = hidden;
    Redraw();
    return true;
}

bool SkinControl::IsVisible() const { return IsAlive() && Entry()->Hidden == 0; }

bool SkinControl::SetOpacity(std::uint8_t opacity) {
    if (!IsAlive()) return false;
    Entry()->Opacity = opacity;
    Redraw();
    return true;
}

std::uint8_t SkinControl::GetOpacity() const { return IsAlive() ? Entry()->Opacity : 255; }

bool SkinControl::SetEventHook(platform::CodeAddress routine) {
    if (!IsAlive()) return false;
    Entry()->EventHook = routine;
    return true;
}

bool SkinControl::Destroy() {
    if (!IsAlive()) return false;
    SetVisible(false);
    ReleaseEntry();
    return true;
}

Text SkinControl::CheckCreate(std::int32_t containerIndex, const RectF& rect) const {
    // The checks run in this order and the first failure's text is returned; an already created
    // control fails before its container index is examined.
    if (containerIndex_ != -1) return Text(AlreadyCreatedMessage());
    WindowRegistry& registry = WindowRegistry::Instance();
    // Container indices are 1-based: with 3 hosts, 1 to 3 pass and 0 or 4 fail.
    if (containerIndex < 1 || containerIndex > registry.Count()) return Text(texts::kContainerNotCreated);
    if (registry.Entry(containerIndex)->Alive == 0) return Text(texts::kContainerDestroyed);
    if (IsMinusOne(rect.width) || IsMinusOne(rect.height)) return Text(texts::kControlRectInvalid);
    return {};
}

void SkinControl::Register(std::int32_t containerIndex, const RectF& rect) {
    WindowEntry* host = WindowRegistry::Instance().Entry(containerIndex);
    ControlEntry entry;
    entry.MouseCallback = mouseEntry_;
    entry.Bounds = rect;
    host->Controls.push_back(std::move(entry));
    // The index is the list size after the append, so the first control of a host gets 1, which is
    // 1-based like the container index.
    controlIndex_ = static_cast<std::int32_t>(host->Controls.size());
    containerIndex_ = containerIndex;
}

void SkinControl::RenderAndRedraw() {
    Render();
    Redraw();
}

bool SkinControl::HookConsumes(ControlEvent event, std::intptr_t a, std::intptr_t b) const {
    const ControlEntry* entry = Entry();
    if (entry == nullptr || entry->EventHook == 0) return false;
    const platform::CodeAddress hook = entry->EventHook;
    // Hooks answer a 32-bit value: only the low half of the word counts.
    return static_cast<std::int32_t>(platform::CallEntry(hook, std::intptr_t{event}, a, b)) == 1;
}

void SkinControl::KillControlTimers() const {
    const platform::HWND window = HostWindow();
    for (const std::int32_t k : {1, 0, 2, 3})
        platform::KillTimer(window, TimerId(containerIndex_, controlIndex_, k));
}

void SkinControl::ReleaseEntry() {
    if (ControlEntry* entry = Entry()) {
        // The blank entry keeps its place so no other control's index moves.
        entry->Canvas.ReleaseSurface();
        entry->MouseCallback = 0;
        entry->Bounds = RectF{0, 0, 0, 0};
        entry->DirtyRect = RectF{0, 0, 0, 0};
        entry->Hidden = 1;
        entry->Opacity = 0;
        entry->MouseState = kPointerAway;
        entry->EventHook = 0;
    }
    // Both indices are reset even when the entry was already gone, so IsAlive answers false
    // afterwards.
    containerIndex_ = -1;
    controlIndex_ = -1;
}

void SkinControl::RedrawIfShown() const {
    const ControlEntry* entry = Entry();
    if (entry != nullptr && entry->Hidden == 0) Redraw();
}

platform::HWND SkinControl::HostWindow() const {
    const WindowEntry* host = WindowRegistry::Instance().Entry(containerIndex_);
    return host != nullptr ? host->Hwnd : nullptr;
}

RectF SkinControl::CentredTextRect(gdiplus::GraphicsHandle graphics, std::string_view caption,
                                   std::int32_t fontSize, std::int32_t fontStyle,
                                   std::string_view fontName) const {
    if (!IsAlive()) return RectF{0, 0, 0, 0};
    const RectF measured = MeasureText(graphics, 0, 0, fontSize, fontStyle,
                                       fontName.empty() ? texts::kFontYahei : fontName, caption);
    const RectF& bounds = Entry()->Bounds;
    // Centring example: bounds 100 x 30 and text 40 x 14 give x 30 and y 8. Text wider than the
    // control gives a negative x.
    return RectF{(bounds.width - measured.width) / 2, (bounds.height - measured.height) / 2, measured.width,
                 measured.height};
}

}  // namespace novel::skin
