#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "gdiplus/GpImage.h"
#include "gdiplus/GpTypes.h"
#include "platform/Icon.h"

namespace novel::gdiplus {

// A picture made in memory or decoded, whose pixels can be read and drawn on.
class GpBitmap : public GpImage {
public:
    GpBitmap() = default;
    GpBitmap(GpBitmap&&) noexcept = default;

    bool CreateBitmapFromFile(std::string_view path);
    bool CreateBitmapFromStream(std::string_view bytes);
    // A fully transparent bitmap.
    bool CreateBitmapFromScan0(std::int32_t width, std::int32_t height,
                               PixelFormat format = PixelFormat32bppARGB);
    // A bitmap holding a copy of `pixels`: rows of `stride` bytes, each pixel
    // four bytes B, G, R, A (or three B, G, R for 24-bit formats).
    bool CreateBitmapFromScan0(std::int32_t width, std::int32_t height, std::int32_t stride,
                               PixelFormat format, const std::uint8_t* pixels);
    // A copy of a window's icon picture.
    bool CreateBitmapFromHICON(platform::HICON icon);
    bool CloneBitmapAreaI(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          PixelFormat format, GpBitmap& clone) const;

    // Colours come and go unpremultiplied, 0xAARRGGBB.
    bool BitmapGetPixel(std::int32_t x, std::int32_t y, Argb& colour) const;
    bool BitmapSetPixel(std::int32_t x, std::int32_t y, Argb colour);
    bool BitmapSetResolution(float dpiX, float dpiY);

    // Draws this bitmap rotated by `angle` degrees (clockwise) into a new
    // bitmap handed to `target`: of `size` when given, else RotatedSize
    // rounded; filled with `background` first when given.
    bool RotateInto(float angle, GpBitmap& target, std::optional<Argb> background = std::nullopt,
                    std::optional<InterpolationMode> interpolation = std::nullopt,
                    std::optional<SizeF> size = std::nullopt) const;

    // The size a width x height picture needs once rotated by `angle` degrees:
    // the larger horizontal and vertical extents of its two diagonals, corner
    // pixels taken at their centres.
    static SizeF RotatedSize(float width, float height, float angle);
};

}  // namespace novel::gdiplus
