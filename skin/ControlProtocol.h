#pragma once

#include <cstdint>

#include "platform/Types.h"

// What hosts (a skin window, a panel) and windowless controls say to each
// other. A control reaches its host by calling the host's procedure with a
// host message; a host reaches a control by calling its MouseCallback with a
// control event and a point in the control's coordinates, and keeps the
// pointer's state for the control in its ControlEntry.
namespace novel::skin {

// Messages a control sends its host's procedure; wParam is the control
// index, lParam 0. They are also the first word an event hook receives when
// the host is about to recompose the control.
enum HostMessage : platform::MSGID {
    kRepaintControl = 0x401,      // the control's whole canvas changed
    kRepaintControlPart = 0x402,  // the part of the canvas in its DirtyRect changed
};

// Event codes a host sends to a control's MouseCallback, and the ones
// controls raise themselves (to their own event hook).
enum ControlEvent : std::int32_t {
    kEventLeave = 0,
    kEventEnter = 1,
    kEventClick = 2,  // a left release on the control that was pressed on it
    kEventPress = 3,
    kEventMove = 4,
    kEventDoubleClick = 5,
    kEventRightUp = 6,
    kEventRightDown = 7,
    kEventRightDoubleClick = 8,
    kEventHostGone = 9,
    kEventRendered = 10,     // raised by a control after each render
    kEventLinkPressed = 22,  // raised by a link label before it opens its address
};

// The pointer's state for a control, as its host keeps it in
// ControlEntry::MouseState: the last routed event that changed it (a move
// does not; any other event the host routes becomes the state as it is).
enum PointerState : std::int32_t {
    kPointerAway = kEventLeave,
    kPointerOver = kEventEnter,
    kPointerReleased = kEventClick,
    kPointerPressed = kEventPress,
    kPointerDoubleClicked = kEventDoubleClick,
    kPointerRightUp = kEventRightUp,
    kPointerRightDown = kEventRightDown,
    kPointerRightDoubleClicked = kEventRightDoubleClick,
};

}  // namespace novel::skin
