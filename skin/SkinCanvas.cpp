/*
 * Gives the skin an off-screen drawing canvas: a SkinCanvas is a graphics whose native handle
 * draws into its own premultiplied QImage through a memory device context. CreateSurface builds
 * the picture, its device context and a graphics on it, then hands that handle to the base;
 * OnNativeChanged stores it as graphicsHandle_, which marks whether a surface is held.
 * ReleaseSurface deletes the graphics before dropping the surface it draws on. The copy and blend
 * methods read from MemDC into a target context, and their Graphics forms borrow that context from
 * the target and give it back.
 */
#include "skin/SkinCanvas.h"

#include <QImage>
#include <utility>

#include "gdiplus/DeviceCopy.h"

namespace novel::skin {

using gdiplus::LastStatus;

// Kept on the heap because memDC points at picture; moving the canvas moves only the pointer, so
// that address stays valid.
struct SkinCanvas::Surface {
    QImage picture;
    platform::DeviceContext memDC;
};

SkinCanvas::SkinCanvas() = default;

SkinCanvas::~SkinCanvas() { ReleaseSurface(); }

// The source's handle is set to null so its destructor's ReleaseSurface returns early and the
// surface is released once.
SkinCanvas::SkinCanvas(SkinCanvas&& other) noexcept
    : gdiplus::GpGraphics(std::move(other)),
      graphicsHandle_(std::exchange(other.graphicsHandle_, nullptr)),
      surface_(std::move(other.surface_)),
      canvasWidth_(std::exchange(other.canvasWidth_, 0)),
      canvasHeight_(std::exchange(other.canvasHeight_, 0)) {}

// graphicsHandle_ is what ReleaseSurface tests and GraphicsHandle returns.
void SkinCanvas::OnNativeChanged(void* handle) {
    graphicsHandle_ = static_cast<gdiplus::GraphicsHandle>(handle);
}

platform::HDC SkinCanvas::MemDC() const { return surface_ ? &surface_->memDC : nullptr; }

bool SkinCanvas::CreateSurface(std::int32_t width, std::int32_t height) {
    // A canvas holds one surface; making a new one gives the old one back.
    ReleaseSurface();
    // Failing after the release leaves the canvas empty, with zero size.
    if (width <= 0 || height <= 0) return false;
    auto surface = std::make_unique<Surface>();
    surface->picture = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (surface->picture.isNull()) return false;
    surface->picture.fill(0);
    surface->memDC.surface = &surface->picture;
    gdiplus::GpGraphics graphics;
    if (!graphics.CreateFromHDC(&surface->memDC)) return false;
    // The handle is taken from the local graphics and cleared there, so from here on only the
    // canvas holds it.
    void* handle = graphics.GetNative();
    graphics.SetNative(nullptr);
    surface_ = std::move(surface);
    SetNative(handle);
    canvasWidth_ = width;
    canvasHeight_ = height;
    return true;
}

bool SkinCanvas::ReleaseSurface() {
    if (graphicsHandle_ == nullptr) return false;
    // The graphics goes first: it draws on the surface.
    const bool deleted = GpGraphics::DeleteGraphics();
    surface_.reset();
    canvasWidth_ = 0;
    canvasHeight_ = 0;
    return deleted;
}

bool SkinCanvas::BltTo(platform::HDC hdc, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height, std::int32_t sx, std::int32_t sy) {
    if (!gdiplus::BitBlt(hdc, x, y, width, height, MemDC(), sx, sy)) {
        LastStatus = gdiplus::GenericError;
        return false;
    }
    return true;
}

bool SkinCanvas::BltToGraphics(gdiplus::GpGraphics& target, std::int32_t x, std::int32_t y,
                               std::int32_t width, std::int32_t height, std::int32_t sx, std::int32_t sy) {
    // Only a real context is given back; a null one still reaches BitBlt and makes the copy fail.
    platform::HDC hdc = target.GetDC();
    const bool copied = gdiplus::BitBlt(hdc, x, y, width, height, MemDC(), sx, sy);
    if (hdc != nullptr) target.ReleaseDC(hdc);
    if (!copied) {
        LastStatus = gdiplus::GenericError;
        return false;
    }
    return true;
}

bool SkinCanvas::BlendTo(platform::HDC hdc, const CanvasBlend& blend) {
    // An unset sw or sh takes the canvas size: a 28x20 canvas blended into a 56x20 area with sw
    // unset is stretched to twice its width.
    if (!gdiplus::AlphaBlend(hdc, blend.x, blend.y, blend.width, blend.height, MemDC(), blend.sx, blend.sy,
                             blend.sw.value_or(canvasWidth_), blend.sh.value_or(canvasHeight_),
                             blend.alpha)) {
        LastStatus = gdiplus::GenericError;
        return false;
    }
    return true;
}

bool SkinCanvas::BlendToGraphics(gdiplus::GpGraphics& target, const CanvasBlend& blend) {
    platform::HDC hdc = target.GetDC();
    const bool blended = BlendTo(hdc, blend);
    if (hdc != nullptr) target.ReleaseDC(hdc);
    // Giving the context back sets the status again.
    if (!blended) LastStatus = gdiplus::GenericError;
    return blended;
}

}  // namespace novel::skin
