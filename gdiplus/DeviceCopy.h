#pragma once

#include <cstdint>

#include "platform/DeviceContext.h"

namespace novel::gdiplus {

// Moving pixels between device contexts, as the canvases do it. Both mark
// what they changed on the destination context (DeviceContext::Touch).

// Copies (sx, sy, width, height) of `src` to (x, y) of `dst`, alpha included.
// Parts outside either surface are left out. False when a context has no
// surface or a size is negative.
bool BitBlt(platform::HDC dst, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
            platform::HDC src, std::int32_t sx, std::int32_t sy);

// Blends (sx, sy, sw, sh) of the premultiplied `src` over (x, y, width,
// height) of `dst`, stretched when the sizes differ, with its per-pixel alpha
// scaled by `constantAlpha`. False when a context has no surface, a size is
// negative or the source rectangle reaches outside the source surface.
bool AlphaBlend(platform::HDC dst, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                platform::HDC src, std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh,
                std::uint8_t constantAlpha);

}  // namespace novel::gdiplus
