/*
 * Builds linear gradient brushes on BrushNative, keeping the two colours and the wrap mode
 * alongside a QBrush that holds a QLinearGradient. Every create path ends in CreateLineBrush,
 * which validates and calls Rebuild; the setters change the stored colours or wrap mode and call
 * Rebuild again, taking the end points back from the existing gradient so they never need storing
 * separately. Getters and setters reject brushes of other types with InvalidParameter.
 */
#include "gdiplus/GpLinearGradientBrush.h"

#include <QLinearGradient>

#include "gdiplus/Native.h"

namespace novel::gdiplus {
namespace {

// Tile repeats, clamp pads with the end colours, and every other mode reflects.
QGradient::Spread SpreadOf(WrapMode wrap) {
    switch (wrap) {
        case WrapModeTile:
            return QGradient::RepeatSpread;
        case WrapModeClamp:
            return QGradient::PadSpread;
        default:
            return QGradient::ReflectSpread;
    }
}

void Rebuild(BrushNative& b, QPointF p1, QPointF p2) {
    QLinearGradient gradient(p1, p2);
    gradient.setColorAt(0.0, ToQColor(b.colour));
    gradient.setColorAt(1.0, ToQColor(b.colour2));
    gradient.setSpread(SpreadOf(b.wrap));
    b.brush = QBrush(gradient);
}

// Relies on the brush holding a QLinearGradient, as Rebuild leaves it; the type checks in the
// callers guard this.
const QLinearGradient* GradientOf(const BrushNative& b) {
    return static_cast<const QLinearGradient*>(b.brush.gradient());
}

}  // namespace

bool GpLinearGradientBrush::CreateLineBrush(PointF point1, PointF point2, Argb colour1, Argb colour2,
                                            WrapMode wrap) {
    // Equal points give the gradient no direction, so they are rejected just like an out-of-range
    // wrap mode.
    if ((point1.x == point2.x && point1.y == point2.y) || wrap < WrapModeTile || wrap > WrapModeClamp) {
        return Adopt(nullptr, InvalidParameter);
    }
    auto* native = new BrushNative{BrushTypeLinearGradient, {}, colour1, colour2, wrap};
    Rebuild(*native, {point1.x, point1.y}, {point2.x, point2.y});
    return Adopt(native, Ok);
}

bool GpLinearGradientBrush::CreateLineBrushI(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                             std::int32_t y2, Argb colour1, Argb colour2, WrapMode wrap) {
    return CreateLineBrush({static_cast<float>(x1), static_cast<float>(y1)},
                           {static_cast<float>(x2), static_cast<float>(y2)}, colour1, colour2, wrap);
}

bool GpLinearGradientBrush::CreateLineBrushFromRect(const RectF& rect, Argb colour1, Argb colour2,
                                                    std::int32_t mode, WrapMode wrap) {
    // Modes: 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward diagonal.
    if (rect.width <= 0 || rect.height <= 0 || mode < 0 || mode > 3) return Adopt(nullptr, InvalidParameter);
    const float r = rect.x + rect.width;
    const float b = rect.y + rect.height;
    // Indexed by mode: for a rect at 10,20 sized 100 by 50, mode 3 runs from 110,20 to 10,70.
    const PointF starts[] = {{rect.x, rect.y}, {rect.x, rect.y}, {rect.x, rect.y}, {r, rect.y}};
    const PointF ends[] = {{r, rect.y}, {rect.x, b}, {r, b}, {rect.x, b}};
    return CreateLineBrush(starts[mode], ends[mode], colour1, colour2, wrap);
}

bool GpLinearGradientBrush::GetLineColors(Argb& colour1, Argb& colour2) const {
    if (Native() == nullptr || Native()->type != BrushTypeLinearGradient) return Report(InvalidParameter);
    colour1 = Native()->colour;
    colour2 = Native()->colour2;
    return Report(Ok);
}

bool GpLinearGradientBrush::SetLineColors(Argb colour1, Argb colour2) {
    if (Native() == nullptr || Native()->type != BrushTypeLinearGradient) return Report(InvalidParameter);
    Native()->colour = colour1;
    Native()->colour2 = colour2;
    // start and finalStop recover the existing end points, so only the colours change.
    Rebuild(*Native(), GradientOf(*Native())->start(), GradientOf(*Native())->finalStop());
    return Report(Ok);
}

WrapMode GpLinearGradientBrush::GetLineWrapMode() const {
    const bool ok = Native() != nullptr && Native()->type == BrushTypeLinearGradient;
    Report(ok ? Ok : InvalidParameter);
    // WrapModeTile is returned with InvalidParameter when the object is not a linear gradient
    // brush.
    return ok ? Native()->wrap : WrapModeTile;
}

bool GpLinearGradientBrush::SetLineWrapMode(WrapMode wrap) {
    if (Native() == nullptr || Native()->type != BrushTypeLinearGradient || wrap < WrapModeTile ||
        wrap > WrapModeClamp) {
        return Report(InvalidParameter);
    }
    Native()->wrap = wrap;
    Rebuild(*Native(), GradientOf(*Native())->start(), GradientOf(*Native())->finalStop());
    return Report(Ok);
}

}  // namespace novel::gdiplus
