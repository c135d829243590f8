#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "gdiplus/GpGraphics.h"
#include "platform/DeviceContext.h"

namespace novel::skin {

// A blend of (sx, sy, sw, sh) of a canvas over (x, y, width, height) of its
// target with a constant alpha; sw and sh default to the canvas size.
struct CanvasBlend {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    std::optional<std::int32_t> sw{};
    std::optional<std::int32_t> sh{};
    std::uint8_t alpha = 255;
};

// The skin's drawing surface: a premultiplied 32-bit picture with a device
// context (for copies and blends) and a graphics on it (for everything drawn
// into it; the inherited handle). A new surface is transparent black.
// Copies are plain; blends use the per-pixel alpha times a constant alpha.
// A canvas owns its surface and gives it back on ReleaseSurface or when it is
// destroyed; it can be moved but not copied, so no surface is released twice.
class SkinCanvas : public gdiplus::GpGraphics {
public:
    SkinCanvas();
    ~SkinCanvas() override;
    SkinCanvas(SkinCanvas&& other) noexcept;

    // Deleting a canvas's graphics releases the whole surface.
    bool DeleteGraphics() override { return ReleaseSurface(); }
    // False, touching nothing, when there is no surface.
    bool ReleaseSurface();
    // A width x height surface. A surface the canvas still holds is released
    // first. False (LastStatus untouched) when no surface of that size can
    // be made; false with the graphics status when the graphics fails.
    bool CreateSurface(std::int32_t width, std::int32_t height);

    // Plain copies of (sx, sy, width, height) to (x, y) of a device context or
    // of another graphics (through its GetDC). Failure leaves 1 in LastStatus.
    bool BltTo(platform::HDC hdc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
               std::int32_t sx = 0, std::int32_t sy = 0);
    bool BltToGraphics(gdiplus::GpGraphics& target, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height, std::int32_t sx = 0, std::int32_t sy = 0);
    // Blends of the canvas's part over a part of a device context or of
    // another graphics (through its GetDC), stretched when the sizes differ.
    // Failure leaves 1 in LastStatus.
    bool BlendTo(platform::HDC hdc, const CanvasBlend& blend);
    bool BlendToGraphics(gdiplus::GpGraphics& target, const CanvasBlend& blend);

    gdiplus::GraphicsHandle GraphicsHandle() const { return graphicsHandle_; }
    // The canvas's own device context; null without a surface.
    platform::HDC MemDC() const;
    std::int32_t CanvasWidth() const { return canvasWidth_; }
    std::int32_t CanvasHeight() const { return canvasHeight_; }

protected:
    void OnNativeChanged(void* handle) override;

private:
    struct Surface;

    gdiplus::GraphicsHandle graphicsHandle_ = nullptr;
    std::unique_ptr<Surface> surface_;  // the memory device context and its picture
    std::int32_t canvasWidth_ = 0;
    std::int32_t canvasHeight_ = 0;
};

}  // namespace novel::skin
