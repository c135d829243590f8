/*
 * Keeps the program-wide list of hosted windows, each with its own list of controls, and routes
 * mouse events to those controls. Hosts and controls are addressed by 1-based indices that every
 * lookup checks, giving null when out of range. Control callbacks can change the lists, so the
 * code here looks a control up again after each callback instead of holding its address across
 * one. Geometry helpers supply the hit tests and rectangle clipping used when control canvases are
 * blended.
 */
#include "skin/WindowRegistry.h"

#include "platform/Messages.h"
#include "skin/Rects.h"

namespace novel::skin {
namespace {

constexpr float kEpsilon = 1e-7f;

// Sends `event` to control `index` of `host` at the point made relative to
// the control, after setting its MouseState to `state` when one is given.
void SendAt(std::int32_t host, std::int32_t index, ControlEvent event, std::optional<std::int32_t> state,
            float x, float y) {
    // Coordinates passed on are relative to the control's bounds: a point at x 35 over a control
    // whose Bounds.x is 20 arrives as 15.
    ControlEntry* control = WindowRegistry::Instance().Control(host, index);
    if (control == nullptr) return;
    if (state) control->MouseState = *state;
    SendControlEvent(host, index, event, Truncate(x - control->Bounds.x), Truncate(y - control->Bounds.y));
}

}  // namespace

WindowRegistry& WindowRegistry::Instance() {
    // Lives until the process ends: callback entries and controls may still
    // look hosts up while other program-wide objects are torn down.
    static WindowRegistry* registry = new WindowRegistry();
    return *registry;
}

std::int32_t WindowRegistry::Append(platform::HWND hwnd, CodeAddress wndProc) {
    WindowEntry entry;
    entry.Hwnd = hwnd;
    entry.WndProc = wndProc;
    entry.Alive = 1;
    entries_.push_back(std::move(entry));
    // Indices start at 1, so the new count is the index of the entry just added.
    return Count();
}

void WindowRegistry::Blank(std::int32_t index) {
    // Resetting instead of erasing keeps every later entry at its index; an out-of-range index
    // does nothing.
    if (WindowEntry* entry = Entry(index)) *entry = WindowEntry{};
}

WindowEntry* WindowRegistry::Entry(std::int32_t index) {
    // Index 0, negatives and anything past the count give null.
    if (index < 1 || index > Count()) return nullptr;
    return &entries_[static_cast<std::size_t>(index - 1)];
}

ControlEntry* WindowRegistry::Control(std::int32_t hostIndex, std::int32_t controlIndex) {
    WindowEntry* host = Entry(hostIndex);
    if (host == nullptr || controlIndex < 1 ||
        controlIndex > static_cast<std::int32_t>(host->Controls.size()))
        return nullptr;
    return &host->Controls[static_cast<std::size_t>(controlIndex - 1)];
}

void WindowRegistry::Clear() { entries_.clear(); }

bool PointInRect(const Rect& r, std::int32_t x, std::int32_t y) {
    // Strict comparisons leave the edges outside: with x 0 and width 10, only x 1 to 9 count.
    return r.x < x && x < r.x + r.width && r.y < y && y < r.y + r.height;
}

bool PointInRectF(const RectF& r, float x, float y) {
    // The same test in floats: a point within 1e-7 of an edge counts as outside.
    return x - r.x > kEpsilon && x - (r.x + r.width) < -kEpsilon && y - r.y > kEpsilon &&
           y - (r.y + r.height) < -kEpsilon;
}

bool IntersectRectF(const RectF& a, const RectF& b, RectF& out) {
    // The overlap runs from the larger left or top edge to the smaller right or bottom edge:
    // {0,0,10,10} and {5,5,10,10} give {5,5,5,5}.
    out.x = a.x > b.x ? a.x : b.x;
    out.y = a.y > b.y ? a.y : b.y;
    const float ra = a.x + a.width, rb = b.x + b.width;
    const float ba = a.y + a.height, bb = b.y + b.height;
    out.width = (ra - rb >= -kEpsilon ? rb : ra) - out.x;
    out.height = (ba - bb >= -kEpsilon ? bb : ba) - out.y;
    // out is filled even when the rectangles do not overlap; only the return value says whether it
    // is usable.
    return out.width > kEpsilon && out.height > kEpsilon;
}

RectF RectToRectF(const Rect& r) {
    return RectF{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                 static_cast<float>(r.height)};
}

void BlendControlPart(ControlEntry& control, const RectF& part, gdiplus::GpGraphics& target) {
    // The source offset is the part's position within the control: a part at x 30 over a control
    // at x 20 is read from column 10 of the control's canvas.
    control.Canvas.BlendToGraphics(target, {.x = Truncate(part.x),
                                            .y = Truncate(part.y),
                                            .width = Truncate(part.width),
                                            .height = Truncate(part.height),
                                            .sx = Truncate(part.x - control.Bounds.x),
                                            .sy = Truncate(part.y - control.Bounds.y),
                                            .sw = Truncate(part.width),
                                            .sh = Truncate(part.height),
                                            .alpha = control.Opacity});
}

std::intptr_t SendControlEvent(std::int32_t hostIndex, std::int32_t controlIndex, ControlEvent event,
                               std::int32_t x, std::int32_t y) {
    ControlEntry* entry = WindowRegistry::Instance().Control(hostIndex, controlIndex);
    // A missing control, or one without a callback, yields 0.
    if (entry == nullptr || entry->MouseCallback == 0) return 0;
    // The callback may append controls and so move the list: copy the address first.
    const CodeAddress callback = entry->MouseCallback;
    return platform::CallEntry(callback, event, x, y);
}

std::optional<ControlEvent> EventForMouseMessage(platform::MSGID message) {
    switch (message) {
        case platform::WM_MOUSEMOVE:
            return kEventMove;
        case platform::WM_MOUSELEAVE:
            return kEventLeave;
        case platform::WM_LBUTTONDOWN:
            return kEventPress;
        case platform::WM_LBUTTONUP:
            return kEventClick;
        case platform::WM_LBUTTONDBLCLK:
            return kEventDoubleClick;
        case platform::WM_RBUTTONDOWN:
            return kEventRightDown;
        case platform::WM_RBUTTONUP:
            return kEventRightUp;
        case platform::WM_RBUTTONDBLCLK:
            return kEventRightDoubleClick;
        default:
            return std::nullopt;
    }
}

void RouteMouseEvent(std::int32_t host, ControlEvent event, std::int32_t x, std::int32_t y) {
    WindowRegistry& registry = WindowRegistry::Instance();
    const WindowEntry* own = registry.Entry(host);
    // Enter events are never routed from outside; they are produced below when a move reaches a
    // control that was away.
    if (own == nullptr || event == kEventEnter) return;
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);

