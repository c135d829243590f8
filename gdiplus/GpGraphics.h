#pragma once

#include <cstdint>
#include <string_view>

#include "gdiplus/GpOwned.h"
#include "gdiplus/GpTypes.h"
#include "platform/DeviceContext.h"

namespace novel::gdiplus {

class GpBrush;
class GpFont;
class GpImage;
class GpImageAttributes;
class GpPath;
class GpPen;
class GpStringFormat;

// Draws onto a surface: a device context's image (a canvas or a window) or
// a bitmap. Texts are GBK and converted here. Each drawing call paints
// through a QPainter opened for that call with the graphics' modes, world
// transform and clip, so a device context handed out by GetDC can be drawn
// on (copied into, blended onto) at any time.
class GpGraphics : public GpOwned<GraphicsNative> {
public:
    GpGraphics() = default;
    GpGraphics(GpGraphics&&) noexcept = default;

    virtual bool DeleteGraphics();
    bool Flush();
    bool CreateFromHDC(platform::HDC hdc);
    bool GetImageGraphicsContext(const GpImage& image);
    // The device context of the surface this graphics draws on; null (and
    // InvalidParameter) when there is none. ReleaseDC hands it back.
    platform::HDC GetDC();
    bool ReleaseDC(platform::HDC hdc);

    CompositingMode GetCompositingMode() const;
    bool SetCompositingMode(CompositingMode mode);
    CompositingQuality GetCompositingQuality() const;
    bool SetCompositingQuality(CompositingQuality quality);
    TextRenderingHint GetTextRenderingHint() const;
    bool SetTextRenderingHint(TextRenderingHint hint);
    InterpolationMode GetInterpolationMode() const;
    bool SetInterpolationMode(InterpolationMode mode);
    SmoothingMode GetSmoothingMode() const;
    bool SetSmoothingMode(SmoothingMode mode);

    // World transform; each call applies before what is already there.
    bool ResetWorldTransform();
    bool TranslateWorldTransform(float dx, float dy);
    bool ScaleWorldTransform(float sx, float sy);
    bool RotateWorldTransform(float angle);

    bool DrawLine(const GpPen& pen, float x1, float y1, float x2, float y2);
    bool DrawLineI(const GpPen& pen, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    bool DrawRectangle(const GpPen& pen, float x, float y, float width, float height);
    bool DrawRectangleI(const GpPen& pen, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height);
    bool DrawEllipse(const GpPen& pen, float x, float y, float width, float height);
    bool DrawPath(const GpPen& pen, const GpPath& path);

    // Sets every pixel (inside the clip) to `colour`, alpha included.
    bool GraphicsClear(Argb colour);
    bool FillRectangle(const GpBrush& brush, float x, float y, float width, float height);
    bool FillRectangle(Argb colour, float x, float y, float width, float height);
    bool FillRectangleI(const GpBrush& brush, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height);
    bool FillEllipse(const GpBrush& brush, float x, float y, float width, float height);
    bool FillPath(const GpBrush& brush, const GpPath& path);

    // Text in a layout rectangle (wrapping at its width, cut at its edges
    // when it has a size) or from a point. Without a format: left and top.
    bool DrawString(std::string_view text, const GpFont& font, const RectF& layout,
                    const GpStringFormat* format, const GpBrush& brush);
    bool DrawString(std::string_view text, const GpFont& font, PointF origin, const GpStringFormat* format,
                    const GpBrush& brush);
    bool MeasureString(std::string_view text, const GpFont& font, const RectF& layout,
                       const GpStringFormat* format, RectF& bounds, std::int32_t* codepointsFitted = nullptr,
                       std::int32_t* linesFilled = nullptr);
    bool MeasureString(std::string_view text, const GpFont& font, PointF origin, const GpStringFormat* format,
                       RectF& bounds);

    // Pictures at their own size, stretched into a rectangle, or a source
    // rectangle of them stretched into a destination rectangle (source in
    // pixels), optionally through image attributes.
    bool DrawImage(const GpImage& image, float x, float y);
    bool DrawImageI(const GpImage& image, std::int32_t x, std::int32_t y);
    bool DrawImageRect(const GpImage& image, float x, float y, float width, float height);
    bool DrawImageRectRect(const GpImage& image, float dstX, float dstY, float dstWidth, float dstHeight,
                           float srcX, float srcY, float srcWidth, float srcHeight, Unit srcUnit = UnitPixel,
                           const GpImageAttributes* attributes = nullptr);
    bool DrawImageRectRectI(const GpImage& image, std::int32_t dstX, std::int32_t dstY, std::int32_t dstWidth,
                            std::int32_t dstHeight, std::int32_t srcX, std::int32_t srcY,
                            std::int32_t srcWidth, std::int32_t srcHeight, Unit srcUnit = UnitPixel,
                            const GpImageAttributes* attributes = nullptr);

    // Clip rectangles are taken through the current world transform.
    bool SetClipRect(float x, float y, float width, float height, CombineMode mode = CombineModeReplace);
    bool SetClipRectI(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                      CombineMode mode = CombineModeReplace);
    bool ResetClip();
    bool GetClipBounds(RectF& bounds) const;
    bool IsClipEmpty() const;
};

// A graphics wrapper lent someone else's handle for one routine: it attaches
// on construction and detaches when it goes out of scope, so the owner's
// graphics is never deleted.
class AttachedGraphics : public GpGraphics {
public:
    explicit AttachedGraphics(GraphicsHandle handle) { SetNative(handle); }
    ~AttachedGraphics() override { SetNative(nullptr); }
    AttachedGraphics(const AttachedGraphics&) = delete;
    bool DeleteGraphics() override { return false; }
};

}  // namespace novel::gdiplus
