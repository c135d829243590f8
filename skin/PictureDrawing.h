#pragma once

#include <cstdint>
#include <string_view>

#include "gdiplus/GpTypes.h"
#include "skin/Rects.h"

namespace novel::skin {

// Both routines draw on a graphics the caller owns, decode the picture (its
// encoded bytes) each time, and scale its alpha by `opacity` percent. A
// picture that cannot be decoded draws nothing and leaves the status in
// gdiplus::LastStatus.

// The whole picture stretched into `dest`; a width or height of -1 draws it
// at its natural size at (dest.x, dest.y).
void DrawImageBytes(gdiplus::GraphicsHandle graphics, const Rect& dest, std::string_view picture,
                    std::int32_t opacity = 100);

// `source` of the picture drawn as a nine-grid over `dest`: the part of it
// outside `centre` keeps its size at the corners, the edges stretch along
// their side and the centre both ways. Nine pieces, top-left to bottom-right.
void DrawNineGrid(gdiplus::GraphicsHandle graphics, std::string_view picture, const Rect& dest,
                  const Rect& centre, const Rect& source, std::int32_t opacity = 100);

}  // namespace novel::skin
