#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/BindMethod.h"
#include "platform/Types.h"
#include "skin/ControlProtocol.h"
#include "skin/Rects.h"
#include "skin/SkinCanvas.h"

// The hosts of skin controls and their controls. Hosts (a skin window, or a
// panel standing on a window) and controls meet only here: a control finds
// its host by index, appends its entry to the host's list, and asks for a
// repaint through the host's procedure; a host hands the pointer to its
// controls with RouteMouseEvent. What they say is in ControlProtocol.h.
namespace novel::skin {

using platform::CodeAddress;

// One control as its host sees it. Fields shared by host and control keep
// their upper-case names.
struct ControlEntry {
    CodeAddress MouseCallback = 0;  // (event, x, y) -> int; 0 in a blank entry
    RectF Bounds;                   // in host coordinates
    RectF DirtyRect;                // in the control's own coordinates
    std::int32_t Hidden = 0;
    SkinCanvas Canvas;
    std::uint8_t Opacity = 255;
    std::int32_t MouseState = 0;  // a PointerState, written by the host
    CodeAddress EventHook = 0;    // (event, a, b) -> int; 0 = none
};

struct WindowEntry {
    platform::HWND Hwnd = nullptr;  // for a panel: the window below it
    CodeAddress WndProc = 0;        // (hwnd, message, wParam, lParam) -> result
    std::int32_t Alive = 0;
    std::vector<ControlEntry> Controls;  // 1-based position = control index
};

// The process-wide, 1-based list of hosts. Records are only appended; a host
// that goes away leaves a blank record in its place, so every other index
// stays valid. Built by the program's start-up and released by its exit
// routine; GUI thread only.
class WindowRegistry {
public:
    // The program's registry.
    static WindowRegistry& Instance();

    // Appends a live record and returns its index.
    std::int32_t Append(platform::HWND hwnd, CodeAddress wndProc);
    // Replaces record `index` by a blank one (its controls and canvases go).
    void Blank(std::int32_t index);

    std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
    // Null when `index` is outside 1..Count().
    WindowEntry* Entry(std::int32_t index);
    // Null when either index is out of range.
    ControlEntry* Control(std::int32_t hostIndex, std::int32_t controlIndex);

    // Drops every record (exit routine; tests start from an empty registry).
    void Clear();

private:
    std::vector<WindowEntry> entries_;
};

// Strict point tests: points on an edge are outside.
bool PointInRect(const Rect& r, std::int32_t x, std::int32_t y);
bool PointInRectF(const RectF& r, float x, float y);
// The overlap of a and b in `out`; true when it has a positive area.
bool IntersectRectF(const RectF& a, const RectF& b, RectF& out);
RectF RectToRectF(const Rect& r);

// Blends the piece `part` (in host coordinates, within the control's
// bounds) of a control's canvas over the same place of `target`, at the
// control's opacity: how a host composes its controls.
void BlendControlPart(ControlEntry& control, const RectF& part, gdiplus::GpGraphics& target);

// Calls the control's MouseCallback with (event, x, y) and returns its
// result; 0 when the entry does not exist or has no callback.
std::intptr_t SendControlEvent(std::int32_t hostIndex, std::int32_t controlIndex, ControlEvent event,
                               std::int32_t x, std::int32_t y);

// The control event a window's mouse message stands for: a left release is
// a click (when the control under it was pressed), the pointer leaving the
// window a leave. None for any other message.
std::optional<ControlEvent> EventForMouseMessage(platform::MSGID message);

// Routes one pointer event at (x, y), in the host's coordinates, to the
// controls of host record `host`. The controls are walked topmost (last
// created) first; hidden ones are passed over, and a point on a control's
// edge is outside it.
//   - move: the first control under the point gets the move, then enter
//     when the pointer was away from it; the walk ends there. Every control
//     above it that the pointer was over gets leave.
//   - leave: the topmost control the pointer was over gets leave.
//   - click: the topmost control under the point that was pressed gets it;
//     any control above it that was not pressed is passed over.
//   - enter: nothing; a host's controls learn of the pointer by moves.
//   - any other event: the topmost control under the point gets it.
// The control's MouseState becomes the event it got (a move changes
// nothing), and it gets the point relative to its own top left, truncated.
// Every step looks the entries up again: a control's handler may add
// controls (moving the list) or end the host, which ends the walk.
void RouteMouseEvent(std::int32_t host, ControlEvent event, std::int32_t x, std::int32_t y);

}  // namespace novel::skin
