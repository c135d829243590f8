#pragma once

#include <array>
#include <string_view>

#include "gdiplus/GpTypes.h"

namespace novel::skin {

// The four tab faces (PNG): [0] normal, [1] hover, [2] pressed, [3] selected,
// which is the pressed face again.
using TabFaces = std::array<gdiplus::Bytes, 4>;

// Makes the tab faces from the tab strip picture (three 16-pixel shapes at
// x = 0, 17 and 34): a light rule is drawn along row 32 under the normal and
// hover shapes, and each shape is stretched to 80 x 39 with its left 5 and
// right 10 columns kept. A strip that cannot be decoded gives empty faces.
TabFaces BuildTabFaces(std::string_view tabStrip);

}  // namespace novel::skin
