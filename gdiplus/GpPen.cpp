/*
 * Creates and edits pens, each a PenNative holding a QBrush, a width and a unit. The width must be
 * zero or more; a negative or NaN width fails with InvalidParameter.
 */
#include "gdiplus/GpPen.h"

#include "gdiplus/GpBrush.h"
#include "gdiplus/Native.h"

namespace novel::gdiplus {

bool GpPen::DeletePen() { return Drop(); }

bool GpPen::CreatePen1(Argb colour, float width, Unit unit) {
    // Adopting null on failure deletes any pen held before, leaving the wrapper empty.
    if (!(width >= 0)) return Adopt(nullptr, InvalidParameter);
    return Adopt(new PenNative{QBrush(ToQColor(colour)), width, unit}, Ok);
}

bool GpPen::CreatePen2(const GpBrush& brush, float width, Unit unit) {
    if (brush.Native() == nullptr || !(width >= 0)) return Adopt(nullptr, InvalidParameter);
    // The pen copies the brush's QBrush, so later changes to that brush do not reach it.
    return Adopt(new PenNative{brush.Native()->brush, width, unit}, Ok);
}

bool GpPen::ClonePen(GpPen& clone) const {
    if (Native() == nullptr) return Report(InvalidParameter);
    if (&clone == this) return Report(Ok);
    return clone.Adopt(new PenNative(*Native()), Ok);
}

float GpPen::GetPenWidth() const {
    Report(Native() ? Ok : InvalidParameter);
    return Native() ? Native()->width : 0.0f;
}

bool GpPen::SetPenWidth(float width) {
    if (Native() == nullptr || !(width >= 0)) return Report(InvalidParameter);
    Native()->width = width;
    return Report(Ok);
}

Argb GpPen::GetPenColor() const {
    Report(Native() ? Ok : InvalidParameter);
    return Native() ? ToArgb(Native()->brush.color()) : 0;
}

bool GpPen::SetPenColor(Argb colour) {
    if (Native() == nullptr) return Report(InvalidParameter);
    // Setting a colour replaces any brush taken over by CreatePen2 with a solid one.
    Native()->brush = QBrush(ToQColor(colour));
    return Report(Ok);
}

}  // namespace novel::gdiplus
