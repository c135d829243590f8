#pragma once

#include <cstdint>

#include "gdiplus/GpTypes.h"

namespace novel::gdiplus {

// Starts the drawing library for the program. Pictures can be drawn at any
// time; text needs the program's QGuiApplication, so without one the status
// is GdiplusNotInitialized. The token is for symmetry with a shutdown that
// is never needed.
Status GdiplusStartup(std::uintptr_t& token);

}  // namespace novel::gdiplus
