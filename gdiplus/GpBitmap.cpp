/*
 * Builds and edits in-memory bitmaps over shared QImage storage. The Scan0 and icon constructors
 * wrap a premultiplied ARGB32 QImage in an ImageNative and pass it to Adopt, recording the
 * requested PixelFormat beside it without converting to it. Bad arguments give Adopt a null native
 * with InvalidParameter, and a failed allocation gives OutOfMemory. Pixel access converts between
 * the stored premultiplied values and the unpremultiplied Argb callers use. RotateInto draws
 * through a GpGraphics onto a fresh bitmap and hands that bitmap's native to the target.
 */
#include "gdiplus/GpBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdiplus/GpGraphics.h"
#include "gdiplus/Native.h"

namespace novel::gdiplus {
namespace {

// Only these four formats are accepted by the Scan0 constructors; any other is InvalidParameter.
bool KnownFormat(PixelFormat f) {
    return f == PixelFormat32bppARGB || f == PixelFormat32bppPARGB || f == PixelFormat32bppRGB ||
           f == PixelFormat24bppRGB;
}

// A new picture of the size, all bytes zero; null when it cannot be had.
ImageNative* NewBitmap(std::int32_t width, std::int32_t height, PixelFormat format) {
    // Storage is premultiplied ARGB32 whatever `format` says; a null QImage here means the pixels
    // could not be allocated, which the caller reports as OutOfMemory.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return nullptr;
    image.fill(0);
    return new ImageNative{std::make_shared<QImage>(std::move(image)), format, {}};
}

}  // namespace

bool GpBitmap::CreateBitmapFromFile(std::string_view path) { return LoadImageFromFile(path); }

bool GpBitmap::CreateBitmapFromStream(std::string_view bytes) { return LoadImageFromStream(bytes); }

bool GpBitmap::CreateBitmapFromScan0(std::int32_t width, std::int32_t height, PixelFormat format) {
    if (width <= 0 || height <= 0 || !KnownFormat(format)) return Adopt(nullptr, InvalidParameter);
    ImageNative* native = NewBitmap(width, height, format);
    return Adopt(native, native ? Ok : OutOfMemory);
}

bool GpBitmap::CreateBitmapFromScan0(std::int32_t width, std::int32_t height, std::int32_t stride,
                                     PixelFormat format, const std::uint8_t* pixels) {
    const int bytesPerPixel = format == PixelFormat24bppRGB ? 3 : 4;
    // Null pixels fall back to the blank bitmap, which does its own checks.
    if (pixels == nullptr) return CreateBitmapFromScan0(width, height, format);
    // Rows must hold at least width times bytes per pixel, and the stride's sign is ignored here.
    // Example: a 10-pixel-wide 24-bit row needs |stride| >= 30, a 32-bit one >= 40.
    if (width <= 0 || height <= 0 || !KnownFormat(format) || std::abs(stride) < width * bytesPerPixel) {
        return Adopt(nullptr, InvalidParameter);
    }
    // The caller's bytes are read in the Qt format matching the request, 24-bit as BGR888 and
    // 32bppRGB as opaque RGB32, and then converted to premultiplied storage.
    const QImage::Format qtFormat = format == PixelFormat24bppRGB     ? QImage::Format_BGR888
                                    : format == PixelFormat32bppRGB   ? QImage::Format_RGB32
                                    : format == PixelFormat32bppPARGB ? QImage::Format_ARGB32_Premultiplied
                                                                      : QImage::Format_ARGB32;
    // A copy, so the caller's memory need not outlive the bitmap.
    QImage image =
        QImage(pixels, width, height, stride, qtFormat).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return Adopt(nullptr, OutOfMemory);
    return Adopt(new ImageNative{std::make_shared<QImage>(std::move(image)), format, {}}, Ok);
}

bool GpBitmap::CreateBitmapFromHICON(platform::HICON icon) {
    // An absent icon and one with no picture are both InvalidParameter; the result records
    // 32bppARGB.
    if (icon == nullptr || icon->image.isNull()) return Adopt(nullptr, InvalidParameter);
    QImage image = icon->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return Adopt(nullptr, InvalidParameter);
    return Adopt(new ImageNative{std::make_shared<QImage>(std::move(image)), PixelFormat32bppARGB, {}}, Ok);
}

bool GpBitmap::CloneBitmapAreaI(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                PixelFormat format, GpBitmap& clone) const {
    // The area must lie wholly inside the picture. The copy keeps the stored premultiplied format,
    // and `format` is only recorded on the clone.
    if (Native() == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        x + width > Native()->image->width() || y + height > Native()->image->height()) {
        return Report(InvalidParameter);
    }
    auto* copy =
        new ImageNative{std::make_shared<QImage>(Native()->image->copy(x, y, width, height)), format, {}};
    return clone.Adopt(copy, Ok);
}

bool GpBitmap::BitmapGetPixel(std::int32_t x, std::int32_t y, Argb& colour) const {
    if (Native() == nullptr || !Native()->image->valid(x, y)) return Report(InvalidParameter);
    // Pixels are stored premultiplied, so reading undoes it. Setting 0x80FF0000 stores about
    // 0x80800000 and reads back near the original; low alphas lose precision.
    colour = qUnpremultiply(Native()->image->pixel(x, y));
    return Report(Ok);
}

bool GpBitmap::BitmapSetPixel(std::int32_t x, std::int32_t y, Argb colour) {
    if (Native() == nullptr || !Native()->image->valid(x, y)) return Report(InvalidParameter);
    Native()->image->setPixel(x, y, qPremultiply(colour));
    return Report(Ok);
}

bool GpBitmap::BitmapSetResolution(float dpiX, float dpiY) {
    if (Native() == nullptr || !(dpiX > 0) || !(dpiY > 0)) return Report(InvalidParameter);
    // Qt keeps resolution in dots per metre, an inch being 0.0254 m: 96 dpi becomes 96 / 0.0254 =
    // 3779.5, rounded to 3780. The !(x > 0) tests also reject NaN.
    Native()->image->setDotsPerMeterX(qRound(dpiX / 0.0254));
    Native()->image->setDotsPerMeterY(qRound(dpiY / 0.0254));
    return Report(Ok);
}

SizeF GpBitmap::RotatedSize(float width, float height, float angle) {
    const double radians = angle * (3.1415926535 / 180.0);
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // a and b are half the width and height between the centres of the corner pixels. Example: 100
    // x 50 at 90 degrees gives a = 49.5, b = 24.5, c ≈ 0 and s = 1, so w1 = w2 = 49 and h1 = h2 =
    // 99; at 0 degrees the same picture gives 99 x 49.
    const double a = (width - 1.0) / 2.0;
    const double b = (height - 1.0) / 2.0;
    // Corner (x, y) goes to (x c - y s, x s + y c); a diagonal's extent is
    // twice its corner's distance from the centre along each axis.
    const double w1 = std::abs(2 * (a * c - b * s));
    const double w2 = std::abs(2 * (a * c + b * s));
    const double h1 = std::abs(2 * (a * s + b * c));
    const double h2 = std::abs(2 * (a * s - b * c));
    return {static_cast<float>(std::max(w1, w2)), static_cast<float>(std::max(h1, h2))};
}

bool GpBitmap::RotateInto(float angle, GpBitmap& target, std::optional<Argb> background,
                          std::optional<InterpolationMode> interpolation, std::optional<SizeF> size) const {
    if (Native() == nullptr || &target == this) return Report(InvalidParameter);
    const float width = static_cast<float>(Native()->image->width());
    const float height = static_cast<float>(Native()->image->height());
    // An explicit size is used as given; either way each side is rounded to whole pixels before
    // the bitmap is made.
    const SizeF wanted = size ? *size : RotatedSize(width, height, angle);
    const std::int32_t newWidth = static_cast<std::int32_t>(std::lround(wanted.width));
    const std::int32_t newHeight = static_cast<std::int32_t>(std::lround(wanted.height));

    GpBitmap rotated;
    if (!rotated.CreateBitmapFromScan0(newWidth, newHeight, PixelFormat32bppARGB)) return false;
    // The rotated bitmap keeps the source's resolution.
    rotated.Native()->image->setDotsPerMeterX(Native()->image->dotsPerMeterX());
    rotated.Native()->image->setDotsPerMeterY(Native()->image->dotsPerMeterY());
    GpGraphics g;
    if (!g.GetImageGraphicsContext(rotated)) return false;
    // Without a background, the new bitmap stays fully transparent around the rotated picture.
    if (background && !g.GraphicsClear(*background)) return false;
    if (interpolation && !g.SetInterpolationMode(*interpolation)) return false;
    const float cx = newWidth / 2.0f;
    const float cy = newHeight / 2.0f;
    // Read from the last call backwards, each drawn point is first moved by half the growth in
    // size, which centres the source in the new bitmap, and is then rotated about the new bitmap's
    // centre.
    if (!g.TranslateWorldTransform(cx, cy) || !g.RotateWorldTransform(angle) ||
        !g.TranslateWorldTransform(-cx, -cy) ||
        !g.TranslateWorldTransform((newWidth - width) / 2.0f, (newHeight - height) / 2.0f)) {
        return false;
    }
    if (!g.DrawImage(*this, 0.0f, 0.0f)) return false;
    // The graphics holds a share of rotated's picture and is deleted before the native goes to
    // target; any early return above leaves target untouched.
    g.DeleteGraphics();
    return target.Adopt(rotated.Release(), Ok);
}

}  // namespace novel::gdiplus
