/*
 * Makes and edits solid-colour brushes in a BrushNative, keeping its QBrush and colour fields in
 * step.
 */
#include "gdiplus/GpSolidBrush.h"

#include "gdiplus/Native.h"

namespace novel::gdiplus {

bool GpSolidBrush::CreateSolidFill(Argb colour) {
    return Adopt(new BrushNative{BrushTypeSolidColor, QBrush(ToQColor(colour)), colour, colour, WrapModeTile},
                 Ok);
}

bool GpSolidBrush::SetSolidFillColor(Argb colour) {
    // A brush of any other type, such as a gradient, is refused with InvalidParameter.
    if (Native() == nullptr || Native()->type != BrushTypeSolidColor) return Report(InvalidParameter);
    Native()->brush = QBrush(ToQColor(colour));
    // Both colour fields take the new colour, as CreateSolidFill sets them.
    Native()->colour = Native()->colour2 = colour;
    return Report(Ok);
}

Argb GpSolidBrush::GetSolidFillColor() const {
    const bool ok = Native() != nullptr && Native()->type == BrushTypeSolidColor;
    Report(ok ? Ok : InvalidParameter);
    return ok ? Native()->colour : 0;
}

}  // namespace novel::gdiplus