    // Controls are tried from the last appended to the first, and every event but a move that has
    // left a control stops at the first control that takes it.
    for (auto i = static_cast<std::int32_t>(own->Controls.size()); i >= 1; --i) {
        const ControlEntry* control = registry.Control(host, i);
        if (control == nullptr) return;  // the host has gone
        if (control->Hidden != 0) continue;
        const bool inside = PointInRectF(control->Bounds, fx, fy);
        switch (event) {
            case kEventMove:
                if (inside) {
                    SendAt(host, i, kEventMove, std::nullopt, fx, fy);
                    // Looked up again because the move callback may have changed the control list.
                    control = registry.Control(host, i);
                    if (control != nullptr && control->MouseState == kPointerAway)
                        SendAt(host, i, kEventEnter, kPointerOver, fx, fy);
                    return;
                }
                // A control the pointer has left gets a leave and is marked away, and the search
                // goes on for the control now under the pointer.
                if (control->MouseState != kPointerAway) SendAt(host, i, kEventLeave, kPointerAway, fx, fy);
                break;
            case kEventLeave:
                // Only the first control not already away receives the leave.
                if (control->MouseState == kPointerAway) break;
                SendAt(host, i, kEventLeave, kPointerAway, fx, fy);
                return;
            case kEventClick:
                // A click goes only to a control that is under the pointer and still pressed,
                // which is then marked released.
                if (!inside || control->MouseState != kPointerPressed) break;
                SendAt(host, i, kEventClick, kPointerReleased, fx, fy);
                return;
            default:  // press, double clicks and the right button
                if (!inside) break;
                // The event value itself is stored as the control's MouseState.
                SendAt(host, i, event, event, fx, fy);
                return;
        }
    }
}

}  // namespace novel::skin
