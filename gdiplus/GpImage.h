#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gdiplus/GpOwned.h"
#include "gdiplus/GpTypes.h"

namespace novel::gdiplus {

// A picture. Pictures are decoded when they are loaded, so nothing has to
// keep the encoded bytes alive while the image lives.
class GpImage : public GpOwned<ImageNative> {
public:
    GpImage() = default;
    GpImage(GpImage&&) noexcept = default;

    bool DisposeImage();
    // `path` is a GBK text.
    bool LoadImageFromFile(std::string_view path);
    bool LoadImageFromFile(std::u16string_view path);
    bool LoadImageFromStream(std::string_view bytes);
    bool CloneImage(GpImage& clone) const;

    // Writes the picture with the encoder for `formatId` (BMP when not given).
    // A format id no encoder has returns false and writes nothing (LastStatus
    // is left as it was: nothing was called).
    bool SaveImageToFile(std::string_view path, std::string_view formatId = kImageFormatBmp) const;
    bool SaveImageToStream(Bytes& out, std::string_view formatId = kImageFormatBmp) const;

    std::uint32_t GetImageWidth() const;
    std::uint32_t GetImageHeight() const;
    bool GetImageDimension(float& width, float& height) const;
    bool GetImageBounds(RectF& bounds) const;
    float GetImageHorizontalResolution() const;
    float GetImageVerticalResolution() const;
    PixelFormat GetImagePixelFormat() const;
    // The format id of the format the picture was decoded from; empty for a
    // bitmap made in memory.
    std::string GetImageRawFormat() const;
    bool ImageRotateFlip(std::int32_t rotateFlipType);

protected:
    // Replaces the held picture (deleting the old one) and reports `status`.
    Status Decode(std::string_view bytes, ImageNative*& out) const;
};

}  // namespace novel::gdiplus
