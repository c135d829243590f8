#pragma once

#include "gdiplus/GpBrush.h"

namespace novel::gdiplus {

// A brush whose colour runs from one colour to another along a line.
class GpLinearGradientBrush : public GpBrush {
public:
    GpLinearGradientBrush() = default;
    GpLinearGradientBrush(GpLinearGradientBrush&&) noexcept = default;

    // From `point1` in `colour1` to `point2` in `colour2`; beyond them the
    // wrap mode repeats (tile), mirrors (flip) or holds the end colours (clamp).
    bool CreateLineBrush(PointF point1, PointF point2, Argb colour1, Argb colour2,
                         WrapMode wrap = WrapModeTile);
    bool CreateLineBrushI(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, Argb colour1,
                          Argb colour2, WrapMode wrap = WrapModeTile);
    bool CreateLineBrushFromRect(const RectF& rect, Argb colour1, Argb colour2, std::int32_t mode,
                                 WrapMode wrap = WrapModeTile);
    bool GetLineColors(Argb& colour1, Argb& colour2) const;
    bool SetLineColors(Argb colour1, Argb colour2);
    WrapMode GetLineWrapMode() const;
    bool SetLineWrapMode(WrapMode wrap);
};

}  // namespace novel::gdiplus
