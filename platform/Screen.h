#pragma once

#include <cstdint>

#include "platform/Types.h"

class QRect;

namespace novel::platform {

// Size of the primary screen in pixels.
POINT GetScreenSize();

// The primary screen's work area: the screen less the panels and task bars.
RECT GetWorkArea();

// Where the task bar lies: the strip of the primary screen outside the work
// area (bottom, top, left or right edge, in that order of preference). With
// no panel at all, an empty strip just below the bottom edge.
RECT GetTaskbarRect();
RECT TaskbarRectFor(const QRect& screen, const QRect& workArea);

// Milliseconds since an arbitrary start, wrapping at 2^32.
std::uint32_t GetTickCount();

}  // namespace novel::platform
