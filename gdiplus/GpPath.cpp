/*
 * Builds vector paths on a QPainterPath held in the owned PathNative, beside a figureOpen flag.
 * Lines and arcs continue an open figure from its current point; rectangles, ellipses, text and
 * widening clear the flag, so the next piece starts a new figure. Every method but DeletePath
 * reports InvalidParameter while no path is held, so CreatePath comes first.
 */
#include "gdiplus/GpPath.h"

#include <QPainterPathStroker>
#include <algorithm>

#include "gdiplus/GpFontFamily.h"
#include "gdiplus/GpPen.h"
#include "gdiplus/GpStringFormat.h"
#include "gdiplus/Native.h"

namespace novel::gdiplus {

bool GpPath::DeletePath() { return Drop(); }

bool GpPath::CreatePath(FillMode fillMode) {
    // The old path goes first, so a bad fill mode leaves the wrapper empty instead of still
    // holding the earlier path.
    Replace(nullptr);
    if (fillMode != FillModeAlternate && fillMode != FillModeWinding) return Report(InvalidParameter);
    auto* native = new PathNative{};
    native->path.setFillRule(fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return Adopt(native, Ok);
}

bool GpPath::ClonePath(GpPath& clone) const {
    if (Native() == nullptr) return Report(InvalidParameter);
    if (&clone == this) return Report(Ok);
    clone.Replace(new PathNative(*Native()));
    return Report(Ok);
}

bool GpPath::ResetPath() {
    if (Native() == nullptr) return Report(InvalidParameter);
    // A default QPainterPath uses the odd-even rule, so resetting also returns the fill mode to
    // Alternate.
    Native()->path = QPainterPath();
    Native()->figureOpen = false;
    return Report(Ok);
}

FillMode GpPath::GetPathFillMode() const {
    Report(Native() ? Ok : InvalidParameter);
    return Native() && Native()->path.fillRule() == Qt::WindingFill ? FillModeWinding : FillModeAlternate;
}

bool GpPath::SetPathFillMode(FillMode fillMode) {
    if (Native() == nullptr || (fillMode != FillModeAlternate && fillMode != FillModeWinding)) {
        return Report(InvalidParameter);
    }
    Native()->path.setFillRule(fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return Report(Ok);
}

bool GpPath::StartPathFigure() {
    if (Native() == nullptr) return Report(InvalidParameter);
    // Only clears the flag: the next line or arc then starts with a move instead of connecting to
    // the last point.
    Native()->figureOpen = false;
    return Report(Ok);
}

bool GpPath::ClosePathFigure() {
    if (Native() == nullptr) return Report(InvalidParameter);
    // Closes only an open figure, so calling it twice, or right after a rectangle, adds nothing.
    if (Native()->figureOpen) Native()->path.closeSubpath();
    Native()->figureOpen = false;
    return Report(Ok);
}

bool GpPath::AddPathLine(float x1, float y1, float x2, float y2) {
    if (Native() == nullptr) return Report(InvalidParameter);
    QPainterPath& p = Native()->path;
    // Example: AddPathLine(0,0,10,0) then AddPathLine(20,0,30,0) give one polyline, with a joining
    // segment from (10,0) to (20,0).
    if (Native()->figureOpen) {
        p.lineTo(x1, y1);
    } else {
        p.moveTo(x1, y1);
    }
    p.lineTo(x2, y2);
    Native()->figureOpen = true;
    return Report(Ok);
}

bool GpPath::AddPathLineI(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    return AddPathLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                       static_cast<float>(y2));
}

bool GpPath::AddPathArc(float x, float y, float width, float height, float startAngle, float sweepAngle) {
    if (Native() == nullptr || width < 0 || height < 0) return Report(InvalidParameter);
    // Qt counts angles counter-clockwise; these run clockwise.
    const QRectF box(x, y, width, height);
    QPainterPath& p = Native()->path;
    // With an open figure, arcTo first draws a line from the current point to the arc's start.
    // Example: start 270 and sweep 90 become Qt angles -270 and -90, a clockwise quarter from the
    // box's top to its right side.
    if (!Native()->figureOpen) p.arcMoveTo(box, -startAngle);
    p.arcTo(box, -startAngle, -sweepAngle);
    Native()->figureOpen = true;
    return Report(Ok);
}

bool GpPath::AddPathRectangle(float x, float y, float width, float height) {
    if (Native() == nullptr) return Report(InvalidParameter);
    Native()->path.addRect(x, y, width, height);
    Native()->figureOpen = false;
    return Report(Ok);
}

bool GpPath::AddPathEllipse(float x, float y, float width, float height) {
    if (Native() == nullptr) return Report(InvalidParameter);
    Native()->path.addEllipse(x, y, width, height);
    Native()->figureOpen = false;
    return Report(Ok);
}

bool GpPath::AddRoundedRectangle(float x, float y, float width, float height, std::int32_t percent) {
    if (Native() == nullptr) return Report(InvalidParameter);
    percent = std::clamp(percent, 1, 100);
    // After clamping (0 becomes 1, 150 becomes 100), corner sizes are cut to whole units: width
    // 99, height 40 and percent 20 give ew 19 and eh 8.
    const float ew = static_cast<float>(static_cast<std::int32_t>(width * percent / 100));
    const float eh = static_cast<float>(static_cast<std::int32_t>(height * percent / 100));
    // A rounded rectangle is a figure of its own.
    Native()->figureOpen = false;
    // The arcs run clockwise from the top-right corner; each joins the previous one with a
    // straight edge, and ClosePathFigure adds the top edge back to the first arc.
    AddPathArc(x + width - ew, y, ew, eh, 270, 90);
    AddPathArc(x + width - ew, y + height - eh, ew, eh, 0, 90);
    AddPathArc(x, y + height - eh, ew, eh, 90, 90);
    AddPathArc(x, y, ew, eh, 180, 90);
    return ClosePathFigure();
}

bool GpPath::AddPathString(std::string_view text, const GpFontFamily& family, std::int32_t style,
                           float emSize, const RectF& layout, const GpStringFormat* format) {
    if (Native() == nullptr || family.Native() == nullptr || !(emSize > 0)) return Report(InvalidParameter);
    if (!FontsReady()) return Report(GdiplusNotInitialized);
    const QFont font = MakeQFont(family.Native()->family, emSize, style, TextRenderingHintAntiAlias);
    const LaidOutText laid =
        LayOutText(font, FromGbk(text), QRectF(layout.x, layout.y, layout.width, layout.height),
                   format ? format->Native() : nullptr);
    // Each line's outline goes in at the baseline LayOutText chose, so wrapping, height limits and
    // alignment follow its layout.
    for (const LaidOutText::Line& line : laid.lines) Native()->path.addText(line.baseline, font, line.text);
    Native()->figureOpen = false;
    return Report(Ok);
}

bool GpPath::WidenPath(const GpPen& pen, float) {
    if (Native() == nullptr || pen.Native() == nullptr) return Report(InvalidParameter);
    QPainterPathStroker stroker;
    // A zero width is raised to 0.001 so the stroke keeps an outline; only the pen's width is
    // taken from it.
    stroker.setWidth(std::max(pen.Native()->width, 1e-3f));
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(10.0);
    QPainterPath widened = stroker.createStroke(Native()->path);
    // Stroke pieces overlap at turns; the winding rule fills them solid where odd-even would cut
    // holes.
    widened.setFillRule(Qt::WindingFill);
    Native()->path = widened;
    Native()->figureOpen = false;
    return Report(Ok);
}

bool GpPath::GetPathWorldBounds(RectF& bounds) const {
    if (Native() == nullptr) return Report(InvalidParameter);
    const QRectF r = Native()->path.boundingRect();
    bounds = {static_cast<float>(r.x()), static_cast<float>(r.y()), static_cast<float>(r.width()),
              static_cast<float>(r.height())};
    return Report(Ok);
}

std::int32_t GpPath::GetPointCount() const {
    Report(Native() ? Ok : InvalidParameter);
    // Counts Qt path elements, so each curve adds its control points as well as its end point.
    return Native() ? static_cast<std::int32_t>(Native()->path.elementCount()) : 0;
}

bool GpPath::IsVisiblePathPoint(float x, float y) const {
    Report(Native() ? Ok : InvalidParameter);
    return Native() != nullptr && Native()->path.contains(QPointF(x, y));
}

}  // namespace novel::gdiplus
