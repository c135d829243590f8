#pragma once

#include <cstdint>
#include <string_view>

#include "gdiplus/GpOwned.h"
#include "gdiplus/GpTypes.h"

namespace novel::gdiplus {

class GpFontFamily;
class GpPen;
class GpStringFormat;

// A path of figures made of lines, arcs and text outlines. Angles are in
// degrees, clockwise, 0 at three o'clock.
class GpPath : public GpOwned<PathNative> {
public:
    GpPath() = default;
    GpPath(GpPath&&) noexcept = default;

    bool DeletePath();
    bool CreatePath(FillMode fillMode = FillModeAlternate);
    bool ClonePath(GpPath& clone) const;
    bool ResetPath();
    FillMode GetPathFillMode() const;
    bool SetPathFillMode(FillMode fillMode);
    bool StartPathFigure();
    bool ClosePathFigure();
    bool AddPathLine(float x1, float y1, float x2, float y2);
    bool AddPathLineI(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    bool AddPathArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
    bool AddPathRectangle(float x, float y, float width, float height);
    bool AddPathEllipse(float x, float y, float width, float height);
    // A closed rectangle with rounded corners: the corner ellipse is
    // `percent` (clamped to 1..100) of the width by `percent` of the height.
    bool AddRoundedRectangle(float x, float y, float width, float height, std::int32_t percent);
    // The outlines of a GBK text laid out in `layout` as DrawString would draw it.
    bool AddPathString(std::string_view text, const GpFontFamily& family, std::int32_t style, float emSize,
                       const RectF& layout, const GpStringFormat* format = nullptr);
    // Replaces the path by the outline of what `pen` would stroke along it.
    bool WidenPath(const GpPen& pen, float flatness = 1.0f);
    bool GetPathWorldBounds(RectF& bounds) const;
    std::int32_t GetPointCount() const;
    bool IsVisiblePathPoint(float x, float y) const;
};

}  // namespace novel::gdiplus
